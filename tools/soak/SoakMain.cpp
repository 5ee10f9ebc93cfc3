// Soak test of the built VST2 module, driven as a host drives it:
//   lrk_soak [--module PATH] [--seconds S] [--cycles N] [--full] [--seed N] [--rate HZ] [--block N]
//            [--hang-seconds S] [--no-streams]
// First N instantiate/prepare/process/destroy cycles, then one stream per rate and block size
// with S seconds of audio (--full: 200 cycles and 60 s); --rate and --block pick one stream,
// --no-streams runs the cycles alone.
// Exit code 0 when every check held.
#include "tools/soak/MallocCounter.h"
#include "tools/soak/SoakCase.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace
{
// The defaults hold for whatever the command line leaves out.
struct Options
{
    juce::String modulePath = LRK_DEFAULT_MODULE_PATH;
    double audioSeconds = 2.0;
    int cycles = 40;
    std::uint32_t seed = 1;
    double hangSeconds = 120.0;
    double onlyRate = 0.0; // 0: every rate
    int onlyBlock = 0;     // 0: every block size
    bool streams = true;
};

// Applies arguments from left to right, so a later one wins: "--full --seconds 5" gives 200 cycles
// and 5 s, the reverse order gives 60 s. Returns false for an unknown option, a missing value or a
// figure out of range.
bool parseOptions(int argc, char* argv[], Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (arg == "--full")
        {
            options.audioSeconds = 60.0;
            options.cycles = 200;
            continue;
        }
        if (arg == "--no-streams")
        {
            options.streams = false;
            continue;
        }
        // Every option below this point takes a value, so one at the very end of the line is
        // refused.
        if (i + 1 >= argc)
            return false;
        const juce::String value(argv[++i]);
        if (arg == "--module")
            options.modulePath = value;
        else if (arg == "--seconds")
            options.audioSeconds = value.getDoubleValue();
        else if (arg == "--cycles")
            options.cycles = value.getIntValue();
        else if (arg == "--seed")
            options.seed = static_cast<std::uint32_t>(value.getLargeIntValue());
        else if (arg == "--rate")
            options.onlyRate = value.getDoubleValue();
        else if (arg == "--block")
            options.onlyBlock = value.getIntValue();
        else if (arg == "--hang-seconds")
            options.hangSeconds = value.getDoubleValue();
        else
            return false;
    }
    // JUCE reads text that is not a number as 0. That is refused for the seconds and the hang
    // time, but is a valid cycle count and means "no filter" for the rate and block.
    return options.audioSeconds > 0.0 && options.audioSeconds <= 3600.0 && options.cycles >= 0 &&
           options.hangSeconds > 0.0;
}

// Ends the process when no block or step has finished for the given time.
void startWatchdog(double hangSeconds)
{
    // Detached, since it has to watch until the process ends; hangSeconds is copied because this
    // function returns at once.
    std::thread([hangSeconds] {
        auto last = lrk::soak::heartbeat().load();
        auto lastChange = std::chrono::steady_clock::now();
        for (;;)
        {
            // The polling step lets a hang be reported up to about a quarter of a second after the
            // limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const auto now = std::chrono::steady_clock::now();
            const auto beat = lrk::soak::heartbeat().load();
            if (beat != last)
            {
                last = beat;
                lastChange = now;
            }
            else if (std::chrono::duration<double>(now - lastChange).count() > hangSeconds)
            {
                std::fprintf(stderr, "HANG: no progress for %.0f s while %s\n", hangSeconds,
                             lrk::soak::activity().c_str());
                // std::_Exit need not flush open streams, so the message is pushed out first.
                std::fflush(stderr);
                // Leaves without running destructors or exit handlers, which could block on the
                // very thread that hangs. Code 3 tells a hang from a failed check (1) and bad
                // usage (2).
                std::_Exit(3);
            }
        }
    }).detach();
}

// Drops the host side's log lines (a few per instance loaded), which bury the soak's own.
struct QuietLogger final : juce::Logger
{
    QuietLogger() { juce::Logger::setCurrentLogger(this); }
    // Clears JUCE's global pointer before this object goes away, so no later log line reaches a
    // dead logger.
    ~QuietLogger() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String&) override {}
};

// The wrappers must see the allocations of libstdc++'s operator new, through which the module
// allocates too.
bool mallocCounterSeesOperatorNew()
{
    lrk::soak::setCountingOnThisThread(true);
    const auto before = lrk::soak::heapCallsOnThisThread().allocations;
    // The volatile pointer keeps the pair from being optimised away; a compiler may otherwise drop
    // a matching new and delete, and nothing would be counted.
    auto* volatile p = new int(1);
    delete p;
    const auto after = lrk::soak::heapCallsOnThisThread().allocations;
    lrk::soak::setCountingOnThisThread(false);
    return after > before;
}
} // namespace

