/*
 * Runs a plug-in module through two kinds of test: a long stream with audio on its own thread, and
 * a short create, prepare, process and destroy cycle. In a stream the audio thread fills a buffer,
 * processes it and judges the output, while the calling thread waits for the middle of the stream
 * to save and restore the state. Two atomic flags pass control between the threads for that step,
 * and the figures are read once the audio thread is joined. Both tests bump the shared heartbeat
 * as they go and report a fault through a text that stays untouched on success.
 */
#include "tools/soak/SoakCase.h"

#include "tests/support/LockCounter.h"
#include "tools/soak/MallocCounter.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace lrk::soak
{
namespace
{
using Clock = std::chrono::steady_clock;

// Guards currentActivity, which one thread replaces while the watchdog may be copying it.
std::mutex activityMutex;
std::string currentActivity;

// xorshift32: allocation-free random numbers for the audio thread.
class Random
{
public:
    // Zero is a fixed point of the xorshift steps: the generator would return 0 for ever, so a
    // zero seed is swapped for a non-zero constant.
    explicit Random(std::uint32_t seed) : state(seed == 0 ? 0x9e3779b9u : seed) {}
    std::uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Keeps the top 24 bits, which a float holds exactly, and scales them by 1/2^24. The result
    // lies in [0, 1): the largest value is 16777215/16777216, so 1.0 is not reached.
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

private:
    std::uint32_t state;
};

// A playing transport at 120 BPM whose position the audio thread advances.
class SoakPlayHead : public juce::AudioPlayHead
{
public:
    explicit SoakPlayHead(double rate) : sampleRate(rate) {}
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        const auto samples = position.load(std::memory_order_relaxed);
        info.setTimeInSamples(samples);
        info.setTimeInSeconds(static_cast<double>(samples) / sampleRate);
        info.setBpm(120.0);
        // 120 BPM is two quarter notes a second: sample 48000 at 48 kHz is 1 s and PPQ position
        // 2.0.
        info.setPpqPosition(static_cast<double>(samples) / sampleRate * 2.0);
        info.setTimeSignature(TimeSignature{4, 4});
        info.setIsPlaying(true);
        return info;
    }
    void advance(int frames) { position.fetch_add(frames, std::memory_order_relaxed); }

private:
    double sampleRate;
    // Atomic because getPosition may be called from another thread than the one that advances it.
    // Relaxed order is enough, as no other data is published through it.
    std::atomic<juce::int64> position{0};
};

// Writes the same sine to every channel, with noise of up to 0.05 either way drawn separately for
// each sample. The caller keeps the phase, so the tone runs on without a jump from block to block.
void fillSignal(juce::AudioBuffer<float>& buffer, int frames, Random& random, double& phase, double increment)
{
    for (int i = 0; i < frames; ++i)
    {
        const float tone = 0.5f * static_cast<float>(std::sin(phase));
        phase += increment;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample(c, i, tone + 0.1f * (random.unit() - 0.5f));
    }
    // Wrapped only now and then, and by a multiple of the period, so that the growing phase does
    // not lose precision in a long stream.
    if (phase > 1.0e6)
        phase = std::fmod(phase, 2.0 * juce::MathConstants<double>::pi);
}

// NaN, both infinities, subnormals and ordinary samples, in a repeating pattern.
void fillBad(juce::AudioBuffer<float>& buffer, int frames)
{
    const float pattern[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::denorm_min(),
                             -1.0e-40f,
                             1.0e-39f,
                             0.5f,
                             -std::numeric_limits<float>::quiet_NaN()};
    constexpr int patternLength = static_cast<int>(sizeof(pattern) / sizeof(pattern[0]));
    // The channel number shifts the pattern, so channels differ at the same frame: with a block of
    // one sample, channel 0 gets NaN and channel 1 gets +infinity.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(c, i, pattern[(i + c) % patternLength]);
}

// Scans on after a bad sample so that the peak covers the whole block. The peak is only raised,
// never cleared, which lets the caller carry it across blocks; non-finite samples are kept out of
// it.
bool outputIsFinite(const juce::AudioBuffer<float>& buffer, int frames, int channels, float& peak)
{
    bool finite = true;
    for (int c = 0; c < channels; ++c)
    {
        const float* data = buffer.getReadPointer(c);
        for (int i = 0; i < frames; ++i)
        {
            if (!std::isfinite(data[i]))
                finite = false;
            else
                peak = std::max(peak, std::abs(data[i]));
        }
    }
    return finite;
}

juce::MemoryBlock stateOf(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock blob;
    plugin.getStateInformation(blob);
    return blob;
}
} // namespace

