// Compiled with the flags of its instruction set (product/CMakeLists.txt); used only where the
// processor has it (LRK0047TapeProcessorLanes::widest asks).
#include "product/engine/tape/LRK0047TapeProcessorLanes.h"

#include <algorithm>
#include <cmath>

namespace
{
#include "product/engine/tape/LRK0047TapeProcessorLanes.inl"

using Lanes = double __attribute__((vector_size(32)));
using IntegerLanes = int64_t __attribute__((vector_size(32)));
using FloatLanes = float __attribute__((vector_size(16)));
} // namespace

const LRK0047TapeProcessorLanes::Paths LRK0047TapeProcessorLanes::avx = pathsOver<Lanes, IntegerLanes, FloatLanes>();
