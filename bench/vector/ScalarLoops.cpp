// Built with -O2 -fno-tree-vectorize: one element per instruction.
#include "PlainLoops.h"

#include <algorithm>
#include <cmath>

namespace lrk::bench::scalar
{
#include "PlainLoops.inc"
}

const PlainLoops& scalarLoops()
{
    static const PlainLoops loops = lrk::bench::scalar::makeLoops();
    return loops;
}
