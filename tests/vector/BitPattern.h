#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace lrk::test
{
// The bits of a float or double, to compare results exactly (signed zeros and NaN payloads
// included).
template <typename T>
auto bitsOf(T x)
{
    if constexpr (sizeof(T) == 4)
        return std::bit_cast<uint32_t>(x);
    else
        return std::bit_cast<uint64_t>(x);
}

template <typename T>
::testing::AssertionResult sameBits(T got, T want)
{
    if (bitsOf(got) == bitsOf(want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << " (0x" << std::hex << bitsOf(got) << "), want " << want
                                         << " (0x" << bitsOf(want) << ")";
}
} // namespace lrk::test
