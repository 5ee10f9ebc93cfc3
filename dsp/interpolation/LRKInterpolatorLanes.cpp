/*
 * Sends each block of fractional reads to one of three lane widths, chosen from the processor's
 * features on the first call and kept in a static pointer afterwards.
 */
#include "dsp/interpolation/LRKInterpolatorLanes.h"

namespace
{
LRKInterpolatorLanes::BlockFunction widest()
{
    // Before the constructors of the run-time library that would otherwise fill the CPU model.
    __builtin_cpu_init();
    // Asked from widest to narrowest: a processor with AVX-512F reports AVX too, so the other
    // order would never reach the eight lanes.
    if (LRKInterpolatorLanes::hasAvx512())
        return LRKInterpolatorLanes::evaluateAvx512;
    if (LRKInterpolatorLanes::hasAvx())
        return LRKInterpolatorLanes::evaluateAvx;
    return LRKInterpolatorLanes::evaluateSse2;
}
} // namespace

bool LRKInterpolatorLanes::hasAvx()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

bool LRKInterpolatorLanes::hasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

void LRKInterpolatorLanes::evaluate(Form form, const double* storage, int64_t origin, int64_t capacity,
                                    const double* positions, double* out, uint32_t n, double before, double lastStart)
{
    static const BlockFunction chosen = widest();
    chosen(form, storage, origin, capacity, positions, out, n, before, lastStart);
}
