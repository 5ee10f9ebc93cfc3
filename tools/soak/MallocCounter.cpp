/*
 * Counts the heap calls a thread makes while counting is switched on for it. With
 * LRK_SOAK_MALLOC_HOOK set, the allocation functions defined here take the place of the C
 * library's, note the call and pass it on to glibc's own entry points. The switch and totals are
 * thread-local, so no locking is needed and other threads do not disturb them. Nothing here resets
 * the totals, so a caller compares readings taken before and after.
 */
#include "tools/soak/MallocCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

namespace
{
// Plain thread-locals of the executable: initial-exec TLS, reading them allocates nothing.
thread_local bool counting = false;
thread_local std::uint64_t allocationCount = 0;
thread_local std::uint64_t freeCount = 0;

// Stops recursion: backtrace may allocate, which would come back through malloc into traceCall.
// Only the nested printing is suppressed, not the counting.
thread_local bool tracing = false;

// LRK_SOAK_TRACE_ALLOCATIONS=1 prints the call stack of every counted allocation and free to
// stderr.
bool traceWanted()
{
    // The environment is read once, on first use. Any value turns tracing on, even an empty one.
    static const bool wanted = std::getenv("LRK_SOAK_TRACE_ALLOCATIONS") != nullptr;
    return wanted;
}

void traceCall(const char* what, std::size_t length) noexcept
{
    if (tracing || !traceWanted())
        return;
    tracing = true;
    void* frames[32];
    const int depth = backtrace(frames, 32);
    (void)!write(2, what, length);
    // Writes straight to the descriptor, whereas backtrace_symbols would allocate its result.
    backtrace_symbols_fd(frames, depth, 2);
    tracing = false;
}

inline void noteAllocation() noexcept
{
    if (!counting)
        return;
    ++allocationCount;
    traceCall("audio-thread allocation:\n", 26);
}
} // namespace

namespace lrk::soak
{
void setCountingOnThisThread(bool on) { counting = on; }
HeapCalls heapCallsOnThisThread() { return {allocationCount, freeCount}; }
} // namespace lrk::soak

#if LRK_SOAK_MALLOC_HOOK
extern "C"
{
    // The wrappers must forward to these names, since calling malloc from inside malloc would
    // recurse without end.
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void* __libc_valloc(std::size_t);
    void* __libc_pvalloc(std::size_t);
    void __libc_free(void*);

    __attribute__((visibility("default"))) void* malloc(std::size_t size)
    {
        noteAllocation();
        return __libc_malloc(size);
    }

    __attribute__((visibility("default"))) void* calloc(std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc(count, size);
    }

    __attribute__((visibility("default"))) void* realloc(void* pointer, std::size_t size)
    {
        // Counts as one allocation and no free, even if the block moves.
        noteAllocation();
        return __libc_realloc(pointer, size);
    }

    __attribute__((visibility("default"))) void* memalign(std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    __attribute__((visibility("default"))) void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    __attribute__((visibility("default"))) int posix_memalign(void** result, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        // The second test accepts powers of two only: for 24, 24 & 23 is 16, so it is refused.
        // Errors are returned as the result, as POSIX specifies.
        if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        void* p = __libc_memalign(alignment, size);
        if (p == nullptr && size != 0)
            return ENOMEM;
        *result = p;
        return 0;
    }

    __attribute__((visibility("default"))) void* valloc(std::size_t size)
    {
        noteAllocation();
        return __libc_valloc(size);
    }

    __attribute__((visibility("default"))) void* pvalloc(std::size_t size)
    {
        noteAllocation();
        return __libc_pvalloc(size);
    }

    __attribute__((visibility("default"))) void free(void* pointer)
    {
        // Freeing null does nothing, so it is not counted.
        if (counting && pointer != nullptr)
        {
            ++freeCount;
            traceCall("audio-thread free:\n", 19);
        }
        __libc_free(pointer);
    }
}

namespace lrk::soak
{
bool mallocCounterAvailable() { return true; }
} // namespace lrk::soak
#else
namespace lrk::soak
{
// Without the hook the totals stay at zero, and this lets callers tell that apart from a real
// count of none.
bool mallocCounterAvailable() { return false; }
} // namespace lrk::soak
#endif
