/*
 * Applies element-wise math to float and double arrays and reports bad arguments through a Status.
 * Public functions pass a small operation to shared loops, which check the pointers, then the
 * length, and only then write. Double ln, exp, atan, fraction and the precision conversions first
 * look up the processor's widest path, chosen once and kept, and call the function built for it.
 * The other operations use SLEEF on SSE2 registers or plain scalar loops, whatever the processor.
 */
#include "platform/ipp/LrkIppVector.h"

#include "platform/ipp/LrkIppVectorPaths.h"

#include <emmintrin.h>
#include <sleef.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lrk::ipp
{
namespace
{
// Each element is read before its own slot is written, so out may equal in. An out that starts a
// little after in would overwrite elements still to be read. A null pointer is reported ahead of a
// bad length.
template <typename T, typename F>
Status unary(const T* in, T* out, int n, F f)
{
    if (in == nullptr || out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    for (int i = 0; i < n; ++i)
        out[i] = f(in[i]);
    return ok;
}

// The same contract as unary for two inputs: out may be a, b or both, since both operands of an
// index are read before its result is stored.
template <typename T, typename F>
Status binary(const T* a, const T* b, T* out, int n, F f)
{
    if (a == nullptr || b == nullptr || out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    for (int i = 0; i < n; ++i)
        out[i] = f(a[i], b[i]);
    return ok;
}

template <typename T>
Status thresholdLowHighImpl(const T* in, T levelLow, T valueLow, T levelHigh, T valueHigh, T* out, int n)
{
    // The levels are compared before the pointers, so reversed levels give sizeError even with a
    // null array. A NaN level passes this test, and the comparison against it below is then never
    // true.
    if (levelLow > levelHigh)
        return sizeError;
    // An element equal to a level is kept, and so is a NaN, because both comparisons fail for it.
    // With levels -1 and 1 and values 0 and 5, the input -3 becomes 0, 0.5 stays and 2 becomes 5.
    return unary(in, out, n, [=](T x) { return x < levelLow ? valueLow : (x > levelHigh ? valueHigh : x); });
}

template <typename T>
Status rampImpl(T offset, T slope, T* out, int n)
{
    if (out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    // Every value is computed from its index and not by repeated addition, so rounding errors do
    // not build up along the ramp.
    for (int i = 0; i < n; ++i)
        out[i] = offset + slope * T(i);
    return ok;
}

template <typename T>
Status realToComplexImpl(const T* re, const T* im, T* out, int n)
{
    if (re == nullptr || im == nullptr || out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    // out holds 2n elements and must not be re or im: with out equal to re, the first turn would
    // write im[0] over re[1] before it is read.
    for (int i = 0; i < n; ++i)
    {
        out[2 * i] = re[i];
        out[2 * i + 1] = im[i];
    }
    return ok;
}

template <typename T>
Status maxAbsImpl(const T* in, int n, T* out)
{
    if (in == nullptr || out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    // The running maximum comes first in std::max, which returns its first argument when the
    // comparison fails. NaN elements are therefore skipped, and an input of only NaNs gives 0.
    T m = 0;
    for (int i = 0; i < n; ++i)
        m = std::max(m, std::fabs(in[i]));
    *out = m;
    return ok;
}

template <typename T>
Status copyImpl(const T* in, T* out, int n)
{
    if (in == nullptr || out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    // memmove allows the two ranges to overlap in either direction. The length is widened before
    // the multiplication so that the byte count cannot overflow an int.
    std::memmove(out, in, std::size_t(n) * sizeof(T));
    return ok;
}

template <typename T>
Status setImpl(T value, T* out, int n)
{
    if (out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    std::fill(out, out + n, value);
    return ok;
}

// SLEEF's 1-ulp SSE2 functions, two doubles or four floats at a time; the tail goes through a
// padded register so every element gets the same function.
template <typename F>
Status vectorDouble(const double* in, double* out, int n, F f)
{
    if (in == nullptr || out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    int i = 0;
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(out + i, f(_mm_loadu_pd(in + i)));
    if (i < n)
    {
        // At most one element is left. Loading two from in + i would read past the end, so it is
        // paired with a zero whose result is dropped. The alignment is required by the aligned
        // load and store below.
        alignas(16) double tail[2] = {in[i], 0.0};
        _mm_store_pd(tail, f(_mm_load_pd(tail)));
        out[i] = tail[0];
    }
    return ok;
}

template <typename F>
Status vectorFloat(const float* in, float* out, int n, F f)
{
    if (in == nullptr || out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(out + i, f(_mm_loadu_ps(in + i)));
    if (i < n)
    {
        // One to three elements are left. With n = 10 the main loop covers 0 to 7, then in[8] and
        // in[9] go through with two zeros, and just two results are copied back, so nothing beyond
        // out[n - 1] is written.
        alignas(16) float tail[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; i + k < n; ++k)
            tail[k] = in[i + k];
        _mm_store_ps(tail, f(_mm_load_ps(tail)));
        for (int k = 0; i + k < n; ++k)
            out[i + k] = tail[k];
    }
    return ok;
}
// Tests from widest to narrowest. AVX2 alone is not enough, because the functions of that path are
// compiled with FMA3 as well; a processor with AVX2 but no FMA3 gets the sse2 path.
vectorpaths::Path choosePath()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return vectorpaths::Path::avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return vectorpaths::Path::avx2;
    return vectorpaths::Path::sse2;
}

vectorpaths::Path widestPath()
{
    // A function-local static is initialised once, even when several threads arrive together, so
    // every caller sees the same path for the life of the process.
    static const vectorpaths::Path path = choosePath();
    return path;
}

using DoubleFunction = void (*)(const double*, double*, int);

// The widest path's function, else SLEEF's two-lane one (its own choice of SSE2, SSE4.1 or FMA).
template <typename F>
Status wideDouble(const double* in, double* out, int n, DoubleFunction avx2, DoubleFunction avx512, F narrow)
{
    // The arguments are checked here because the path functions return void and have no way to
    // report an error.
    if (in == nullptr || out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    switch (widestPath())
    {
        case vectorpaths::Path::avx512: avx512(in, out, n); return ok;
        case vectorpaths::Path::avx2: avx2(in, out, n); return ok;
        // There is no separate function for this path; control leaves the switch and runs the
        // two-lane loop with narrow.
        case vectorpaths::Path::sse2: break;
    }
    return vectorDouble(in, out, n, narrow);
}
} // namespace

// Shares the cached choice with other users of the paths, so they cannot settle on a different
// width from the functions here.
vectorpaths::Path vectorpaths::widest() { return widestPath(); }

// The float functions use four lanes on every processor; only double versions are dispatched by
// width. Zero gives minus infinity and a negative input NaN, with the status still ok.
Status ln(const float* in, float* out, int n)
{
    return vectorFloat(in, out, n, [](__m128 x) { return Sleef_logf4_u10(x); });
}
Status ln(const double* in, double* out, int n)
{
    return wideDouble(in, out, n, vectorpaths::lnAvx2, vectorpaths::lnAvx512,
                      [](__m128d x) { return Sleef_logd2_u10(x); });
}
Status exp(const float* in, float* out, int n)
{
    return vectorFloat(in, out, n, [](__m128 x) { return Sleef_expf4_u10(x); });
}
Status exp(const double* in, double* out, int n)
{
    return wideDouble(in, out, n, vectorpaths::expAvx2, vectorpaths::expAvx512,
                      [](__m128d x) { return Sleef_expd2_u10(x); });
}
Status atan(const double* in, double* out, int n)
{
    return wideDouble(in, out, n, vectorpaths::atanAvx2, vectorpaths::atanAvx512,
                      [](__m128d x) { return Sleef_atand2_u10(x); });
}
Status sin(const float* in, float* out, int n)
{
    return vectorFloat(in, out, n, [](__m128 x) { return Sleef_sinf4_u10(x); });
}
// Unlike double ln, exp and atan, double sin and cos are not dispatched and stay at two lanes on
// every processor.
Status sin(const double* in, double* out, int n)
{
    return vectorDouble(in, out, n, [](__m128d x) { return Sleef_sind2_u10(x); });
}
Status cos(const float* in, float* out, int n)
{
    return vectorFloat(in, out, n, [](__m128 x) { return Sleef_cosf4_u10(x); });
}
Status cos(const double* in, double* out, int n)
{
    return vectorDouble(in, out, n, [](__m128d x) { return Sleef_cosd2_u10(x); });
}
Status sinCos(const float* in, float* s, float* c, int n)
{
    // All three pointers are checked before either call; otherwise a null second output would be
    // noticed only after the first had been filled. It also means the status of the first call can
    // be ignored.
    if (in == nullptr || s == nullptr || c == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    // Either output may be the input: the one that is not goes first.
    if (c == in)
    {
        // With c equal to in, the sine must be taken while the input is intact; the cosine then
        // overwrites it. The order below covers s equal to in in the same way.
        sin(in, s, n);
        return cos(in, c, n);
    }
    cos(in, c, n);
    return sin(in, s, n);
}

Status sinCos(const double* in, double* s, double* c, int n)
{
    if (in == nullptr || s == nullptr || c == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    // Either output may be the input: the one that is not goes first.
    if (c == in)
    {
        // The same ordering as in the float version: the call that overwrites the input comes
        // last.
        sin(in, s, n);
        return cos(in, c, n);
    }
    cos(in, c, n);
    return sin(in, s, n);
}
Status abs(const float* in, float* out, int n)
{
    return unary(in, out, n, [](float x) { return std::fabs(x); });
}
Status abs(const double* in, double* out, int n)
{
    return unary(in, out, n, [](double x) { return std::fabs(x); });
}
Status sqrt(const float* in, float* out, int n)
{
    return unary(in, out, n, [](float x) { return std::sqrt(x); });
}
Status sqrt(const double* in, double* out, int n)
{
    return unary(in, out, n, [](double x) { return std::sqrt(x); });
}
// Uses the standard library's pow one element at a time, not SLEEF. A negative base with a
// non-integer exponent gives NaN, and an exponent of 0 gives 1 even for a NaN base.
Status pow(const float* a, const float* b, float* out, int n)
{
    return binary(a, b, out, n, [](float x, float y) { return std::pow(x, y); });
}
Status pow(const double* a, const double* b, double* out, int n)
{
    return binary(a, b, out, n, [](double x, double y) { return std::pow(x, y); });
}
Status powScalar(const float* in, float e, float* out, int n)
{
    return unary(in, out, n, [e](float x) { return std::pow(x, e); });
}
Status powScalar(const double* in, double e, double* out, int n)
{
    return unary(in, out, n, [e](double x) { return std::pow(x, e); });
}

// A zero denominator is not an error: x / 0 gives an infinity and 0 / 0 a NaN, and the status is
// ok.
Status divide(const float* a, const float* b, float* out, int n)
{
    return binary(a, b, out, n, [](float x, float y) { return x / y; });
}
Status divide(const double* a, const double* b, double* out, int n)
{
    return binary(a, b, out, n, [](double x, double y) { return x / y; });
}
// Divides each element instead of multiplying by 1 / c, which would round twice and could differ
// in the last bit.
Status divideByConstant(const float* in, float c, float* out, int n)
{
    return unary(in, out, n, [c](float x) { return x / c; });
}
Status divideByConstant(const double* in, double c, double* out, int n)
{
    return unary(in, out, n, [c](double x) { return x / c; });
}
Status subtractFromConstant(const float* in, float c, float* out, int n)
{
    return unary(in, out, n, [c](float x) { return c - x; });
}
Status subtractFromConstant(const double* in, double c, double* out, int n)
{
    return unary(in, out, n, [c](double x) { return c - x; });
}

// A NaN element fails the comparison and is passed on unchanged, so this cannot be used to remove
// NaNs.
Status thresholdLessThan(const float* in, float level, float* out, int n)
{
    return unary(in, out, n, [level](float x) { return x < level ? level : x; });
}
Status thresholdLessThan(const double* in, double level, double* out, int n)
{
    return unary(in, out, n, [level](double x) { return x < level ? level : x; });
}
Status thresholdGreaterThan(const float* in, float level, float* out, int n)
{
    return unary(in, out, n, [level](float x) { return x > level ? level : x; });
}
Status thresholdGreaterThan(const double* in, double level, double* out, int n)
{
    return unary(in, out, n, [level](double x) { return x > level ? level : x; });
}
// ll and vl are the lower level and its replacement, lh and vh the upper pair. Both pairs are
// level first, and swapping the two within a pair would still compile.
Status thresholdLowHigh(const float* in, float ll, float vl, float lh, float vh, float* out, int n)
{
    return thresholdLowHighImpl(in, ll, vl, lh, vh, out, n);
}
Status thresholdLowHigh(const double* in, double ll, double vl, double lh, double vh, double* out, int n)
{
    return thresholdLowHighImpl(in, ll, vl, lh, vh, out, n);
}
Status clipSymmetric(const float* in, float level, float* out, int n)
{
    // Once a negative level is refused, -level cannot exceed level, so the order test in
    // thresholdLowHighImpl always passes. With level 2, -5 becomes -2, 1 stays and 5 becomes 2.
    if (level < 0)
        return sizeError;
    return thresholdLowHighImpl(in, -level, -level, level, level, out, n);
}
Status clipSymmetric(const double* in, double level, double* out, int n)
{
    if (level < 0)
        return sizeError;
    return thresholdLowHighImpl(in, -level, -level, level, level, out, n);
}

Status ramp(float offset, float slope, float* out, int n) { return rampImpl(offset, slope, out, n); }
Status ramp(double offset, double slope, double* out, int n) { return rampImpl(offset, slope, out, n); }
// Truncation goes toward zero, so -2.75 gives -0.75 and not 0.25. An infinite input gives NaN,
// since infinity minus infinity has no value.
Status fraction(const float* in, float* out, int n)
{
    return unary(in, out, n, [](float x) { return x - std::trunc(x); });
}
// Has its own switch instead of using wideDouble, because its fallback is a scalar operation and
// wideDouble expects one on a two-lane register.
Status fraction(const double* in, double* out, int n)
{
    if (in == nullptr || out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    switch (widestPath())
    {
        case vectorpaths::Path::avx512: vectorpaths::fractionAvx512(in, out, n); return ok;
        case vectorpaths::Path::avx2: vectorpaths::fractionAvx2(in, out, n); return ok;
        case vectorpaths::Path::sse2: break;
    }
    return unary(in, out, n, [](double x) { return x - std::trunc(x); });
}

Status convert(const float* in, double* out, int n)
{
    if (in == nullptr || out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    // Both wider paths share the AVX2 conversion; there is no separate AVX-512 call here. Widening
    // from float to double is exact, so the path cannot change the values.
    if (widestPath() != vectorpaths::Path::sse2)
    {
        vectorpaths::convertAvx2(in, out, n);
        return ok;
    }
    for (int i = 0; i < n; ++i)
        out[i] = double(in[i]);
    return ok;
}

// Narrowing loses precision, and a finite value too large for float becomes an infinity under the
// default rounding, without an error status.
Status convert(const double* in, float* out, int n)
{
    if (in == nullptr || out == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    if (widestPath() != vectorpaths::Path::sse2)
    {
        vectorpaths::convertAvx2(in, out, n);
        return ok;
    }
    for (int i = 0; i < n; ++i)
        out[i] = float(in[i]);
    return ok;
}

Status realToComplex(const float* re, const float* im, float* out, int n) { return realToComplexImpl(re, im, out, n); }
Status realToComplex(const double* re, const double* im, double* out, int n)
{
    return realToComplexImpl(re, im, out, n);
}
Status maxAbs(const float* in, int n, float* out) { return maxAbsImpl(in, n, out); }
Status maxAbs(const double* in, int n, double* out) { return maxAbsImpl(in, n, out); }
Status copy(const float* in, float* out, int n) { return copyImpl(in, out, n); }
Status copy(const double* in, double* out, int n) { return copyImpl(in, out, n); }
Status set(float value, float* out, int n) { return setImpl(value, out, n); }
Status set(double value, double* out, int n) { return setImpl(value, out, n); }
// Fills with positive zero through setImpl, so the null and length checks are the same as for set.
Status zero(float* out, int n) { return setImpl(0.0f, out, n); }
Status zero(double* out, int n) { return setImpl(0.0, out, n); }
} // namespace lrk::ipp
