// Compiled with the flags of its instruction set (dsp/CMakeLists.txt); called only where the
// processor has it (LRKInterpolatorLanes.cpp asks).
#include "dsp/interpolation/LRKInterpolatorLanes.h"

#include <cstddef>
#include <utility>

namespace
{
#include "dsp/interpolation/LRKInterpolatorForms.inl"
#include "dsp/interpolation/LRKInterpolatorLanes.inl"

using Lanes = double __attribute__((vector_size(32)));
} // namespace

void LRKInterpolatorLanes::evaluateAvx(Form form, const double* storage, int64_t origin, int64_t capacity,
                                       const double* positions, double* out, uint32_t n, double before,
                                       double lastStart)
{
    evaluateLanes<Lanes>(form, storage, origin, capacity, positions, out, n, before, lastStart);
}
