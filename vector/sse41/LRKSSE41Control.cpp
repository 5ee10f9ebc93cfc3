// Metadata, the control register, data movement, integer kernels and the biquad cascade.

#include "vector/sse41/LRKSSE41.h"
#include "vector/sse41/Sse41Support.h"

using namespace lrk::sse41;

namespace
{
// DAZ makes the processor read denormal operands as zero, while FTZ replaces denormal results with
// zero, so both bits are needed to keep denormals out of a calculation.
constexpr uint32_t kDenormalsAreZero = 0x0040u; // MXCSR bit 6
constexpr uint32_t kFlushToZero = 0x8000u;      // MXCSR bit 15
constexpr uint32_t kDefinedBits = 0xFFFFu;      // loading a set bit 16..31 raises a general-protection fault

template <typename T>
void fillWith(T* out, T value, uint32_t count)
{
    using R = Reg<T>;
    const auto v = R::set1(value);
    // The first lambda gets a compile-time flag that picks the aligned or unaligned store and
    // writes one register starting at element i; the second writes the single element k.
    runFrame<R::lanes, R::lanes>(
        count, addressBits(out), [&](auto a, size_t i) { R::template store<decltype(a)::value>(out + i, v); },
        [&](size_t k) { out[k] = value; });
}

template <typename T>
void swapArrays(T* a, T* b, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t L = R::lanes;
    // The largest multiple of 4 not above count: 11 elements give n = 8, and elements 8, 9 and 10
    // are swapped singly. The inner loop runs once for float and twice for double, so each turn
    // covers four elements for both types.
    const uint32_t n = count - count % 4;
    for (uint32_t i = 0; i < n; i += 4)
        for (uint32_t r = 0; r < 4; r += L)
        {
            // Both registers are loaded before either store; storing earlier would overwrite
            // values that still have to move to the other array.
            const auto x = R::template load<false>(a + i + r);
            const auto y = R::template load<false>(b + i + r);
            R::template store<false>(a + i + r, y);
            R::template store<false>(b + i + r, x);
        }
    for (uint32_t k = n; k < count; ++k)
    {
        const T t = a[k];
        a[k] = b[k];
        b[k] = t;
    }
}

// Four pairs per pass by shuffles (bits copied unchanged, NaN payloads included), two passes to a
// loop turn, then single pairs.
template <typename T, typename Pass>
void splitPairsWith(const T* src, T* first, T* second, uint32_t pairs, Pass pass)
{
    const size_t n = pairs - pairs % 4;
    size_t i = 0;
    // With 15 pairs n is 12: this loop takes pairs 0 to 7, the single pass takes 8 to 11, and the
    // scalar loop takes 12 to 14. One extra pass is enough because n - i can only be 0 or 4 when
    // the loop ends.
    for (; i + 8 <= n; i += 8)
    {
        pass(i);
        pass(i + 4);
    }
    if (i < n)
        pass(i);
    for (size_t k = n; k < pairs; ++k)
    {
        first[k] = src[2 * k];
        second[k] = src[2 * k + 1];
    }
}

void splitPairs(const float* src, float* first, float* second, uint32_t pairs)
{
    splitPairsWith(src, first, second, pairs, [&](size_t i) {
        // lo holds pairs i and i + 1, hi holds pairs i + 2 and i + 3. The first shuffle gathers
        // the even lanes of both, the second the odd lanes, so the order of the pairs is kept.
        const __m128 lo = _mm_loadu_ps(src + 2 * i);
        const __m128 hi = _mm_loadu_ps(src + 2 * i + 4);
        _mm_storeu_ps(first + i, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(second + i, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
    });
}

void splitPairs(const double* src, double* first, double* second, uint32_t pairs)
{
    splitPairsWith(src, first, second, pairs, [&](size_t i) {
        // A register holds just one pair of doubles, so two rounds of two pairs make up the four
        // pairs expected from a pass.
        for (size_t r = i; r < i + 4; r += 2)
        {
            const __m128d p0 = _mm_loadu_pd(src + 2 * r);
            const __m128d p1 = _mm_loadu_pd(src + 2 * r + 2);
            _mm_storeu_pd(first + r, _mm_unpacklo_pd(p0, p1));
            _mm_storeu_pd(second + r, _mm_unpackhi_pd(p0, p1));
        }
    });
}

template <typename Vec, typename Scalar>
void mapInt(const int32_t* in, int32_t* out, uint32_t count, Vec vec, Scalar scalar)
{
    // vec and scalar must compute the same function, including on overflow, because the position
    // of an element decides which of them handles it.
    runFrame<16, 4>(
        count, addressBits(in, out),
        [&](auto a, size_t i) {
            auto* o = reinterpret_cast<__m128i*>(out + i);
            const auto* p = reinterpret_cast<const __m128i*>(in + i);
            if constexpr (decltype(a)::value)
                _mm_store_si128(o, vec(_mm_load_si128(p)));
            else
                _mm_storeu_si128(o, vec(_mm_loadu_si128(p)));
        },
        [&](size_t k) { out[k] = scalar(in[k]); });
}

// Biquad sections: y = b0 x + s0; s0 = (b1 x + s1) - a1 y; s1 = b2 x - a2 y. Groups of four
// sections run sample by sample with their state in registers; a section's output sequence depends
// only on its input sequence, so this gives exactly the sample-major results. Within a group the
// sections are skewed by one sample each (section k works on sample i - k), so the four updates of
// a loop turn are independent of one another instead of one chain.
template <typename T>
inline T biquadSection(const T* c, T& s0, T& s1, T x)
{
    // With b0 = 1, a1 = -0.5, the other coefficients 0 and zero state, an input of 1 gives y = 1
    // and s0 = 0.5, so a following input of 0 gives y = 0.5. c[3] is not read: a section occupies
    // six slots but uses five, and no division by a leading coefficient takes place.
    const T y = c[0] * x + s0;
    // s0 has to be updated first because it needs the s1 of the previous sample, which the next
    // line replaces.
    s0 = (c[1] * x + s1) - c[4] * y;
    s1 = c[2] * x - c[5] * y;
    return y;
}

template <typename T>
void runBiquadGroup(T* data, uint32_t count, const T* c, T* s)
{
    // The state is kept in locals because data and s have the same element type; updating through
    // s would make the compiler assume that each write to data might change it.
    T s00 = s[0], s01 = s[1], s10 = s[2], s11 = s[3], s20 = s[4], s21 = s[5], s30 = s[6], s31 = s[7];
    // The skewed path reads data[0] to data[2] before its loop, so shorter blocks go through all
    // four sections sample by sample. A count of 0 leaves the state as it was.
    if (count < 3)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            T x = biquadSection(c, s00, s01, data[i]);
            x = biquadSection(c + 6, s10, s11, x);
            x = biquadSection(c + 12, s20, s21, x);
            data[i] = biquadSection(c + 18, s30, s31, x);
        }
    }
    else
    {
        // y0, y1, y2: outputs of sections 0, 1, 2 waiting for the next section.
        T y0 = biquadSection(c, s00, s01, data[0]);
        // These priming steps fill the pipeline. Afterwards y0 is section 0's output for sample 2,
        // y1 is section 1's for sample 1 and y2 is section 2's for sample 0.
        T y1 = biquadSection(c + 6, s10, s11, y0);
        y0 = biquadSection(c, s00, s01, data[1]);
        T y2 = biquadSection(c + 12, s20, s21, y1);
        y1 = biquadSection(c + 6, s10, s11, y0);
        y0 = biquadSection(c, s00, s01, data[2]);
        for (size_t i = 3; i < count; ++i)
        {
            const T x = data[i];
            // The sections run from last to first so that each reads its predecessor's waiting
            // output before that variable is overwritten. At i = 3 this line finishes sample 0
            // while section 0 takes in sample 3.
            data[i - 3] = biquadSection(c + 18, s30, s31, y2);
            y2 = biquadSection(c + 12, s20, s21, y1);
            y1 = biquadSection(c + 6, s10, s11, y0);
            y0 = biquadSection(c, s00, s01, x);
        }
        // No input is left, so the remaining steps drain the pipeline: the last three samples pass
        // through the sections they have not yet visited. With count = 3 the loop above does not
        // run and this completes samples 0, 1 and 2.
        data[count - 3] = biquadSection(c + 18, s30, s31, y2);
        y2 = biquadSection(c + 12, s20, s21, y1);
        y1 = biquadSection(c + 6, s10, s11, y0);
        data[count - 2] = biquadSection(c + 18, s30, s31, y2);
        y2 = biquadSection(c + 12, s20, s21, y1);
        data[count - 1] = biquadSection(c + 18, s30, s31, y2);
    }
    // Writing the state back lets the next call continue the same signal without a break at the
    // block boundary.
    s[0] = s00, s[1] = s01, s[2] = s10, s[3] = s11, s[4] = s20, s[5] = s21, s[6] = s30, s[7] = s31;
}

template <typename T>
void runBiquads(T* data, uint32_t count, const T* coefficients, T* state, uint32_t sections)
{
    uint32_t j = 0;
    // Each section has six coefficients and two state values. For 6 sections, 0 to 3 run as a
    // group and 4 and 5 run singly, section 5 using coefficients from index 30 and state from
    // index 10. Every stage filters data in place, so its output is the input of the next.
    for (; j + 4 <= sections; j += 4)
        runBiquadGroup(data, count, coefficients + 6 * j, state + 2 * j);
    for (; j < sections; ++j)
    {
        const T* c = coefficients + 6 * j;
        T* s = state + 2 * j;
        T s0 = s[0], s1 = s[1];
        for (uint32_t i = 0; i < count; ++i)
            data[i] = biquadSection(c, s0, s1, data[i]);
        s[0] = s0, s[1] = s1;
    }
}

// ---- Index sort: introspective sort under an order that puts NaN last ----

#include "vector/LRKIndexSort.inl"
} // namespace

