#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/convolution/LRKFIRKernel.h"
#include "dsp/convolution/LRKFIRStage.h"
#include "dsp/delay/LRKMirroredRingBuffer.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/eq/LRKFAMEQBase.h"
#include "dsp/eq/LRKFAMEQEngine.h"
#include "dsp/fir/LRKFIRDesign.h"
#include "vector/LRKArray.h"

#include <cstdint>
#include <memory>

// Equaliser that follows an arbitrary magnitude response, given in decibels at N/2 evenly spaced
// frequencies (j x rate / N). The response becomes an N-tap minimum-phase or linear-phase FIR
// (Kaiser-windowed); a linear-phase filter delays by N/2 samples, a minimum-phase one adds no
// delay. Kernels of up to 256 taps run as direct FIR stages, longer ones in partitioned engines.
//
// A new response never replaces the running filter abruptly: it is built into the second of two
// filter paths and the output crossfades to it with equal-power gains split between each path's
// input and output (75 ms by default), so each old tail fades as it was heard. A response
// change during a crossfade is applied when that crossfade has ended.
//
// Single-threaded (the audio thread): setup allocates; response changes design the filter in
// place (one FFT design of N points) and processing allocate nothing.
template <typename F, typename D>
class LRKFAMEQ final : public LRKFAMEQBase<D>
{
    static_assert(std::is_same_v<F, float> && std::is_same_v<D, double>, "built for float audio and double design");

public:
    static constexpr uint32_t directModeMaxLength = 256;

    LRKFAMEQ() = default;
    ~LRKFAMEQ() override;

    LRKFAMEQ(const LRKFAMEQ&) = delete;
    LRKFAMEQ& operator=(const LRKFAMEQ&) = delete;

    // length N: a power of two, 4 or more (std::invalid_argument otherwise). windowParameter
    // scales the Kaiser beta (beta = w x 61440 / N). The filter starts as a unit impulse.
    void setup(uint32_t blockSize, double sampleRateHz, uint32_t channels, uint32_t length, bool linearPhase,
               double windowParameter) override;
    // Ends a running crossfade, takes any pending response at once and clears the history.
    void reset() override;
    // Crossfade length for later changes; 0 switches at once.
    void setCrossfadeTime(double timeMs) override;
    uint32_t getNumPoints() const override { return pointCount; }
    // out[j] = j x rate / N for j < N/2.
    void getPointFrequencies(D* out) const override;
    // N/2 gains in dB (clamped to +-300 dB).
    void setMagnitudes(const D* magnitudesDb) override;
    // count >= 1 points with ascending frequencies: each of the N/2 points takes the gain
    // interpolated in log frequency (held beyond both ends). frequenciesHz comes back clamped
    // to [1, rate / 2].
    void setResponse(D* frequenciesHz, const D* gainsDb, uint32_t count) override;
    // Filters n frames in place. False (buffer untouched) when the minimum-phase filter is a bare
    // unit impulse and no crossfade runs.
    bool processDouble(LRKAudioBuffer<double>& buffer, uint32_t n) override;
    bool process(LRKAudioBuffer<float>& buffer, uint32_t n) override;

    bool isDirectMode() const { return directMode != 0; }
    bool isSwitching() const { return switching != 0; }
    // True while process would leave the buffer untouched and change nothing: minimum phase, a
    // bare unit impulse loaded, no switch or rebuild waiting. The caller may then skip the call.
    bool isPassThrough() const
    {
        return firstSwitch == 0 && rebuildPending == 0 && switchRequested == 0 && switching == 0 && linearPhase == 0 &&
               kernelIsUnitImpulse != 0;
    }
    bool isLinearPhase() const { return linearPhase != 0; }
    // The newest designed kernel (N taps).
    const LRKFIRKernel& getKernel() const { return *kernel; }

private:
    void rebuildFilter();
    void beginSwitch(bool crossfade);
    bool processSubBlock(LRKAudioBuffer<float>& buffer, uint32_t n);
    void filterPath(bool engineZero, LRKAudioBuffer<float>& buffer, uint32_t n);
    void clearPath(bool engineZero);

    uint32_t channels = 0;
    double sampleRate = 0.0;
    uint32_t blockSize = 0;
    LRKArray<float> newGain;
    std::unique_ptr<LRKEasingFloat<float>> crossfade;
    std::unique_ptr<LRKAudioBuffer<float>> oldPath;
    LRKAudioBuffer<float> conversion;
    std::unique_ptr<LRKFAMEQEngine> engine0;
    std::unique_ptr<LRKFAMEQEngine> engine1;
    std::unique_ptr<LRKFIRStage> firStage0;
    std::unique_ptr<LRKFIRStage> firStage1;
    std::unique_ptr<LRKFIRKernel> kernel;
    uint8_t rebuildPending = 0;
    uint8_t switchRequested = 0;
    uint8_t switching = 0;
    uint8_t engineZeroActive = 0;
    uint8_t linearPhase = 0;
    uint8_t firstSwitch = 0;
    uint8_t directMode = 0;
    uint8_t kernelIsUnitImpulse = 1;
    uint32_t delayedCurvePosition = 0;
    double lastRebuildTimeMs = 0.0;
    LRKArray<double> designedImpulse;
    LRKArray<double> magnitudes;
    LRKArray<double> window;
    LRKArray<float> impulseFloat;
    uint32_t length = 0;
    uint32_t pointCount = 0;
    std::unique_ptr<LRKFFTBlock> designer;
    LRKArray<float> oldGain;
    std::unique_ptr<LRKMirroredRingBuffer<float>> crossfadeDelay;
};

extern template class LRKFAMEQ<float, double>;
