#include "product/engine/spring/LRK0047SpringReverb.h"

#include "dsp/src/LRKSRC.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "resources/LrkPackedAudioTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace
{
constexpr uint32_t resampleChunk = 16384;
constexpr const char* failureText = "Spring Reverb Failed";

LRKStaticData::LoadResult loadModuleResource(const std::string& name, LRKAudioBuffer<float>& out)
{
    LrkResources::registerPackedAudio();
    return LRKStaticData::GetPackedAudio(name, out);
}

uint32_t nextPowerOfTwo(uint64_t n)
{
    uint64_t p = 1;
    while (p < n)
        p <<= 1;
    return uint32_t(p);
}
} // namespace

LRK0047SpringReverb::LRK0047SpringReverb(uint32_t maximumBlock, double rateHz, LRKResetCallbackList& callbacks)
    : LRK0047SpringReverb(maximumBlock, rateHz, callbacks, loadModuleResource)
{}

LRK0047SpringReverb::LRK0047SpringReverb(uint32_t maximumBlock, double rateHz, LRKResetCallbackList& callbacks,
                                         ImpulseSource source)
    : maximumBlockSize(std::max(1u, maximumBlock)), sampleRate(rateHz), impulseSource(std::move(source)),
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
    loader = std::thread([this, rateHz] { runLoader(rateHz); });
}

LRK0047SpringReverb::~LRK0047SpringReverb() { waitForLoader(); }

void LRK0047SpringReverb::runLoader(double rateHz)
{
    // An exception must not leave this thread: the spring stays silent instead.
    try
    {
        loadImpulses(rateHz);
        ready.store(true, std::memory_order_release);
    }
    catch (...)
    {
        for (auto& c : convolvers)
            c.reset();
        failed.store(true, std::memory_order_release);
    }
    finished.store(true, std::memory_order_release);
}

void LRK0047SpringReverb::joinLoader()
{
    // The finished thread is joined by waitForLoader or the destructor, off the audio thread.
    if (loaderPending != 0 && finished.load(std::memory_order_acquire))
        loaderPending = 0;
}

void LRK0047SpringReverb::waitForLoader()
{
    if (loader.joinable())
        loader.join();
    loaderPending = 0;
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

void LRK0047SpringReverb::loadImpulses(double rateHz)
{
    // The responses are stored at 44.1 and 48 kHz; rates that are whole multiples of 48 kHz
    // (96 kHz too) take the 48 kHz ones, every other rate the 44.1 kHz ones, and both are
    // resampled to the rate whenever it differs.
    const double responseRate = responseRateFor(rateHz);
    const char* suffix = responseRate == 48000.0 ? "_48" : "_441";
    const char* names[2] = {"s06_short", "s06_long"};
    for (uint32_t pair = 0; pair < 2; ++pair)
    {
        LRKAudioBuffer<float> response(2, 1);
        if (impulseSource(std::string(names[pair]) + suffix, response) != LRKStaticData::loaded ||
            response.getNumChannels() < 2 || response.getNumFrames() == 0)
            throw std::runtime_error(failureText);
        for (uint32_t c = 0; c < 2; ++c)
        {
            if (responseRate == rateHz)
                installImpulse(2 * pair + c, response[c], response.getNumFrames(), rateHz);
            else
            {
                const std::vector<float> converted =
                    resampleImpulse(response[c], response.getNumFrames(), responseRate, rateHz);
                if (converted.empty())
                    throw std::runtime_error(failureText);
                installImpulse(2 * pair + c, converted.data(), uint32_t(converted.size()), rateHz);
            }
        }
    }
}

void LRK0047SpringReverb::installImpulse(uint32_t index, const float* samples, uint32_t frames, double rateHz)
{
    auto convolver = std::make_unique<LRKVBConv<float>>(partitionSize(), frames);
    convolver->setThreaded(true);
    convolver->loadImpulse(samples, frames);
    const float scale = float(impulseScale(rateHz));
    for (uint32_t j = 0; j < convolver->getNumPartitions(); ++j)
    {
        LRKConvolutionPartition& p = convolver->getPartition(j);
        const LRKSplitComplex<float> s = p.getImpulseSpectrum();
        for (uint32_t k = 0; k < p.getNumBins(); ++k)
        {
            s.re[k] *= scale;
            s.im[k] *= scale;
        }
    }
    convolvers[index] = std::move(convolver);
}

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
    joinLoader();
    for (uint32_t start = 0; start < n; start += maximumBlockSize)
    {
        const uint32_t m = std::min(maximumBlockSize, n - start);
        wetAmount.computeBlock(m);
        addDryAmount.computeBlock(m);
        shortGain.computeBlock(m);
        longGain.computeBlock(m);
        const bool loaded = isReady();
        const uint32_t sides = std::min(2u, delayInput.getNumChannels());
        for (uint32_t i = 0; i < sides; ++i)
        {
            float* d = delayInput[i] + start;
            float* spring = work[i];
            if (loaded)
            {
                convolvers[i]->processBlock(d, spring, m);
                shortGain.applyInPlace(spring, m);
                convolvers[2 + i]->processBlock(d, work[2], m);
                longGain.applyInPlace(work[2], m);
                for (uint32_t k = 0; k < m; ++k)
                    spring[k] += work[2][k];
            }
            else
                std::fill(spring, spring + m, 0.0f);
            wetAmount.equalPowerMix(work[2], spring, d, d, m);
            if (i < dry.getNumChannels())
                addDryAmount.equalPowerMix(work[2], spring, dry[i] + start, dry[i] + start, m);
        }
    }
}