LRKSSE41::~LRKSSE41() = default;

void LRKSSE41::biquadCascadeF32(float* data, uint32_t count, const float* coefficients, float* state, uint32_t sections)
{
    runBiquads(data, count, coefficients, state, sections);
}

void LRKSSE41::biquadCascadeF64(double* data, uint32_t count, const double* coefficients, double* state,
                                uint32_t sections)
{
    runBiquads(data, count, coefficients, state, sections);
}

int32_t LRKSSE41::alignment() { return 16; }
bool LRKSSE41::isAlignedF64(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15u) == 0; }
bool LRKSSE41::isAlignedF32(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15u) == 0; }
int32_t LRKSSE41::vectorLengthF64() { return 2; }
int32_t LRKSSE41::vectorLengthF32() { return 4; }

// The combined value is 0x8040.
uint32_t LRKSSE41::denormalFlushMask() { return kFlushToZero | kDenormalsAreZero; }
uint32_t LRKSSE41::getMXCSR() { return _mm_getcsr(); }
void LRKSSE41::setMXCSR(uint32_t value) { _mm_setcsr(value & kDefinedBits); }

void LRKSSE41::setFlushDenormals(bool on)
{
    // Reading the register first and changing single bits preserves the rounding mode, exception
    // masks and sticky flags. MXCSR belongs to the thread, so the setting affects only the calling
    // thread.
    if (on)
    {
        _mm_setcsr(_mm_getcsr() | kDenormalsAreZero);
        _mm_setcsr(_mm_getcsr() | kFlushToZero);
    }
    else
    {
        _mm_setcsr(_mm_getcsr() & ~kDenormalsAreZero);
        _mm_setcsr(_mm_getcsr() & ~kFlushToZero);
    }
}

