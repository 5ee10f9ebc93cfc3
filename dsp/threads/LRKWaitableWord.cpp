#include "dsp/threads/LRKWaitableWord.h"

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
uint32_t* address(const std::atomic<uint32_t>& word)
{
    return reinterpret_cast<uint32_t*>(const_cast<std::atomic<uint32_t>*>(&word));
}
} // namespace

void LRKWaitableWord::waitWhileEqual(uint32_t value) const noexcept
{
    if (word.load(std::memory_order_acquire) != value)
        return;
    waiters.fetch_add(1, std::memory_order_seq_cst);
    // The kernel compares the word with value before sleeping, so a change between the test and
    // the call is never missed; spurious wake-ups loop.
    while (word.load(std::memory_order_seq_cst) == value)
        syscall(SYS_futex, address(word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
    waiters.fetch_sub(1, std::memory_order_release);
}

void LRKWaitableWord::wakeAll() noexcept
{
    syscall(SYS_futex, address(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}
