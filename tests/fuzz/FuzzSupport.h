#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

// What every fuzz target shares: a failed check or an escaped exception aborts, which libFuzzer
// reports as a crash and keeps the input.
namespace lrk::fuzz
{
[[noreturn]] void fail (const char* what, const char* file, int line);

// Runs body; an exception escaping it is a finding.
template <typename Body>
void runGuarded (Body&& body)
{
    try
    {
        body();
    }
    catch (const std::exception& e)
    {
        fail ((std::string ("exception escaped: ") + e.what()).c_str(), __FILE__, __LINE__);
    }
    catch (...)
    {
        fail ("unknown exception escaped", __FILE__, __LINE__);
    }
}
} // namespace lrk::fuzz

#define LRK_FUZZ_CHECK(condition) \
    do \
    { \
        if (! (condition)) \
            ::lrk::fuzz::fail (#condition, __FILE__, __LINE__); \
    } while (false)
