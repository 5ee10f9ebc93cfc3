// The two-lane path: SSE2, which every x86-64 processor has (no flags of its own).
#include "dsp/interpolation/LRKInterpolatorLanes.h"

#include <cstddef>
#include <utility>

namespace
{
#include "dsp/interpolation/LRKInterpolatorForms.inl"
#include "dsp/interpolation/LRKInterpolatorLanes.inl"

using Lanes = double __attribute__((vector_size(16)));
} // namespace

void LRKInterpolatorLanes::evaluateSse2(Form form, const double* storage, int64_t origin, int64_t capacity,
                                        const double* positions, double* out, uint32_t n, double before,
                                        double lastStart)
{
    evaluateLanes<Lanes>(form, storage, origin, capacity, positions, out, n, before, lastStart);
}
