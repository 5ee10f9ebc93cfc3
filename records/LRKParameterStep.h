#pragma once

#include <cstdint>

// A value step of numerator / denominator plain units (0.1 ms is {1, 10}).
struct LRKParameterStep
{
    int32_t numerator = 1;
    int32_t denominator = 1;

    constexpr float value() const { return static_cast<float>(numerator) / static_cast<float>(denominator); }

    friend constexpr bool operator==(const LRKParameterStep&, const LRKParameterStep&) = default;
};
