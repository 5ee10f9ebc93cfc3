#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include <unistd.h>

// What every fuzz target shares: a failed check or an escaped exception aborts, which libFuzzer
// reports as a crash and keeps the input.
namespace lrk::fuzz
{
[[noreturn]] void fail(const char* what, const char* file, int line);

// Where a target keeps the files of its inputs: memory when the system has a memory file system,
// so that the writes' flushes to disk cost nothing.
inline std::filesystem::path scratchFolder()
{
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// Points the special folders (preferences, preset files, installed files) at empty private
// folders of this run, removed at exit, so that a processor built here never reads or writes
// the real home folder. Call once, before the first processor is made.
inline void usePrivateFolders()
{
    static const auto root = std::filesystem::temp_directory_path() / ("lrk_fuzz_" + std::to_string(::getpid()));
    for (const char* name : {"XDG_CONFIG_HOME", "LRK_DOCUMENTS_DIR", "LRK_PROGRAM_FILES_DIR", "LRK_COMMON_APPDATA_DIR"})
    {
        std::error_code ignored;
        std::filesystem::create_directories(root / name, ignored);
        ::setenv(name, (root / name).c_str(), 1);
    }
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
}

// Runs body; an exception escaping it is a finding.
template <typename Body>
void runGuarded(Body&& body)
{
    try
    {
        body();
    }
    catch (const std::exception& e)
    {
        fail((std::string("exception escaped: ") + e.what()).c_str(), __FILE__, __LINE__);
    }
    catch (...)
    {
        fail("unknown exception escaped", __FILE__, __LINE__);
    }
}
} // namespace lrk::fuzz

#define LRK_FUZZ_CHECK(condition)                                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            ::lrk::fuzz::fail(#condition, __FILE__, __LINE__);                                                         \
    } while (false)
