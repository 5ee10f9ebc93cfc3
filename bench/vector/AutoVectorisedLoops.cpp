// Built with -O3 -msse4.1: what the compiler makes of the same loops on its own.
#include "PlainLoops.h"

#include <algorithm>
#include <cmath>

namespace autovectorised
{
#include "PlainLoops.inc"
}

const PlainLoops& autoVectorisedLoops()
{
    static const PlainLoops loops = autovectorised::makeLoops();
    return loops;
}
