#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/filters/LRKBiquadSection.h"
#include "vector/LRKArray.h"
#include "vector/vLRK_biquad.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

template <typename T>
class LRKBiquadS;

// Multichannel filter whose frequency, gain, Q and order glide. At rest it runs the static
// cascades; while a setting moves it redesigns per sample (or every N samples) and runs
// per-sample cascades. The order is continuous: two filter sets of neighbouring orders are mixed
// by its fractional part, and a set changes its order only while its weight is 0 (types 10 and
// 11 have no order and run one set).
//
// Smoother speeds: frequency two decades in 500 ms, gain and Q 18 units in 500 ms, order the
// full 0..16 range in 1 s. A type change jumps and restarts the per-sample filters from silence.
// Construction allocates; the rest runs on the owner's audio thread without allocating.
template <>
class LRKBiquadS<double>
{
public:
    // n of process is at most blockSize.
    LRKBiquadS(uint32_t channels, uint32_t blockSize, double sampleRateHz);
    ~LRKBiquadS();

    LRKBiquadS(const LRKBiquadS&) = delete;
    LRKBiquadS& operator=(const LRKBiquadS&) = delete;

    // Frequency held at 0.99 x Nyquist; identical settings do nothing.
    void setParameters(double frequencyHz, double gainDb, double q, double order, int32_t type);
    // In place on the buffer's channels (up to the filter's channel count); blocks longer than
    // the set-up size run in pieces.
    void process(LRKAudioBuffer<double>& buffer, uint32_t n);
    // first.process(buffer, n), then second.process(buffer, n); while both are at rest with one
    // filter set (low- and high-pass types), each pair of channels runs through both cascades in
    // one pass (bit-identical to the two calls).
    static void processCascade(LRKBiquadS& first, LRKBiquadS& second, LRKAudioBuffer<double>& buffer, uint32_t n);
    // Clears every cascade's state.
    void reset();
    // The next settings are taken at once.
    void jumpToTargets();
    // Redesign every interval samples while moving (0: every sample), in between interpolating
    // the coefficients (one set) or holding them (two sets).
    void setUpdateInterval(uint32_t intervalSamples) { updateInterval = intervalSamples; }

    bool isSmoothing() const { return smoothingInProgress != 0; }
    bool isTwoSetMode() const { return twoSetMode != 0; }
    double getFrequency() const { return lastFrequency; }
    double getCrossfadeWeight() const { return crossfadeWeight; }

private:
    static constexpr uint32_t coefficientCount = 5;

    struct Coefficients
    {
        std::array<double, coefficientCount> c{1.0, 0.0, 0.0, 0.0, 0.0};
        uint32_t sections = 1;
    };

    struct FilterSet
    {
        std::vector<vLRK_biquad::Vectorized<double>> vectorized;
        std::vector<vLRK_biquad::Scalar<double>> scalar;
        Coefficients current, previous, interpolated;
        double frequency = 0.0, gain = 0.0, q = 0.0, order = 0.0;
        int32_t type = LRKFilterType::none;
        uint32_t channels = 0;
        uint32_t capacity = 0;
    };

    void buildSet(FilterSet& set);
    void designSet(FilterSet& set, double frequencyHz, double gainDb, double q, double order);
    void designForSample(double frequencyHz, double gainDb, double q, double order);
    void copyScalarStateFromVectorized(FilterSet& set);
    void settleSet(FilterSet& set);
    void processPiece(LRKAudioBuffer<double>& buffer, uint32_t offset, uint32_t n);
    void processStatic(LRKAudioBuffer<double>& buffer, uint32_t offset, uint32_t channels, uint32_t n);
    void processTwoSets(LRKAudioBuffer<double>& buffer, uint32_t offset, uint32_t channels, uint32_t n);
    void processOneSet(LRKAudioBuffer<double>& buffer, uint32_t offset, uint32_t channels, uint32_t n);

    uint8_t smoothingInProgress = 1;
    uint8_t twoSetMode = 1;
    uint32_t updateInterval = 0;
    uint32_t setCapacity = 1;
    uint32_t channelCount = 0;
    uint32_t blockSize = 0;
    double sampleRate = 0.0;
    LRKArray<double> orderWork;
    LRKArray<double> weightWork;
    double crossfadeWeight = 1.0;
    std::unique_ptr<LRKAudioBuffer<double>> setBWork;
    std::unique_ptr<LRKEasingFloat<double>> frequencySmoother; // ln f, delivers f
    std::unique_ptr<LRKEasingFloat<double>> gainSmoother;
    std::unique_ptr<LRKEasingFloat<double>> qSmoother;
    std::unique_ptr<LRKEasingFloat<double>> orderSmoother; // ln(order + 1), delivers order + 1
    double lastFrequency = 0.0, lastGain = 0.0, lastQ = 0.0, lastOrder = 0.0;
    int32_t lastType = LRKFilterType::none;
    FilterSet setA, setB;
    LRKBiquadSectionList designList;
};

// Appends member bound to filter to the owner's list and runs it once.
inline void registerBiquadSCallback(LRKResetCallbackList& callbacks, void (LRKBiquadS<double>::*member)(),
                                    LRKBiquadS<double>& filter)
{
    callbacks.push_back([member, &filter] { (filter.*member)(); });
    callbacks.back()();
}
