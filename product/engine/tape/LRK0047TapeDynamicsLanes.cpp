/*
 * Probes the processor's instruction sets and hands out the function table of the widest, chosen
 * on the first call and kept.
 */
#include "product/engine/tape/LRK0047TapeDynamicsLanes.h"

bool LRK0047TapeDynamicsLanes::hasAvx()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

bool LRK0047TapeDynamicsLanes::hasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool LRK0047TapeDynamicsLanes::hasAvx2Fma()
{
    __builtin_cpu_init();
    // FMA is a feature bit separate from AVX2.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool LRK0047TapeDynamicsLanes::hasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

const LRK0047TapeDynamicsLanes::Paths& LRK0047TapeDynamicsLanes::widest()
{
    // Order matters: a processor with FMA also passes hasAvx2, so the fused table is tried first.
    static const Paths& chosen = hasAvx512()    ? avx512
                                 : hasAvx2Fma() ? avx2Fma
                                 : hasAvx2()    ? avx2
                                 : hasAvx()     ? avx
                                                : sse2;
    return chosen;
}
