#pragma once
#include <limits>
#include <string>

#include "platform/skia/modules/skparagraph/DartTypes.h"
#include "platform/skia/modules/skparagraph/TextStyle.h"

namespace skia::textlayout
{
class ParagraphStyle
{
public:
    const TextStyle& getTextStyle() const { return textStyle; }
    void setTextStyle(const TextStyle& s) { textStyle = s; }
    TextAlign getTextAlign() const { return align; }
    void setTextAlign(TextAlign a) { align = a; }
    TextDirection getTextDirection() const { return direction; }
    void setTextDirection(TextDirection d) { direction = d; }
    size_t getMaxLines() const { return maxLines; }
    void setMaxLines(size_t n) { maxLines = n; }
    bool unlimited_lines() const { return maxLines == std::numeric_limits<size_t>::max(); }
    // Text that does not fit ends in this string: on the last of maxLines lines or, with no line limit,
    // on the first line that has to wrap, after which nothing more is shown.
    void setEllipsis(const SkString& e) { ellipsis = e; }
    void setEllipsis(const std::u16string& e);
    const SkString& getEllipsis() const { return ellipsis; }
    bool ellipsized() const { return !ellipsis.isEmpty(); }
    // Left, right or centre for this paragraph's left-to-right lines.
    TextAlign effective_align() const
    {
        if (align == TextAlign::kStart)
            return direction == TextDirection::kLtr ? TextAlign::kLeft : TextAlign::kRight;
        if (align == TextAlign::kEnd)
            return direction == TextDirection::kLtr ? TextAlign::kRight : TextAlign::kLeft;
        return align;
    }

private:
    TextStyle textStyle;
    TextAlign align = TextAlign::kStart;
    TextDirection direction = TextDirection::kLtr;
    size_t maxLines = std::numeric_limits<size_t>::max();
    SkString ellipsis;
};
} // namespace skia::textlayout
