/*
 * Convolves a stream with a long impulse by cutting the impulse into block-sized partitions and
 * summing products of spectra. The constructor transforms each partition once; process then needs
 * one forward and one inverse transform per block, however long the impulse is. Both share the
 * window and spectrum buffers that the FFTW plans are bound to, so one object serves one stream
 * and one thread at a time.
 */
#include "UniformOverlapSave.h"

#include <algorithm>
#include <cstring>

UniformOverlapSave::UniformOverlapSave(const float* impulse, uint32_t length, uint32_t b)
    : blockSize(b), bins(b + 1), stride((b + 1 + 7) & ~7u), partitions((length + b - 1) / b)
{
    const uint32_t n = 2 * b;
    const size_t all = size_t(partitions) * stride;
    window = fftwf_alloc_real(n);
    timeOut = fftwf_alloc_real(n);
    spectraRe = fftwf_alloc_real(all);
    spectraIm = fftwf_alloc_real(all);
    filterRe = fftwf_alloc_real(all);
    filterIm = fftwf_alloc_real(all);
    sumRe = fftwf_alloc_real(stride);
    sumIm = fftwf_alloc_real(stride);
    spectrum = fftwf_alloc_complex(bins);
    forward = fftwf_plan_dft_r2c_1d(int(n), window, spectrum, FFTW_MEASURE);
    inverse = fftwf_plan_dft_c2r_1d(int(n), spectrum, timeOut, FFTW_MEASURE);

    // The buffers are filled only after planning, because FFTW_MEASURE overwrites the arrays it
    // plans with. The zeros also cover the padding between bins and stride, which process
    // multiplies along with the rest.
    std::fill(spectraRe, spectraRe + all, 0.0f);
    std::fill(spectraIm, spectraIm + all, 0.0f);
    std::fill(filterRe, filterRe + all, 0.0f);
    std::fill(filterIm, filterIm + all, 0.0f);
    // Partition k: taps [kB, kB + B) zero-padded to 2B, scaled by 1/2B for the unscaled inverse.
    for (uint32_t k = 0; k < partitions; ++k)
    {
        std::fill(window, window + n, 0.0f);
        // The last partition may be short: 288000 taps in blocks of 1024 make 282 partitions, the
        // last with 256 taps.
        const uint32_t count = std::min(b, length - k * b);
        for (uint32_t i = 0; i < count; ++i)
            window[i] = impulse[k * b + i] / float(n);
        fftwf_execute(forward);
        for (uint32_t i = 0; i < bins; ++i)
        {
            filterRe[size_t(k) * stride + i] = spectrum[i][0];
            filterIm[size_t(k) * stride + i] = spectrum[i][1];
        }
    }
    // The first block must see silence before it, not the last partition's taps.
    std::fill(window, window + n, 0.0f);
}

UniformOverlapSave::~UniformOverlapSave()
{
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    for (float* p : {window, timeOut, spectraRe, spectraIm, filterRe, filterIm, sumRe, sumIm})
        fftwf_free(p);
    fftwf_free(spectrum);
}

void UniformOverlapSave::process(const float* input, float* output)
{
    const uint32_t b = blockSize;
    std::memmove(window, window + b, b * sizeof(float));
    std::memcpy(window + b, input, b * sizeof(float));
    fftwf_execute(forward);
    // The ring is written backwards, so the block before sits one slot higher. With 4 partitions,
    // newest runs 3, 2, 1, 0, 3.
    newest = newest == 0 ? partitions - 1 : newest - 1;
    float* xRe = spectraRe + size_t(newest) * stride;
    float* xIm = spectraIm + size_t(newest) * stride;
    for (uint32_t i = 0; i < bins; ++i)
    {
        xRe[i] = spectrum[i][0];
        xIm[i] = spectrum[i][1];
    }

    std::fill(sumRe, sumRe + stride, 0.0f);
    std::fill(sumIm, sumIm + stride, 0.0f);
    for (uint32_t k = 0; k < partitions; ++k)
    {
        // Partition k meets the input of k blocks ago.
        const uint32_t slot = newest + k < partitions ? newest + k : newest + k - partitions;
        const float* __restrict aRe = spectraRe + size_t(slot) * stride;
        const float* __restrict aIm = spectraIm + size_t(slot) * stride;
        const float* __restrict hRe = filterRe + size_t(k) * stride;
        const float* __restrict hIm = filterIm + size_t(k) * stride;
        float* __restrict sRe = sumRe;
        float* __restrict sIm = sumIm;
        for (uint32_t i = 0; i < stride; ++i)
        {
            sRe[i] += aRe[i] * hRe[i] - aIm[i] * hIm[i];
            sIm[i] += aRe[i] * hIm[i] + aIm[i] * hRe[i];
        }
    }
    for (uint32_t i = 0; i < bins; ++i)
    {
        spectrum[i][0] = sumRe[i];
        spectrum[i][1] = sumIm[i];
    }
    fftwf_execute(inverse);
    // The first half holds the wrapped-around part of the circular convolution; only the second
    // half is valid output.
    std::memcpy(output, timeOut + b, b * sizeof(float));
}
