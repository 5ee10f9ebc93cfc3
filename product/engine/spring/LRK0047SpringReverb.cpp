#include "product/engine/spring/LRK0047SpringReverb.h"

#include "dsp/resampling/LRKSRC.h"
#include "dsp/resources/LRKSharedCache.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "resources/LrkPackedAudioTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <tuple>

namespace
{
constexpr uint32_t resampleChunk = 16384;
constexpr const char* failureText = "Spring Reverb Failed";
constexpr const char* responseNames[2] = {"s06_short", "s06_long"};

using Impulse = LRKVBConv<float>::Impulse;

// The four response channels at one rate: short left, short right, long left, long right.
struct Responses
{
    std::array<std::vector<float>, 4> channels;
    uint32_t longest = 0;
};

// The four transformed for one rate and convolver layout.
struct Transforms
{
    std::array<std::shared_ptr<const Impulse>, 4> impulses;
};

// Decoded and resampled responses stay for the life of the process (a few MB per rate); the
// transforms live as long as a spring uses them.
LRKSharedCache<double, Responses>& responseCache()
{
    static LRKSharedCache<double, Responses> cache(true);
    return cache;
}

using TransformKey = std::tuple<double, uint32_t, uint32_t>; // rate, base FFT size, first block
LRKSharedCache<TransformKey, Transforms>& transformCache()
{
    static LRKSharedCache<TransformKey, Transforms> cache(false);
    return cache;
}

uint32_t nextPowerOfTwo(uint64_t n)
{
    uint64_t p = 1;
    while (p < n)
        p <<= 1;
    return uint32_t(p);
}

// Fetches, checks and resamples the four channels from source.
Responses readResponses(const LRK0047SpringReverb::ImpulseSource& source, double rateHz)
{
    const double responseRate = LRK0047SpringReverb::responseRateFor(rateHz);
    const char* suffix = responseRate == 48000.0 ? "_48" : "_441";
    Responses responses;
    for (uint32_t pair = 0; pair < 2; ++pair)
    {
        LRKAudioBuffer<float> response(2, 1);
        if (source(std::string(responseNames[pair]) + suffix, response) != LRKStaticData::loaded ||
            response.getNumChannels() < 2 || response.getNumFrames() == 0)
            throw std::runtime_error(failureText);
        for (uint32_t c = 0; c < 2; ++c)
        {
            std::vector<float>& channel = responses.channels[2 * pair + c];
            if (responseRate == rateHz)
                channel.assign(response[c], response[c] + response.getNumFrames());
            else
                channel =
                    LRK0047SpringReverb::resampleImpulse(response[c], response.getNumFrames(), responseRate, rateHz);
            if (channel.empty())
                throw std::runtime_error(failureText);
            responses.longest = std::max(responses.longest, uint32_t(channel.size()));
        }
    }
    return responses;
}

LRKStaticData::LoadResult loadModuleResource(const std::string& name, LRKAudioBuffer<float>& out)
{
    lrk::resources::registerPackedAudio();
    return LRKStaticData::GetPackedAudio(name, out);
}
} // namespace

LRK0047SpringReverb::LRK0047SpringReverb(uint32_t maximumBlock, double rateHz, LRKResetCallbackList& callbacks)
    : LRK0047SpringReverb(maximumBlock, rateHz, callbacks, nullptr)
{}

LRK0047SpringReverb::LRK0047SpringReverb(uint32_t maximumBlock, double rateHz, LRKResetCallbackList& callbacks,
                                         ImpulseSource source)
    : maximumBlockSize(std::max(1u, maximumBlock)), impulseSource(std::move(source)),
      work(3, std::max(1u, maximumBlock)), wetAmount(std::max(1u, maximumBlock), rateHz, callbacks),
      addDryAmount(std::max(1u, maximumBlock), rateHz, callbacks),
      shortGain(std::max(1u, maximumBlock), rateHz, callbacks), longGain(std::max(1u, maximumBlock), rateHz, callbacks)
{
    shortGain.setRange(0.41421354f);
    shortGain.setIncrement(float(4.1421354 / rateHz));
    longGain.setRange(1.0f);
    longGain.setIncrement(float(10.0 / rateHz));
    shortGain.setTarget(1.0f);
    longGain.setTarget(1.0f);
    load(rateHz);
    impulseSource = nullptr;
}

LRK0047SpringReverb::~LRK0047SpringReverb() = default;

void LRK0047SpringReverb::load(double rateHz)
{
    // A failure leaves the spring out of the signal path instead of failing the engine.
    try
    {
        if (impulseSource)
            loadImpulses(rateHz);
        else
            loadFromModule(rateHz);
        ready = true;
    }
    catch (...)
    {
        for (auto& c : convolvers)
            c.reset();
        failed = true;
    }
}

