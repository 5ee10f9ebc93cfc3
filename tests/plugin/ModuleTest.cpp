/*
 * Loads the built module into the test process as a host would and checks its exported symbols,
 * its loading and unloading, the memory and threads it uses and the libraries it links. Instances
 * go through resumedInstance and closeInstance, which send the opening and closing calls in the
 * order a host uses. Facts about the process come from /proc and mallinfo2, and those about the
 * file from command-line tools. Several tests compare the process before and after an action, so
 * the baseline must be taken at the right moment.
 */
#include "tests/plugin/Vst2TestHost.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace lrk::test;

namespace
{
// Collects what the command writes to standard output. The exit status is dropped, so a command
// that fails and one that prints nothing both give an empty string.
std::string runCommand(const std::string& command)
{
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (pipe == nullptr)
        return output;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr)
        output += buffer.data();
    return output;
}

// A closing line break adds no empty entry: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The kernel lists one entry per thread here, named by its id; "." and ".." are skipped. The
// result is 0 if the folder cannot be opened.
std::size_t threadCount()
{
    std::size_t count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task"))
    {
        while (const dirent* entry = ::readdir(tasks))
            count += entry->d_name[0] == '.' ? 0 : 1;
        ::closedir(tasks);
    }
    return count;
}

// Each thread's name as top -H shows it, by its id.
std::map<std::string, std::string> threadNames()
{
    std::map<std::string, std::string> names;
    if (DIR* tasks = ::opendir("/proc/self/task"))
    {
        while (const dirent* entry = ::readdir(tasks))
        {
            if (entry->d_name[0] == '.')
                continue;
            // A thread may end between the listing and this read; its name is then empty.
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            names[entry->d_name] = name;
        }
        ::closedir(tasks);
    }
    return names;
}

// Rate and block size are set while the effect is still suspended, and effMainsChanged with 1
// comes last to start processing. Gives nullptr if there is no instance; otherwise the caller must
// pass the effect to closeInstance before the module is unloaded.
AEffect* resumedInstance(const Vst2ModuleFile& module)
{
    AEffect* effect = module.instantiate();
    if (effect == nullptr)
        return nullptr;
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effect, effSetBlockSize, 0, 512);
    dispatch(effect, effMainsChanged, 0, 1);
    return effect;
}

// Suspends before closing. The effect must not be used after effClose.
void closeInstance(AEffect* effect)
{
    dispatch(effect, effMainsChanged, 0, 0);
    dispatch(effect, effClose);
}

// Instantiates, resumes, runs a second of noise and closes one instance; true when it produced
// finite output that is not silent.
bool runOneInstance(const Vst2ModuleFile& module)
{
    AEffect* effect = resumedInstance(module);
    if (effect == nullptr)
        return false;
    std::vector<float> input(48000);
    // A pulse of 0.5 at every 97th sample, 495 in the second: a fixed signal that gives the same
    // input on every run.
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = (i % 97 == 0) ? 0.5f : 0.0f;
    const auto out = processStereo(effect, input, 512);
    closeInstance(effect);
    double energy = 0.0;
    for (const auto& channel : out)
        for (float sample : channel)
            energy += static_cast<double>(sample) * sample;
    // Squares cannot cancel out, so one infinite or NaN sample makes the sum not finite, and a sum
    // of zero means silence.
    return std::isfinite(energy) && energy > 0.0;
}
} // namespace

TEST(Vst2Module, ExportsOnlyTheVstEntryPoint)
{
    const auto defined = lines(runCommand(std::string("nm -D --defined-only '") + LRK_VST2_MODULE_PATH + "'"));
    ASSERT_EQ(defined.size(), 1u) << runCommand(std::string("nm -D --defined-only '") + LRK_VST2_MODULE_PATH +
                                                "' | head -n 20");
    // In the output of nm, T marks a global symbol in the code section.
    EXPECT_NE(defined[0].find(" T VSTPluginMain"), std::string::npos) << defined[0];

    // No GNU-unique binding anywhere in the dynamic symbol table: it would make the module
    // impossible to unload.
    const auto all = runCommand(std::string("nm -D '") + LRK_VST2_MODULE_PATH + "'");
    EXPECT_EQ(all.find(" u "), std::string::npos);
}

TEST(Vst2Module, LoadsUnloadsAndLoadsAgainInOneProcess)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("load " + std::to_string(round + 1));
        // If the module were still mapped, loading it would only hand back the old copy and the
        // round would test nothing new.
        ASSERT_FALSE(Vst2ModuleFile::isResident(LRK_VST2_MODULE_PATH));
        {
            Vst2ModuleFile module(LRK_VST2_MODULE_PATH);
            ASSERT_TRUE(module.isOpen()) << module.loadError();
            EXPECT_TRUE(runOneInstance(module));
            EXPECT_TRUE(runOneInstance(module));
        }
        EXPECT_FALSE(Vst2ModuleFile::isResident(LRK_VST2_MODULE_PATH)) << "dlclose left the module mapped";
    }
}

