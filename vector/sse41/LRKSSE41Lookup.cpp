// Table lookup (held and extrapolated) and three-point quadratic interpolation. Blocks of 16 floats
// or 8 doubles; table elements are fetched lane by lane (no gather instruction before AVX2).

#include "vector/sse41/LRKSSE41.h"
#include "vector/sse41/Sse41Support.h"

using namespace lrk::sse41;

namespace
{
// Both sizes come to 64 bytes, or four registers.
template <typename T>
constexpr uint32_t blockSize = std::is_same_v<T, float> ? 16u : 8u;

inline void truncToIndices(__m128 v, int32_t (&idx)[4])
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(idx), _mm_cvttps_epi32(v));
}
inline void truncToIndices(__m128d v, int32_t (&idx)[2])
{
    // Only the low 64 bits are stored because idx has room for two integers; a full register store
    // would overrun it.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(idx), _mm_cvttpd_epi32(v));
}

// Register of t[idx[l] + delta] for every lane l.
inline __m128 fetch(const float* t, const int32_t (&idx)[4], int32_t delta)
{
    // The setr form puts its first argument in lane 0, so each fetched value stays in the lane of
    // its index.
    return _mm_setr_ps(t[idx[0] + delta], t[idx[1] + delta], t[idx[2] + delta], t[idx[3] + delta]);
}
inline __m128d fetch(const double* t, const int32_t (&idx)[2], int32_t delta)
{
    return _mm_setr_pd(t[idx[0] + delta], t[idx[1] + delta]);
}

#include "vector/LRKTableNeighbours.inl"

inline __m128i truncToIndexRegister(__m128 v) { return _mm_cvttps_epi32(v); }
// The two indices land in the low half of the register and the upper half is zero.
inline __m128i truncToIndexRegister(__m128d v) { return _mm_cvttpd_epi32(v); }

template <bool Extrapolate, typename T>
void lookupTable(const T* in, T scale, T offset, const T* table, uint32_t n, T* out, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t L = R::lanes;
    // An empty table leaves out untouched. The check must come before n - 1, which would wrap
    // around for 0.
    if (n == 0)
        return;
    const T lastPos = T(n - 1);
    // A table of one element has no slope, so both slopes are 0 and finite positions beyond it
    // give that element even when extrapolating.
    const T startSlope = n >= 2 ? table[1] - table[0] : T(0);
    const T endSlope = n >= 2 ? table[n - 1] - table[n - 2] : T(0);

    const auto scaleV = R::set1(scale);
    const auto offsetV = R::set1(offset);
    const auto zeroV = R::zero();
    const auto lastV = R::set1(lastPos);
    const auto startSlopeV = R::set1(startSlope);
    const auto endSlopeV = R::set1(endSlope);
    const NeighbourBounds bounds(n);

    runFrame<blockSize<T>, L>(
        count, addressBits(in, out),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            const auto p = vadd(vmul(scaleV, R::template load<A>(in + i)), offsetV);
            const auto low = vmax(p, zeroV); // NaN becomes 0
            // c is the position held within 0 to n - 1. At the upper end its fraction f is 0, so
            // the interpolation term adds nothing for finite table values.
            const auto c = vmin(low, lastV);
            const auto f = vsub(c, vtrunc(c));
            RegOf<T> t0, t1;
            if (bounds.paired)
                fetchNeighbours(table, _mm_min_epi32(truncToIndexRegister(c), bounds.last), bounds.last,
                                bounds.lastPair, t0, t1);
            else
                t0 = t1 = R::set1(table[0]); // a table of one element: every index is 0
            auto base = t0;
            if constexpr (Extrapolate)
            {
                // below is negative only left of the table and above is positive only right of it,
                // so at most one correction applies to a finite position. A NaN position makes
                // both NaN and so reaches the output, whereas the held variant gives table[0].
                const auto below = vsub(p, low);
                const auto above = vsub(p, vmin(p, lastV));
                base = vadd(vadd(t0, vmul(below, startSlopeV)), vmul(above, endSlopeV));
            }
            R::template store<A>(out + i, vadd(base, vmul(f, vsub(t1, t0))));
        },
        [&](size_t k) {
            const T p = scale * in[k] + offset;
            // The negated comparison also catches NaN, which would fail p < 0 and go on to the
            // index conversion. For the table 10, 20, 40, extrapolating gives 5 at p = -0.5 and 60
            // at p = 3.
            if (!(p >= T(0)))
                out[k] = Extrapolate ? table[0] + p * startSlope : table[0];
            else if (p >= lastPos)
                out[k] = Extrapolate ? table[n - 1] + (p - lastPos) * endSlope : table[n - 1];
            else
            {
                // Here p lies at or above 0 and below lastPos, so j + 1 is still inside the table
                // while n - 1 is exact in T. With the table 10, 20, 40, p = 1.25 gives 0.75 * 20 +
                // 0.25 * 40 = 25. The vector path uses t0 + f * (t1 - t0), which can round
                // differently.
                const uint32_t j = uint32_t(p);
                const T f = p - T(j);
                out[k] = (T(1) - f) * table[j] + f * table[j + 1];
            }
        });
}

