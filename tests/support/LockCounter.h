#pragma once

#include <cstdint>

namespace lrk::test
{
// Counts the lock and wait calls made on threads that opted in: mutex, read-write and spin locks
// (pthread_mutex_lock and its try, timed and clock forms, pthread_rwlock_*lock,
// pthread_spin_lock), condition-variable waits, semaphore waits and futex waits made through
// syscall() (std::atomic::wait, our own waitable words). Futex wakes, which never block, are
// counted apart. The executable defines these functions and forwards them to the C library, so
// calls from everything linked into it, and from modules it loads when it exports them, pass here.
// Not available in sanitizer builds, whose runtimes own these functions.
struct LockCalls
{
    std::uint64_t locks = 0;
    std::uint64_t waits = 0;
    std::uint64_t wakes = 0;
};

bool lockCounterAvailable();

// Counting on the calling thread. Only calls made from code in [first, last) are counted when a
// range is given (a loaded module's image, so that a host's own locks around it are not).
void setLockCountingOnThisThread(bool on);
void setLockCountingRange(const void* first, const void* last);
LockCalls lockCallsOnThisThread();

// The address range of the loaded shared object whose file path ends with pathSuffix (false
// when none is loaded).
bool findLoadedImage(const char* pathSuffix, const void*& first, const void*& last);

class LockCountingScope
{
public:
    LockCountingScope() : start(lockCallsOnThisThread()) { setLockCountingOnThisThread(true); }
    ~LockCountingScope() { setLockCountingOnThisThread(false); }
    LockCountingScope(const LockCountingScope&) = delete;
    LockCountingScope& operator=(const LockCountingScope&) = delete;

    LockCalls counted() const
    {
        const LockCalls now = lockCallsOnThisThread();
        return {now.locks - start.locks, now.waits - start.waits, now.wakes - start.wakes};
    }

private:
    LockCalls start;
};
} // namespace lrk::test
