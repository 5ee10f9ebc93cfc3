/*
 * Supplies the numeric aliases, constants and small inline helpers shared by drawing code.
 */
#pragma once
// Basic scalar and tag types of the drawing layer.
#include <cmath>
#include <cstddef>
#include <cstdint>

using SkScalar = float;
using SkGlyphID = uint16_t;
using SkUnichar = int32_t;
using SkFourByteTag = uint32_t;
using U8CPU = unsigned;

constexpr SkScalar SK_Scalar1 = 1.0f;
constexpr SkScalar SK_ScalarHalf = 0.5f;
constexpr SkScalar SK_ScalarPI = 3.14159265358979323846f;
constexpr SkScalar SK_ScalarNearlyZero = 1.0f / (1 << 12);
constexpr SkScalar SK_ScalarRoot2Over2 = 0.707106781f;

constexpr SkFourByteTag SkSetFourByteTag(char a, char b, char c, char d)
{
    // Each character goes through uint8_t first, so a negative char cannot spread sign bits over
    // the others. The first letter lands in the top byte: 'wght' gives 0x77676874.
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}

inline bool SkScalarNearlyZero(SkScalar x, SkScalar tolerance = SK_ScalarNearlyZero)
{
    return std::fabs(x) <= tolerance;
}
inline bool SkScalarNearlyEqual(SkScalar a, SkScalar b, SkScalar tolerance = SK_ScalarNearlyZero)
{
    return std::fabs(a - b) <= tolerance;
}
inline bool SkScalarIsFinite(SkScalar x) { return std::isfinite(x); }
inline SkScalar SkDegreesToRadians(SkScalar degrees) { return degrees * (SK_ScalarPI / 180.0f); }
inline int SkScalarFloorToInt(SkScalar x) { return int(std::floor(x)); }
inline int SkScalarCeilToInt(SkScalar x) { return int(std::ceil(x)); }
// Halves round upwards, unlike std::round: 2.5 gives 3 and -2.5 gives -2.
inline int SkScalarRoundToInt(SkScalar x) { return int(std::floor(x + 0.5f)); }