std::atomic<std::uint64_t>& heartbeat()
{
    static std::atomic<std::uint64_t> beat{0};
    return beat;
}

void setActivity(const std::string& text)
{
    const std::lock_guard<std::mutex> lock(activityMutex);
    currentActivity = text;
}

// Returns a copy made under the lock, so the caller can use the text while another thread sets a
// new one.
std::string activity()
{
    const std::lock_guard<std::mutex> lock(activityMutex);
    return currentActivity;
}

// Takes the first plug-in type the file offers. If there is none, description stays null and
// found() is false.
ModuleLoader::ModuleLoader(juce::String modulePath)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, modulePath);
    if (!types.isEmpty())
        description = std::make_unique<juce::PluginDescription>(*types[0]);
}

juce::String ModuleLoader::moduleFileName() const
{
    return description != nullptr ? juce::File(description->fileOrIdentifier).getFileName() : juce::String();
}

// Needs found() to be true, since description is dereferenced unchecked. A failed creation returns
// null with the reason in error, and counts as progress for the watchdog too.
std::unique_ptr<juce::AudioPluginInstance> ModuleLoader::create(double sampleRate, int blockSize, juce::String& error)
{
    auto instance = format.createInstanceFromDescription(*description, sampleRate, blockSize, error);
    ++heartbeat();
    return instance;
}

