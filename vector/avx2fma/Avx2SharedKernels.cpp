// The kernels LRKAVX2FMA and LRKAVX512F share, compiled once with -mavx2 -mfma.

#include "vector/avx2fma/Avx2SharedKernels.h"

#include "vector/avx2fma/Avx2Complex.h"
#include "vector/avx2fma/Avx2Elementwise.h"
#include "vector/avx2fma/Avx2Lookups.h"

namespace
{
using namespace lrk_avx2;

// Sections in groups of four with their state in registers for the whole block, then the last
// ones singly. A section's outputs depend only on its own input sequence, so this gives exactly the
// results of taking every sample through all sections in turn.
template <typename T>
void step(T& x, const T* c, T& s0, T& s1)
{
    const T y = fmadd(x, c[0], s0);
    const T u = fmadd(x, c[1], s1);
    s0 = fnmadd(y, c[4], u);
    s1 = fmsub(x, c[2], y * c[5]);
    x = y;
}

template <typename T>
void runBiquads(T* data, uint32_t count, const T* coefficients, T* state, uint32_t sections)
{
    uint32_t j = 0;
    for (; j + 4 <= sections; j += 4)
    {
        const T* c = coefficients + 6 * j;
        T* s = state + 2 * j;
        T s00 = s[0], s01 = s[1], s10 = s[2], s11 = s[3], s20 = s[4], s21 = s[5], s30 = s[6], s31 = s[7];
        for (uint32_t k = 0; k < count; ++k)
        {
            T x = data[k];
            step(x, c, s00, s01);
            step(x, c + 6, s10, s11);
            step(x, c + 12, s20, s21);
            step(x, c + 18, s30, s31);
            data[k] = x;
        }
        s[0] = s00, s[1] = s01, s[2] = s10, s[3] = s11, s[4] = s20, s[5] = s21, s[6] = s30, s[7] = s31;
    }
    for (; j < sections; ++j)
    {
        const T* c = coefficients + 6 * j;
        T s0 = state[2 * j], s1 = state[2 * j + 1];
        for (uint32_t k = 0; k < count; ++k)
        {
            T x = data[k];
            step(x, c, s0, s1);
            data[k] = x;
        }
        state[2 * j] = s0;
        state[2 * j + 1] = s1;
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
void absF32(const float* in, float* out, uint32_t n) { absArray<F32x8>(in, out, n); }
void absF64(const double* in, double* out, uint32_t n) { absArray<F64x4>(in, out, n); }
void copySignF32(const float* a, const float* b, float* out, uint32_t n) { copySignArrays<F32x8>(a, b, out, n); }
void copySignF64(const double* a, const double* b, double* out, uint32_t n) { copySignArrays<F64x4>(a, b, out, n); }
void floorF32(const float* in, float* out, uint32_t n) { floorArray<F32x8>(in, out, n); }
void floorF64(const double* in, double* out, uint32_t n) { floorArray<F64x4>(in, out, n); }
void fractionF32(const float* in, float* out, uint32_t n) { fractionArray<F32x8>(in, out, n); }
void fractionF64(const double* in, double* out, uint32_t n) { fractionArray<F64x4>(in, out, n); }
void maxMagnitudeF32(const float* a, const float* b, float* out, uint32_t n) { maxMagnitudeArrays<F32x8>(a, b, out, n); }
void maxMagnitudeF64(const double* a, const double* b, double* out, uint32_t n) { maxMagnitudeArrays<F64x4>(a, b, out, n); }
void splitSignF32(const float* in, float* pos, float* neg, uint32_t n, bool magnitude) { splitSignArray<F32x8>(in, pos, neg, n, magnitude); }
void splitSignF64(const double* in, double* pos, double* neg, uint32_t n, bool magnitude) { splitSignArray<F64x4>(in, pos, neg, n, magnitude); }
void unitTriangleF32(const float* in, float* out, uint32_t n) { unitTriangleArray<F32x8>(in, out, n); }
void unitTriangleF64(const double* in, double* out, uint32_t n) { unitTriangleArray<F64x4>(in, out, n); }
void complexToSplitF32(const float* src, float* re, float* im, uint32_t n) { splitPairs(src, re, im, n); }
void complexToSplitF64(const double* src, double* re, double* im, uint32_t n) { splitPairs(src, re, im, n); }
void triangleF32(const float* in, float a, float b, float* out, uint32_t n) { triangleArray<F32x8>(in, a, b, out, n); }
void triangleF64(const double* in, double a, double b, double* out, uint32_t n) { triangleArray<F64x4>(in, a, b, out, n); }
void quadraticBlocksF32(const float* t, const float* p, float* out, int32_t m) { quadraticBlocks(t, p, out, m); }
void quadraticBlocksF64(const double* t, const double* p, double* out, int32_t m) { quadraticBlocks(t, p, out, m); }
// clang-format on
} // namespace lrk_avx2_shared
