#pragma once

#include "tests/support/PrivateFolders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

// A failed check is a finding.
#define LRK_FUZZ_CHECK(condition)                                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            ::lrk::fuzz::fail(#condition, __FILE__, __LINE__);                                                         \
    } while (false)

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

// A new, empty folder of this run's own, <under>/<prefix>XXXXXX, removed with what it holds at exit.
inline std::filesystem::path makeRunFolder(const std::filesystem::path& under, const std::string& prefix)
{
    std::string pattern = (under / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    static std::vector<std::filesystem::path> made;
    made.emplace_back(pattern);
    if (made.size() == 1)
        std::atexit([] {
            std::error_code ignored;
            for (const auto& folder : made)
                std::filesystem::remove_all(folder, ignored);
        });
    return pattern;
}

// Removes what a run folder holds, keeping the folder.
inline void emptyRunFolder(const std::filesystem::path& folder)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

// Points the special folders (preferences, preset files, installed files) at empty private
// folders of this run, removed at exit, so that a processor built here never reads or writes
// the real home folder. Call once, before the first processor is made.
inline void usePrivateFolders()
{
    static const std::filesystem::path root = makeRunFolder(std::filesystem::temp_directory_path(), "lrk_fuzz_");
    lrk::test::pointKnownFoldersInto(root);
}

// A parameter's normalised value lies in 0..1 and its plain value in its range, both finite; a
// parameter outside is printed before the check fails. For QRBAudioParameter.
template <typename Parameter>
void checkParameterInRange(const Parameter& parameter)
{
    const float normalised = parameter.getValue();
    const float plain = parameter.getPlainValue();
    const auto& spec = parameter.getSpec();
    const bool inRange = std::isfinite(normalised) && normalised >= 0.0f && normalised <= 1.0f &&
                         std::isfinite(plain) && plain >= std::min(spec.minValue, spec.maxValue) &&
                         plain <= std::max(spec.minValue, spec.maxValue);
    if (!inRange)
        std::fprintf(stderr, "parameter %d: normalised %.9g, plain %.9g, range %g..%g\n",
                     static_cast<int>(parameter.getIndex()), static_cast<double>(normalised),
                     static_cast<double>(plain), static_cast<double>(spec.minValue),
                     static_cast<double>(spec.maxValue));
    LRK_FUZZ_CHECK(inRange);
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