void LRKSSE41::zeroF64(double* out, uint32_t count) { fillWith(out, 0.0, count); }
void LRKSSE41::zeroF32(float* out, uint32_t count) { fillWith(out, 0.0f, count); }
void LRKSSE41::fillF64(double* out, double value, uint32_t count) { fillWith(out, value, count); }
void LRKSSE41::fillF32(float* out, float value, uint32_t count) { fillWith(out, value, count); }

void LRKSSE41::deinterleaveF64(const double* src, double* first, double* second, uint32_t pairs)
{
    splitPairs(src, first, second, pairs);
}
void LRKSSE41::deinterleaveF32(const float* src, float* first, float* second, uint32_t pairs)
{
    splitPairs(src, first, second, pairs);
}
// Interleaved complex numbers are just pairs of real and imaginary parts, so the same splitting
// routine serves here.
void LRKSSE41::complexToSplitF64(const double* src, double* re, double* im, uint32_t count)
{
    splitPairs(src, re, im, count);
}
void LRKSSE41::complexToSplitF32(const float* src, float* re, float* im, uint32_t count)
{
    splitPairs(src, re, im, count);
}

void LRKSSE41::swapF64(double* a, double* b, uint32_t count) { swapArrays(a, b, count); }
void LRKSSE41::swapF32(float* a, float* b, uint32_t count) { swapArrays(a, b, count); }