int main(int argc, char* argv[])
{
    Options options;
    if (!parseOptions(argc, argv, options))
    {
        std::cerr << "usage: lrk_soak [--module PATH] [--seconds S] [--cycles N] [--full] [--seed N] [--rate HZ] "
                     "[--block N] [--hang-seconds S] [--no-streams]\n";
        return 2;
    }
    // Makes this the JUCE message thread. Declared ahead of the logger and the loader, it is
    // destroyed after both.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    QuietLogger quietLogger;
    // Started before the module is scanned, so a hang while loading it is caught as well.
    startWatchdog(options.hangSeconds);

    // A counter blind to operator new would report no allocations, and the streams' allocation
    // check would pass without testing anything.
    if (lrk::soak::mallocCounterAvailable() && !mallocCounterSeesOperatorNew())
    {
        std::cerr << "the malloc counter does not see operator new\n";
        return 1;
    }
    if (!lrk::soak::mallocCounterAvailable())
        std::cout << "allocation check off (sanitizer build)\n";

    // Scanned once and shared by all cycles and streams, each of which creates its own instance.
    lrk::soak::ModuleLoader loader(options.modulePath);
    if (!loader.found())
    {
        std::cerr << "no VST2 plug-in found in " << options.modulePath << "\n";
        return 1;
    }

    int failures = 0;
    const auto started = std::chrono::steady_clock::now();
    double worstCycleBlock = 0.0;
    for (int cycle = 0; cycle < options.cycles; ++cycle)
    {
        lrk::soak::setActivity("lifecycle cycle " + std::to_string(cycle));
        std::string failure;
        // A failed cycle is counted and the run goes on, so one run shows every failing cycle.
        if (!lrk::soak::runLifecycleCycle(loader, cycle, options.seed, failure, worstCycleBlock))
        {
            std::cout << "FAIL cycle " << cycle << ": " << failure << "\n";
            ++failures;
        }
    }
    const double cycleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("cycles: %d in %.1f s, worst block %.3f ms\n", options.cycles, cycleSeconds, worstCycleBlock * 1000.0);

    std::uint64_t totalBlocks = 0;
    double worstRatio = 0.0;
    double worstBlock = 0.0;
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        for (const int block : {1, 17, 64, 512, 4096})
        {
            // Without filters, 15 streams run. --rate 48000 leaves the five block sizes at that
            // rate, and adding --block 512 leaves one stream.
            if (!options.streams || (options.onlyRate > 0.0 && rate != options.onlyRate) ||
                (options.onlyBlock > 0 && block != options.onlyBlock))
                continue;
            lrk::soak::CaseOptions caseOptions;
            caseOptions.sampleRate = rate;
            caseOptions.blockSize = block;
            caseOptions.audioSeconds = options.audioSeconds;
            // Depends only on the base seed and the stream's own settings, so a stream picked out
            // with --rate and --block gets the same seed as in a full run. Seed 1 at 48000 Hz and
            // 512 gives 7919 + 512 + 48000 = 56431; larger seeds wrap around.
            caseOptions.seed =
                options.seed * 7919u + static_cast<std::uint32_t>(block) + static_cast<std::uint32_t>(rate);
            lrk::soak::setActivity("stream at " + std::to_string(static_cast<int>(rate)) + " Hz, block " +
                                   std::to_string(block));
            std::string failure;
            const auto f = lrk::soak::runStreamCase(loader, caseOptions, failure);
            const double blockSeconds = block / rate;
            totalBlocks += f.blocks;
            worstBlock = std::max(worstBlock, f.worstBlockSeconds);
            // Time relative to the audio the block carries: 512 frames at 48 kHz last 10.67 ms, so
            // a worst block of 2.67 ms gives 0.25. Tracked apart from worstBlock, as the two
            // maxima can come from different streams.
            worstRatio = std::max(worstRatio, f.worstBlockSeconds / blockSeconds);
            // The mean and the realtime factor are guarded against division by zero, because a
            // stream whose plug-in could not be created returns zero blocks and zero time.
            std::printf("%6.0f Hz block %4d: %8llu blocks, worst %.3f ms (%.2f x block), mean %.2f us, realtime x%.2f, "
                        "non-finite after the bad block for %.3f s%s, peak %.2f, allocs %llu (first blocks %llu), "
                        "frees %llu%s%s\n",
                        rate, block, static_cast<unsigned long long>(f.blocks), f.worstBlockSeconds * 1000.0,
                        f.worstBlockSeconds / blockSeconds,
                        f.blocks != 0 ? f.processSeconds / static_cast<double>(f.blocks) * 1.0e6 : 0.0,
                        f.processSeconds > 0.0 ? static_cast<double>(f.frames) / rate / f.processSeconds : 0.0,
                        static_cast<double>(f.recoveryBlocks) * block / rate, f.neededReset ? " (host reset)" : "",
                        f.peak, static_cast<unsigned long long>(f.allocations),
                        static_cast<unsigned long long>(f.firstBlockAllocations),
                        static_cast<unsigned long long>(f.frees), failure.empty() ? "" : "  FAIL: ", failure.c_str());
            // The index starts at -1, which means no such block was seen; 0 is a real first block.
            if (f.firstNonFiniteBlock >= 0)
            {
                std::printf("    %llu of them with ordinary input; first at block %lld (%.3f s), parameters then:",
                            static_cast<unsigned long long>(f.nonFiniteBeforeBadBlock),
                            static_cast<long long>(f.firstNonFiniteBlock),
                            static_cast<double>(f.firstNonFiniteBlock) * block / rate);
                for (std::size_t j = 0; j < f.valuesAtFirstNonFinite.size(); ++j)
                    std::printf(" %zu=%.4g", j, static_cast<double>(f.valuesAtFirstNonFinite[j]));
                std::printf("\n");
            }
            // Pushes the line out now, so that it is not lost in the buffer if a later stream
            // hangs and the watchdog ends the process.
            std::fflush(stdout);
            if (!failure.empty())
                ++failures;
        }
    }
    // Measured from before the first cycle, so it covers the cycles and the streams together.
    const double totalSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "total: %d cycles, %llu stream blocks, worst block %.3f ms (%.2f x its duration), %.1f s, %d failures\n",
        options.cycles, static_cast<unsigned long long>(totalBlocks), worstBlock * 1000.0, worstRatio, totalSeconds,
        failures);
    return failures == 0 ? 0 : 1;
}
