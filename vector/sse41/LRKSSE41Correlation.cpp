// Convolution and multi-lag correlation: blocks of one register's worth of outputs, each output
// with its own accumulator over the taps (or products) in groups of one register, reduced as
// (l0 + l1) + (l2 + l3); what does not fill a register is added one term at a time.

#include "vector/sse41/LRKSSE41.h"
#include "vector/sse41/Sse41Support.h"

using namespace lrk::sse41;

namespace
{
// Lanes (l0, l1, l2, l3) become (l3, l2, l1, l0), which turns coefficients loaded in ascending
// address order into descending order.
inline __m128 reversed(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }
inline __m128d reversed(__m128d v) { return _mm_shuffle_pd(v, v, 1); }

// out[i] = sum over k < taps of x[i + k] * h[k * step], step +1 or -1.
template <typename T>
void convolveOf(const T* x, const T* h, int32_t step, T* out, uint32_t count, uint32_t taps)
{
    using R = Reg<T>;
    constexpr uint32_t L = R::lanes;
    // Only the sign of step counts. For -1, h points at the coefficient for k = 0 and the others
    // lie at lower addresses.
    const ptrdiff_t hStep = step < 0 ? -1 : 1;
    // With four lanes, count = 10 and taps = 7, outputs 0 to 7 are blocked and 8 and 9 are done
    // singly; each blocked output takes taps 0 to 3 by register and 4 to 6 one at a time. The
    // input needs count + taps - 1 readable elements.
    const uint32_t blocked = count - count % L;
    const uint32_t groupedTaps = taps - taps % L;
    for (uint32_t i0 = 0; i0 < blocked; i0 += L)
    {
        RegOf<T> acc[L];
        for (auto& a : acc)
            a = R::zero();
        // Each coefficient register is loaded once and shared by the L outputs of the block. For
        // step -1, k0 = 4 and four lanes, the load starts at h - 7, the lowest address needed, and
        // reversing gives h[-4], h[-5], h[-6], h[-7].
        for (uint32_t k0 = 0; k0 < groupedTaps; k0 += L)
        {
            // Coefficients h[k * step] for k = k0 .. k0 + L - 1, lane by lane.
            const auto hv = hStep > 0 ? R::template load<false>(h + k0)
                                      : reversed(R::template load<false>(h - ptrdiff_t(k0) - ptrdiff_t(L - 1)));
            // Output o reads the input shifted by o elements, so these loads cannot all be
            // aligned.
            for (uint32_t o = 0; o < L; ++o)
                acc[o] = vadd(acc[o], vmul(R::template load<false>(x + i0 + o + k0), hv));
        }
        for (uint32_t o = 0; o < L; ++o)
        {
            T sum = R::reducePairs(acc[o]);
            // The leftover taps join the sum after the reduction. Moving them before it would
            // change the order of additions and so possibly the rounding.
            for (uint32_t k = groupedTaps; k < taps; ++k)
                sum += x[i0 + o + k] * h[ptrdiff_t(k) * hStep];
            out[i0 + o] = sum;
        }
    }
    // These outputs add all their products in sequence, so their last bits can differ from those
    // of a blocked output. With taps = 0 every output is 0.
    for (uint32_t i = blocked; i < count; ++i)
    {
        T sum = T(0);
        for (uint32_t k = 0; k < taps; ++k)
            sum += x[i + k] * h[ptrdiff_t(k) * hStep];
        out[i] = sum;
    }
}

// One lag computed on its own: two registers of products per pass into two partial sums, then one
// register per pass, reduced, then single products.
template <typename T>
T singleLag(const T* x, const T* y, uint32_t len)
{
    using R = Reg<T>;
    constexpr uint32_t L = R::lanes;
    auto p0 = R::zero();
    auto p1 = R::zero();
    uint32_t i = 0;
    // Comparing len - i avoids the wraparound that i + 2 * L could suffer near the top of
    // uint32_t; i never exceeds len. With four lanes and len = 13, this loop takes 8 products, the
    // next takes 4 and the last takes 1.
    for (; len - i >= 2 * L; i += 2 * L)
    {
        p0 = vadd(p0, vmul(R::template load<false>(x + i), R::template load<false>(y + i)));
        p1 = vadd(p1, vmul(R::template load<false>(x + i + L), R::template load<false>(y + i + L)));
    }
    // Fewer than two registers of products remain here, so this runs at most once.
    for (; len - i >= L; i += L)
        p0 = vadd(p0, vmul(R::template load<false>(x + i), R::template load<false>(y + i)));
    T sum = R::reducePairs(vadd(p0, p1));
    for (; i < len; ++i)
        sum += x[i] * y[i];
    return sum;
}

// out[j] = sum over i < len of x[j * stride + i] * y[i], for j < lags.
template <typename T>
void correlateLagsOf(const T* x, int32_t stride, const T* y, uint32_t len, T* out, uint32_t lags)
{
    using R = Reg<T>;
    constexpr uint32_t L = R::lanes;
    const uint32_t blocked = lags - lags % L;
    const uint32_t groupedLen = len - len % L;
    for (uint32_t j0 = 0; j0 < blocked; j0 += L)
    {
        const T* xs[L];
        RegOf<T> acc[L];
        for (uint32_t o = 0; o < L; ++o)
        {
            // Widening the lag before multiplying keeps a negative stride signed; a uint32_t
            // product would convert it to unsigned. With stride 2, j0 = 4 and four lanes, the
            // starting points are x + 8, x + 10, x + 12 and x + 14.
            xs[o] = x + ptrdiff_t(j0 + o) * stride;
            acc[o] = R::zero();
        }
        for (uint32_t i = 0; i < groupedLen; i += L)
        {
            // One load of y serves all L lags of the block, which is the gain over computing each
            // lag alone.
            const auto yv = R::template load<false>(y + i);
            for (uint32_t o = 0; o < L; ++o)
                acc[o] = vadd(acc[o], vmul(R::template load<false>(xs[o] + i), yv));
        }
        for (uint32_t o = 0; o < L; ++o)
        {
            T sum = R::reducePairs(acc[o]);
            for (uint32_t i = groupedLen; i < len; ++i)
                sum += xs[o][i] * y[i];
            out[j0 + o] = sum;
        }
    }
    // Lags that do not fill a block use two partial sums instead of one accumulator, so their
    // rounding can differ from that of blocked lags.
    for (uint32_t j = blocked; j < lags; ++j)
        out[j] = singleLag(x + ptrdiff_t(j) * stride, y, len);
}

// Correlates two inputs with the same y in one pass, sharing the loads of y. Each input keeps its
// own accumulators and the order of additions of correlateLagsOf, so a change to the summation
// there has to be repeated here.
template <typename T>
void correlateLags2Of(const T* x1, const T* x2, int32_t stride, const T* y, uint32_t len, T* out1, T* out2,
                      uint32_t lags)
{
    using R = Reg<T>;
    constexpr uint32_t L = R::lanes;
    const uint32_t blocked = lags - lags % L;
    const uint32_t groupedLen = len - len % L;
    for (uint32_t j0 = 0; j0 < blocked; j0 += L)
    {
        const T* xs1[L];
        const T* xs2[L];
        RegOf<T> acc1[L];
        RegOf<T> acc2[L];
        for (uint32_t o = 0; o < L; ++o)
        {
            xs1[o] = x1 + ptrdiff_t(j0 + o) * stride;
            xs2[o] = x2 + ptrdiff_t(j0 + o) * stride;
            acc1[o] = acc2[o] = R::zero();
        }
        for (uint32_t i = 0; i < groupedLen; i += L)
        {
            const auto yv = R::template load<false>(y + i);
            for (uint32_t o = 0; o < L; ++o)
            {
                acc1[o] = vadd(acc1[o], vmul(R::template load<false>(xs1[o] + i), yv));
                acc2[o] = vadd(acc2[o], vmul(R::template load<false>(xs2[o] + i), yv));
            }
        }
        for (uint32_t o = 0; o < L; ++o)
        {
            T sum1 = R::reducePairs(acc1[o]);
            T sum2 = R::reducePairs(acc2[o]);
            // The tail products follow the reduction for both sums, in the same order as in the
            // single-input version.
            for (uint32_t i = groupedLen; i < len; ++i)
            {
                sum1 += xs1[o][i] * y[i];
                sum2 += xs2[o][i] * y[i];
            }
            out1[j0 + o] = sum1;
            out2[j0 + o] = sum2;
        }
    }
    for (uint32_t j = blocked; j < lags; ++j)
    {
        out1[j] = singleLag(x1 + ptrdiff_t(j) * stride, y, len);
        out2[j] = singleLag(x2 + ptrdiff_t(j) * stride, y, len);
    }
}
} // namespace

