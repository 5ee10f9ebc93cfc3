// What one more instance of the VST2 module costs a host at 48 kHz, measured through the module's
// entry point as a host loads it. The CPU column is the host thread's; "process_cpu_ms" counts every
// thread of the process (the shared worker's part too) per instance:
//   BM_Create              instantiate (VSTPluginMain: processor construction, the preset list)
//                          and effOpen.
//   BM_Activate            the same, then resume (rate, block size, effMainsChanged 1:
//                          prepareToPlay).
//   BM_ActivateEight       eight instances activated in a row, as a host restoring a session; the
//                          time is for all eight.
//   BM_ResidentPerInstance resident memory added per instance, for 8 instances kept open at once:
//                          after activation ("resident_MiB"), and after each has processed 9 s of
//                          noise ("resident_after_audio_MiB"), which writes every frame of the
//                          delay lines' rings (8 s and the wobble's room).
// Data folders are private (the factory set from the source tree, empty user folders), so the run
// never reads or writes the real home folder.

#include "tests/plugin/Vst2TestHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace lrk::test;

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 512;

double processCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1.0e3 + double(t.tv_nsec) * 1.0e-6;
}

// Resident set size of this process in bytes.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

AEffect* activate(const Vst2ModuleFile& module)
{
    AEffect* effect = module.instantiate();
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effect, effSetBlockSize, 0, blockSize);
    dispatch(effect, effMainsChanged, 0, 1);
    return effect;
}

void close(AEffect* effect)
{
    dispatch(effect, effMainsChanged, 0, 0);
    dispatch(effect, effClose);
}

// Noise in blocks through buffers of one block, so that the measurement holds no large
// temporaries of its own.
void processSeconds(AEffect* effect, double seconds)
{
    std::vector<float> left(blockSize), right(blockSize), outLeft(blockSize), outRight(blockSize);
    unsigned seed = 7;
    const auto total = static_cast<std::size_t>(seconds * sampleRate);
    for (std::size_t done = 0; done < total; done += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[i] = static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;
            right[i] = left[i];
        }
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        effect->processReplacing(effect, inputs, outputs, blockSize);
    }
}

const Vst2ModuleFile& module()
{
    static Vst2ModuleFile file(LRK_VST2_MODULE_PATH);
    return file;
}

AEffect* create(const Vst2ModuleFile& module)
{
    AEffect* effect = module.instantiate();
    dispatch(effect, effOpen);
    return effect;
}

// Instances made by `make` (`count` at a time), with one instance open throughout, as in a session
// that already holds the plug-in.
template <AEffect* (*make)(const Vst2ModuleFile&)>
void measureInstances(benchmark::State& state, int count)
{
    AEffect* first = activate(module());
    std::vector<AEffect*> made;
    double cpuMs = 0.0;
    for (auto _ : state)
    {
        const double start = processCpuMs();
        for (int i = 0; i < count; ++i)
            made.push_back(make(module()));
        benchmark::DoNotOptimize(made.data());
        cpuMs += processCpuMs() - start;
        state.PauseTiming();
        for (AEffect* effect : made)
            close(effect);
        made.clear();
        state.ResumeTiming();
    }
    close(first);
    state.counters["process_cpu_ms"] = cpuMs / double(state.iterations()) / count;
}

void BM_Create(benchmark::State& state) { measureInstances<create>(state, 1); }
void BM_Activate(benchmark::State& state) { measureInstances<activate>(state, 1); }
void BM_ActivateEight(benchmark::State& state) { measureInstances<activate>(state, 8); }
BENCHMARK(BM_Create)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Activate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ActivateEight)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_ResidentPerInstance(benchmark::State& state)
{
    constexpr int instances = 8;
    for (auto _ : state)
    {
        close(activate(module()));
        // Work threads of closed instances finish and hand their memory back first.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double before = residentBytes();
        std::vector<AEffect*> open;
        for (int i = 0; i < instances; ++i)
            open.push_back(activate(module()));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double activated = residentBytes();
        for (AEffect* effect : open)
            processSeconds(effect, 9.0);
        // An engine the first blocks found unneeded is released on the DSP host's work thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double processed = residentBytes();
        for (AEffect* effect : open)
            close(effect);
        state.counters["resident_MiB"] = (activated - before) / instances / (1024.0 * 1024.0);
        state.counters["resident_after_audio_MiB"] = (processed - before) / instances / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_ResidentPerInstance)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Private data folders in a new folder of this run, with the factory set where an installed module
// finds it; nothing when the folder cannot be made.
std::optional<std::filesystem::path> usePrivateFolders()
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "lrk_instance_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::nullopt;
    const fs::path root(pattern);
    const fs::path factory = root / "data" / "Larkspire" / "RV3X";
    fs::create_directories(factory);
    fs::copy_file(fs::path(LRK_SOURCE_DIR) / "resources" / "presets" / "QRPresets.json", factory / "QRPresets.json",
                  fs::copy_options::overwrite_existing);
    for (const char* name : {"XDG_CONFIG_HOME", "LRK_DOCUMENTS_DIR"})
    {
        fs::create_directories(root / name);
        ::setenv(name, (root / name).c_str(), 1);
    }
    ::setenv("LRK_PROGRAM_FILES_DIR", (root / "data").c_str(), 1);
    ::setenv("LRK_COMMON_APPDATA_DIR", (root / "data").c_str(), 1);
    return root;
}
} // namespace

int main(int argc, char** argv)
{
    const auto root = usePrivateFolders();
    if (!root || !module().isOpen())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(*root, ignored);
    return 0;
}
