#pragma once

#include <stdexcept>
#include <utility>

// Optional value whose reading fails loudly when it was never set. Test isValid() first where
// absence is normal.
template <typename T>
class LRKChecked
{
public:
    LRKChecked() = default;
    LRKChecked(T v) : value(std::move(v)), valid(1) {}

    LRKChecked& operator=(T v)
    {
        value = std::move(v);
        valid = 1;
        return *this;
    }

    bool isValid() const noexcept { return valid != 0; }
    explicit operator bool() const noexcept { return isValid(); }

    // Throws std::runtime_error "LRKChecked: value not valid" when empty.
    const T& get() const
    {
        if (valid == 0)
            throw std::runtime_error("LRKChecked: value not valid");
        return value;
    }

    T& get()
    {
        if (valid == 0)
            throw std::runtime_error("LRKChecked: value not valid");
        return value;
    }

    const T& operator*() const { return get(); }
    T& operator*() { return get(); }
    const T* operator->() const { return &get(); }
    T* operator->() { return &get(); }

    void reset() noexcept
    {
        value = T{};
        valid = 0;
    }

private:
    T value{};
    unsigned char valid = 0;
};
