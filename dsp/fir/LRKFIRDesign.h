#pragma once

#include "vector/LRKArray.h"
#include "vector/vLRK_FFT.h"

#include <cstdint>
#include <memory>
#include <optional>

// Window and impulse-response design for finite impulse responses. Set-up code: everything here
// allocates or runs long loops and belongs on a preparing thread, never the audio thread.

// Modified Bessel function of the first kind, order 0, from exactly 33 terms of its power series:
// relative error near 1e-15 up to |x| = 20 and 1e-13 at 22 (the converter's largest window
// parameter, 192 + 12 dB), growing beyond.
double besselI0(double x);

// Kaiser window of n points into out.
// half false: the symmetric window (1 in the middle, 1 / I0(beta) at both ends).
// half true: the falling right half of the symmetric window of 2n - 1 points, 1 at out[0] and
// 1 / I0(beta) at out[n - 1].
void kaiserWindow(double* out, uint32_t n, double beta, bool half);

// Turns a magnitude response sampled on H = N / 2 FFT bins (0 Hz up to one bin below Nyquist)
// into an N-tap impulse response, linear-phase (zero-phase response shifted to the middle) or
// minimum-phase (homomorphic method through the real cepstrum). Built for one length and one
// mode; designs any number of times, each design overwriting the work arrays. Not shared
// between threads. Move-only.
class LRKFFTBlock
{
public:
    // N is the smallest power of two not below length (at least 2). Allocates the work arrays
    // and the three plans; throws what the FFT plans throw.
    LRKFFTBlock(std::optional<double> sampleRateHz, uint32_t length, uint8_t linearPhase);
    ~LRKFFTBlock();

    LRKFFTBlock(const LRKFFTBlock&) = delete;
    LRKFFTBlock& operator=(const LRKFFTBlock&) = delete;
    LRKFFTBlock(LRKFFTBlock&&) noexcept;
    LRKFFTBlock& operator=(LRKFFTBlock&&) noexcept;

    // Designs N taps into out from the H magnitudes placed in getMagnitudeWork() (decibels when
    // inDecibels, else linear and positive: a zero or negative linear value gives non-finite taps).
    void design(double* out, bool inDecibels);

    // Copies H linear magnitudes, each limited to 1e-15 .. 1e15, and designs N taps into out.
    void designFromLinear(const double* magnitudes, double* out);

    uint32_t getLength() const { return length; }
    uint32_t getNumMagnitudes() const { return halfLength; }
    bool isLinearPhase() const { return linearPhase != 0; }
    double getSampleRate() const { return sampleRate; }
    // H points for the owner's use (allocated only when a sample rate was given).
    LRKArray<double>& getFrequencies() { return frequencies; }
    // N points; the magnitudes go into the first H.
    LRKArray<double>& getMagnitudeWork() { return magnitudeWork; }

private:
    void mirrorSpectrum();
    void designLinearPhase(double* out, bool inDecibels);
    void designMinimumPhase(double* out, bool inDecibels);

    uint8_t linearPhase = 1;
    uint32_t length = 0;
    uint32_t halfLength = 0;
    double sampleRate = 0.0;
    LRKArray<double> frequencies;
    LRKArray<double> magnitudeWork;
    LRKArray<double> imaginaryWork;
    LRKArray<double> cepstrumA;
    LRKArray<double> cepstrumB;
    std::unique_ptr<vLRK_FFT::FFTData<1, double>> forwardPlan;
    std::unique_ptr<vLRK_FFT::FFTData<1, double>> inversePlan;
    std::unique_ptr<vLRK_FFT::FFTData<0, double>> realInversePlan;
};
