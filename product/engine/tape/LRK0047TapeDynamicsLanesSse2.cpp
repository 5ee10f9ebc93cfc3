// The two-lane path: SSE2, which every x86-64 processor has (no flags of its own).
#include "product/engine/tape/LRK0047TapeDynamicsLanes.h"

namespace
{
#include "product/engine/tape/LRK0047TapeDynamicsForms.inl"
#include "product/engine/tape/LRK0047TapeDynamicsLanes.inl"

using Lanes = double __attribute__((vector_size(16)));
using IntegerLanes = int64_t __attribute__((vector_size(16)));
} // namespace

const LRK0047TapeDynamicsLanes::Paths LRK0047TapeDynamicsLanes::sse2 = pathsOver<Lanes, IntegerLanes>();
