/*
 * Formats a delay time as short display text, independent of the global locale.
 */
#include "ui/render/sketch/LRK0047ReadoutText.h"

#include <charconv>
#include <cmath>

std::string delayTimeReadoutText(float milliseconds)
{
    // Rounding NaN or infinity to an integer has no defined result, so both are replaced first.
    const float ms = std::isfinite(milliseconds) ? milliseconds : 0.0f;
    char digits[48];
    std::to_chars_result written;
    const char* unit;
    if (ms < 1000.0f)
    {
        written = std::to_chars(digits, digits + sizeof(digits), std::lround(ms));
        unit = "ms";
    }
    else
    {
        written = std::to_chars(digits, digits + sizeof(digits), ms * 0.001f, std::chars_format::fixed, 2);
        unit = "s";
    }
    // to_chars writes no terminating zero; written.ptr marks the end of the digits.
    return std::string(digits, written.ptr) + unit;
}