// A host that rescans or reloads plug-ins loads and unloads the module many times: what it
// allocates while loaded (FFT plans, tables of the libraries it brings in) must go with it.
TEST(Vst2Module, UnloadingGivesBackWhatTheModuleAllocated)
{
#if defined(LRK_SANITIZED_BUILD)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own books";
#else
    // ASSERT_TRUE leaves only this lambda, so a failed cycle is recorded and the test goes on to
    // the next one.
    const auto cycle = [] {
        Vst2ModuleFile module(LRK_VST2_MODULE_PATH);
        ASSERT_TRUE(module.isOpen()) << module.loadError();
        ASSERT_TRUE(runOneInstance(module));
    };
    // The first loads make what the process keeps once (the libraries' own start-up state).
    for (int round = 0; round < 2; ++round)
        cycle();
    const std::size_t before = mallinfo2().uordblks;
    constexpr int cycles = 10;
    for (int round = 0; round < cycles; ++round)
        cycle();
    const std::size_t after = mallinfo2().uordblks;
    // Both values become double before the subtraction, because an unsigned difference would wrap
    // to a huge number when less is in use afterwards. Growth of 20,000 bytes over the ten cycles
    // is 2,000 each and passes; 50,000 is 5,000 each and fails.
    const double perCycle = (double(after) - double(before)) / cycles;
    EXPECT_LT(perCycle, 4096.0) << "bytes kept per load and unload";
#endif
}

// The background work of every instance (update triggers, engine switches) is done by the
// module's one worker thread: more instances add no threads.
TEST(Vst2Module, InstancesShareTheModulesThreads)
{
    Vst2ModuleFile module(LRK_VST2_MODULE_PATH);
    ASSERT_TRUE(module.isOpen()) << module.loadError();
    std::vector<AEffect*> open{resumedInstance(module)};
    ASSERT_NE(open.front(), nullptr);
    // Counted with one instance running, so that the threads the module starts for its first
    // instance are part of the baseline.
    const std::size_t withOne = threadCount();
    for (int i = 0; i < 7; ++i)
        open.push_back(resumedInstance(module));
    EXPECT_EQ(threadCount(), withOne) << "threads with eight instances";
    for (AEffect* effect : open)
        if (effect != nullptr)
            closeInstance(effect);
}

// A thread that is not named keeps its creator's name: here the test program's.
TEST(Vst2Module, EveryThreadTheModuleStartsHasANameOfItsOwn)
{
    // Taken before the module is loaded: ids missing from this map belong to threads started
    // later. The calling thread is always listed, which is why the map has a first entry to take
    // the program's name from.
    const auto before = threadNames();
    const std::string programName = before.begin()->second;
    Vst2ModuleFile module(LRK_VST2_MODULE_PATH);
    ASSERT_TRUE(module.isOpen()) << module.loadError();
    AEffect* effect = resumedInstance(module);
    ASSERT_NE(effect, nullptr);
    std::vector<std::string> unnamed;
    // A new thread carries its creator's name until its own is set, so the look is repeated up to
    // 200 times, 10 ms apart: about two seconds before it counts as a failure.
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        // Only the latest look counts; names seen in an earlier attempt must not linger.
        unnamed.clear();
        for (const auto& [id, name] : threadNames())
            if (before.count(id) == 0 && name == programName)
                unnamed.push_back(id);
        if (unnamed.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " threads named " << programName;
    closeInstance(effect);
}

TEST(Vst2Module, TheReadmeNamesThePackageOfEveryLibraryItLinks)
{
#ifdef LRK_SANITIZED_BUILD
    GTEST_SKIP() << "a sanitizer build links its run-time libraries and keeps libraries a release drops";
#endif
    if (runCommand("command -v dpkg").empty())
        GTEST_SKIP() << "no dpkg: not a Debian system";
    std::ifstream in(std::filesystem::path(LRK_SOURCE_DIR) / "README.md");
    const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto needed =
        lines(runCommand(std::string("objdump -p '") + LRK_VST2_MODULE_PATH + "' | awk '/NEEDED/ {print $2}'"));
    ASSERT_FALSE(needed.empty());
    for (const std::string& library : needed)
    {
        // dpkg answers with a line such as "libc6:amd64: /usr/lib/...", and cutting at the first
        // colon leaves libc6. If no package owns the library the text is empty, and the assertion
        // below stops the test.
        const auto owner = runCommand("dpkg -S '*-linux-gnu/" + library + "' 2>/dev/null | head -n 1");
        const std::string package = owner.substr(0, owner.find_first_of(":"));
        ASSERT_FALSE(package.empty()) << library;
        // The backquotes are part of the search, so a longer name such as libc6-dev does not count
        // as naming libc6.
        EXPECT_NE(readme.find("`" + package + "`"), std::string::npos) << library << " comes from " << package;
    }
}
