#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/delay/LRKMirroredRingBuffer.h"
#include "dsp/resampling/LRKFastFIR.h"
#include "vector/LRKArray.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// Multichannel sample-rate converter, block by block, with a Kaiser-windowed sinc low-pass
// designed at set-up from a quality preset. Four cases: equal rates (a copy), integer up
// (one FIR over the zero-stuffed input: for short runs its polyphase form, which leaves the zeros
// out, for long ones by FFT), integer down (a decimating FIR that evaluates
// only the kept outputs) and any other ratio (polyphase on L / M, the ratio reduced by the
// greatest common divisor). Input frames wait in a circular source store, so a call may produce
// fewer or more frames than it takes and the filter history carries over between calls.
//
// T is the internal sample type (double or float); input and output are float. setup allocates;
// processSrc and reset allocate nothing. One thread at a time. Move-only.
template <typename T>
class LRKSRC
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

public:
    enum Mode : int32_t
    {
        copyMode = 0,
        upMode = 1,
        downMode = 2
    };

    // Longest filter the design accepts; longer ones (rate pairs whose reduced ratio has large
    // terms, such as 44100 -> 44056 at high presets) are refused at set-up instead of exhausting
    // memory. 2^21 double taps are 16 MB.
    static constexpr uint64_t maximumTaps = uint64_t(1) << 21;
    // Largest FFT of the minimum-phase design (its work arrays take about 6 x 8 bytes per point).
    static constexpr uint64_t maximumMinimumPhaseFFTSize = uint64_t(1) << 21;

    LRKSRC();
    ~LRKSRC();

    LRKSRC(const LRKSRC&) = delete;
    LRKSRC& operator=(const LRKSRC&) = delete;
    LRKSRC(LRKSRC&&) noexcept;
    LRKSRC& operator=(LRKSRC&&) noexcept;

    // Set-up thread. Rates in Hz within [8000, 1536000] (floored to whole hertz); preset 0..6
    // (others: 186 dB). Returns 0 on success. Throws std::runtime_error "LRKSRC: can't call setup
    // twice", "LRKSRC: source Sr is out of bounds", "LRKSRC: dest Sr is out of bounds", or
    // "LRKSRC: filter too long for this rate pair" when the filter would exceed maximumTaps
    // (or the minimum-phase FFT its limit); every failure leaves the converter not set up.
    int setup(double sourceRateHz, uint32_t maximumSourceBlock, double destinationRateHz, uint32_t channels,
              int qualityPreset, int minimumPhase);

    // Converts n frames of every channel of source and writes the produced frames to
    // destination from frame 0. Throws "LRKSRC: mSetupSuccess != true", "LRKSRC: sourceLength is
    // too big" (n > maximum source block), "LRKSRC: processSrc(), destLength too big" (a
    // destination with its own frames, smaller than the output) and the store's
    // "LRKSRC: processSrc(), mSourceCirc not enough free space", each before anything changes.
    int processSrc(const LRKAudioBuffer<float>& source, uint32_t n, LRKAudioBuffer<float>& destination,
                   uint32_t& produced);

    // Clears the history and refills the prefill with value. Returns 1 when not set up.
    int reset(double value);

    // Delay from an input frame to the output frame where it appears, in destination frames, as
    // the filter and the store's prefill give it (0 with minimum phase or at equal rates).
    double getLatency() const;

    bool isSetUp() const { return setUpDone != 0; }
    uint32_t getMaximumSourceBlock() const { return maximumSourceBlock; }
    uint32_t getMaximumOutputBlock() const { return maximumOutputBlock; }
    uint32_t getOutputCapacity() const { return outputCapacity; }

    int32_t getMode() const { return mode; }
    bool isRational() const { return rational != 0; }
    double getFactor() const { return factor; }
    uint32_t getL() const { return upFactor; }
    uint32_t getM() const { return downFactor; }
    uint32_t getTaps() const { return taps; }
    uint32_t getPrefill() const { return prefill; }
    double getAttenuationDb() const { return attenuationDb; }
    double getCutoff() const { return cutoff; }
    double getBeta() const { return beta; }
    double getSourceRate() const { return sourceRate; }
    double getDestinationRate() const { return destinationRate; }
    // taps values; out[i] = sum over k of window[k] * getCoefficients()[k].
    const T* getCoefficients() const { return coefficients.data; }

private:
    // Frames the next call with n input frames gives.
    uint64_t expectedOutput(uint32_t n) const;
    int designFilter(int qualityPreset);
    int allocate();
    void processUp(const LRKAudioBuffer<float>& source, uint32_t n, LRKAudioBuffer<float>& destination,
                   uint32_t& produced);
    void processDown(const LRKAudioBuffer<float>& source, uint32_t n, LRKAudioBuffer<float>& destination,
                     uint32_t& produced);
    void processRational(const LRKAudioBuffer<float>& source, uint32_t n, LRKAudioBuffer<float>& destination,
                         uint32_t& produced);
    void loadInput(const LRKAudioBuffer<float>& source, uint32_t n);
    void storeOutput(LRKAudioBuffer<float>& destination, uint32_t n);
    // Where the up- and down-samplers put channel c's output: straight into a float destination
    // of the same channel count, else into outputWork, which finishOutput then stores.
    T* outputChannel(LRKAudioBuffer<float>& destination, uint32_t c);
    void finishOutput(LRKAudioBuffer<float>& destination, uint32_t n);

    uint32_t channelCount = 0;
    uint8_t setUpDone = 0;
    std::unique_ptr<LRKMirroredRingBuffer<T>> sourceStore;
    uint32_t maximumSourceBlock = 0;
    LRKAudioBuffer<T> inputWork;
    LRKAudioBuffer<T> outputWork;
    LRKArray<T> phaseFilter;
    uint32_t maximumOutputBlock = 0;
    uint32_t outputCapacity = 0;
    double sourceRate = 0.0;
    double destinationRate = 0.0;
    int32_t mode = copyMode;
    double factor = 1.0;
    uint8_t rational = 0;
    uint32_t upFactor = 1;   // L
    uint32_t downFactor = 1; // M
    double attenuationDb = 0.0;
    double cutoff = 0.0;
    double beta = 0.0;
    uint32_t taps = 0;
    int32_t minimumPhaseFilter = 0;
    LRKArray<T> coefficients; // reversed impulse response
    uint32_t prefill = 0;
    uint32_t inputPosition = 0;
    uint32_t outputPosition = 0;
    std::unique_ptr<LRKFastFIR<T>> upFilter;
    LRKArray<T> zeroStuff;
    // Integer up mode: the L sub-filters of the polyphase form, phaseStride apart.
    LRKArray<T> phaseFilters;
    std::vector<uint32_t> phaseLengths;
    uint32_t phaseStride = 0;
    LRKArray<T> phaseOutput;
    // Float phases by LRKPhaseLanes (a pair's second channel into pairPhaseOutput).
    uint8_t phaseLanes = 0;
    LRKArray<T> pairPhaseOutput;
    // Integer up mode at a power-of-two factor: the factor on the sub-filters, the input stored as
    // it comes.
    uint8_t foldedGain = 0;
    // The decimator's float sums in LRKFIRBlockSums' form (the back-end's results, fewer steps).
    uint8_t blockSums = 0;
};
