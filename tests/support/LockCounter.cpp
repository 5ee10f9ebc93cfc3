/*
 * Counts the lock, wait and wake calls of a thread while counting is switched on for it, and if a
 * range is set, only calls from code inside that range. With LRK_LOCK_COUNTER on, the functions
 * defined here take the place of the C library's: each notes the call, then forwards it to the
 * real function and returns its result. With it off, the switches and the image search remain but
 * the counts never move. The switch and the totals belong to each thread, while the range is
 * shared by all.
 */
#include "tests/support/LockCounter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <link.h>

namespace
{
// Plain thread-locals of the executable: initial-exec TLS, reading them calls nothing.
thread_local bool counting = false;
// Nothing here sets the totals back, so a caller takes them before and after the code under test
// and compares.
thread_local lrk::test::LockCalls calls;

// A null first address means no range, so every caller counts. These are plain variables shared by
// all threads: set them while no other thread is counting.
const void* rangeFirst = nullptr;
const void* rangeLast = nullptr;

// The range is half open: an address equal to the last one is outside. The thread's switch is
// tested first, so threads that do not count skip the range.
inline bool counts(const void* caller) noexcept
{
    if (!counting)
        return false;
    return rangeFirst == nullptr || (caller >= rangeFirst && caller < rangeLast);
}

inline void noteLock(const void* caller) noexcept
{
    if (counts(caller))
        ++calls.locks;
}

inline void noteWait(const void* caller) noexcept
{
    if (counts(caller))
        ++calls.waits;
}

// Carries the suffix into the callback and the found bounds back out; both stay null when nothing
// matches.
struct ImageSearch
{
    const char* suffix;
    const void* first = nullptr;
    const void* last = nullptr;
};

// Called once per loaded image. Returning 0 moves on to the next and 1 ends the walk, so the first
// matching image wins.
int visitImage(dl_phdr_info* info, size_t, void* data)
{
    auto& search = *static_cast<ImageSearch*>(data);
    const size_t length = info->dlpi_name != nullptr ? std::strlen(info->dlpi_name) : 0;
    const size_t suffixLength = std::strlen(search.suffix);
    // The length test comes first, because otherwise the comparison could start before the
    // beginning of the name.
    if (length < suffixLength || std::strcmp(info->dlpi_name + length - suffixLength, search.suffix) != 0)
        return 0;
    // Spans all loadable segments. With the image at 0x1000 and segments at 0 (size 0x500) and
    // 0x2000 (size 0x300), low becomes 0x1000 and high 0x3300. The starting values are reversed so
    // that the first segment sets both.
    uintptr_t low = UINTPTR_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
        {
            const uintptr_t start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
            low = std::min(low, start);
            // The size in memory is used, not the size in the file, so zero-filled data belongs to
            // the span too.
            high = std::max(high, uintptr_t(start + info->dlpi_phdr[i].p_memsz));
        }
    search.first = reinterpret_cast<const void*>(low);
    search.last = reinterpret_cast<const void*>(high);
    return 1;
}
} // namespace

namespace lrk::test
{
void setLockCountingOnThisThread(bool on) { counting = on; }
void setLockCountingRange(const void* first, const void* last)
{
    rangeFirst = first;
    rangeLast = last;
}
LockCalls lockCallsOnThisThread() { return calls; }

// Check the result before passing the bounds to setLockCountingRange: two null pointers there
// would count every caller instead of none.
bool findLoadedImage(const char* pathSuffix, const void*& first, const void*& last)
{
    ImageSearch search{pathSuffix};
    dl_iterate_phdr(visitImage, &search);
    first = search.first;
    last = search.last;
    return first != nullptr;
}
} // namespace lrk::test

#if LRK_LOCK_COUNTER
#include <linux/futex.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>

#include <atomic>
#include <dlfcn.h>

namespace
{
// The C library's own entry points, looked up on first use (the lookup takes no lock that passes
// through here). Constant-initialised, so they work before static constructors run.
template <typename Function>
Function real(std::atomic<void*>& slot, const char* name, const char* version)
{
    void* p = slot.load(std::memory_order_acquire);
    // Two threads may both find the slot empty; each then looks up and stores the same address, so
    // no lock is needed.
    if (p == nullptr)
    {
        // RTLD_NEXT finds the definition after this one, so the call does not come back here. The
        // C library has to export the name under exactly the version given.
        p = dlvsym(RTLD_NEXT, name, version);
        slot.store(p, std::memory_order_release);
    }
    return reinterpret_cast<Function>(p);
}

// Every lambda expression has its own type and thus its own static slot, so each function below
// caches its own pointer. constinit rules out run-time initialisation, and with it a guard that
// might take a lock.
#define LRK_REAL(type, name, version)                                                                                  \
    []() {                                                                                                             \
        static constinit std::atomic<void*> slot{nullptr};                                                             \
        return real<type>(slot, name, version);                                                                        \
    }()

using MutexLock = int (*)(pthread_mutex_t*);
using MutexTimedLock = int (*)(pthread_mutex_t*, const timespec*);
using MutexClockLock = int (*)(pthread_mutex_t*, clockid_t, const timespec*);
using RwLock = int (*)(pthread_rwlock_t*);
using SpinLock = int (*)(pthread_spinlock_t*);
using CondWait = int (*)(pthread_cond_t*, pthread_mutex_t*);
using CondTimedWait = int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*);
using CondClockWait = int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*);
using SemWait = int (*)(sem_t*);
using SemTimedWait = int (*)(sem_t*, const timespec*);
using SemClockWait = int (*)(sem_t*, clockid_t, const timespec*);
using Syscall = long (*)(long, ...);
} // namespace

