#pragma once

#include "vector/LRKArray.h"
#include "vector/LRKSIMD.h"
#include "vector/vLRK_FFT.h"

#include <cstdint>
#include <memory>

// One segment of a partitioned convolution: an FFT overlap-add unit of FFT size N that convolves
// blocks of up to N/2 samples with an impulse segment of up to N/2 taps.
//
// The impulse is real, so only bins 0 .. N/2 of a spectrum carry information; spectra are stored
// as N/2 + 1 bins (split complex) and every product runs over those bins only.
//
// A partition that owns its FFT plans and work arrays (the transform inputs and outputs and the
// product accumulator) may lend them to sharing partitions built from it. Sharing partitions
// keep their own overlap tail and spectra; they must only be used on the thread that uses the
// owner, one at a time. Construction allocates; nothing else does. Move-only through its owner.
class LRKConvolutionPartition
{
public:
    // Owner of its plans and work arrays; fftSize a power of two >= 2. Allocates; throws
    // std::bad_alloc or the FFT layer's errors.
    explicit LRKConvolutionPartition(uint32_t fftSize);

    // A sharing partition of the same FFT size that uses planOwner's plans and work arrays (and
    // accumulates into its product). planOwner must outlive it.
    explicit LRKConvolutionPartition(LRKConvolutionPartition& planOwner);

    ~LRKConvolutionPartition();

    LRKConvolutionPartition(const LRKConvolutionPartition&) = delete;
    LRKConvolutionPartition& operator=(const LRKConvolutionPartition&) = delete;

    // Loads this partition's impulse segment: n <= N/2 taps, zero-padded to N and transformed.
    void feedInput(const float* taps, uint32_t n);

    // One overlap-add step: y[0..n) = this segment convolved with x[0..n) plus what earlier
    // blocks left for these samples; n <= N/2. y may be x.
    void process(const float* x, float* y, uint32_t n);

    // Frequency-domain sum over several partitions of one size: accumulate() adds this
    // partition's input spectrum times its impulse spectrum into the shared product; the owner's
    // finishAccumulated() turns the product into N/2 output samples (with its own overlap tail)
    // and zeroes the product again.
    void accumulate();
    void finishAccumulated(float* y);

    // Clears the overlap tail and the input spectrum (history of the running signal).
    void clearHistory();

    // Hands the input spectrum over without copying: exchanges the two partitions' arrays.
    void swapInputSpectrum(LRKConvolutionPartition& other) noexcept;
    void copyInputSpectrumFrom(const LRKConvolutionPartition& other);

    uint32_t getFFTSize() const { return fftSize; }
    uint32_t getSegmentLength() const { return segmentLength; }
    // Bins stored per spectrum: N/2 + 1 (0 Hz to Nyquist).
    uint32_t getNumBins() const { return numBins; }
    bool isSharing() const { return shared != 0; }

    // The transformed impulse segment, getNumBins() values in each array. Callers may rescale it
    // (set-up threads, while no audio runs through the convolver).
    LRKSplitComplex<float> getImpulseSpectrum() { return {impulseRe.data, impulseIm.data}; }
    LRKSplitComplex<float> getInputSpectrum() { return {inputRe.data, inputIm.data}; }

private:
    // Plans and work arrays of one FFT size, shared by an owner and its sharing partitions.
    struct Workspace
    {
        explicit Workspace(uint32_t fftSize);

        std::shared_ptr<vLRK_FFT::Fwd_CtoC<float>> forward;
        std::shared_ptr<vLRK_FFT::Inv_CtoR<float>> inverse;
        LRKArray<float> transformRe; // zero-padded real input of the forward transform
        LRKArray<float> transformIm; // stays zero: the signals are real
        LRKArray<float> spectrumRe;  // N bins out of the forward transform
        LRKArray<float> spectrumIm;
        LRKArray<float> productRe; // N/2 + 1 bins; bin 0 packed before the inverse transform
        LRKArray<float> productIm;
        LRKArray<float> inverseOut; // N samples
    };

    void transformBlock(const float* x, uint32_t n);
    void overlapAdd(float* y, uint32_t n);

    uint32_t shared = 0;
    uint32_t fftSize = 0;
    uint32_t segmentLength = 0;
    uint32_t numBins = 0;
    LRKArray<float> tail;
    LRKArray<float> inputRe;
    LRKArray<float> inputIm;
    LRKArray<float> impulseRe;
    LRKArray<float> impulseIm;
    std::shared_ptr<Workspace> workspace; // the owner's, never released on the audio thread
};
