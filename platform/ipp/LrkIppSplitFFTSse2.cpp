// The split FFT's passes on the x86-64 baseline: SSE2 registers, and the scalar passes for the
// smallest sizes. Compiled with the library's own flags.

#include "platform/ipp/LrkIppSplitFFTPaths.h"

#include <emmintrin.h>
#include <xmmintrin.h>

namespace lrk::ipp::splitfft::sse2
{
namespace
{
// The operation set at width 1: the register type R is the element itself, so code written against
// this interface handles one value per step. It lacks the interleaved and storeChunks members that
// OpsD and OpsF have, so Passes::run is the only entry used with it here.
template <typename T>
struct ScalarOps
{
    using R = T;
    static constexpr int W = 1;
    static R load(const T* p) { return *p; }
    static void store(T* p, R a) { *p = a; }
    static R set1(T a) { return a; }
    static R add(R a, R b) { return a + b; }
    static R sub(R a, R b) { return a - b; }
    static R mul(R a, R b) { return a * b; }
    static R mulAdd(R a, R b, R c) { return a * b + c; }
    static R mulSub(R a, R b, R c) { return a * b - c; }
};

struct OpsD
{
    using T = double;
    using R = __m128d;
    static constexpr int W = 2;
    static R load(const T* p) { return _mm_loadu_pd(p); }
    static void store(T* p, R a) { _mm_storeu_pd(p, a); }
    static R set1(T a) { return _mm_set1_pd(a); }
    static R add(R a, R b) { return _mm_add_pd(a, b); }
    static R sub(R a, R b) { return _mm_sub_pd(a, b); }
    static R mul(R a, R b) { return _mm_mul_pd(a, b); }
    // SSE2 has no fused multiply-add, so the product is rounded before the sum. The last bits can
    // therefore differ from those of a path that fuses the two.
    static R mulAdd(R a, R b, R c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
    static R mulSub(R a, R b, R c) { return _mm_sub_pd(_mm_mul_pd(a, b), c); }
    // W complex values from or to 2W interleaved ones.
    static void loadInterleaved(const T* p, R& re, R& im)
    {
        // With p = {r0, i0, r1, i1}, a holds {r0, i0} and b holds {r1, i1}. Joining their low
        // lanes gives re = {r0, r1}, and joining their high lanes gives im = {i0, i1}.
        const R a = load(p), b = load(p + 2);
        re = _mm_unpacklo_pd(a, b);
        im = _mm_unpackhi_pd(a, b);
    }
    static void storeInterleaved(T* p, R re, R im)
    {
        store(p, _mm_unpacklo_pd(re, im));
        store(p + 2, _mm_unpackhi_pd(re, im));
    }
    static void storeInterleavedAdding(T* p, R re, R im, const T* a)
    {
        // The addend has the same interleaved layout as p. Each half is loaded just before the
        // store at the same offset, so a may equal p, but with a overlapping p at another offset
        // the second load could read sums already written.
        store(p, add(_mm_unpacklo_pd(re, im), load(a)));
        store(p + 2, add(_mm_unpackhi_pd(re, im), load(a + 2)));
    }
    template <int S>
    static void storeChunks(T* y, R b0, R b1, R b2, R b3)
    {
        // Writes the 2 x 4 transpose, 4W = 8 values: lane 0 of b0, b1, b2, b3, then lane 1 of
        // each. The order holds for chunks of one element only, so any other S is refused at
        // compile time.
        static_assert(S == 1);
        store(y, _mm_unpacklo_pd(b0, b1));
        store(y + 2, _mm_unpacklo_pd(b2, b3));
        store(y + 4, _mm_unpackhi_pd(b0, b1));
        store(y + 6, _mm_unpackhi_pd(b2, b3));
    }
};

// The float counterpart of OpsD with four lanes, so the interleaved members move 8 values and
// storeChunks moves 16.
struct OpsF
{
    using T = float;
    using R = __m128;
    static constexpr int W = 4;
    static R load(const T* p) { return _mm_loadu_ps(p); }
    static void store(T* p, R a) { _mm_storeu_ps(p, a); }
    static R set1(T a) { return _mm_set1_ps(a); }
    static R add(R a, R b) { return _mm_add_ps(a, b); }
    static R sub(R a, R b) { return _mm_sub_ps(a, b); }
    static R mul(R a, R b) { return _mm_mul_ps(a, b); }
    static R mulAdd(R a, R b, R c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
    static R mulSub(R a, R b, R c) { return _mm_sub_ps(_mm_mul_ps(a, b), c); }
    static void loadInterleaved(const T* p, R& re, R& im)
    {
        const R a = load(p), b = load(p + 4);
        // The selectors take lanes 0 and 2 of a, then lanes 0 and 2 of b. From {r0, i0, r1, i1}
        // and {r2, i2, r3, i3} that gives {r0, r1, r2, r3}; the next line takes lanes 1 and 3 for
        // the imaginary parts.
        re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    }
    static void storeInterleaved(T* p, R re, R im)
    {
        store(p, _mm_unpacklo_ps(re, im));
        store(p + 4, _mm_unpackhi_ps(re, im));
    }
    static void storeInterleavedAdding(T* p, R re, R im, const T* a)
    {
        store(p, add(_mm_unpacklo_ps(re, im), load(a)));
        store(p + 4, add(_mm_unpackhi_ps(re, im), load(a + 4)));
    }
    template <int S>
    static void storeChunks(T* y, R b0, R b1, R b2, R b3)
    {
        static_assert(S == 1);
        // The macro rewrites its four arguments in place, which is harmless here because they are
        // by-value copies. Afterwards b0 holds lane 0 of all four inputs, b1 lane 1, and so on,
        // ready to be stored in sequence.
        _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
        store(y, b0);
        store(y + 4, b1);
        store(y + 8, b2);
        store(y + 12, b3);
    }
};

// Adds the member type T, which OpsD and OpsF also declare; in ScalarOps the element type is just
// a template parameter and cannot be named from outside.
struct ScalarD : ScalarOps<double>
{
    using T = double;
};
struct ScalarF : ScalarOps<float>
{
    using T = float;
};

#include "platform/ipp/LrkIppSplitFFTPasses.inl"
} // namespace

// The element type of the arguments picks the overload, and with it the register type. Nothing is
// checked here, so the caller must already have kept to the minimum size and stage count.
void runVector(int o, const Stage<double>* s, int c, const double* sr, const double* si, double* dr, double* di,
               double* w)
{
    Passes<OpsD>::run(o, s, c, sr, si, dr, di, w);
}
void runVector(int o, const Stage<float>* s, int c, const float* sr, const float* si, float* dr, float* di, float* w)
{
    Passes<OpsF>::run(o, s, c, sr, si, dr, di, w);
}
void runFromInterleaved(int o, const Stage<double>* s, int c, const double* z, double* dr, double* di, double* w,
                        bool zeroHalf)
{
    Passes<OpsD>::runFromInterleaved(o, s, c, z, dr, di, w, zeroHalf);
}
void runFromInterleaved(int o, const Stage<float>* s, int c, const float* z, float* dr, float* di, float* w,
                        bool zeroHalf)
{
    Passes<OpsF>::runFromInterleaved(o, s, c, z, dr, di, w, zeroHalf);
}
void runToInterleaved(int o, const Stage<double>* s, int c, const double* sr, const double* si, double* z, double* high,
                      double* w, bool exchanged, const double* addend)
{
    Passes<OpsD>::runToInterleaved(o, s, c, sr, si, z, high, w, exchanged, addend);
}
void runToInterleaved(int o, const Stage<float>* s, int c, const float* sr, const float* si, float* z, float* high,
                      float* w, bool exchanged, const float* addend)
{
    Passes<OpsF>::runToInterleaved(o, s, c, sr, si, z, high, w, exchanged, addend);
}
void runScalar(int o, const Stage<double>* s, int c, const double* sr, const double* si, double* dr, double* di,
               double* w)
{
    Passes<ScalarD>::run(o, s, c, sr, si, dr, di, w);
}
void runScalar(int o, const Stage<float>* s, int c, const float* sr, const float* si, float* dr, float* di, float* w)
{
    Passes<ScalarF>::run(o, s, c, sr, si, dr, di, w);
}
} // namespace lrk::ipp::splitfft::sse2
