#pragma once
#include <cstdint>

enum class SkPathFillType
{
    kWinding,
    kEvenOdd,
    kInverseWinding,
    kInverseEvenOdd
};

enum class SkPathDirection
{
    kCW,
    kCCW
};

// Codes are those of serialised paths: 0 move, 1 line, 2 quad, 3 conic, 4 cubic, 5 close.
enum class SkPathVerb : uint8_t
{
    kMove,
    kLine,
    kQuad,
    kConic,
    kCubic,
    kClose
};

enum class SkPathFirstDirection
{
    kCW,
    kCCW,
    kUnknown
};
