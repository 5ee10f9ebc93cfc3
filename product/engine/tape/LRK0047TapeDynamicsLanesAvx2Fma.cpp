// Compiled with the flags of its instruction set (product/CMakeLists.txt); used only where the
// processor has it (LRK0047TapeDynamicsLanes::widest asks). The forms' products and sums marked
// for it fused: its own bits, within the reduced law's bounds.
#include "product/engine/tape/LRK0047TapeDynamicsLanes.h"

#include <immintrin.h>

#define LRK_TAPE_DYNAMICS_FUSED

namespace
{
#include "product/engine/tape/LRK0047TapeDynamicsForms.inl"
#include "product/engine/tape/LRK0047TapeDynamicsLanes.inl"

using Lanes = double __attribute__((vector_size(32)));
using IntegerLanes = int64_t __attribute__((vector_size(32)));
} // namespace

const LRK0047TapeDynamicsLanes::Paths LRK0047TapeDynamicsLanes::avx2Fma = pathsOver<Lanes, IntegerLanes>();
