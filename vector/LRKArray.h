#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

// Aligned storage helpers used by LRKArray and LRKAudioBuffer. The alignment is the active vector
// back-end's (16, 32 or 64 bytes) and never changes after the back-end has been chosen.
namespace vLRK
{
uint32_t activeAlignmentBytes();
// Throws std::bad_alloc on failure; bytes 0 is not allowed.
void* allocateAligned(std::size_t bytes);
void freeAligned(void* p) noexcept;
void fillF32(float* p, float v, uint32_t n);
void fillF64(double* p, double v, uint32_t n);
} // namespace vLRK

// Counted block of T whose first element lies on the active back-end's alignment. Count 0 always
// means no storage. Copies are deep; moves hand the storage over. Not synchronised.
template <typename T>
class LRKArray
{
    static_assert(std::is_trivially_copyable_v<T>, "LRKArray holds plain numeric data only");

public:
    uint32_t count = 0;
    T* data = nullptr;

    LRKArray() = default;

    // n zero-filled elements (allocates).
    explicit LRKArray(uint32_t n)
    {
        if (n == 0)
            return;
        data = static_cast<T*>(vLRK::allocateAligned(std::size_t(n) * sizeof(T)));
        count = n;
        std::memset(data, 0, std::size_t(n) * sizeof(T));
    }

    LRKArray(const LRKArray& other)
    {
        if (other.count == 0)
            return;
        data = static_cast<T*>(vLRK::allocateAligned(std::size_t(other.count) * sizeof(T)));
        count = other.count;
        std::memcpy(data, other.data, std::size_t(count) * sizeof(T));
    }

    LRKArray(LRKArray&& other) noexcept : count(other.count), data(other.data)
    {
        other.count = 0;
        other.data = nullptr;
    }

    // Same count: copies into the existing storage (the data pointer stays). Other count: reallocates.
    LRKArray& operator=(const LRKArray& other)
    {
        if (this == &other)
            return *this;
        if (count != other.count)
        {
            resize(other.count);
            if (data != nullptr)
                std::memcpy(data, other.data, std::size_t(count) * sizeof(T));
        }
        else if (count != 0)
        {
            std::memcpy(data, other.data, std::size_t(count) * sizeof(T));
        }
        return *this;
    }

    LRKArray& operator=(LRKArray&& other) noexcept
    {
        if (this != &other)
        {
            release();
            count = std::exchange(other.count, 0u);
            data = std::exchange(other.data, nullptr);
        }
        return *this;
    }

    ~LRKArray() { release(); }

    // Drops the old contents and allocates n uninitialised elements. Returns 0 when storage was
    // allocated, 1 for n = 0 (the array is then empty: count 0, no storage). On std::bad_alloc the
    // array is left empty as well.
    int resize(uint32_t n)
    {
        release();
        count = 0;
        if (n == 0)
            return 1;
        data = static_cast<T*>(vLRK::allocateAligned(std::size_t(n) * sizeof(T)));
        count = n;
        return 0;
    }

    // Frees the storage; count is cleared with it so that a count never outlives its storage.
    void release() noexcept
    {
        if (data != nullptr)
            vLRK::freeAligned(data);
        data = nullptr;
        count = 0;
    }

    void fill(T value)
    {
        if constexpr (std::is_same_v<T, float>)
            vLRK::fillF32(data, value, count);
        else if constexpr (std::is_same_v<T, double>)
            vLRK::fillF64(data, value, count);
        else
            for (uint32_t i = 0; i < count; ++i)
                data[i] = value;
    }

    T& at(uint32_t index)
    {
        if (index >= count)
            throw std::out_of_range("LRKArray::at() : index is out of range");
        return data[index];
    }

    const T& at(uint32_t index) const
    {
        if (index >= count)
            throw std::out_of_range("LRKArray::at() : index is out of range");
        return data[index];
    }

    T& operator[](uint32_t index) noexcept { return data[index]; }
    const T& operator[](uint32_t index) const noexcept { return data[index]; }

    uint32_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    T* begin() noexcept { return data; }
    T* end() noexcept { return data + count; }
    const T* begin() const noexcept { return data; }
    const T* end() const noexcept { return data + count; }
};