// The unnamed stride arguments are ignored: x and out are always treated as consecutive elements,
// and only the coefficients have a direction.
void LRKSSE41::convolveF64(const double* x, int32_t, const double* h, int32_t step, double* out, int32_t,
                           uint32_t count, uint32_t taps)
{
    convolveOf(x, h, step, out, count, taps);
}

void LRKSSE41::convolveF32(const float* x, int32_t, const float* h, int32_t step, float* out, int32_t, uint32_t count,
                           uint32_t taps)
{
    convolveOf(x, h, step, out, count, taps);
}

// stride is the distance in elements between the starting points of neighbouring lags; within one
// lag the elements of x are consecutive.
void LRKSSE41::correlateLagsF64(const double* x, int32_t stride, const double* y, uint32_t len, double* out,
                                uint32_t lags)
{
    correlateLagsOf(x, stride, y, len, out, lags);
}

void LRKSSE41::correlateLagsF32(const float* x, int32_t stride, const float* y, uint32_t len, float* out, uint32_t lags)
{
    correlateLagsOf(x, stride, y, len, out, lags);
}

void LRKSSE41::correlateLags2F64(const double* x1, const double* x2, int32_t stride, const double* y, uint32_t len,
                                 double* out1, double* out2, uint32_t lags)
{
    correlateLags2Of(x1, x2, stride, y, len, out1, out2, lags);
}

// Both inputs use the same stride, length and number of lags, and each output receives lags
// values.
void LRKSSE41::correlateLags2F32(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t len,
                                 float* out1, float* out2, uint32_t lags)
{
    correlateLags2Of(x1, x2, stride, y, len, out1, out2, lags);
}
