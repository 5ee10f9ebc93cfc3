#pragma once

#include <cstdint>
#include <stdexcept>

// A parameter index that may be absent. Reading an absent one is a caller error and throws
// with the same text as the DSP library's checked values.
class QRBCheckedIndex
{
public:
    constexpr QRBCheckedIndex() = default;
    constexpr explicit QRBCheckedIndex(int32_t index) : value_(index), valid_(true) {}

    constexpr bool isValid() const { return valid_; }

    int32_t get() const
    {
        if (!valid_)
            throw std::runtime_error("LRKChecked: value not valid");
        return value_;
    }

    friend constexpr bool operator==(const QRBCheckedIndex&, const QRBCheckedIndex&) = default;

private:
    int32_t value_ = 0;
    bool valid_ = false;
};
