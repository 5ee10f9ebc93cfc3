/*
 * Formats doubles through std::to_chars, which ignores every locale, into a stack buffer that a
 * shared helper copies into a juce::String. A failed conversion gives an empty string.
 */
#include "core/settingsurl/QRBNumberText.h"

#include <algorithm>
#include <charconv>

namespace
{
juce::String toString(const char* first, const char* last)
{
    // The length is passed because to_chars writes no terminating zero.
    return juce::String(first, static_cast<size_t>(last - first));
}
} // namespace

namespace QRBNumberText
{
juce::String general(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    return result.ec == std::errc() ? toString(buffer, result.ptr) : juce::String();
}

juce::String fixed(double value, int decimals)
{
    // 309 integer digits at most, a sign, the point and 60 decimals.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, std::clamp(decimals, 0, 60));
    return result.ec == std::errc() ? toString(buffer, result.ptr) : juce::String();
}
} // namespace QRBNumberText
