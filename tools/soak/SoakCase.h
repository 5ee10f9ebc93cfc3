#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace lrk::soak
{
// Loads instances of the built module through JUCE's VST2 hosting, as the render host does.
// Message thread.
class ModuleLoader
{
public:
    explicit ModuleLoader(juce::String modulePath);
    bool found() const { return description != nullptr; }
    // The module file's name (the end of its path), once found.
    juce::String moduleFileName() const;
    std::unique_ptr<juce::AudioPluginInstance> create(double sampleRate, int blockSize, juce::String& error);

private:
    juce::VSTPluginFormat format;
    std::unique_ptr<juce::PluginDescription> description;
};

// Progress the watchdog reads: bumped by every processed block and every finished step.
std::atomic<std::uint64_t>& heartbeat();
// What the program is doing, for the watchdog's message. Set by the message thread only.
void setActivity(const std::string& text);
std::string activity();

struct CaseFigures
{
    std::uint64_t blocks = 0;
    std::uint64_t frames = 0;
    std::uint64_t allocatingBlocks = 0;
    std::uint64_t allocations = 0;
    std::uint64_t firstBlockAllocations = 0; // in the first block after the preparation and after a host reset
    std::uint64_t frees = 0;
    // Lock and wait calls the module's code made on the audio thread inside its process call, in
    // blocks that are not the first after a preparation, a reset or a state restore.
    std::uint64_t countedLockBlocks = 0;
    // More than the format wrapper's one callback lock. Waits are only counted: the soak runs
    // many times faster than real time, so a work thread may not have had a host's block time
    // (the convolvers' tail sum then has to be waited for).
    std::uint64_t lockingBlocks = 0;
    std::uint64_t locks = 0;
    std::uint64_t waits = 0;
    std::uint64_t nonFiniteBlocks = 0;         // outside the recovery after the bad block
    std::uint64_t nonFiniteBeforeBadBlock = 0; // of those, with ordinary input
    // The first block with non-finite output outside the recovery, and every parameter's value
    // (normalised, as the host sees it) just after that block.
    std::int64_t firstNonFiniteBlock = -1;
    std::array<float, 69> valuesAtFirstNonFinite{};
    std::uint64_t recoveryBlocks = 0; // blocks from the bad block to the last non-finite output after it
    bool neededReset = false;         // the output after the bad block was not finite, so the host reset the plug-in
    bool stateRoundTripOk = true;
    double worstBlockSeconds = 0.0;
    double processSeconds = 0.0;
    float peak = 0.0f;
};

struct CaseOptions
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double audioSeconds = 2.0;
    std::uint32_t seed = 1;
    // After the bad block the host resets the plug-in at its first non-finite output; from then
    // on the output must be finite again within this time.
    double resetRecoverySeconds = 2.0;
};

// One stream: random automation on every block, a state save and restore half way through, a
// block of NaN, infinities and subnormals at three quarters followed by silence. The audio runs on
// its own thread; the state calls come from the calling (message) thread, as a host makes them.
CaseFigures runStreamCase(ModuleLoader& loader, const CaseOptions& options, std::string& failure);

// Instantiate, prepare, process a few blocks, destroy; returns false with a message on a fault.
bool runLifecycleCycle(ModuleLoader& loader, int cycle, std::uint32_t seed, std::string& failure,
                       double& worstBlockSeconds);
} // namespace lrk::soak
