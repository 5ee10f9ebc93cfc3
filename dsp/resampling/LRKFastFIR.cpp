/*
 * Runs a FIR filter either as a direct convolution or as overlap-add through the FFT, chosen per
 * call by comparing count with threshold. setCoefficients has to run first: it stores the taps for
 * the direct path, their reversed spectrum for transformBlock, and the threshold. No signal
 * carries over from one call of process to the next, but the work buffers are shared, so calls on
 * one object have to take turns.
 */
#include "dsp/resampling/LRKFastFIR.h"

#include "vector/LRKBackends.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
uint32_t fftSizeFor(uint32_t taps)
{
    // 100 taps give N = 256 and so B = 128. The product is formed in 64 bits so that it cannot
    // wrap.
    uint32_t n = 2;
    while (n < 2 * uint64_t(taps))
        n <<= 1;
    return n;
}

template <typename T>
void forwardReal(vLRK_FFT::FFTData<0, T>& plan, const T* in, T* re, T* im)
{
    if constexpr (std::is_same_v<T, float>)
        vLRK_FFT::forwardRealF32(plan, in, re, im);
    else
        vLRK_FFT::forwardRealF64(plan, in, re, im);
}

template <typename T>
void inverseReal(vLRK_FFT::FFTData<0, T>& plan, const T* re, const T* im, T* out)
{
    if constexpr (std::is_same_v<T, float>)
        vLRK_FFT::inverseRealF32(plan, re, im, out);
    else
        vLRK_FFT::inverseRealF64(plan, re, im, out);
}
} // namespace

template <typename T>
LRKFastFIR<T>::LRKFastFIR(uint32_t tapCount) : fftSize(fftSizeFor(tapCount)), blockLength(fftSize / 2), taps(tapCount)
{
    forwardPlan = std::make_unique<vLRK_FFT::FFTData<0, T>>(fftSize);
    inversePlan = std::make_unique<vLRK_FFT::FFTData<0, T>>(fftSize);
    directCoefficients = LRKArray<T>(blockLength);
    inputBlock = LRKArray<T>(fftSize);
    filterRe = LRKArray<T>(fftSize);
    filterIm = LRKArray<T>(fftSize);
    blockRe = LRKArray<T>(fftSize);
    blockIm = LRKArray<T>(fftSize);
    results = LRKArray<T>(2 * fftSize);
    lead = blockLength - taps;
}

template <typename T>
LRKFastFIR<T>::~LRKFastFIR() = default;
template <typename T>
LRKFastFIR<T>::LRKFastFIR(LRKFastFIR&&) noexcept = default;
template <typename T>
LRKFastFIR<T>& LRKFastFIR<T>::operator=(LRKFastFIR&&) noexcept = default;

template <typename T>
void LRKFastFIR<T>::setCoefficients(const T* c, uint32_t tapCount)
{
    // The transform size is fixed at construction, so taps beyond blockLength are dropped. B
    // inputs through at most B taps spread over at most 2 B - 1 outputs, which fit N without
    // wrapping round.
    taps = std::min(tapCount, blockLength);
    std::copy(c, c + taps, directCoefficients.data);
    lead = blockLength - taps;

    // The impulse response in natural order (c is applied to x reversed in time).
    std::fill(inputBlock.data, inputBlock.data + fftSize, T(0));
    std::copy(c, c + taps, inputBlock.data);
    std::reverse(inputBlock.data, inputBlock.data + taps);
    forwardReal(*forwardPlan, inputBlock.data, filterRe.data, filterIm.data);
    // Bin 0 packs two real gains, 0 Hz in re and Nyquist in im, which a complex product would mix.
    // They are kept aside for transformBlock, and the 1 + 0i put in their place lets the complex
    // multiply pass that bin through unchanged.
    gainAtZeroHz = filterRe[0];
    gainAtNyquist = filterIm[0];
    filterRe[0] = T(1);
    filterIm[0] = T(0);

    // Break-even run length between direct and FFT filtering.
    const float b = float(blockLength);
    const float logB = std::log(b);
    float numerator = (1.0f - 2.0f * b) * 8.0f * logB;
    if constexpr (std::is_same_v<T, float>)
        numerator *= 2.0f;
    // In base-2 logarithms the float estimate is 16 (2 B - 1) log2 B / (taps - 8 log2 B): 100 taps
    // give 28560 / 44, about 649. With 32 taps the divisor is 32 - 40, the estimate is negative
    // and threshold becomes UINT32_MAX.
    const float estimate = std::round(numerator / (8.0f * logB - float(taps) * std::log(2.0f)));
    threshold = (std::isfinite(estimate) && estimate >= 0.0f && estimate < 4.0e9f) ? uint32_t(estimate) : UINT32_MAX;
}

