#pragma once

#include "vector/LRKArray.h"
#include "vector/LRKSIMD.h"
#include "vector/vLRK_FFT.h"

#include <cstdint>
#include <memory>

// The transform unit of one segment size of a partitioned convolution: FFT size N, blocks and
// impulse segments of up to N/2 samples.
//
// Spectra are the packed split spectra of the real transform: N/2 values per array, bin 0 holds
// the 0 Hz term in re and the Nyquist term in im. One unit owns its plan and work arrays and
// serves one thread at a time; spectra live with their users (an input's block spectra, an
// impulse's segment spectra, a product accumulator). Construction allocates; nothing else does.
class LRKConvolutionPartition
{
public:
    // fftSize a power of two >= 2. Allocates; throws std::bad_alloc or the FFT layer's errors.
    explicit LRKConvolutionPartition(uint32_t fftSize);
    ~LRKConvolutionPartition();

    LRKConvolutionPartition(const LRKConvolutionPartition&) = delete;
    LRKConvolutionPartition& operator=(const LRKConvolutionPartition&) = delete;

    // Spectrum of x[0..n) zero-padded to N (n <= N/2); x may be re or im. Where the transform
    // takes the halves apart, a whole block is read in place and its padding never stored.
    void forward(const float* x, uint32_t n, float* re, float* im);

    // product = a x h, over the packed bins.
    static void multiply(const float* aRe, const float* aIm, const float* hRe, const float* hIm, float* productRe,
                         float* productIm, uint32_t bins);
    // acc += a x h, over the packed bins.
    static void multiplyAccumulate(const float* aRe, const float* aIm, const float* hRe, const float* hIm, float* accRe,
                                   float* accIm, uint32_t bins);

    // Inverse of the packed spectrum (re, im), added to the overlap tail (N/2 values): with
    // n = N/2, y = out[0..N/2) + tail and tail = out[N/2..N); with n < N/2 (a shorter block that
    // still overlaps by N/2), out[0..N/2) += tail, y = out[0..n) and tail = out[n..n + N/2). The
    // spectrum is left unchanged; y may alias neither tail nor this unit. Where the transform writes
    // the halves apart, a whole block's new tail is written into a spare array of this unit that
    // then changes places with tail (no copy): the caller keeps no pointer into tail across calls.
    void inverseOverlapAdd(const float* re, const float* im, LRKArray<float>& tail, float* y, uint32_t n);

    uint32_t getFFTSize() const { return fftSize; }
    uint32_t getSegmentLength() const { return fftSize / 2; }
    // Values per packed spectrum array: N/2.
    uint32_t getNumBins() const { return fftSize / 2; }

private:
    uint32_t fftSize;
    std::unique_ptr<vLRK_FFT::Inv_CtoR<float>> plan; // real transform, both directions
    LRKArray<float> transformInput;                  // N: the block, zero-padded
    LRKArray<float> inverseOutput;                   // N
    LRKArray<float> spareTail;                       // N/2 where the transform takes the halves apart
};
