#pragma once

#include "vector/LRKArray.h"

#include <cstdint>
#include <type_traits>

// FFT plans of power-of-two length over the platform FFT layer.
//
// Spectra are split complex (separate re and im arrays). Forward transforms are unscaled, inverse
// transforms are scaled by 1/n. A real signal of n samples has n/2 bins with the packed bin 0:
// re[0] = the 0 Hz term, im[0] = the Nyquist term.
//
// Construction allocates and plans: set-up threads only, never the audio thread. A transform
// allocates nothing and locks nothing; it uses the plan's scratch buffers, so one plan serves one
// thread at a time (different plans run in parallel freely).
namespace lrk::ipp
{
struct FFTSpecRealF32;
struct FFTSpecRealF64;
struct FFTSpecComplexF32;
struct FFTSpecComplexF64;
} // namespace lrk::ipp

namespace vLRK_FFT
{
// Length and work buffer of a plan. Throws std::runtime_error
// "vLRK_FFT: FFT length is not a power of two" for a length that is not a power of two or is
// below 2, before anything is allocated.
template <typename T>
class FFTDataBase
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

public:
    virtual ~FFTDataBase();

    FFTDataBase(const FFTDataBase&) = delete;
    FFTDataBase& operator=(const FFTDataBase&) = delete;

    int32_t getOrder() const noexcept { return order; }
    int32_t getLength() const noexcept { return n; }
    uint8_t* getWorkBuffer() const noexcept { return workBuffer; }

protected:
    explicit FFTDataBase(uint32_t length);

    // Byte sizes the platform layer needs for a transform of 2^transformOrder.
    virtual void getSizes(int transformOrder, int flag, int hint, int* specBytes, int* initBytes, int* workBytes) = 0;
    // Builds the platform description in specMemory and keeps the pointer it returns.
    virtual void initSpec(int transformOrder, int flag, int hint, uint8_t* specMemory, uint8_t* initBuffer) = 0;
    virtual bool hasSpec() const = 0;
    // Size query, allocations and spec initialisation; the derived constructor calls it.
    void build();

    uint8_t* workBuffer = nullptr;
    int32_t order = 0;
    int32_t workSize = 0;
    int32_t n = 0;
    uint8_t* specMemory = nullptr;
};

template <int Kind, typename T>
class FFTData;

// Real transform with the packed spectrum.
template <typename T>
class FFTData<0, T> final : public FFTDataBase<T>
{
public:
    using Spec = std::conditional_t<std::is_same_v<T, float>, lrk::ipp::FFTSpecRealF32, lrk::ipp::FFTSpecRealF64>;

    explicit FFTData(uint32_t length);
    ~FFTData() override;

    const Spec* getSpec() const noexcept { return spec; }
    LRKArray<T>& getInverseBuffer() noexcept { return inverseBuffer; }
    LRKArray<T>& getForwardBuffer() noexcept { return forwardBuffer; }

private:
    void getSizes(int transformOrder, int flag, int hint, int* specBytes, int* initBytes, int* workBytes) override;
    void initSpec(int transformOrder, int flag, int hint, uint8_t* specMemory, uint8_t* initBuffer) override;
    bool hasSpec() const override;

    Spec* spec = nullptr;
    // n-value scratch arrays for the packed spectrum, zero-filled at construction. The transforms
    // below move the spectrum through the layer's work buffer instead, which saves a pass.
    LRKArray<T> inverseBuffer;
    LRKArray<T> forwardBuffer;
};

// Complex transform on split re/im arrays.
template <typename T>
class FFTData<1, T> final : public FFTDataBase<T>
{
public:
    using Spec = std::conditional_t<std::is_same_v<T, float>, lrk::ipp::FFTSpecComplexF32, lrk::ipp::FFTSpecComplexF64>;

    explicit FFTData(uint32_t length);
    ~FFTData() override;

    const Spec* getSpec() const noexcept { return spec; }

private:
    void getSizes(int transformOrder, int flag, int hint, int* specBytes, int* initBytes, int* workBytes) override;
    void initSpec(int transformOrder, int flag, int hint, uint8_t* specMemory, uint8_t* initBuffer) override;
    bool hasSpec() const override;

    Spec* spec = nullptr;
};

// Owners: one owning pointer to a plan each; shared between users through a shared pointer.
template <typename T>
struct Inv_CtoR
{
    FFTData<0, T>* data = nullptr;

    Inv_CtoR() = default;
    explicit Inv_CtoR(uint32_t length) : data(new FFTData<0, T>(length)) {}
    Inv_CtoR(const Inv_CtoR&) = delete;
    Inv_CtoR& operator=(const Inv_CtoR&) = delete;
    ~Inv_CtoR();
};

template <typename T>
struct Fwd_CtoC
{
    FFTData<1, T>* data = nullptr;

    Fwd_CtoC() = default;
    explicit Fwd_CtoC(uint32_t length) : data(new FFTData<1, T>(length)) {}
    Fwd_CtoC(const Fwd_CtoC&) = delete;
    Fwd_CtoC& operator=(const Fwd_CtoC&) = delete;
    ~Fwd_CtoC();
};

// Deletes the held plan (if any) and clears the pointer.
template <typename T>
void releaseFFTData(Inv_CtoR<T>& owner);
template <typename T>
void releaseFFTData(Fwd_CtoC<T>& owner);

// Real transforms: in (n) -> re, im (n/2 each); in is left unchanged.
void forwardRealF32(FFTData<0, float>& plan, const float* in, float* re, float* im);
void forwardRealF64(FFTData<0, double>& plan, const double* in, double* re, double* im);
// re, im (n/2 each) -> out (n), scaled by 1/n; re and im are left unchanged.
void inverseRealF32(FFTData<0, float>& plan, const float* re, const float* im, float* out);
void inverseRealF64(FFTData<0, double>& plan, const double* re, const double* im, double* out);

// Split complex, n each; may run in place.
void forwardComplexF32(FFTData<1, float>& plan, const float* inRe, const float* inIm, float* outRe, float* outIm);
void forwardComplexF64(FFTData<1, double>& plan, const double* inRe, const double* inIm, double* outRe, double* outIm);
// Scaled by 1/n.
void inverseComplexF64(FFTData<1, double>& plan, const double* inRe, const double* inIm, double* outRe, double* outIm);

// The same through an owner.
inline void forwardRealF32(Inv_CtoR<float>& owner, const float* in, float* re, float* im)
{
    forwardRealF32(*owner.data, in, re, im);
}
inline void forwardRealF64(Inv_CtoR<double>& owner, const double* in, double* re, double* im)
{
    forwardRealF64(*owner.data, in, re, im);
}
inline void inverseRealF32(Inv_CtoR<float>& owner, const float* re, const float* im, float* out)
{
    inverseRealF32(*owner.data, re, im, out);
}
inline void inverseRealF64(Inv_CtoR<double>& owner, const double* re, const double* im, double* out)
{
    inverseRealF64(*owner.data, re, im, out);
}
inline void forwardComplexF32(Fwd_CtoC<float>& owner, const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    forwardComplexF32(*owner.data, inRe, inIm, outRe, outIm);
}
inline void forwardComplexF64(Fwd_CtoC<double>& owner, const double* inRe, const double* inIm, double* outRe,
                              double* outIm)
{
    forwardComplexF64(*owner.data, inRe, inIm, outRe, outIm);
}
inline void inverseComplexF64(Fwd_CtoC<double>& owner, const double* inRe, const double* inIm, double* outRe,
                              double* outIm)
{
    inverseComplexF64(*owner.data, inRe, inIm, outRe, outIm);
}
} // namespace vLRK_FFT
