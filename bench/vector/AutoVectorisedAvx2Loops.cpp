// Built with -O3 -mavx2: what the compiler makes of the same loops for 256-bit registers (still
// without contracting products into fused multiply-adds, like the rest of the build).
#include "PlainLoops.h"

#include <algorithm>
#include <cmath>

namespace lrk::bench::autovectorisedAvx2
{
#include "PlainLoops.inc"
}

const PlainLoops& autoVectorisedAvx2Loops()
{
    static const PlainLoops loops = lrk::bench::autovectorisedAvx2::makeLoops();
    return loops;
}
