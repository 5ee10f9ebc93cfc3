#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/convolution/LRKVBConv.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/engine/LRKDSPParameterState.h"
#include "dsp/resources/LRKStaticData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Convolution spring in front of the delay lines: each delay bus is convolved with a short and a
// long spring response (built-in packed audio at 44.1 and 48 kHz, resampled to the rate where
// needed); the sum replaces an equal-power share of the bus and, with add-dry, of the dry path.
// One convolver per bus serves both responses, so each block of a bus is transformed once.
//
// The constructor loads the four responses before it returns, so the spring sounds from the first
// block. The module's responses are decoded and resampled once per process and rate, and
// transformed once per rate and block size; every spring of that rate and size (other instances,
// the HQ engine) shares them read-only. A load that fails (missing resource, converter refusal)
// leaves the spring out of the signal path for the object's lifetime and everything else
// working.
//
// While both shares are settled at exactly 0 (Spring Amount 0 or the spring off, add-dry off or
// at 0) the convolvers do not run; the bus and dry path are then exactly what they would be with
// them running. When a share rises again the spring starts afresh on the input from then on (what
// arrived while it was silent is not heard later); the share ramps up from 0, so the start is
// click-free. Audio-thread members: updateParameters and process.
class LRK0047SpringReverb
{
public:
    // Fetches one packed-audio resource by name.
    using ImpulseSource = std::function<LRKStaticData::LoadResult(const std::string&, LRKAudioBuffer<float>&)>;

    // The module's responses, shared through the process-wide caches.
    LRK0047SpringReverb(uint32_t maximumBlock, double rateHz, LRKResetCallbackList& callbacks);
    // Responses from source, loaded for this object alone.
    LRK0047SpringReverb(uint32_t maximumBlock, double rateHz, LRKResetCallbackList& callbacks, ImpulseSource source);
    ~LRK0047SpringReverb();

    LRK0047SpringReverb(const LRK0047SpringReverb&) = delete;
    LRK0047SpringReverb& operator=(const LRK0047SpringReverb&) = delete;

    bool isReady() const { return ready; }
    bool hasLoadFailed() const { return failed; }
    // The convolvers ran in the last processed block.
    bool isRunning() const { return running; }

    // Engine intake (audio thread): the spring parameters and Mix by parameter id.
    void updateParameters(const std::vector<LRKDSPParameterState>& states);
    // delayInput: the two delay buses; dry: the dry copy (add-dry). Audio thread.
    void process(LRKAudioBuffer<float>& delayInput, LRKAudioBuffer<float>& dry, uint32_t n);

    // Loads all four responses for the rate; throws "Spring Reverb Failed".
    void loadImpulses(double rateHz);
    // Installs one response channel: index 0 short left, 1 short right, 2 long left, 3 long right.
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

    // The transformed response of convolver index (as installImpulse numbers them).
    std::shared_ptr<const LRKVBConv<float>::Impulse> getImpulse(uint32_t index) const;
    // Module responses decoded and transformed sets held by the process-wide caches now.
    static size_t cachedResponseCount();
    static size_t cachedTransformCount();

    const LRKEasingFloat<float>& getWetAmount() const { return wetAmount; }
    const LRKEasingFloat<float>& getAddDryAmount() const { return addDryAmount; }
    const LRKEasingFloat<float>& getShortGain() const { return shortGain; }
    const LRKEasingFloat<float>& getLongGain() const { return longGain; }

private:
    void load(double rateHz);
    void loadFromModule(double rateHz);
    void makeConvolvers(uint32_t maxLength);

    uint32_t maximumBlockSize;
    ImpulseSource impulseSource;
    LRKAudioBuffer<float> work;
    // One per bus, with the short (slot 0) and the long (slot 1) response.
    std::unique_ptr<LRKVBConv<float>> convolvers[2];
    LRKEasingFloat<float> wetAmount;
    LRKEasingFloat<float> addDryAmount;
    LRKEasingFloat<float> shortGain;
    LRKEasingFloat<float> longGain;
    bool ready = false;
    bool failed = false;
    bool running = false;
    // Blocks up to this length pass through untouched (0: compute the values).
    uint32_t quietFrames = 0;
};
