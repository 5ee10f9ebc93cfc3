#pragma once

#include <cstdint>

// Counts heap calls made on threads that opted in. The soak program replaces glibc's malloc
// family with wrappers that forward to the __libc_ entry points; the loaded module's
// allocations (operator new in libstdc++ included) resolve to the executable's malloc, so
// whatever the plug-in does on the audio thread is counted. Not available in sanitizer builds,
// whose runtimes own malloc.
namespace lrk::soak
{
struct HeapCalls
{
    std::uint64_t allocations = 0;
    std::uint64_t frees = 0;
};

bool mallocCounterAvailable();

// Starts or stops counting on the calling thread.
void setCountingOnThisThread(bool on);
// The calling thread's counts since it started.
HeapCalls heapCallsOnThisThread();

// Counting on the calling thread for the scope.
class CountingScope
{
public:
    CountingScope() { setCountingOnThisThread(true); }
    ~CountingScope() { setCountingOnThisThread(false); }
    CountingScope(const CountingScope&) = delete;
    CountingScope& operator=(const CountingScope&) = delete;
};
} // namespace lrk::soak
