/*
 * Builds Kaiser windows and turns half-spectrum magnitudes into impulse-response taps. A design
 * starts from the magnitudes in magnitudeWork, mirrors them to a full symmetric spectrum and runs
 * it through the FFT plans made in the constructor. The linear-phase path needs one inverse
 * transform, while the minimum-phase path goes through the log spectrum and its folded cepstrum.
 * Both overwrite magnitudeWork, so the magnitudes must be written again before the next design.
 */
#include "dsp/fir/LRKFIRDesign.h"

#include "platform/ipp/LrkIppVector.h"
#include "vector/LRKBackends.h"
#include "vector/vLRK.h"

#include <algorithm>
#include <cmath>

double besselI0(double x)
{
    // term k = ((x/2)^k / k!)^2, built by the ratio of successive terms.
    const double half = x / 2.0;
    double power = 1.0; // (x/2)^k / k!
    double sum = 0.0;
    for (int k = 0; k <= 32; ++k)
    {
        if (k > 0)
            power *= half / double(k);
        sum += power * power;
    }
    return sum;
}

void kaiserWindow(double* out, uint32_t n, double beta, bool half)
{
    if (n == 0)
        return;
    // A single point would make n - 1 zero, and the scale below divides by it.
    if (n == 1)
    {
        out[0] = 1.0;
        return;
    }
    const double norm = besselI0(beta);
    const double scale = beta * 2.0 / double(n - 1);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (half)
        {
            const double k = double(i) / 2.0;
            // With k in half steps this equals the 2n - 1 point formula: for n = 3, i = 2 gives k
            // = 1 and a root of 1, so the argument is beta and out[0] is 1.
            out[n - 1 - i] = besselI0(scale * std::sqrt(k * (double(n - 1) - k))) / norm;
        }
        else
        {
            const double product = double(i) * double(n - 1 - i);
            out[i] = besselI0(scale * std::sqrt(product)) / norm;
        }
    }
}

namespace
{
uint32_t nextPowerOfTwo(uint32_t length)
{
    // Starting at 2 keeps halfLength at least 1, so mirrorSpectrum can read w[h - 1]; a length of
    // 5 gives 8.
    uint32_t n = 2;
    while (n < length)
        n <<= 1;
    return n;
}
} // namespace

// halfLength is computed from the member length, which must therefore stay declared before it.
LRKFFTBlock::LRKFFTBlock(std::optional<double> sampleRateHz, uint32_t requestedLength, uint8_t linear)
    : linearPhase(linear), length(nextPowerOfTwo(requestedLength)), halfLength(length / 2),
      sampleRate(sampleRateHz.value_or(0.0))
{
    if (sampleRateHz)
        frequencies = LRKArray<double>(halfLength);
    magnitudeWork = LRKArray<double>(length);
    imaginaryWork = LRKArray<double>(length);
    if (linearPhase == 0)
    {
        cepstrumA = LRKArray<double>(length);
        cepstrumB = LRKArray<double>(length);
    }
    forwardPlan = std::make_unique<vLRK_FFT::FFTData<1, double>>(length);
    inversePlan = std::make_unique<vLRK_FFT::FFTData<1, double>>(length);
    realInversePlan = std::make_unique<vLRK_FFT::FFTData<0, double>>(length);
}

LRKFFTBlock::~LRKFFTBlock() = default;
LRKFFTBlock::LRKFFTBlock(LRKFFTBlock&&) noexcept = default;
LRKFFTBlock& LRKFFTBlock::operator=(LRKFFTBlock&&) noexcept = default;

void LRKFFTBlock::designFromLinear(const double* magnitudes, double* out)
{
    // e^(+-34.538776394910684) = 1e(+-15)
    const double limit = 34.538776394910684;
    vLRK::clipF64(magnitudes, std::exp(-limit), std::exp(limit), magnitudeWork.data, halfLength);
    design(out, false);
}

void LRKFFTBlock::design(double* out, bool inDecibels)
{
    if (linearPhase != 0)
        designLinearPhase(out, inDecibels);
    else
        designMinimumPhase(out, inDecibels);
}

void LRKFFTBlock::mirrorSpectrum()
{
    double* w = magnitudeWork.data;
    const uint32_t h = halfLength;
    // The Nyquist bin repeats the last point; bins above it mirror 1 .. H - 1.
    w[h] = w[h - 1];
    // For N = 8, bins 5, 6 and 7 take the values of bins 3, 2 and 1.
    for (uint32_t k = 1; k < h; ++k)
        w[length - k] = w[k];
}

void LRKFFTBlock::designLinearPhase(double* out, bool inDecibels)
{
    double* w = magnitudeWork.data;
    if (inDecibels)
        vLRK::decibelsToAmplitudeF64(w, w, halfLength);
    mirrorSpectrum();
    vLRK_FFT::inverseComplexF64(*inversePlan, w, imaginaryWork.data, w, imaginaryWork.data);
    // Zero-phase response rotated by H: its peak lands on out[H].
    std::copy(w + halfLength, w + length, out);
    std::copy(w, w + halfLength, out + halfLength);
}

void LRKFFTBlock::designMinimumPhase(double* out, bool inDecibels)
{
    double* w = magnitudeWork.data;
    double* a = cepstrumA.data;
    double* b = cepstrumB.data;
    const uint32_t h = halfLength;
    const uint32_t n = length;

    // Both branches leave natural-log magnitudes: 20 dB becomes about 2.3026, which is ln 10.
    if (inDecibels)
        vLRK::multiplyScalarF64(w, std::log(10.0) / 20.0, w, h);
    else
        lrk::ipp::ln(w, w, int(h));
    mirrorSpectrum();
    vLRK_FFT::inverseComplexF64(*inversePlan, w, imaginaryWork.data, w, imaginaryWork.data);

    // Fold the real cepstrum onto positive quefrencies: c[0], 2c[1] .. 2c[H - 1], zeros.
    std::fill(a, a + n, 0.0);
    std::fill(b, b + n, 0.0);
    // Copies H - 1 values, so a[H - 1] stays 0 and copying H values back also leaves w[H] at 0.
    // For N = 8, w ends as c0, 2c1, 2c2, 2c3 and four zeros.
    std::copy(w + 1, w + h, a);
    vLRK::multiplyScalarF64(a, 2.0, a, h);
    std::fill(w + 1, w + n, 0.0);
    std::copy(a, a + h, w + 1);

    vLRK_FFT::forwardComplexF64(*forwardPlan, w, imaginaryWork.data, a, b);

    // exp(A + iB) = exp(A) (cos B + i sin B)
    lrk::ipp::exp(a, w, int(n));
    // Must follow the exp call, which still needs A in a: here the cosine replaces A and the sine
    // replaces the phase B.
    lrk::ipp::sinCos(b, b, a, int(n));
    vLRK::activeSIMD->multiplyInPlaceF64(w, a, n);
    vLRK::activeSIMD->multiplyInPlaceF64(w, b, n);

    // A real response has no imaginary part at 0 Hz, so that slot is free.
    b[0] = a[h]; // Nyquist value packed into bin 0
    vLRK_FFT::inverseRealF64(*realInversePlan, a, b, out);
}