template <typename T>
void LRKFastFIR<T>::transformBlock()
{
    // results holds two transforms of N values, used in turn. previousOffset has to be taken
    // before currentOffset flips: it points at the second half of the last transform, the tail
    // that overlaps this block.
    previousOffset = currentOffset + blockLength;
    currentOffset = (currentOffset + fftSize) % (2 * fftSize);
    forwardReal(*forwardPlan, inputBlock.data, blockRe.data, blockIm.data);
    blockRe[0] *= gainAtZeroHz;
    blockIm[0] *= gainAtNyquist;
    LRKSplitComplex<T> block{blockRe.data, blockIm.data};
    const LRKSplitComplex<T> filter{filterRe.data, filterIm.data};
    if constexpr (std::is_same_v<T, float>)
        vLRK::activeSIMD->complexMultiplyInPlaceF32(&block, &filter, blockLength);
    else
        vLRK::activeSIMD->complexMultiplyInPlaceF64(&block, &filter, blockLength);
    inverseReal(*inversePlan, blockRe.data, blockIm.data, results.data + currentOffset);
}

template <typename T>
void LRKFastFIR<T>::process(const T* x, T* out, uint32_t count)
{
    if (count == 0)
        return;
    if (count < threshold)
    {
        if constexpr (std::is_same_v<T, float>)
            vLRK::activeSIMD->convolveF32(x, 1, directCoefficients.data, 1, out, 1, count, taps);
        else
            vLRK::activeSIMD->convolveF64(x, 1, directCoefficients.data, 1, out, 1, count, taps);
        return;
    }

    const uint32_t b = blockLength;
    T* block = inputBlock.data;
    // The input is read as if lead zeros preceded it, so block i covers x[i B - lead, + B).
    const uint64_t total = uint64_t(count) - 1 + b;
    const uint64_t blocks = (total + b - 1) / b;

    std::fill(block, block + lead, T(0));
    std::copy(x, x + taps, block + lead);
    transformBlock();
    // The window of output 0 ends at position B - 1 of the first block, after the lead zeros and
    // taps inputs. No block precedes it, so there is no tail to add.
    out[0] = results[currentOffset + b - 1];

    uint64_t i = 1;
    // With 100 taps and count 1000, lead is 28, total 1127 and blocks 9: the first block gives
    // out[0], blocks 1 to 7 give out[1] to out[896], and the last one the remaining 103.
    for (; i + 1 < blocks; ++i)
    {
        std::copy(x + i * b - lead, x + i * b - lead + b, block);
        transformBlock();
        T* o = out + (i - 1) * b + 1;
        if constexpr (std::is_same_v<T, float>)
            vLRK::activeSIMD->addF32(results.data + currentOffset, results.data + previousOffset, o, b);
        else
            vLRK::activeSIMD->addF64(results.data + currentOffset, results.data + previousOffset, o, b);
    }
    if (blocks > 1)
    {
        const uint32_t rest = uint32_t(total - i * b);
        std::copy(x + i * b - lead, x + i * b - lead + rest, block);
        std::fill(block + rest, block + b, T(0));
        transformBlock();
        T* o = out + (i - 1) * b + 1;
        if constexpr (std::is_same_v<T, float>)
            vLRK::activeSIMD->addF32(results.data + currentOffset, results.data + previousOffset, o, rest);
        else
            vLRK::activeSIMD->addF64(results.data + currentOffset, results.data + previousOffset, o, rest);
    }
}

template class LRKFastFIR<float>;
template class LRKFastFIR<double>;
