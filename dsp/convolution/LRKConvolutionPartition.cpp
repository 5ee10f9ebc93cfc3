/*
 * Turns sample blocks into packed spectra, multiplies spectra and turns the product back into
 * samples by overlap-add. A caller runs forward on a block, combines it with the impulse spectra
 * through multiply and multiplyAccumulate, then passes the sum to inverseOverlapAdd with the tail
 * of the previous block. Whether spareTail has storage selects the split-halves path for whole
 * blocks in both directions.
 */
#include "dsp/convolution/LRKConvolutionPartition.h"

#include "platform/ipp/LrkIppFFT.h"
#include "vector/LRKBackends.h"

#include <utility>

#include <cstring>

LRKConvolutionPartition::LRKConvolutionPartition(uint32_t n)
    : fftSize(n), plan(std::make_unique<vLRK_FFT::Inv_CtoR<float>>(n)), transformInput(n), inverseOutput(n)
{
    // Needs the finished plan. Without this allocation, the null test on spareTail sends every
    // block down the general path.
    if (lrk::ipp::fftRealTakesHalves(plan->data->getSpec()))
        spareTail = LRKArray<float>(n / 2);
}

LRKConvolutionPartition::~LRKConvolutionPartition() = default;

void LRKConvolutionPartition::forward(const float* x, uint32_t n, float* re, float* im)
{
    const uint32_t half = fftSize / 2;
    if (n > half)
        n = half;
    if (n == half && spareTail.data != nullptr)
    {
        const vLRK_FFT::FFTData<0, float>& data = *plan->data;
        lrk::ipp::fftForwardRealSplitZeroHalf(x, re, im, data.getSpec(), data.getWorkBuffer());
        return;
    }
    // The upper half of the transform input is never written, so it stays zero.
    if (n != 0)
        std::memcpy(transformInput.data, x, std::size_t(n) * sizeof(float));
    // Clears what a longer earlier block left: with N = 512, a block of 100 after one of 256
    // zeroes samples 100 to 255.
    if (n < half)
        vLRK::activeSIMD->zeroF32(transformInput.data + n, half - n);
    vLRK_FFT::forwardRealF32(*plan, transformInput.data, re, im);
}

void LRKConvolutionPartition::multiply(const float* aRe, const float* aIm, const float* hRe, const float* hIm,
                                       float* productRe, float* productIm, uint32_t bins)
{
    // Bin 0 carries two real terms (0 Hz and Nyquist); the others are complex. The complex products
    // run over bin 0 too, so that whole registers cover the bins, and bin 0 is then put right.
    const float dc = aRe[0] * hRe[0];
    // For a = (2, 3) and h = (4, 5) the complex product would put (-7, 22) in bin 0, where (8, 15)
    // is right. Both terms are taken before the kernel writes, and bins must be at least 1.
    const float nyquist = aIm[0] * hIm[0];
    const LRKSplitComplex<float> a{const_cast<float*>(aRe), const_cast<float*>(aIm)};
    const LRKSplitComplex<float> h{const_cast<float*>(hRe), const_cast<float*>(hIm)};
    const LRKSplitComplex<float> p{productRe, productIm};
    vLRK::activeSIMD->complexMultiplyF32(&a, &h, &p, bins);
    productRe[0] = dc;
    productIm[0] = nyquist;
}

void LRKConvolutionPartition::multiplyAccumulate(const float* aRe, const float* aIm, const float* hRe, const float* hIm,
                                                 float* accRe, float* accIm, uint32_t bins)
{
    // Reads the old sums first, because the kernel adds its complex product to bin 0 as well.
    const float dc = accRe[0] + aRe[0] * hRe[0];
    const float nyquist = accIm[0] + aIm[0] * hIm[0];
    vLRK::activeSIMD->complexMultiplyAccumulateF32(aRe, aIm, hRe, hIm, accRe, accIm, bins);
    accRe[0] = dc;
    accIm[0] = nyquist;
}

void LRKConvolutionPartition::inverseOverlapAdd(const float* re, const float* im, LRKArray<float>& tail, float* y,
                                                uint32_t n)
{
    const uint32_t half = fftSize / 2;
    float* out = inverseOutput.data;
    if (n == half && spareTail.data != nullptr)
    {
        const vLRK_FFT::FFTData<0, float>& data = *plan->data;
        lrk::ipp::fftInverseRealSplitHalvesAdding(re, im, tail.data, y, spareTail.data, 1.0f / float(fftSize),
                                                  data.getSpec(), data.getWorkBuffer());
        // The caller's old tail array becomes the spare that the next whole block writes, so both
        // must hold N/2 values.
        std::swap(tail, spareTail);
        return;
    }
    vLRK_FFT::inverseRealF32(*plan, re, im, out);
    if (n == half)
    {
        // The old tail must be added to the output before the next line overwrites it.
        vLRK::activeSIMD->addF32(out, tail.data, y, half);
        std::memcpy(tail.data, out + half, std::size_t(half) * sizeof(float));
    }
    else
    {
        // Adding the whole old tail first carries its unplayed part forward. With N = 8 and n = 1,
        // y gets out[0] and the new tail is out[1..5), whose first three values still contain old
        // overlap.
        vLRK::activeSIMD->addInPlaceF32(tail.data, out, half);
        if (n != 0)
            std::memcpy(y, out, std::size_t(n) * sizeof(float));
        std::memcpy(tail.data, out + n, std::size_t(half) * sizeof(float));
    }
}
