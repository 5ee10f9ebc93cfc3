/*
 * Plain enums and small structs that carry options into a paragraph and query results out of it.
 */
#pragma once
// Value types of the paragraph interface.
#include <cstddef>
#include <limits>

#include "platform/skia/core/SkRect.h"

namespace skia::textlayout
{
enum class TextAlign
{
    kLeft,
    kRight,
    kCenter,
    kJustify,
    kStart,
    kEnd
};
enum class TextDirection
{
    kRtl,
    kLtr
};
enum class Affinity
{
    kUpstream,
    kDownstream
};
// ParagraphImpl gives kTight the height of the fonts in the range and the other values the full
// line height.
enum class RectHeightStyle
{
    kTight,
    kMax,
    kIncludeLineSpacingMiddle,
    kIncludeLineSpacingTop,
    kIncludeLineSpacingBottom,
    kStrut
};
enum class RectWidthStyle
{
    kTight,
    kMax
};
enum class TextBaseline
{
    kAlphabetic,
    kIdeographic
};

// ParagraphImpl reports kUpstream for a point past a line's last character, which ties the
// position to that line's end.
struct PositionWithAffinity
{
    int32_t position = 0;
    Affinity affinity = Affinity::kDownstream;
    PositionWithAffinity() = default;
    PositionWithAffinity(int32_t p, Affinity a) : position(p), affinity(a) {}
};

struct TextBox
{
    SkRect rect;
    TextDirection direction;
    TextBox(SkRect r, TextDirection d) : rect(r), direction(d) {}
};

// Half-open; width() needs start <= end, or an unsigned T wraps.
template <typename T>
struct SkRange
{
    SkRange() : start(), end() {}
    SkRange(T s, T e) : start(s), end(e) {}
    T start, end;
    T width() const { return end - start; }
    bool empty() const { return start == end; }
    bool operator==(const SkRange<T>& other) const { return start == other.start && end == other.end; }
};

// The largest size_t, so it can't collide with a real text index.
constexpr size_t EMPTY_INDEX = std::numeric_limits<size_t>::max();
} // namespace skia::textlayout
