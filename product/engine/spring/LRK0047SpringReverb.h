#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/convolution/LRKVBConv.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/engine/LRKDSPParameterState.h"
#include "dsp/resources/LRKStaticData.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Convolution spring in front of the delay lines: each delay bus is convolved with a short and a
// long spring response (built-in packed audio at 44.1 and 48 kHz, resampled to the rate where
// needed); the sum replaces an equal-power share of the bus and, with add-dry, of the dry path.
//
// The constructor starts a loader thread that decodes, resamples and installs the four
// responses. The audio thread never waits for it: until the loader has published all four
// convolvers (an atomic ready flag) the spring's output counts as silence. A load that fails
// (missing resource, converter refusal) leaves the spring silent for the object's lifetime and
// everything else working. Audio-thread members: updateParameters and process.
class LRK0047SpringReverb
{
public:
    // Fetches one packed-audio resource by name; the default reads the module's resources.
    using ImpulseSource = std::function<LRKStaticData::LoadResult(const std::string&, LRKAudioBuffer<float>&)>;

    LRK0047SpringReverb(uint32_t maximumBlock, double rateHz, LRKResetCallbackList& callbacks);
    LRK0047SpringReverb(uint32_t maximumBlock, double rateHz, LRKResetCallbackList& callbacks, ImpulseSource source);
    // Joins the loader (waits for it when it still runs).
    ~LRK0047SpringReverb();

    LRK0047SpringReverb(const LRK0047SpringReverb&) = delete;
    LRK0047SpringReverb& operator=(const LRK0047SpringReverb&) = delete;

    // The loader has not been seen finished yet.
    bool isLoaderPending() const { return loaderPending != 0; }
    // Audio thread: clears the pending flag once the loader has finished; never waits and makes
    // no system call (the thread itself is joined by waitForLoader or the destructor).
    void joinLoader();
    // Builder or test thread: waits for the loader and joins it.
    void waitForLoader();
    bool isReady() const { return ready.load(std::memory_order_acquire); }
    bool hasLoadFailed() const { return failed.load(std::memory_order_acquire); }

    // Engine intake (audio thread): the spring parameters and Mix by parameter id.
    void updateParameters(const std::vector<LRKDSPParameterState>& states);
    // delayInput: the two delay buses; dry: the dry copy (add-dry). Audio thread.
    void process(LRKAudioBuffer<float>& delayInput, LRKAudioBuffer<float>& dry, uint32_t n);

    // Loader thread: loads all four responses for the rate; throws "Spring Reverb Failed".
    void loadImpulses(double rateHz);
    // Loader thread: builds convolver index (0 short L, 1 short R, 2 long L, 3 long R).
    void installImpulse(uint32_t index, const float* samples, uint32_t frames, double rateHz);

    // Converts one response channel from one rate to another in 16384-frame chunks; a chunk the
    // converter cannot take throws "Spring Reverb Failed". Any thread; allocates.
    static std::vector<float> resampleImpulse(const float* samples, uint32_t frames, double fromRateHz,
                                              double toRateHz);
    // The rate the stored responses are taken from, and the resource suffix.
    static double responseRateFor(double rateHz);
    // 44100 / rate x -28 dB: the response's energy per second does not depend on the rate.
    static double impulseScale(double rateHz) { return 44100.0 / rateHz * 0.03981071; }
    uint32_t partitionSize() const;

    const LRKEasingFloat<float>& getWetAmount() const { return wetAmount; }
    const LRKEasingFloat<float>& getAddDryAmount() const { return addDryAmount; }
    const LRKEasingFloat<float>& getShortGain() const { return shortGain; }
    const LRKEasingFloat<float>& getLongGain() const { return longGain; }

private:
    void runLoader(double rateHz);

    uint32_t maximumBlockSize;
    double sampleRate;
    ImpulseSource impulseSource;
    LRKAudioBuffer<float> work;
    std::unique_ptr<LRKVBConv<float>> convolvers[4];
    LRKEasingFloat<float> wetAmount;
    LRKEasingFloat<float> addDryAmount;
    LRKEasingFloat<float> shortGain;
    LRKEasingFloat<float> longGain;
    std::atomic<bool> ready{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> finished{false};
    uint8_t loaderPending = 1;
    std::thread loader;
};
