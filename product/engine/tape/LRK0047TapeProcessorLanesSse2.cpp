// The two-lane path: SSE2, which every x86-64 processor has (no flags of its own).
#include "product/engine/tape/LRK0047TapeProcessorLanes.h"

#include <algorithm>
#include <cmath>

namespace
{
#include "product/engine/tape/LRK0047TapeProcessorLanes.inl"

using Lanes = double __attribute__((vector_size(16)));
using IntegerLanes = int64_t __attribute__((vector_size(16)));
using FloatLanes = float __attribute__((vector_size(8)));
} // namespace

const LRK0047TapeProcessorLanes::Paths LRK0047TapeProcessorLanes::sse2 = pathsOver<Lanes, IntegerLanes, FloatLanes>();

bool LRK0047TapeProcessorLanes::hasAvx()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

const LRK0047TapeProcessorLanes::Paths& LRK0047TapeProcessorLanes::widest()
{
    static const Paths& chosen = hasAvx() ? avx : sse2;
    return chosen;
}