double LRK0047SpringReverb::responseRateFor(double rateHz)
{
    const double ratio = rateHz / 48000.0;
    return ratio == std::floor(ratio) ? 48000.0 : 44100.0;
}

uint32_t LRK0047SpringReverb::partitionSize() const
{
    return std::max(2048u, nextPowerOfTwo(2ull * maximumBlockSize - 1));
}

std::vector<float> LRK0047SpringReverb::resampleImpulse(const float* samples, uint32_t frames, double fromRateHz,
                                                        double toRateHz)
{
    LRKSRC<float> converter;
    converter.setup(fromRateHz, resampleChunk, toRateHz, 1, 3, 1);
    if (!converter.isSetUp())
        throw std::runtime_error(failureText);
    const uint32_t chunks = (frames + resampleChunk - 1) / resampleChunk;
    std::vector<float> out(size_t(chunks) * converter.getMaximumOutputBlock());
    LRKAudioBuffer<float> in(1, resampleChunk);
    LRKAudioBuffer<float> produced(1, converter.getMaximumOutputBlock());
    size_t total = 0;
    for (uint32_t start = 0; start < frames; start += resampleChunk)
    {
        const uint32_t n = std::min(frames - start, resampleChunk);
        // A chunk the converter cannot take would leave a gap inside the response.
        if (n > converter.getMaximumSourceBlock())
            throw std::runtime_error(failureText);
        std::copy(samples + start, samples + start + n, in[0]);
        uint32_t count = 0;
        converter.processSrc(in, n, produced, count);
        if (total + count > out.size())
            throw std::runtime_error(failureText);
        std::copy(produced[0], produced[0] + count, out.begin() + std::ptrdiff_t(total));
        total += count;
    }
    out.resize(total);
    return out;
}

void LRK0047SpringReverb::makeConvolvers(uint32_t maxLength)
{
    // The two buses' large blocks complete in different calls (stagger 1 and 2). The long tail's
    // sum runs on the audio thread spread over its period: no call waits for a worker, and on a
    // loaded core no call shares its deadline with a worker's whole job.
    for (uint32_t side = 0; side < 2; ++side)
    {
        convolvers[side] =
            std::make_unique<LRKVBConv<float>>(partitionSize(), maxLength, maximumBlockSize, 2, side + 1);
        convolvers[side]->setThreaded(false);
    }
}

void LRK0047SpringReverb::loadImpulses(double rateHz)
{
    // The responses are stored at 44.1 and 48 kHz; rates that are whole multiples of 48 kHz
    // (96 kHz too) take the 48 kHz ones, every other rate the 44.1 kHz ones, and both are
    // resampled to the rate whenever it differs.
    const Responses responses = readResponses(impulseSource, rateHz);
    makeConvolvers(responses.longest);
    for (uint32_t index = 0; index < 4; ++index)
        installImpulse(index, responses.channels[index].data(), uint32_t(responses.channels[index].size()), rateHz);
}

void LRK0047SpringReverb::loadFromModule(double rateHz)
{
    const auto responses = responseCache().get(
        rateHz, [&] { return std::make_shared<const Responses>(readResponses(loadModuleResource, rateHz)); });
    makeConvolvers(responses->longest);
    const LRKVBConv<float>::Layout& layout = convolvers[0]->getLayout();
    const auto transforms = transformCache().get(TransformKey{rateHz, layout.baseFFTSize, layout.firstBlock}, [&] {
        auto t = std::make_shared<Transforms>();
        for (uint32_t index = 0; index < 4; ++index)
            t->impulses[index] =
                LRKVBConv<float>::transform(layout, responses->channels[index].data(),
                                            uint32_t(responses->channels[index].size()), float(impulseScale(rateHz)));
        return std::shared_ptr<const Transforms>(std::move(t));
    });
    // Each impulse pointer shares ownership of the whole set, which the cache holds only as long
    // as some convolver uses it.
    for (uint32_t index = 0; index < 4; ++index)
        convolvers[index % 2]->loadImpulse(
            index / 2, std::shared_ptr<const Impulse>(transforms, transforms->impulses[index].get()));
}

void LRK0047SpringReverb::installImpulse(uint32_t index, const float* samples, uint32_t frames, double rateHz)
{
    if (index >= 4 || !convolvers[index % 2])
        throw std::runtime_error(failureText);
    LRKVBConv<float>& convolver = *convolvers[index % 2];
    convolver.loadImpulse(
        index / 2, LRKVBConv<float>::transform(convolver.getLayout(), samples, frames, float(impulseScale(rateHz))));
}

std::shared_ptr<const LRKVBConv<float>::Impulse> LRK0047SpringReverb::getImpulse(uint32_t index) const
{
    if (index >= 4 || !convolvers[index % 2])
        return nullptr;
    return convolvers[index % 2]->getImpulse(index / 2);
}

