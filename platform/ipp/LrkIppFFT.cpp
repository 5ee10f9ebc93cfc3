#include "platform/ipp/LrkIppFFT.h"

#include "platform/ipp/LrkIppCopies.h"
#include "platform/ipp/LrkIppRealPass.h"
#include "platform/ipp/LrkIppSplitFFT.h"

#include <dlfcn.h>
#include <emmintrin.h>
#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

namespace lrk::ipp
{
namespace
{
// FFTW's two precisions behind one interface.
template <typename T>
struct Fftw;

template <>
struct Fftw<float>
{
    using Plan = fftwf_plan;
    using Complex = fftwf_complex;
    static void* allocate(std::size_t bytes) { return fftwf_malloc(bytes); }
    static void release(void* p) { fftwf_free(p); }
    static void destroy(Plan p) { fftwf_destroy_plan(p); }
    static bool aligned(const float* p) { return fftwf_alignment_of(const_cast<float*>(p)) == 0; }
    static Plan planR2C(int n, float* in, Complex* out, unsigned flags)
    {
        return fftwf_plan_dft_r2c_1d(n, in, out, flags);
    }
    static Plan planC2R(int n, Complex* in, float* out, unsigned flags)
    {
        return fftwf_plan_dft_c2r_1d(n, in, out, flags);
    }
    static Plan planDft(int n, Complex* in, Complex* out, int sign, unsigned flags)
    {
        return fftwf_plan_dft_1d(n, in, out, sign, flags);
    }
    static void executeR2C(Plan p, float* in, Complex* out) { fftwf_execute_dft_r2c(p, in, out); }
    static void executeC2R(Plan p, Complex* in, float* out) { fftwf_execute_dft_c2r(p, in, out); }
    static void executeDft(Plan p, Complex* in, Complex* out) { fftwf_execute_dft(p, in, out); }
    static Plan planSplit(int n, float* ri, float* ii, float* ro, float* io, unsigned flags)
    {
        fftwf_iodim dim{n, 1, 1};
        return fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ro, io, flags);
    }
    static void executeSplit(Plan p, float* ri, float* ii, float* ro, float* io)
    {
        fftwf_execute_split_dft(p, ri, ii, ro, io);
    }
};

template <>
struct Fftw<double>
{
    using Plan = fftw_plan;
    using Complex = fftw_complex;
    static void* allocate(std::size_t bytes) { return fftw_malloc(bytes); }
    static void release(void* p) { fftw_free(p); }
    static void destroy(Plan p) { fftw_destroy_plan(p); }
    static bool aligned(const double* p) { return fftw_alignment_of(const_cast<double*>(p)) == 0; }
    static Plan planR2C(int n, double* in, Complex* out, unsigned flags)
    {
        return fftw_plan_dft_r2c_1d(n, in, out, flags);
    }
    static Plan planC2R(int n, Complex* in, double* out, unsigned flags)
    {
        return fftw_plan_dft_c2r_1d(n, in, out, flags);
    }
    static Plan planDft(int n, Complex* in, Complex* out, int sign, unsigned flags)
    {
        return fftw_plan_dft_1d(n, in, out, sign, flags);
    }
    static void executeR2C(Plan p, double* in, Complex* out) { fftw_execute_dft_r2c(p, in, out); }
    static void executeC2R(Plan p, Complex* in, double* out) { fftw_execute_dft_c2r(p, in, out); }
    static void executeDft(Plan p, Complex* in, Complex* out) { fftw_execute_dft(p, in, out); }
    static Plan planSplit(int n, double* ri, double* ii, double* ro, double* io, unsigned flags)
    {
        fftw_iodim dim{n, 1, 1};
        return fftw_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ro, io, flags);
    }
    static void executeSplit(Plan p, double* ri, double* ii, double* ro, double* io)
    {
        fftw_execute_split_dft(p, ri, ii, ro, io);
    }
};

// Measured plans beat FFTW's estimate by 10 to 30 % up to 256 points on our machines and by
// little above, where measuring costs 0.1 to 1 s per size; larger sizes take the estimate.
// Unaligned variants are fallbacks and always estimated.
constexpr int measuredMaxOrder = 8;

unsigned planFlags(int order, bool alignedVariant)
{
    unsigned flags = (alignedVariant && order <= measuredMaxOrder) ? FFTW_MEASURE : FFTW_ESTIMATE;
    return alignedVariant ? flags : (flags | FFTW_UNALIGNED);
}

