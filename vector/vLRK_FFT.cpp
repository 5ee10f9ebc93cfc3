/*
 * Wraps the platform layer's FFTs of power-of-two length in plans that own their memory, and runs
 * split real and complex transforms through them. The base constructor checks the length; the
 * derived constructor then calls build(), which asks the virtual getSizes for byte counts,
 * allocates, and has initSpec fill in the derived class's spec pointer. The free transform
 * functions take the spec and the work buffer from a finished plan. On destruction the derived
 * class releases the spec before the base frees the memory it was built in.
 */
#include "vector/vLRK_FFT.h"

#include "platform/ipp/LrkIpp.h"
#include "vector/LRKBackends.h"

#include <new>
#include <stdexcept>

namespace vLRK_FFT
{
namespace
{
// No scaling in either direction, accurate algorithm.
constexpr int fftFlag = lrk::ipp::fftNoScaling;
constexpr int fftHint = lrk::ipp::hintAccurate;

// Turns a null result into std::bad_alloc, so callers need no test of their own. The memory has to
// go back through lrk::ipp::free, not delete.
uint8_t* allocateBytes(int bytes)
{
    auto* p = static_cast<uint8_t*>(lrk::ipp::malloc(std::size_t(bytes)));
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
} // namespace

// Counts halvings to get the order, so 1024 gives 10, and accepts a length only if rounding it up
// to a power of two leaves it unchanged.
template <typename T>
FFTDataBase<T>::FFTDataBase(uint32_t length)
{
    uint32_t v = length;
    int32_t log2 = 0;
    while (v > 1)
    {
        v >>= 1;
        ++log2;
    }
    order = log2;
    // Smallest power of two not below length, by smearing the bits of length - 1.
    uint32_t rounded = length - 1;
    // Each step doubles the run of ones below the top bit. For length 6, 5 (binary 101) becomes 7
    // (111) and then 8, which differs from 6 and is rejected. Length 0 wraps to all ones and ends
    // at 0 again, and length 1 ends at 1, so both pass the equality test and need the separate
    // check against 2.
    rounded |= rounded >> 1;
    rounded |= rounded >> 2;
    rounded |= rounded >> 4;
    rounded |= rounded >> 8;
    rounded |= rounded >> 16;
    rounded += 1;
    // A length of 0 or 1 has no spectrum to speak of; 2^31 and above do not fit the layer.
    if (length < 2 || rounded != length || length > (1u << lrk::ipp::fftMaxOrder))
        throw std::runtime_error("vLRK_FFT: FFT length is not a power of two");
    n = int32_t(rounded);
}

// Also runs when a derived constructor throws, because the base part is complete by then. That is
// how buffers taken by a build() that failed halfway are returned.
template <typename T>
FFTDataBase<T>::~FFTDataBase()
{
    if (workSize > 0)
        lrk::ipp::free(workBuffer);
    lrk::ipp::free(specMemory);
}

// Has to be called from the derived constructor: while the base constructor runs, getSizes,
// initSpec and hasSpec are still pure virtual.
template <typename T>
void FFTDataBase<T>::build()
{
    int transformOrder = 0;
    for (uint32_t v = uint32_t(n); v > 1; v >>= 1)
        ++transformOrder;
    int specBytes = 0, initBytes = 0, workBytes = 0;
    getSizes(transformOrder, fftFlag, fftHint, &specBytes, &initBytes, &workBytes);
    workSize = workBytes;
    specMemory = allocateBytes(specBytes);
    // Used by initSpec alone, so it stays a local and is freed by hand both on failure and after
    // initialisation.
    uint8_t* initBuffer = initBytes > 0 ? allocateBytes(initBytes) : nullptr;
    if (workSize > 0)
    {
        try
        {
            workBuffer = allocateBytes(workSize);
        }
        catch (...)
        {
            lrk::ipp::free(initBuffer);
            // The destructor goes by workSize, so zero keeps it away from a work buffer that was
            // never obtained.
            workSize = 0;
            throw;
        }
    }
    initSpec(transformOrder, fftFlag, fftHint, specMemory, initBuffer);
    lrk::ipp::free(initBuffer);
    // The layer leaves the spec unset only when it could not get memory for its plans; a plan
    // that would silently transform nothing is worse than the allocation failure.
    if (!hasSpec())
        throw std::bad_alloc();
}

// The spec already exists when the arrays are allocated. If one of them fails, the catch block
// releases the spec, and the base destructor then frees the raw memory.
template <typename T>
FFTData<0, T>::FFTData(uint32_t length) : FFTDataBase<T>(length)
{
    this->build();
    try
    {
        inverseBuffer = LRKArray<T>(uint32_t(this->n));
        forwardBuffer = LRKArray<T>(uint32_t(this->n));
    }
    catch (...)
    {
        lrk::ipp::fftRelease(spec); // no destructor runs for this object
        throw;
    }
}

template <typename T>
FFTData<0, T>::~FFTData()
{
    lrk::ipp::fftRelease(spec);
}

template <typename T>
bool FFTData<0, T>::hasSpec() const
{
    return spec != nullptr;
}

template <typename T>
void FFTData<0, T>::getSizes(int transformOrder, int flag, int hint, int* specBytes, int* initBytes, int* workBytes)
{
    if constexpr (std::is_same_v<T, float>)
        lrk::ipp::fftRealGetSizeF32(transformOrder, flag, hint, specBytes, initBytes, workBytes);
    else
        lrk::ipp::fftRealGetSizeF64(transformOrder, flag, hint, specBytes, initBytes, workBytes);
}

// Passing &spec lets the layer write its typed pointer straight into this object, where hasSpec()
// tests it. Spec differs between float and double, so the branch for the other type must be
// discarded at compile time.
template <typename T>
void FFTData<0, T>::initSpec(int transformOrder, int flag, int hint, uint8_t* memory, uint8_t* initBuffer)
{
    if constexpr (std::is_same_v<T, float>)
        lrk::ipp::fftRealInitF32(&spec, transformOrder, flag, hint, memory, initBuffer);
    else
        lrk::ipp::fftRealInitF64(&spec, transformOrder, flag, hint, memory, initBuffer);
}

// Needs no try block, unlike the real plan, since nothing follows build() that could throw.
template <typename T>
FFTData<1, T>::FFTData(uint32_t length) : FFTDataBase<T>(length)
{
    this->build();
}

template <typename T>
FFTData<1, T>::~FFTData()
{
    lrk::ipp::fftRelease(spec);
}

template <typename T>
bool FFTData<1, T>::hasSpec() const
{
    return spec != nullptr;
}

template <typename T>
void FFTData<1, T>::getSizes(int transformOrder, int flag, int hint, int* specBytes, int* initBytes, int* workBytes)
{
    if constexpr (std::is_same_v<T, float>)
        lrk::ipp::fftComplexGetSizeF32(transformOrder, flag, hint, specBytes, initBytes, workBytes);
    else
        lrk::ipp::fftComplexGetSizeF64(transformOrder, flag, hint, specBytes, initBytes, workBytes);
}

template <typename T>
void FFTData<1, T>::initSpec(int transformOrder, int flag, int hint, uint8_t* memory, uint8_t* initBuffer)
{
    if constexpr (std::is_same_v<T, float>)
        lrk::ipp::fftComplexInitF32(&spec, transformOrder, flag, hint, memory, initBuffer);
    else
        lrk::ipp::fftComplexInitF64(&spec, transformOrder, flag, hint, memory, initBuffer);
}

template <typename T>
Inv_CtoR<T>::~Inv_CtoR()
{
    releaseFFTData(*this);
}

template <typename T>
Fwd_CtoC<T>::~Fwd_CtoC()
{
    releaseFFTData(*this);
}

// Deleting null does nothing, so an empty owner or a second call is harmless. Afterwards the
// transform overloads that take an owner must not be used, because they dereference data.
template <typename T>
void releaseFFTData(Inv_CtoR<T>& owner)
{
    delete owner.data;
    owner.data = nullptr;
}

template <typename T>
void releaseFFTData(Fwd_CtoC<T>& owner)
{
    delete owner.data;
    owner.data = nullptr;
}

// The layer de-interleaves the transform's bins straight into re and im, and interleaves (and
// scales) them straight into its work buffer on the way back: one pass beside each transform.
void forwardRealF32(FFTData<0, float>& plan, const float* in, float* re, float* im)
{
    lrk::ipp::fftForwardRealSplit(in, re, im, plan.getSpec(), plan.getWorkBuffer());
}

void forwardRealF64(FFTData<0, double>& plan, const double* in, double* re, double* im)
{
    lrk::ipp::fftForwardRealSplit(in, re, im, plan.getSpec(), plan.getWorkBuffer());
}

void inverseRealF32(FFTData<0, float>& plan, const float* re, const float* im, float* out)
{
    // The layer applies the 1/n factor itself, so no scaling pass follows; a plan of length 8
    // passes 0.125.
    lrk::ipp::fftInverseRealSplit(re, im, out, 1.0f / float(plan.getLength()), plan.getSpec(), plan.getWorkBuffer());
}

void inverseRealF64(FFTData<0, double>& plan, const double* re, const double* im, double* out)
{
    lrk::ipp::fftInverseRealSplit(re, im, out, 1.0 / double(plan.getLength()), plan.getSpec(), plan.getWorkBuffer());
}

void forwardComplexF32(FFTData<1, float>& plan, const float* inRe, const float* inIm, float* outRe, float* outIm)
{
    lrk::ipp::fftForwardComplexSplit(inRe, inIm, outRe, outIm, plan.getSpec(), plan.getWorkBuffer());
}

void forwardComplexF64(FFTData<1, double>& plan, const double* inRe, const double* inIm, double* outRe, double* outIm)
{
    lrk::ipp::fftForwardComplexSplit(inRe, inIm, outRe, outIm, plan.getSpec(), plan.getWorkBuffer());
}

// No factor goes into the complex inverse, so both outputs are scaled in place afterwards. With n
// = 8, a raw value of 16 becomes 2.
void inverseComplexF64(FFTData<1, double>& plan, const double* inRe, const double* inIm, double* outRe, double* outIm)
{
    const int n = plan.getLength();
    lrk::ipp::fftInverseComplexSplit(inRe, inIm, outRe, outIm, plan.getSpec(), plan.getWorkBuffer());
    vLRK::activeSIMD->multiplyScalarF64(outRe, 1.0 / double(n), outRe, uint32_t(n));
    vLRK::activeSIMD->multiplyScalarF64(outIm, 1.0 / double(n), outIm, uint32_t(n));
}

// The member definitions live in this source file, so other translation units link against these
// instantiations.
template class FFTDataBase<float>;
template class FFTDataBase<double>;
template class FFTData<0, float>;
template class FFTData<0, double>;
template class FFTData<1, float>;
template class FFTData<1, double>;
template struct Inv_CtoR<float>;
template struct Inv_CtoR<double>;
template struct Fwd_CtoC<float>;
template struct Fwd_CtoC<double>;
template void releaseFFTData(Inv_CtoR<float>&);
template void releaseFFTData(Inv_CtoR<double>&);
template void releaseFFTData(Fwd_CtoC<float>&);
template void releaseFFTData(Fwd_CtoC<double>&);
} // namespace vLRK_FFT