size_t LRK0047SpringReverb::cachedResponseCount() { return responseCache().countValues(); }
size_t LRK0047SpringReverb::cachedTransformCount() { return transformCache().countValues(); }

void LRK0047SpringReverb::updateParameters(const std::vector<LRKDSPParameterState>& states)
{
    namespace ids = LRK0047ParameterIds;
    const LRKDSPParameterState& amount = states[ids::SpringAmount];
    const LRKDSPParameterState& hold = states[ids::SpringHold];
    const LRKDSPParameterState& onOff = states[ids::SpringOnOff];
    const LRKDSPParameterState& addDry = states[ids::SpringAddDry];
    const LRKDSPParameterState& decay = states[ids::SpringDecay];
    const LRKDSPParameterState& decayMode = states[ids::SpringDecayMode];
    const LRKDSPParameterState& mix = states[ids::Mix];

    const bool holdTurnedOn = hold.rose != 0 && hold.fell == 0;
    const bool holdTurnedOff = hold.fell != 0;
    if (holdTurnedOn)
    {
        quietFrames = 0;
        wetAmount.setTargetWithSpeed(1.0f, 50.0);
        addDryAmount.setTargetWithSpeed(1.0f, 50.0);
        shortGain.setTarget(1.0f);
        longGain.setTarget(1.0f);
        return;
    }
    const bool recompute = amount.changed != 0 || (hold.rose != 0 && hold.fell != 0) || holdTurnedOff ||
                           addDry.changed != 0 || decay.changed != 0 || decayMode.changed != 0 || onOff.changed != 0 ||
                           (addDry.value == 1.0f && mix.changed != 0);
    if (!recompute || hold.value != 0.0f)
        return;

    quietFrames = 0;
    const double speedMs = holdTurnedOff && amount.changed == 0 ? 50.0 : 200.0;
    const float a = amount.value / 100.0f;
    float t = decayMode.value == 1.0f ? decay.value / 100.0f : a;
    t = t * t;
    shortGain.setTarget(1.4142135f - t * 0.41421354f);
    longGain.setTarget(t);
    const float g = std::sin(a * std::numbers::pi_v<float> / 2.0f) * onOff.value;
    wetAmount.setTargetWithSpeed(g, speedMs);
    addDryAmount.setTargetWithSpeed(addDry.value == 1.0f ? std::min(2.0f * mix.value / 100.0f, 1.0f) * g : 0.0f,
                                    speedMs);
}

void LRK0047SpringReverb::process(LRKAudioBuffer<float>& delayInput, LRKAudioBuffer<float>& dry, uint32_t n)
{
    const LRKEasingFloat<float>* const values[4] = {&wetAmount, &addDryAmount, &shortGain, &longGain};
    // A silent block whose four values all rested in place: until a setter or a reset touches
    // them, blocks up to that length rest the same way and pass through.
    if (std::min(n, maximumBlockSize) <= quietFrames &&
        !(wetAmount.getSkip() || addDryAmount.getSkip() || shortGain.getSkip() || longGain.getSkip()))
        return;
    quietFrames = 0;
    for (uint32_t start = 0; start < n; start += maximumBlockSize)
    {
        const uint32_t m = std::min(maximumBlockSize, n - start);
        wetAmount.computeBlock(m);
        addDryAmount.computeBlock(m);
        shortGain.computeBlock(m);
        longGain.computeBlock(m);
        // Both shares exactly 0 for the whole block: the mix below would give the buses and the
        // dry path back unchanged, so nothing runs.
        const auto silent = [](const LRKEasingFloat<float>& share) {
            return !share.hasPerSampleValues() && share.getOutput() == 0.0f;
        };
        if (silent(wetAmount) && silent(addDryAmount))
        {
            running = false;
            const bool inPlace = std::all_of(std::begin(values), std::end(values),
                                             [m](const LRKEasingFloat<float>* v) { return v->restsInline(m); });
            quietFrames = inPlace ? std::max(quietFrames, m) : 0;
            continue;
        }
        quietFrames = 0;
        if (!ready)
        {
            running = false;
            continue;
        }
        if (!running)
        {
            for (auto& c : convolvers)
                c->clearHistory();
            running = true;
        }
        const uint32_t sides = std::min(2u, delayInput.getNumChannels());
        for (uint32_t i = 0; i < sides; ++i)
        {
            float* d = delayInput[i] + start;
            float* spring = work[i];
            float* const outputs[2] = {spring, work[2]};
            convolvers[i]->processBlock(d, outputs, m);
            shortGain.applyInPlace(spring, m);
            longGain.applyInPlace(work[2], m);
            for (uint32_t k = 0; k < m; ++k)
                spring[k] += work[2][k];
            wetAmount.equalPowerMix(work[2], spring, d, d, m);
            if (i < dry.getNumChannels())
                addDryAmount.equalPowerMix(work[2], spring, dry[i] + start, dry[i] + start, m);
        }
    }
}
