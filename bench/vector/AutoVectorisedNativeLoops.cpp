// Built with -O3 -march=native: what the compiler makes of the same loops for the building machine's
// widest instruction set (still without contracting products into fused multiply-adds). Run only on
// the machine that built it.
#include "PlainLoops.h"

#include <algorithm>
#include <cmath>

namespace lrk::bench::autovectorisedNative
{
#include "PlainLoops.inc"
}

const PlainLoops& autoVectorisedNativeLoops()
{
    static const PlainLoops loops = lrk::bench::autovectorisedNative::makeLoops();
    return loops;
}
