#pragma once

#include <cstdint>
#include <vector>

#include <fftw3.h>

// Textbook uniformly partitioned overlap-save convolution on FFTW: partitions of the host block
// size B, FFT size 2B, a frequency-domain delay line of ceil(L / B) input spectra. No latency;
// every call must bring exactly B samples. The yardstick of the benchmark.
class UniformOverlapSave
{
public:
    UniformOverlapSave(const float* impulse, uint32_t length, uint32_t blockSize);
    ~UniformOverlapSave();

    UniformOverlapSave(const UniformOverlapSave&) = delete;
    UniformOverlapSave& operator=(const UniformOverlapSave&) = delete;

    void process(const float* input, float* output);

private:
    uint32_t blockSize;
    uint32_t bins;
    uint32_t stride; // bins rounded up so every spectrum keeps FFTW's alignment
    uint32_t partitions;
    uint32_t newest = 0;
    float* window;  // 2B: the previous block, then the new one
    float* timeOut; // 2B
    // Split real and imaginary parts (stride floats per spectrum) so the multiply-accumulate
    // vectorises; FFTW's interleaved output is split once per block.
    float* spectraRe; // ring of the last `partitions` input spectra
    float* spectraIm;
    float* filterRe;
    float* filterIm;
    float* sumRe;
    float* sumIm;
    fftwf_complex* spectrum; // bins: FFTW's side of both transforms
    fftwf_plan forward;
    fftwf_plan inverse;
};