// Parabola through t[i-1], t[i], t[i+1] at i + f, i = trunc(position) when 2 or more, else 1.
template <typename T>
void quadraticOf(const T* table, const T* positions, T* out, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t L = R::lanes;
    // No table length is passed in and only the lower end is clamped: the table needs at least
    // three elements, and the caller must keep trunc(position) + 1 inside it.
    const auto one = R::set1(T(1));
    const auto half = R::set1(T(0.5));
    runFrame<blockSize<T>, L>(
        count, addressBits(positions, out),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            const auto pos = R::template load<A>(positions + i);
            const auto centre = vmax(vtrunc(pos), one); // NaN and everything below 2 use 1
            int32_t idx[L];
            truncToIndices(centre, idx);
            // From position 1 upwards f is in [0, 1). Below 1 it goes negative and extends the
            // first parabola: position 0.25 uses centre 1 and f = -0.75.
            const auto f = vsub(pos, centre);
            const auto f2 = vmul(f, f);
            const auto tm = fetch(table, idx, -1);
            const auto t0 = fetch(table, idx, 0);
            const auto tp = fetch(table, idx, 1);
            // For the table 0, 1, 4 and position 1.5, f = 0.5 and f2 = 0.25, so ends = (0.75 * 4 -
            // 0.25 * 0) * 0.5 = 1.5; adding 1 - 0.25 gives 2.25, the exact square.
            const auto ends = vmul(vadd(vmul(vadd(f2, f), tp), vmul(vsub(f2, f), tm)), half);
            R::template store<A>(out + i, vadd(ends, vsub(t0, vmul(t0, f2))));
        },
        [&](size_t k) {
            const T pos = positions[k];
            const T whole = truncOf(pos);
            // NaN fails the comparison and selects index 1, which keeps it out of the integer
            // cast; it still reaches the result through f.
            const int32_t j = whole >= T(2) ? int32_t(whole) : 1;
            const T f = pos - T(j);
            const T f2 = squareOf(f);
            out[k] = ((f2 - f) * table[j - 1] + (f2 + f) * table[j + 1]) * T(0.5) + (T(1) - f2) * table[j];
        });
}
} // namespace

void LRKSSE41::tableLookupF64(const double* in, double scale, double offset, const double* table, uint32_t n,
                              double* out, uint32_t count)
{
    lookupTable<false>(in, scale, offset, table, n, out, count);
}

void LRKSSE41::tableLookupF32(const float* in, float scale, float offset, const float* table, uint32_t n, float* out,
                              uint32_t count)
{
    lookupTable<false>(in, scale, offset, table, n, out, count);
}

// Same arguments as the held lookup, but positions outside the table continue along its first or
// last segment.
void LRKSSE41::tableLookupExtrapolateF64(const double* in, double scale, double offset, const double* table, uint32_t n,
                                         double* out, uint32_t count)
{
    lookupTable<true>(in, scale, offset, table, n, out, count);
}

void LRKSSE41::tableLookupExtrapolateF32(const float* in, float scale, float offset, const float* table, uint32_t n,
                                         float* out, uint32_t count)
{
    lookupTable<true>(in, scale, offset, table, n, out, count);
}

// Positions are used directly as table indices, without the scale and offset of the lookups.
void LRKSSE41::quadraticInterpolateF64(const double* table, const double* positions, double* out, uint32_t count)
{
    quadraticOf(table, positions, out, count);
}

void LRKSSE41::quadraticInterpolateF32(const float* table, const float* positions, float* out, uint32_t count)
{
    quadraticOf(table, positions, out, count);
}
