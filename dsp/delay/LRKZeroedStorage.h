#pragma once

#include "dsp/delay/LRKResidentBlocks.h"
#include "vector/LRKArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Move-only block of n zeroed samples for long-lived stores (rings). Blocks of mappedBytes and
// more are resident blocks (LRKResidentBlocks: mapped from the system, or cleared and kept from an
// earlier ring of the same size), with every page resident before the block is returned, so the
// audio thread never takes a page fault on a first write. Smaller blocks come from the aligned
// heap and are cleared, as are all blocks under AddressSanitizer, which checks heap blocks only.
//
// Construction allocates (throws std::bad_alloc); nothing else does.
template <typename T>
class LRKZeroedStorage
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr std::size_t mappedBytes = std::size_t(256) * 1024;

    LRKZeroedStorage() = default;

    explicit LRKZeroedStorage(uint32_t n) : count(n)
    {
        if (n == 0)
            return;
        const std::size_t bytes = std::size_t(n) * sizeof(T);
        if (bytes >= mappedBytes && !sanitized)
        {
            data = static_cast<T*>(LRKResidentBlocks::acquire(bytes));
            mapped = true;
        }
        else
        {
            data = static_cast<T*>(vLRK::allocateAligned(bytes));
            std::memset(data, 0, bytes);
        }
    }

    LRKZeroedStorage(const LRKZeroedStorage&) = delete;
    LRKZeroedStorage& operator=(const LRKZeroedStorage&) = delete;

    LRKZeroedStorage(LRKZeroedStorage&& other) noexcept
        : count(std::exchange(other.count, 0u)), data(std::exchange(other.data, nullptr)),
          mapped(std::exchange(other.mapped, false))
    {}

    LRKZeroedStorage& operator=(LRKZeroedStorage&& other) noexcept
    {
        if (this != &other)
        {
            release();
            count = std::exchange(other.count, 0u);
            data = std::exchange(other.data, nullptr);
            mapped = std::exchange(other.mapped, false);
        }
        return *this;
    }

    ~LRKZeroedStorage() { release(); }

    uint32_t count = 0;
    T* data = nullptr;

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool sanitized = true;
#else
    static constexpr bool sanitized = false;
#endif

    void release() noexcept
    {
        if (data == nullptr)
            return;
        if (mapped)
            LRKResidentBlocks::release(data, std::size_t(count) * sizeof(T));
        else
            vLRK::freeAligned(data);
        data = nullptr;
        count = 0;
        mapped = false;
    }

    bool mapped = false;
};
