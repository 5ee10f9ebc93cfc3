#include "dsp/convolution/LRKConvolutionPartition.h"

#include "vector/LRKBackends.h"

#include <cstring>
#include <utility>

LRKConvolutionPartition::Workspace::Workspace(uint32_t n)
    : forward(std::make_shared<vLRK_FFT::Fwd_CtoC<float>>(n)), inverse(std::make_shared<vLRK_FFT::Inv_CtoR<float>>(n)),
      transformRe(n), transformIm(n), spectrumRe(n), spectrumIm(n), productRe(n / 2 + 1), productIm(n / 2 + 1),
      inverseOut(n)
{}

LRKConvolutionPartition::LRKConvolutionPartition(uint32_t n)
    : shared(0), fftSize(n), segmentLength(n / 2), numBins(n / 2 + 1), tail(n / 2), inputRe(n / 2 + 1),
      inputIm(n / 2 + 1), impulseRe(n / 2 + 1), impulseIm(n / 2 + 1), workspace(std::make_shared<Workspace>(n))
{}

LRKConvolutionPartition::LRKConvolutionPartition(LRKConvolutionPartition& planOwner)
    : shared(1), fftSize(planOwner.fftSize), segmentLength(planOwner.segmentLength), numBins(planOwner.numBins),
      tail(planOwner.segmentLength), inputRe(planOwner.numBins), inputIm(planOwner.numBins),
      impulseRe(planOwner.numBins), impulseIm(planOwner.numBins), workspace(planOwner.workspace)
{}

LRKConvolutionPartition::~LRKConvolutionPartition() = default;

void LRKConvolutionPartition::transformBlock(const float* x, uint32_t n)
{
    Workspace& w = *workspace;
    // The upper half of the transform input is never written, so it stays zero.
    if (n != 0)
        std::memmove(w.transformRe.data, x, std::size_t(n) * sizeof(float));
    if (n < segmentLength)
        vLRK::activeSIMD->zeroF32(w.transformRe.data + n, segmentLength - n);
    vLRK_FFT::forwardComplexF32(*w.forward, w.transformRe.data, w.transformIm.data, w.spectrumRe.data,
                                w.spectrumIm.data);
}

void LRKConvolutionPartition::feedInput(const float* taps, uint32_t n)
{
    if (n > segmentLength)
        n = segmentLength;
    transformBlock(taps, n);
    std::memcpy(impulseRe.data, workspace->spectrumRe.data, std::size_t(numBins) * sizeof(float));
    std::memcpy(impulseIm.data, workspace->spectrumIm.data, std::size_t(numBins) * sizeof(float));
}

void LRKConvolutionPartition::process(const float* x, float* y, uint32_t n)
{
    Workspace& w = *workspace;
    transformBlock(x, n);
    std::memcpy(inputRe.data, w.spectrumRe.data, std::size_t(numBins) * sizeof(float));
    std::memcpy(inputIm.data, w.spectrumIm.data, std::size_t(numBins) * sizeof(float));

    const LRKSplitComplex<float> a{inputRe.data, inputIm.data};
    const LRKSplitComplex<float> h{impulseRe.data, impulseIm.data};
    const LRKSplitComplex<float> p{w.productRe.data, w.productIm.data};
    vLRK::activeSIMD->complexMultiplyF32(&a, &h, &p, numBins);
    overlapAdd(y, n);
}

void LRKConvolutionPartition::accumulate()
{
    Workspace& w = *workspace;
    vLRK::activeSIMD->complexMultiplyAccumulateF32(inputRe.data, inputIm.data, impulseRe.data, impulseIm.data,
                                                   w.productRe.data, w.productIm.data, numBins);
}

void LRKConvolutionPartition::finishAccumulated(float* y)
{
    overlapAdd(y, segmentLength);
    Workspace& w = *workspace;
    vLRK::activeSIMD->zeroF32(w.productRe.data, numBins);
    vLRK::activeSIMD->zeroF32(w.productIm.data, numBins);
}

void LRKConvolutionPartition::overlapAdd(float* y, uint32_t n)
{
    Workspace& w = *workspace;
    const uint32_t half = segmentLength;
    // The inverse transform takes the Nyquist term in the imaginary slot of bin 0.
    w.productIm.data[0] = w.productRe.data[half];
    vLRK_FFT::inverseRealF32(*w.inverse, w.productRe.data, w.productIm.data, w.inverseOut.data);

    float* out = w.inverseOut.data;
    if (n == half)
    {
        vLRK::activeSIMD->addF32(out, tail.data, y, half);
        std::memcpy(tail.data, out + half, std::size_t(half) * sizeof(float));
    }
    else
    {
        vLRK::activeSIMD->addInPlaceF32(tail.data, out, half);
        if (n != 0)
            std::memcpy(y, out, std::size_t(n) * sizeof(float));
        std::memcpy(tail.data, out + n, std::size_t(half) * sizeof(float));
    }
}

void LRKConvolutionPartition::clearHistory()
{
    tail.fill(0.0f);
    inputRe.fill(0.0f);
    inputIm.fill(0.0f);
}

void LRKConvolutionPartition::swapInputSpectrum(LRKConvolutionPartition& other) noexcept
{
    std::swap(inputRe, other.inputRe);
    std::swap(inputIm, other.inputIm);
}

void LRKConvolutionPartition::copyInputSpectrumFrom(const LRKConvolutionPartition& other)
{
    std::memcpy(inputRe.data, other.inputRe.data, std::size_t(numBins) * sizeof(float));
    std::memcpy(inputIm.data, other.inputIm.data, std::size_t(numBins) * sizeof(float));
}