CaseFigures runStreamCase(ModuleLoader& loader, const CaseOptions& options, std::string& failure)
{
    CaseFigures figures;
    juce::String error;
    auto plugin = loader.create(options.sampleRate, options.blockSize, error);
    if (plugin == nullptr)
    {
        failure = "could not create the plug-in: " + error.toStdString();
        return figures;
    }

    SoakPlayHead playHead(options.sampleRate);
    plugin->setPlayHead(&playHead);
    plugin->setRateAndBufferSizeDetails(options.sampleRate, options.blockSize);
    plugin->prepareToPlay(options.sampleRate, options.blockSize);
    ++heartbeat();

    // Taken before any automation, this serves later as the different state to load between saving
    // and restoring.
    const auto initialState = stateOf(*plugin);
    std::vector<juce::AudioProcessorParameter*> parameters;
    for (auto* parameter : plugin->getParameters())
        parameters.push_back(parameter);

    const int outputs = plugin->getTotalNumOutputChannels();
    // processBlock reads its input from and writes its output to the same buffer, so it needs the
    // larger of the two channel counts.
    const int channels = std::max(plugin->getTotalNumInputChannels(), outputs);
    const int block = options.blockSize;
    // A partial block counts as a whole one. With 2 s at 48 kHz and blocks of 512, 187.5 becomes
    // 188 blocks, the state step falls on block 94 and the bad block on 141.
    const auto nominalBlocks = static_cast<std::uint64_t>(std::ceil(options.audioSeconds * options.sampleRate / block));
    const std::uint64_t stateBlock = nominalBlocks / 2;
    // The lower bound keeps the bad block behind the state step in short streams. With one or two
    // blocks in all, the index lies past the end and no bad block is sent.
    const std::uint64_t badBlock = std::max<std::uint64_t>(stateBlock + 1, nominalBlocks * 3 / 4);
    const auto resetLimit =
        static_cast<std::uint64_t>(std::ceil(options.resetRecoverySeconds * options.sampleRate / block));

    // Only the module's own calls count: the host side of JUCE locks around the call as well.
    const void* moduleFirst = nullptr;
    const void* moduleLast = nullptr;
    // When this is false, countedLockBlocks stays 0 and both lock checks at the end are passed
    // over.
    const bool countLocks =
        lrk::test::lockCounterAvailable() &&
        lrk::test::findLoadedImage(("/" + loader.moduleFileName()).toRawUTF8(), moduleFirst, moduleLast);
    if (countLocks)
        lrk::test::setLockCountingRange(moduleFirst, moduleLast);

    // The audio thread raises stateRequested and keeps processing until the message thread raises
    // stateDone. audioFinished ends the message thread's wait if no request ever came.
    std::atomic<bool> stateRequested{false};
    std::atomic<bool> stateDone{false};
    std::atomic<bool> audioFinished{false};

    // Captures by reference, so everything it uses must live until the join. While it runs, the
    // message thread writes only stateRoundTripOk in figures.
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(channels, block);
        juce::MidiBuffer midi;
        Random random(options.seed);
        double phase = 0.0;
        const double increment = 2.0 * juce::MathConstants<double>::pi * 220.0 / options.sampleRate;
        // Counts blocks outside the state window only. The window lasts as long as the state calls
        // take, so figures.blocks can end up higher than nominalBlocks.
        std::uint64_t nominal = 0;
        std::uint64_t sinceBad = 0;
        std::uint64_t resetBlock = 0;
        bool firstAfterStart = true;
        bool afterBad = false;

        // JUCE's VST2 wrapper keeps a per-thread flag for parameter changes and allocates its
        // holder the first time a thread sets a parameter of the instance: a host's audio thread
        // pays that once in its life, so it happens here, before anything is counted.
        if (parameters.size() > 1)
            parameters[1]->setValue(random.unit());

        while (nominal < nominalBlocks)
        {
            // The state window holds the stream at its middle, with audio running and no
            // automation, until the message thread has saved and restored the state.
            const bool inStateWindow = nominal == stateBlock && !stateDone.load(std::memory_order_acquire);
            // The window test above is made before the request goes out, so stateDone cannot be
            // set yet on the first pass and at least one block runs inside the window.
            if (nominal == stateBlock)
                stateRequested.store(true, std::memory_order_release);

            const bool isBad = nominal == badBlock && !inStateWindow;
            // Input is silent from the bad block to the end, so non-finite output found later
            // stems from what the plug-in still holds.
            if (isBad)
                fillBad(buffer, block);
            else if (afterBad)
                buffer.clear();
            else
                fillSignal(buffer, block, random, phase, increment);
            midi.clear();

            const auto before = heapCallsOnThisThread();
            const auto start = Clock::now();
            lrk::test::LockCalls lockCalls;
            {
                // Covers the parameter changes as well as the process call. Changes are left out
                // in the state window because one landing between the save and the comparison
                // would make the two states differ.
                CountingScope counting;
                if (!inStateWindow)
                    for (int k = 0; k < 3 && !parameters.empty(); ++k)
                        parameters[random.next() % parameters.size()]->setValue(random.unit());
                // Opened after the parameter changes, so locks they take are not charged to the
                // process call.
                lrk::test::LockCountingScope lockCounting;
                plugin->processBlock(buffer, midi);
                lockCalls = lockCounting.counted();
            }
            // JUCE's VST2 wrapper takes its callback lock once per process call.
            if (countLocks && !firstAfterStart && !inStateWindow && nominal != stateBlock + 1 && !isBad)
            {
                ++figures.countedLockBlocks;
                figures.locks += lockCalls.locks;
                figures.waits += lockCalls.waits;
                if (lockCalls.locks > 1)
                    ++figures.lockingBlocks;
            }
            // Includes the time of the parameter changes, as the clock was read before them.
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            // The counts run on from block to block, so each block's share is the difference from
            // the earlier reading.
            const auto after = heapCallsOnThisThread();

            ++figures.blocks;
            figures.frames += static_cast<std::uint64_t>(block);
            figures.processSeconds += seconds;
            figures.worstBlockSeconds = std::max(figures.worstBlockSeconds, seconds);
            // The first block after a preparation or a host reset is counted apart: the DSP host
            // builds a new engine on the calling thread when the HQ switch moves before
            // processing has started.
            if (firstAfterStart)
                figures.firstBlockAllocations += after.allocations - before.allocations;
            else
            {
                if (after.allocations != before.allocations)
                    ++figures.allocatingBlocks;
                figures.allocations += after.allocations - before.allocations;
            }
            // Must come before the output check, which sets the flag again when it resets the
            // plug-in; clearing it afterwards would lose that mark.
            firstAfterStart = false;
            // Summed over first blocks too, and only reported: no check depends on it.
            figures.frees += after.frees - before.frees;

            const bool finite = outputIsFinite(buffer, block, outputs, figures.peak);
            // The bad block's own output is not judged; it only starts the recovery count.
            if (isBad)
            {
                afterBad = true;
            }
            else if (afterBad)
            {
                // The block right after the bad one is number 1. If it is non-finite the plug-in
                // is reset and resetBlock is 1; with a limit of 188, bad output is tolerated up to
                // block 189 and counted as a fault from 190.
                ++sinceBad;
                if (!finite)
                {
                    // A delay gives the bad samples back a delay time later. The first time, a
                    // host would stop and restart the plug-in; from then on it has a grace time.
                    figures.recoveryBlocks = sinceBad;
                    if (!figures.neededReset)
                    {
                        figures.neededReset = true;
                        resetBlock = sinceBad;
                        plugin->reset();
                        firstAfterStart = true;
                    }
                    else if (sinceBad - resetBlock > resetLimit)
                    {
                        ++figures.nonFiniteBlocks;
                    }
                }
            }
            else if (!finite)
            {
                ++figures.nonFiniteBlocks;
                ++figures.nonFiniteBeforeBadBlock;
            }
            // Applies the same grace time as above. A block that has just triggered the reset has
            // a difference of 0 and is not recorded.
            if (!finite && !isBad && figures.firstNonFiniteBlock < 0 &&
                (!afterBad || sinceBad - resetBlock > resetLimit))
            {
                // blocks was already raised for this block, so one less gives its index from zero,
                // state window blocks included.
                figures.firstNonFiniteBlock = static_cast<std::int64_t>(figures.blocks - 1);
                for (std::size_t j = 0; j < parameters.size() && j < figures.valuesAtFirstNonFinite.size(); ++j)
                    figures.valuesAtFirstNonFinite[j] = parameters[j]->getValue();
            }

            playHead.advance(block);
            ++heartbeat();
            if (!inStateWindow)
                ++nominal;
        }
        audioFinished.store(true, std::memory_order_release);
    });

    // The message thread's part: save, load another state, load the saved one back, compare.
    while (!stateRequested.load(std::memory_order_acquire) && !audioFinished.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    // The wait can end on either flag. A stream of zero blocks makes no request, and
    // stateRoundTripOk then keeps its initial true.
    if (stateRequested.load(std::memory_order_acquire))
    {
        const auto saved = stateOf(*plugin);
        // Moves the plug-in away from the saved state first; otherwise a restore that did nothing
        // would still compare equal.
        plugin->setStateInformation(initialState.getData(), static_cast<int>(initialState.getSize()));
        plugin->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        figures.stateRoundTripOk = stateOf(*plugin) == saved;
        stateDone.store(true, std::memory_order_release);
    }
    // The plug-in must not be released while processBlock can run, and the plain fields of figures
    // may be read only after the join.
    audio.join();

    plugin->releaseResources();
    // playHead was declared later and would be destroyed first, so the plug-in that points to it
    // is destroyed explicitly here.
    plugin.reset();
    ++heartbeat();

    // Only the first fault found is reported. The test that the counter saw at least one lock per
    // block comes before the test for extra locks, because a counter that misses calls makes the
    // second meaningless.
    if (figures.nonFiniteBlocks != 0)
        failure = "non-finite output in " + std::to_string(figures.nonFiniteBlocks) + " blocks";
    else if (!figures.stateRoundTripOk)
        failure = "the state saved mid-stream did not read back to the same state";
    else if (mallocCounterAvailable() && figures.allocatingBlocks != 0)
        failure = std::to_string(figures.allocatingBlocks) + " blocks allocated on the audio thread (" +
                  std::to_string(figures.allocations) + " allocations)";
    else if (figures.countedLockBlocks != 0 && figures.locks < figures.countedLockBlocks)
        failure = "the lock counter did not see the wrapper's callback lock (" + std::to_string(figures.locks) +
                  " locks in " + std::to_string(figures.countedLockBlocks) + " blocks)";
    else if (figures.lockingBlocks != 0)
        failure = std::to_string(figures.lockingBlocks) + " of " + std::to_string(figures.countedLockBlocks) +
                  " blocks took locks on the audio thread (" + std::to_string(figures.locks) + " locks)";
    return figures;
}

