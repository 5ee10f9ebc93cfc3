// The kernels LRKAVX2FMA and LRKAVX512F share, compiled once with -mavx2 -mfma.

#include "vector/avx2fma/Avx2SharedKernels.h"

#include "vector/avx2fma/Avx2Complex.h"

namespace
{
using namespace lrk_avx2;

template <typename T>
void section(T& x, const T* c, T* s)
{
    const T y = fmadd(x, c[0], s[0]);
    const T u = fmadd(x, c[1], s[1]);
    const T s0 = fnmadd(y, c[4], u);
    const T s1 = fmsub(x, c[2], y * c[5]);
    s[0] = s0;
    s[1] = s1;
    x = y;
}

// Sections in groups of four, then the last ones singly; each section runs the same steps.
template <typename T>
void runBiquads(T* data, uint32_t count, const T* coefficients, T* state, uint32_t sections)
{
    const uint32_t grouped = sections & ~3u;
    for (uint32_t k = 0; k < count; ++k)
    {
        T x = data[k];
        uint32_t j = 0;
        for (; j < grouped; j += 4)
        {
            section(x, coefficients + 6 * j, state + 2 * j);
            section(x, coefficients + 6 * (j + 1), state + 2 * (j + 1));
            section(x, coefficients + 6 * (j + 2), state + 2 * (j + 2));
            section(x, coefficients + 6 * (j + 3), state + 2 * (j + 3));
        }
        for (; j < sections; ++j)
            section(x, coefficients + 6 * j, state + 2 * j);
        data[k] = x;
    }
}
} // namespace

namespace lrk_avx2_shared
{
// clang-format off
void biquadCascadeF32(float* data, uint32_t count, const float* coefficients, float* state, uint32_t sections) { runBiquads(data, count, coefficients, state, sections); }
void biquadCascadeF64(double* data, uint32_t count, const double* coefficients, double* state, uint32_t sections) { runBiquads(data, count, coefficients, state, sections); }
void interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t count) { interleavedMultiplyArrays<float, false>(a, b, out, count); }
void interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t count) { interleavedMultiplyArrays<double, false>(a, b, out, count); }
void interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc, uint32_t count) { interleavedMultiplyArrays<float, true>(a, b, acc, count); }
void interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc, uint32_t count) { interleavedMultiplyArrays<double, true>(a, b, acc, count); }
// clang-format on
} // namespace lrk_avx2_shared
