// Built with -O2 -fno-tree-vectorize: one element per instruction.
#include "PlainLoops.h"

#include <algorithm>
#include <cmath>

namespace scalar
{
#include "PlainLoops.inc"
}

const PlainLoops& scalarLoops()
{
    static const PlainLoops loops = scalar::makeLoops();
    return loops;
}