bool runLifecycleCycle(ModuleLoader& loader, int cycle, std::uint32_t seed, std::string& failure,
                       double& worstBlockSeconds)
{
    static constexpr double rates[] = {44100.0, 48000.0, 96000.0};
    static constexpr int blocks[] = {1, 17, 64, 512, 4096};
    // The remainders by 3, 5 and 4 share no factor, so rate, block size and kind of cycle go
    // through all 60 combinations before repeating. Cycle 3 uses 44100 Hz and 512 and is never
    // prepared; cycle 1 uses 48000 Hz and 17 and is prepared twice. The cycle must not be
    // negative.
    const double rate = rates[cycle % 3];
    const int block = blocks[cycle % 5];

    juce::String error;
    auto plugin = loader.create(rate, block, error);
    if (plugin == nullptr)
    {
        failure = "could not create the plug-in: " + error.toStdString();
        return false;
    }
    if (cycle % 4 == 3)
        return true; // destroyed without ever being prepared

    SoakPlayHead playHead(rate);
    plugin->setPlayHead(&playHead);
    plugin->setRateAndBufferSizeDetails(rate, block);
    plugin->prepareToPlay(rate, block);
    int preparedBlock = block;
    if (cycle % 4 == 1)
    {
        // Prepared again with another block size, as hosts do when their settings change.
        preparedBlock = blocks[(cycle + 2) % 5];
        plugin->releaseResources();
        plugin->setRateAndBufferSizeDetails(rate, preparedBlock);
        plugin->prepareToPlay(rate, preparedBlock);
    }

    const int outputs = plugin->getTotalNumOutputChannels();
    // Sized from the last preparation, which may differ from the block size the instance was
    // created with.
    juce::AudioBuffer<float> buffer(std::max(plugin->getTotalNumInputChannels(), outputs), preparedBlock);
    juce::MidiBuffer midi;
    // Gives each cycle its own noise while the same seed and cycle number repeat it.
    Random random(seed + static_cast<std::uint32_t>(cycle));
    double phase = 0.0;
    float peak = 0.0f;
    for (int b = 0; b < 8; ++b)
    {
        fillSignal(buffer, preparedBlock, random, phase, 0.05);
        const auto start = Clock::now();
        plugin->processBlock(buffer, midi);
        // A running maximum over all cycles, so the caller sets the start value and passes the
        // same variable each time.
        worstBlockSeconds = std::max(worstBlockSeconds, std::chrono::duration<double>(Clock::now() - start).count());
        playHead.advance(preparedBlock);
        ++heartbeat();
        if (!outputIsFinite(buffer, preparedBlock, outputs, peak))
        {
            failure = "non-finite output in cycle " + std::to_string(cycle);
            return false;
        }
    }
    plugin->releaseResources();
    return true;
}
} // namespace lrk::soak