void LRKSSE41::addScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t count)
{
    const __m128i kv = _mm_set1_epi32(k);
    // Both paths wrap modulo 2^32: INT32_MAX + 1 becomes INT32_MIN. The scalar path adds as
    // unsigned because signed overflow is undefined in C++.
    mapInt(
        in, out, count, [&](__m128i x) { return _mm_add_epi32(x, kv); },
        [&](int32_t x) { return int32_t(uint32_t(x) + uint32_t(k)); });
}

void LRKSSE41::multiplyScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t count)
{
    const __m128i kv = _mm_set1_epi32(k);
    // Only the low 32 bits of each product are kept, so 65536 * 65536 gives 0. The unsigned scalar
    // multiplication yields the same bits.
    mapInt(
        in, out, count, [&](__m128i x) { return _mm_mullo_epi32(x, kv); },
        [&](int32_t x) { return int32_t(uint32_t(x) * uint32_t(k)); });
}

// Converts, multiplies and truncates back; the conversion gives INT32_MIN for NaN and out-of-range.
void LRKSSE41::multiplyIntByRealF64(const int32_t* a, const double* b, int32_t* out, uint32_t count)
{
    uint32_t k = 0;
    // If either overlap test hits, k stays 0 and the scalar loop does the whole array in element
    // order. A vector step reads several elements before it writes, which could give other results
    // when out covers inputs not yet read.
    if (!overlapsOtherThanInPlace<int32_t>(out, a, count) && !rangesOverlap(out, b, count))
    {
        for (; k + 2 <= count; k += 2)
        {
            // The 64-bit load and store touch exactly two integers, so the last step neither reads
            // nor writes past the arrays.
            const __m128d x = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + k)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_cvttpd_epi32(_mm_mul_pd(x, _mm_loadu_pd(b + k))));
        }
    }
    // The intrinsic replaces a plain cast, which is undefined for NaN and out-of-range values, and
    // so matches the vector loop. It truncates toward zero: 7 * 0.5 gives 3 and -7 * 0.5 gives -3.
    for (; k < count; ++k)
        out[k] = _mm_cvttsd_si32(_mm_set_sd(double(a[k]) * b[k]));
}

void LRKSSE41::multiplyIntByRealF32(const int32_t* a, const float* b, int32_t* out, uint32_t count)
{
    uint32_t k = 0;
    if (!overlapsOtherThanInPlace<int32_t>(out, a, count) && !rangesOverlap(out, b, count))
    {
        for (; k + 4 <= count; k += 4)
        {
            // A float has 24 significant bits, so larger integers may be rounded before the
            // product: 16777217 becomes 16777216 in the default rounding mode. The scalar loop
            // converts to float too and rounds alike.
            const __m128 x = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_cvttps_epi32(_mm_mul_ps(x, _mm_loadu_ps(b + k))));
        }
    }
    for (; k < count; ++k)
        out[k] = _mm_cvtt_ss2si(_mm_set_ss(float(a[k]) * b[k]));
}

void LRKSSE41::argsortF64(const double* values, int32_t* indices, uint32_t count, bool ascending)
{
    sortIndices(values, indices, count, ascending);
}

void LRKSSE41::argsortF32(const float* values, int32_t* indices, uint32_t count, bool ascending)
{
    sortIndices(values, indices, count, ascending);
}
