// Built with -O3 -msse4.1: what the compiler makes of the same loops on its own.
#include "PlainLoops.h"

#include <algorithm>
#include <cmath>

namespace lrk::bench::autovectorised
{
#include "PlainLoops.inc"
}

const PlainLoops& autoVectorisedLoops()
{
    static const PlainLoops loops = lrk::bench::autovectorised::makeLoops();
    return loops;
}