// Has to be expanded directly in the exported function: there it gives the address in the calling
// code, while in a helper it could give one in this file.
#define LRK_CALLER __builtin_return_address(0)

// The C names and default visibility let calls from other loaded images bind to these definitions,
// even when the rest is built with hidden symbols.
extern "C"
{
    __attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* m)
    {
        noteLock(LRK_CALLER);
        return LRK_REAL(MutexLock, "pthread_mutex_lock", "GLIBC_2.2.5")(m);
    }
    __attribute__((visibility("default"))) int pthread_mutex_trylock(pthread_mutex_t* m)
    {
        // Noted before the attempt, so a trylock that fails counts as well.
        noteLock(LRK_CALLER);
        return LRK_REAL(MutexLock, "pthread_mutex_trylock", "GLIBC_2.34")(m);
    }
    __attribute__((visibility("default"))) int pthread_mutex_timedlock(pthread_mutex_t* m, const timespec* t)
    {
        noteLock(LRK_CALLER);
        return LRK_REAL(MutexTimedLock, "pthread_mutex_timedlock", "GLIBC_2.34")(m, t);
    }
    __attribute__((visibility("default"))) int pthread_mutex_clocklock(pthread_mutex_t* m, clockid_t c,
                                                                       const timespec* t)
    {
        noteLock(LRK_CALLER);
        return LRK_REAL(MutexClockLock, "pthread_mutex_clocklock", "GLIBC_2.34")(m, c, t);
    }
    __attribute__((visibility("default"))) int pthread_rwlock_rdlock(pthread_rwlock_t* l)
    {
        noteLock(LRK_CALLER);
        return LRK_REAL(RwLock, "pthread_rwlock_rdlock", "GLIBC_2.34")(l);
    }
    __attribute__((visibility("default"))) int pthread_rwlock_wrlock(pthread_rwlock_t* l)
    {
        noteLock(LRK_CALLER);
        return LRK_REAL(RwLock, "pthread_rwlock_wrlock", "GLIBC_2.34")(l);
    }
    __attribute__((visibility("default"))) int pthread_spin_lock(pthread_spinlock_t* l)
    {
        noteLock(LRK_CALLER);
        return LRK_REAL(SpinLock, "pthread_spin_lock", "GLIBC_2.34")(l);
    }
    __attribute__((visibility("default"))) int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m)
    {
        // Waits on conditions and semaphores have their own total, and count whether or not the
        // thread really sleeps.
        noteWait(LRK_CALLER);
        return LRK_REAL(CondWait, "pthread_cond_wait", "GLIBC_2.3.2")(c, m);
    }
    __attribute__((visibility("default"))) int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m,
                                                                      const timespec* t)
    {
        noteWait(LRK_CALLER);
        return LRK_REAL(CondTimedWait, "pthread_cond_timedwait", "GLIBC_2.3.2")(c, m, t);
    }
    __attribute__((visibility("default"))) int pthread_cond_clockwait(pthread_cond_t* c, pthread_mutex_t* m,
                                                                      clockid_t k, const timespec* t)
    {
        noteWait(LRK_CALLER);
        return LRK_REAL(CondClockWait, "pthread_cond_clockwait", "GLIBC_2.34")(c, m, k, t);
    }
    __attribute__((visibility("default"))) int sem_wait(sem_t* s)
    {
        noteWait(LRK_CALLER);
        return LRK_REAL(SemWait, "sem_wait", "GLIBC_2.34")(s);
    }
    __attribute__((visibility("default"))) int sem_timedwait(sem_t* s, const timespec* t)
    {
        noteWait(LRK_CALLER);
        return LRK_REAL(SemTimedWait, "sem_timedwait", "GLIBC_2.34")(s, t);
    }
    __attribute__((visibility("default"))) int sem_clockwait(sem_t* s, clockid_t c, const timespec* t)
    {
        noteWait(LRK_CALLER);
        return LRK_REAL(SemClockWait, "sem_clockwait", "GLIBC_2.34")(s, c, t);
    }

    __attribute__((visibility("default"))) long syscall(long number, ...)
    {
        va_list list;
        va_start(list, number);
        // How many arguments were passed is unknown here. Linux system calls take at most six, so
        // six are read and forwarded, and the kernel ignores those the call does not use.
        long a[6];
        for (long& x : a)
            x = va_arg(list, long);
        va_end(list);
        if (number == SYS_futex && counts(LRK_CALLER))
        {
            // The second futex argument holds the operation plus flag bits. The mask removes the
            // flags, so a private wait, 128, becomes 0, which is FUTEX_WAIT.
            switch (int(a[1]) & FUTEX_CMD_MASK)
            {
                case FUTEX_WAIT:
                case FUTEX_WAIT_BITSET:
                case FUTEX_LOCK_PI:
                case FUTEX_LOCK_PI2:
                case FUTEX_TRYLOCK_PI:
                case FUTEX_WAIT_REQUEUE_PI: ++calls.waits; break;
                // Everything not listed above counts as a wake, including requeue and unlock
                // operations.
                default: ++calls.wakes; break;
            }
        }
        return LRK_REAL(Syscall, "syscall", "GLIBC_2.2.5")(number, a[0], a[1], a[2], a[3], a[4], a[5]);
    }
}

namespace lrk::test
{
// Lets a test tell a real zero from a build in which nothing is intercepted.
bool lockCounterAvailable() { return true; }
} // namespace lrk::test
#else
namespace lrk::test
{
bool lockCounterAvailable() { return false; }
} // namespace lrk::test
#endif