// FFTW's planner is not thread-safe; every plan of the process is made under this mutex.
std::mutex& plannerMutex()
{
    static std::mutex m;
    return m;
}

// FFTW keeps its planner and what it learnt about sizes in state of its own, which only
// fftw_cleanup frees, and that would break the plans of anyone else in the process using FFTW (a
// host may). Once we have planned, FFTW stays loaded after this module unloads instead: a reload
// then finds that state again rather than leaving it behind with every unload. Under the planner
// mutex.
template <typename T>
void keepFftwLoaded()
{
    static bool kept = false;
    if (kept)
        return;
    kept = true;
    Dl_info info{};
    const void* entry =
        std::is_same_v<T, float> ? reinterpret_cast<void*>(&fftwf_free) : reinterpret_cast<void*>(&fftw_free);
    if (::dladdr(entry, &info) != 0 && info.dli_fname != nullptr)
        ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

// Interleaved <-> split copies beside the transforms, bits copied unchanged. The x86-64 baseline
// (SSE2) versions always work; AVX-512F versions (LrkIppCopiesAvx512.cpp) are picked once per
// process when the processor has it, since these passes are most of what the split layout costs
// over FFTW's own interleaved data.
void deinterleaveSse2(const float* w, float* re, float* im, int pairs)
{
    int i = 0;
    for (; i + 4 <= pairs; i += 4)
    {
        const __m128 a = _mm_loadu_ps(w + 2 * i), b = _mm_loadu_ps(w + 2 * i + 4);
        _mm_storeu_ps(re + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(im + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; i < pairs; ++i)
    {
        re[i] = w[2 * i];
        im[i] = w[2 * i + 1];
    }
}

void deinterleaveSse2(const double* w, double* re, double* im, int pairs)
{
    int i = 0;
    for (; i + 2 <= pairs; i += 2)
    {
        const __m128d a = _mm_loadu_pd(w + 2 * i), b = _mm_loadu_pd(w + 2 * i + 2);
        _mm_storeu_pd(re + i, _mm_unpacklo_pd(a, b));
        _mm_storeu_pd(im + i, _mm_unpackhi_pd(a, b));
    }
    for (; i < pairs; ++i)
    {
        re[i] = w[2 * i];
        im[i] = w[2 * i + 1];
    }
}

void interleaveSse2(const float* re, const float* im, float* w, int pairs)
{
    int i = 0;
    for (; i + 4 <= pairs; i += 4)
    {
        const __m128 r = _mm_loadu_ps(re + i), m = _mm_loadu_ps(im + i);
        _mm_storeu_ps(w + 2 * i, _mm_unpacklo_ps(r, m));
        _mm_storeu_ps(w + 2 * i + 4, _mm_unpackhi_ps(r, m));
    }
    for (; i < pairs; ++i)
    {
        w[2 * i] = re[i];
        w[2 * i + 1] = im[i];
    }
}

void interleaveSse2(const double* re, const double* im, double* w, int pairs)
{
    int i = 0;
    for (; i + 2 <= pairs; i += 2)
    {
        const __m128d r = _mm_loadu_pd(re + i), m = _mm_loadu_pd(im + i);
        _mm_storeu_pd(w + 2 * i, _mm_unpacklo_pd(r, m));
        _mm_storeu_pd(w + 2 * i + 2, _mm_unpackhi_pd(r, m));
    }
    for (; i < pairs; ++i)
    {
        w[2 * i] = re[i];
        w[2 * i + 1] = im[i];
    }
}

bool hasAvx512()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0;
    }();
    return has;
}

template <typename T>
void deinterleave(const T* w, T* re, T* im, int pairs)
{
    if (hasAvx512())
        copies::deinterleaveAvx512(w, re, im, pairs);
    else
        deinterleaveSse2(w, re, im, pairs);
}

template <typename T>
void interleave(const T* re, const T* im, T* w, int pairs)
{
    if (hasAvx512())
        copies::interleaveAvx512(re, im, w, pairs);
    else
        interleaveSse2(re, im, w, pairs);
}

template <typename T>
struct Scratch
{
    explicit Scratch(std::size_t count) : p(static_cast<T*>(Fftw<T>::allocate(count * sizeof(T))))
    {
        if (p == nullptr)
            throw std::bad_alloc();
        std::memset(p, 0, count * sizeof(T));
    }
    ~Scratch() { Fftw<T>::release(p); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    T* p;
};

// A real transform of n = 2m points is a complex transform of m points on the signal read as m
// interleaved complex values, and one pass (LrkIppRealPass.h) to or from the spectrum. FFTW's own
// real transforms measured 1.5 to 3 times slower than its complex ones of half the length here;
// the pass also writes our split or packed layouts directly, so no separate reordering remains.
// On AVX2 and AVX-512 our split-array engine (LrkIppSplitFFT.h) beats FFTW's plans from 128
// complex points on by more than the pass that splits the signal into re and im costs; its SSE2
// form does from 8192 points.
template <typename T>
bool realEngineTakes(int order)
{
    const int minOrder = splitfft::splitFFTPath() == splitfft::SplitFFTPath::sse2 ? 14 : 8;
    return order >= minOrder && order - 1 <= splitfft::SplitFFTPlan<T>::maxOrder;
}

// Stride of the work arrays of a real transform on the engine: Z's re and im, then the engine's four.
template <typename T>
std::size_t realEngineStride(int order)
{
    return (std::size_t(1) << (order - 1)) + 64 / sizeof(T);
}

// Sized for the engine wherever some processor may use it, so that the size never depends on the
// path a plan was built on.
template <typename T>
std::size_t realWorkValues(int order)
{
    const bool engineMayTake = order >= 8 && order - 1 <= splitfft::SplitFFTPlan<T>::maxOrder;
    return engineMayTake ? 6 * realEngineStride<T>(order) : (std::size_t(1) << order) + 2;
}

template <typename T>
struct RealPlans
{
    using Plan = typename Fftw<T>::Plan;
    int m;
    std::optional<splitfft::SplitFFTPlan<T>> engine; // Z = DFT_m on split arrays, when it takes m
    Plan forward[2]{};                               // [aligned]: signal -> Z in the work buffer
    Plan inverse[2]{};                               // Z' in the work buffer -> signal
    std::unique_ptr<T[]> twiddleRe, twiddleIm;       // W^k for k = 0 .. m/2

    explicit RealPlans(int order) : m(order >= 1 ? 1 << (order - 1) : 0)
    {
        if (m == 0)
            return; // one point: the transforms copy
        makeTwiddles();
        if (realEngineTakes<T>(order))
        {
            engine.emplace(order - 1);
            return;
        }
        keepFftwLoaded<T>();
        Scratch<T> signal{2 * std::size_t(m)};
        Scratch<T> spectrum{2 * std::size_t(m) + 2};
        auto* s = reinterpret_cast<typename Fftw<T>::Complex*>(signal.p);
        auto* z = reinterpret_cast<typename Fftw<T>::Complex*>(spectrum.p);
        for (int a = 0; a < 2; ++a)
        {
            forward[a] = Fftw<T>::planDft(m, s, z, FFTW_FORWARD, planFlags(order, a == 1));
            inverse[a] = Fftw<T>::planDft(m, z, s, FFTW_BACKWARD, planFlags(order, a == 1));
        }
    }

    // Under the planner mutex.
    ~RealPlans()
    {
        for (Plan p : {forward[0], forward[1], inverse[0], inverse[1]})
            if (p)
                Fftw<T>::destroy(p);
    }
    RealPlans(const RealPlans&) = delete;
    RealPlans& operator=(const RealPlans&) = delete;

    void makeTwiddles()
    {
        const int h = m / 2;
        twiddleRe.reset(new T[std::size_t(h) + 1]);
        twiddleIm.reset(new T[std::size_t(h) + 1]);
        const long double step = -3.141592653589793238462643383279502884L / (long double)m;
        for (int k = 0; k <= h; ++k)
        {
            twiddleRe[std::size_t(k)] = T(std::cos(step * k));
            twiddleIm[std::size_t(k)] = T(std::sin(step * k));
        }
        // W^(m/2) = -i exactly, so the middle bin comes out the same from either side of its pair.
        twiddleRe[std::size_t(h)] = T(0);
        twiddleIm[std::size_t(h)] = T(-1);
    }

    bool valid() const
    {
        return m == 0 || engine.has_value() || (forward[0] && forward[1] && inverse[0] && inverse[1]);
    }
};

// Split data goes to our own split-array engine (LrkIppSplitFFT.h) where it measured faster than
// FFTW on the caller's arrays. FFTW's split plans only accept new arrays with the re/im separation
// they were planned with, so for FFTW the data passes through the layer's work buffer: up to 2048
// points FFTW's split transform on four work arrays filled and emptied by plain copies, above its
// interleaved transform with the data interleaved on the way in and out. The arrays sit one cache
// line apart beyond their length, so that their addresses never differ by a multiple of 4 KiB.
inline constexpr int splitMaxOrder = 11;

// On AVX2 and AVX-512 the engine measured faster than either FFTW route at every size it takes; its
// SSE2 form only below 32 and from 8192 points.
template <typename T>
bool engineTakes(int order)
{
    using splitfft::SplitFFTPlan;
    if (order < SplitFFTPlan<T>::minOrder || order > SplitFFTPlan<T>::maxOrder)
        return false;
    return splitfft::splitFFTPath() != splitfft::SplitFFTPath::sse2 || order <= 4 || order >= 13;
}

template <typename T>
std::size_t complexStride(int order)
{
    return (std::size_t(1) << order) + 64 / sizeof(T);
}

// Work arrays of a complex transform: four for the engine or FFTW, two more for a copy of the
// source when it partly overlaps the destination.
template <typename T>
std::size_t complexWorkValues(int order)
{
    return 6 * complexStride<T>(order);
}

template <typename T>
struct ComplexPlans
{
    using Plan = typename Fftw<T>::Plan;
    std::optional<splitfft::SplitFFTPlan<T>> engine;
    bool split = false;
    Plan forward[2]{}; // [aligned work buffer]

    explicit ComplexPlans(int order)
    {
        if (engineTakes<T>(order))
        {
            engine.emplace(order);
            return;
        }
        keepFftwLoaded<T>();
        split = order <= splitMaxOrder;
        const int n = 1 << order;
        const std::size_t d = complexStride<T>(order);
        Scratch<T> data{4 * d};
        T* w = data.p;
        for (int a = 0; a < 2; ++a)
        {
            if (split)
                forward[a] = Fftw<T>::planSplit(n, w, w + d, w + 2 * d, w + 3 * d, planFlags(order, a == 1));
            else
                forward[a] = Fftw<T>::planDft(n, reinterpret_cast<typename Fftw<T>::Complex*>(w),
                                              reinterpret_cast<typename Fftw<T>::Complex*>(w + 2 * d), FFTW_FORWARD,
                                              planFlags(order, a == 1));
        }
    }

    // Under the planner mutex.
    ~ComplexPlans()
    {
        for (Plan p : forward)
            if (p)
                Fftw<T>::destroy(p);
    }
    ComplexPlans(const ComplexPlans&) = delete;
    ComplexPlans& operator=(const ComplexPlans&) = delete;

    bool valid() const { return engine.has_value() || (forward[0] && forward[1]); }
};

// One plan set per kind and size, shared by every spec of the process and kept while the module is
// loaded, so that a new spec of a known size costs no planning. The sets go when the module
// unloads (its static destructors run) and no spec is left; a spec still in use then (a thread
// still transforming while the process exits) keeps them, and the last release frees them.
template <typename Plans>
std::map<int, std::unique_ptr<Plans>>* planTable = nullptr; // under plannerMutex

int specsInUse = 0;   // under plannerMutex
bool closing = false; // under plannerMutex: the module's static destructors have run

void freePlansLocked()
{
    delete std::exchange(planTable<RealPlans<float>>, nullptr);
    delete std::exchange(planTable<RealPlans<double>>, nullptr);
    delete std::exchange(planTable<ComplexPlans<float>>, nullptr);
    delete std::exchange(planTable<ComplexPlans<double>>, nullptr);
}

// Constructed when the module loads, before any function's static, so destroyed after them.
struct PlansAtUnload
{
    ~PlansAtUnload()
    {
        const std::lock_guard<std::mutex> lock(plannerMutex());
        closing = true;
        if (specsInUse == 0)
            freePlansLocked();
    }
} plansAtUnload;

template <typename Plans>
const Plans* acquirePlans(int order)
{
    const std::lock_guard<std::mutex> lock(plannerMutex());
    auto*& table = planTable<Plans>;
    if (table == nullptr)
        table = new std::map<int, std::unique_ptr<Plans>>();
    auto& slot = (*table)[order];
    if (!slot)
        slot = std::make_unique<Plans>(order);
    if (!slot->valid())
        return nullptr;
    ++specsInUse;
    return slot.get();
}

void releasePlans()
{
    const std::lock_guard<std::mutex> lock(plannerMutex());
    if (specsInUse > 0 && --specsInUse == 0 && closing)
        freePlansLocked();
}

bool validOrder(int order) { return order >= 0 && order <= fftMaxOrder; }
} // namespace

struct FFTSpecRealF32
{
    int order;
    int n;
    const RealPlans<float>* plans;
};
struct FFTSpecRealF64
{
    int order;
    int n;
    const RealPlans<double>* plans;
};
struct FFTSpecComplexF32
{
    int order;
    int n;
    const ComplexPlans<float>* plans;
};
struct FFTSpecComplexF64
{
    int order;
    int n;
    const ComplexPlans<double>* plans;
};

namespace
{
template <typename Spec, typename T>
Status getSize(bool real, int order, int flag, int* specBytes, int* initBytes, int* workBytes)
{
    if (specBytes == nullptr || initBytes == nullptr || workBytes == nullptr)
        return nullPointerError;
    if (!validOrder(order))
        return orderError;
    if (flag != fftNoScaling)
        return sizeError;
    *specBytes = int(sizeof(Spec));
    *initBytes = 0;
    // Real transforms keep the n/2 complex values of the half-length transform in the work buffer;
    // complex ones use it as the input and output arrays of an out-of-place transform.
    *workBytes = int((real ? realWorkValues<T>(order) : complexWorkValues<T>(order)) * sizeof(T));
    return ok;
}

template <typename Spec, typename Plans>
Status initSpec(Spec** spec, int order, int flag, uint8_t* specMemory)
{
    if (spec == nullptr || specMemory == nullptr)
        return nullPointerError;
    if (!validOrder(order))
        return orderError;
    if (flag != fftNoScaling)
        return sizeError;
    const Plans* plans = acquirePlans<Plans>(order);
    if (plans == nullptr)
        return memoryError; // FFTW could not make a plan; the spec stays unset
    *spec = new (specMemory) Spec{order, 1 << order, plans};
    return ok;
}

template <typename Spec>
void releaseSpec(const Spec* spec)
{
    if (spec != nullptr && spec->plans != nullptr)
        releasePlans();
}

template <typename T>
const realpass::Passes<T>& passes()
{
    if constexpr (std::is_same_v<T, float>)
        return realpass::passesF32();
    else
        return realpass::passesF64();
}

// Z = DFT_m of the signal, into the work buffer.
template <typename T, typename Plans>
void forwardHalf(const T* src, T* w, const Plans& plans)
{
    using Complex = typename Fftw<T>::Complex;
    const bool aligned = Fftw<T>::aligned(src) && Fftw<T>::aligned(w);
    Fftw<T>::executeDft(plans.forward[aligned ? 1 : 0], reinterpret_cast<Complex*>(const_cast<T*>(src)),
                        reinterpret_cast<Complex*>(w));
}

// The signal from Z' in the work buffer.
template <typename T, typename Plans>
void inverseHalf(T* w, T* dst, const Plans& plans)
{
    using Complex = typename Fftw<T>::Complex;
    const bool aligned = Fftw<T>::aligned(dst) && Fftw<T>::aligned(w);
    Fftw<T>::executeDft(plans.inverse[aligned ? 1 : 0], reinterpret_cast<Complex*>(w), reinterpret_cast<Complex*>(dst));
}

// The same on the engine, with Z in the first two work arrays; the engine reads the signal and
// writes it back as interleaved values itself.
template <typename T, typename Plans>
void forwardHalfOnEngine(const T* src, T* w, std::size_t d, const Plans& plans)
{
    plans.engine->forwardFromInterleaved(src, w, w + d, w + 2 * d);
}

template <typename T, typename Plans>
void inverseHalfOnEngine(T* w, std::size_t d, T* dst, const Plans& plans)
{
    plans.engine->inverseToInterleaved(w, w + d, dst, w + 2 * d);
}

template <typename T, typename Plans>
void inverseHalfOnEngine(T* w, std::size_t d, const T* addToLow, T* low, T* high, const Plans& plans)
{
    plans.engine->inverseToInterleavedAdding(w, w + d, addToLow, low, high, w + 2 * d);
}

template <typename T, typename Spec>
Status forwardReal(const T* src, T* dst, const Spec* spec, uint8_t* work)
{
    if (src == nullptr || dst == nullptr || spec == nullptr || work == nullptr)
        return nullPointerError;
    const auto& plans = *spec->plans;
    if (plans.m == 0)
    {
        dst[0] = src[0];
        return ok;
    }
    T* w = reinterpret_cast<T*>(work);
    if (plans.engine)
    {
        const std::size_t d = realEngineStride<T>(spec->order);
        forwardHalfOnEngine(src, w, d, plans);
        passes<T>().forwardPackedFromSplit(w, w + d, plans.twiddleRe.get(), plans.twiddleIm.get(), plans.m, dst);
        return ok;
    }
    forwardHalf(src, w, plans);
    passes<T>().forwardPacked(w, plans.twiddleRe.get(), plans.twiddleIm.get(), plans.m, dst);
    return ok;
}

template <typename T, typename Spec>
Status inverseReal(const T* src, T* dst, const Spec* spec, uint8_t* work)
{
    if (src == nullptr || dst == nullptr || spec == nullptr || work == nullptr)
        return nullPointerError;
    const auto& plans = *spec->plans;
    if (plans.m == 0)
    {
        dst[0] = src[0];
        return ok;
    }
    T* w = reinterpret_cast<T*>(work);
    if (plans.engine)
    {
        const std::size_t d = realEngineStride<T>(spec->order);
        passes<T>().inversePackedToSplit(src, plans.twiddleRe.get(), plans.twiddleIm.get(), plans.m, w, w + d);
        inverseHalfOnEngine(w, d, dst, plans);
        return ok;
    }
    passes<T>().inversePacked(src, plans.twiddleRe.get(), plans.twiddleIm.get(), plans.m, w);
    inverseHalf(w, dst, plans);
    return ok;
}

template <typename T, typename Spec>
Status forwardRealSplit(const T* src, T* re, T* im, const Spec* spec, uint8_t* work)
{
    if (src == nullptr || re == nullptr || im == nullptr || spec == nullptr || work == nullptr)
        return nullPointerError;
    const auto& plans = *spec->plans;
    if (plans.m == 0)
        return sizeError;
    T* w = reinterpret_cast<T*>(work);
    if (plans.engine)
    {
        const std::size_t d = realEngineStride<T>(spec->order);
        forwardHalfOnEngine(src, w, d, plans);
        passes<T>().forwardSplitFromSplit(w, w + d, plans.twiddleRe.get(), plans.twiddleIm.get(), plans.m, re, im);
        return ok;
    }
    forwardHalf(src, w, plans);
    passes<T>().forwardSplit(w, plans.twiddleRe.get(), plans.twiddleIm.get(), plans.m, re, im);
    return ok;
}

template <typename T, typename Spec>
Status inverseRealSplit(const T* re, const T* im, T* dst, T scale, const Spec* spec, uint8_t* work)
{
    if (re == nullptr || im == nullptr || dst == nullptr || spec == nullptr || work == nullptr)
        return nullPointerError;
    const auto& plans = *spec->plans;
    if (plans.m == 0)
        return sizeError;
    T* w = reinterpret_cast<T*>(work);
    if (plans.engine)
    {
        const std::size_t d = realEngineStride<T>(spec->order);
        passes<T>().inverseSplitToSplit(re, im, scale, plans.twiddleRe.get(), plans.twiddleIm.get(), plans.m, w, w + d);
        inverseHalfOnEngine(w, d, dst, plans);
        return ok;
    }
    passes<T>().inverseSplit(re, im, scale, plans.twiddleRe.get(), plans.twiddleIm.get(), plans.m, w);
    inverseHalf(w, dst, plans);
    return ok;
}

template <typename T, typename Spec>
Status forwardRealSplitZeroHalf(const T* src, T* re, T* im, const Spec* spec, uint8_t* work)
{
    if (src == nullptr || re == nullptr || im == nullptr || spec == nullptr || work == nullptr)
        return nullPointerError;
    const auto& plans = *spec->plans;
    if (plans.m == 0 || !plans.engine)
        return sizeError;
    T* w = reinterpret_cast<T*>(work);
    const std::size_t d = realEngineStride<T>(spec->order);
    plans.engine->forwardFromInterleaved(src, true, w, w + d, w + 2 * d);
    passes<T>().forwardSplitFromSplit(w, w + d, plans.twiddleRe.get(), plans.twiddleIm.get(), plans.m, re, im);
    return ok;
}

template <typename T, typename Spec>
Status inverseRealSplitHalves(const T* re, const T* im, const T* addToLow, T* low, T* high, T scale, const Spec* spec,
                              uint8_t* work)
{
    if (re == nullptr || im == nullptr || low == nullptr || high == nullptr || spec == nullptr || work == nullptr)
        return nullPointerError;
    const auto& plans = *spec->plans;
    if (plans.m == 0 || !plans.engine)
        return sizeError;
    T* w = reinterpret_cast<T*>(work);
    const std::size_t d = realEngineStride<T>(spec->order);
    passes<T>().inverseSplitToSplit(re, im, scale, plans.twiddleRe.get(), plans.twiddleIm.get(), plans.m, w, w + d);
    inverseHalfOnEngine(w, d, addToLow, low, high, plans);
    return ok;
}

// The inverse is the forward transform with re and im exchanged on both sides.
template <typename T, typename Spec>
Status complexSplit(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, const Spec* spec, uint8_t* work, bool inverse)
{
    if (srcRe == nullptr || srcIm == nullptr || dstRe == nullptr || dstIm == nullptr || spec == nullptr ||
        work == nullptr)
        return nullPointerError;
    if (inverse)
    {
        std::swap(srcRe, srcIm);
        std::swap(dstRe, dstIm);
    }
    const int n = spec->n;
    T* w = reinterpret_cast<T*>(work);
    const std::size_t d = complexStride<T>(spec->order);
    const auto& plans = *spec->plans;
    if (plans.engine)
    {
        const auto overlaps = [n](const T* a, const T* b) {
            const auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
            const std::size_t bytes = std::size_t(n) * sizeof(T);
            return x < y + bytes && y < x + bytes;
        };
        const bool inPlace = dstRe == srcRe && dstIm == srcIm;
        if (!inPlace &&
            (overlaps(srcRe, dstRe) || overlaps(srcRe, dstIm) || overlaps(srcIm, dstRe) || overlaps(srcIm, dstIm)))
        {
            const std::size_t bytes = std::size_t(n) * sizeof(T);
            std::memcpy(w + 4 * d, srcRe, bytes);
            std::memcpy(w + 5 * d, srcIm, bytes);
            srcRe = w + 4 * d;
            srcIm = w + 5 * d;
        }
        plans.engine->forward(srcRe, srcIm, dstRe, dstIm, w);
        return ok;
    }
    const int variant = Fftw<T>::aligned(w) ? 1 : 0;
    if (plans.split)
    {
        const std::size_t bytes = std::size_t(n) * sizeof(T);
        std::memcpy(w, srcRe, bytes);
        std::memcpy(w + d, srcIm, bytes);
        Fftw<T>::executeSplit(plans.forward[variant], w, w + d, w + 2 * d, w + 3 * d);
        std::memcpy(dstRe, w + 2 * d, bytes);
        std::memcpy(dstIm, w + 3 * d, bytes);
    }
    else
    {
        using Complex = typename Fftw<T>::Complex;
        interleave(srcRe, srcIm, w, n);
        Fftw<T>::executeDft(plans.forward[variant], reinterpret_cast<Complex*>(w),
                            reinterpret_cast<Complex*>(w + 2 * d));
        deinterleave(w + 2 * d, dstRe, dstIm, n);
    }
    return ok;
}
} // namespace

Status fftRealGetSizeF32(int order, int flag, int, int* s, int* i, int* w)
{
    return getSize<FFTSpecRealF32, float>(true, order, flag, s, i, w);
}
Status fftRealGetSizeF64(int order, int flag, int, int* s, int* i, int* w)
{
    return getSize<FFTSpecRealF64, double>(true, order, flag, s, i, w);
}
Status fftComplexGetSizeF32(int order, int flag, int, int* s, int* i, int* w)
{
    return getSize<FFTSpecComplexF32, float>(false, order, flag, s, i, w);
}
Status fftComplexGetSizeF64(int order, int flag, int, int* s, int* i, int* w)
{
    return getSize<FFTSpecComplexF64, double>(false, order, flag, s, i, w);
}

Status fftRealInitF32(FFTSpecRealF32** spec, int order, int flag, int, uint8_t* mem, uint8_t*)
{
    return initSpec<FFTSpecRealF32, RealPlans<float>>(spec, order, flag, mem);
}
Status fftRealInitF64(FFTSpecRealF64** spec, int order, int flag, int, uint8_t* mem, uint8_t*)
{
    return initSpec<FFTSpecRealF64, RealPlans<double>>(spec, order, flag, mem);
}
Status fftComplexInitF32(FFTSpecComplexF32** spec, int order, int flag, int, uint8_t* mem, uint8_t*)
{
    return initSpec<FFTSpecComplexF32, ComplexPlans<float>>(spec, order, flag, mem);
}
Status fftComplexInitF64(FFTSpecComplexF64** spec, int order, int flag, int, uint8_t* mem, uint8_t*)
{
    return initSpec<FFTSpecComplexF64, ComplexPlans<double>>(spec, order, flag, mem);
}

void fftRelease(FFTSpecRealF32* spec) { releaseSpec(spec); }
void fftRelease(FFTSpecRealF64* spec) { releaseSpec(spec); }
void fftRelease(FFTSpecComplexF32* spec) { releaseSpec(spec); }
void fftRelease(FFTSpecComplexF64* spec) { releaseSpec(spec); }

Status fftForwardRealPacked(const float* src, float* dst, const FFTSpecRealF32* spec, uint8_t* work)
{
    return forwardReal(src, dst, spec, work);
}
Status fftForwardRealPacked(const double* src, double* dst, const FFTSpecRealF64* spec, uint8_t* work)
{
    return forwardReal(src, dst, spec, work);
}
Status fftInverseRealPacked(const float* src, float* dst, const FFTSpecRealF32* spec, uint8_t* work)
{
    return inverseReal(src, dst, spec, work);
}
Status fftInverseRealPacked(const double* src, double* dst, const FFTSpecRealF64* spec, uint8_t* work)
{
    return inverseReal(src, dst, spec, work);
}

Status fftForwardComplexSplit(const float* sr, const float* si, float* dr, float* di, const FFTSpecComplexF32* spec,
                              uint8_t* work)
{
    return complexSplit(sr, si, dr, di, spec, work, false);
}
Status fftForwardComplexSplit(const double* sr, const double* si, double* dr, double* di, const FFTSpecComplexF64* spec,
                              uint8_t* work)
{
    return complexSplit(sr, si, dr, di, spec, work, false);
}
Status fftInverseComplexSplit(const float* sr, const float* si, float* dr, float* di, const FFTSpecComplexF32* spec,
                              uint8_t* work)
{
    return complexSplit(sr, si, dr, di, spec, work, true);
}
Status fftInverseComplexSplit(const double* sr, const double* si, double* dr, double* di, const FFTSpecComplexF64* spec,
                              uint8_t* work)
{
    return complexSplit(sr, si, dr, di, spec, work, true);
}
Status fftForwardRealSplit(const float* src, float* re, float* im, const FFTSpecRealF32* spec, uint8_t* work)
{
    return forwardRealSplit(src, re, im, spec, work);
}
Status fftForwardRealSplit(const double* src, double* re, double* im, const FFTSpecRealF64* spec, uint8_t* work)
{
    return forwardRealSplit(src, re, im, spec, work);
}
Status fftInverseRealSplit(const float* re, const float* im, float* dst, float scale, const FFTSpecRealF32* spec,
                           uint8_t* work)
{
    return inverseRealSplit(re, im, dst, scale, spec, work);
}
Status fftInverseRealSplit(const double* re, const double* im, double* dst, double scale, const FFTSpecRealF64* spec,
                           uint8_t* work)
{
    return inverseRealSplit(re, im, dst, scale, spec, work);
}
bool fftRealTakesHalves(const FFTSpecRealF32* spec)
{
    return spec != nullptr && spec->plans->m != 0 && spec->plans->engine.has_value();
}
Status fftForwardRealSplitZeroHalf(const float* src, float* re, float* im, const FFTSpecRealF32* spec, uint8_t* work)
{
    return forwardRealSplitZeroHalf(src, re, im, spec, work);
}
Status fftInverseRealSplitHalves(const float* re, const float* im, float* low, float* high, float scale,
                                 const FFTSpecRealF32* spec, uint8_t* work)
{
    return inverseRealSplitHalves(re, im, static_cast<const float*>(nullptr), low, high, scale, spec, work);
}
Status fftInverseRealSplitHalvesAdding(const float* re, const float* im, const float* addToLow, float* low, float* high,
                                       float scale, const FFTSpecRealF32* spec, uint8_t* work)
{
    if (addToLow == nullptr)
        return nullPointerError;
    return inverseRealSplitHalves(re, im, addToLow, low, high, scale, spec, work);
}
} // namespace lrk::ipp
