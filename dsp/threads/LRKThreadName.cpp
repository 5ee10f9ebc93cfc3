/*
 * Cuts a thread name to fit and sets it with pthread_setname_np.
 */
#include "dsp/threads/LRKThreadName.h"

#include <pthread.h>

#include <cstring>

namespace
{
void nameThread(pthread_t thread, const char* name) noexcept
{
    constexpr std::size_t kept = 15;
    // Zero-filled with one spare byte, because strncpy leaves a cut name unterminated.
    char cut[kept + 1] = {};
    std::strncpy(cut, name, kept);
    pthread_setname_np(thread, cut);
}
} // namespace

void lrkNameThread(std::thread& thread, const char* name) noexcept { nameThread(thread.native_handle(), name); }

void lrkNameCurrentThread(const char* name) noexcept { nameThread(pthread_self(), name); }
