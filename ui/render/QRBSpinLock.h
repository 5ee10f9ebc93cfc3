#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// The spin lock of widget and painter code: a 32-bit word taken by exchange. While it is held the
// taker waits with pause instructions, their count doubling from 1 up to 64 and staying there. For
// a few word-sized copies between the message and the render thread, never for anything that can
// block.
class QRBSpinLock
{
public:
    void lock() noexcept
    {
        int32_t pauses = 1;
        while (word.exchange(1, std::memory_order_acquire) != 0)
        {
            for (int32_t i = 0; i < pauses; ++i)
                pause();
            pauses = std::min<int32_t>(pauses * 2, 64);
        }
    }

    void unlock() noexcept { word.exchange(0, std::memory_order_release); }

private:
    static void pause() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
    }

    std::atomic<int32_t> word{0};
};
