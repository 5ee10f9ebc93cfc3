// Compiled with -mavx (product/CMakeLists.txt); used only where the processor has it.
#include "product/engine/LRK0047SoftLimiter.h"
#include "product/engine/LRK0047SoftLimiterLanes.h"

namespace
{
#include "product/engine/LRK0047SoftLimiterForms.inl"

using Pair = double __attribute__((vector_size(16)));
using Quad = double __attribute__((vector_size(32)));
} // namespace

void LRK0047SoftLimiterLanes::limitPairAvx(double* x0, double* x1, uint32_t n, double& state0, double& state1,
                                           double attack, double release)
{
    limitPairLanes<Pair, Quad>(x0, x1, n, state0, state1, attack, release, LRK0047SoftLimiter::k,
                               LRK0047SoftLimiter::floorLevel, LRK0047SoftLimiter::runawayCeiling);
}
