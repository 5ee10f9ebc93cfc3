#pragma once
// A laid-out block of styled text: lines broken by ICU at the layout width, painted on a canvas.
// Text positions in the queries are UTF-16 indices, as in the text the builder was given.
#include <memory>
#include <vector>

#include "platform/skia/modules/skparagraph/DartTypes.h"
#include "platform/skia/modules/skparagraph/FontCollection.h"
#include "platform/skia/modules/skparagraph/ParagraphStyle.h"

class SkCanvas;

namespace skia::textlayout
{
struct LineMetrics
{
    size_t fStartIndex = 0, fEndIndex = 0, fEndExcludingWhitespaces = 0, fEndIncludingNewline = 0;
    bool fHardBreak = false;
    double fAscent = 0, fDescent = 0, fUnscaledAscent = 0, fHeight = 0, fWidth = 0, fLeft = 0, fBaseline = 0;
    size_t fLineNumber = 0;
};

class Paragraph
{
public:
    virtual ~Paragraph() = default;

    SkScalar getMaxWidth() const { return maxWidth; }
    SkScalar getHeight() const { return height; }
    SkScalar getMinIntrinsicWidth() const { return minIntrinsicWidth; }
    SkScalar getMaxIntrinsicWidth() const { return maxIntrinsicWidth; }
    SkScalar getAlphabeticBaseline() const { return alphabeticBaseline; }
    SkScalar getIdeographicBaseline() const { return ideographicBaseline; }
    // Width of the widest line, trailing spaces not counted.
    SkScalar getLongestLine() const { return longestLine; }
    bool didExceedMaxLines() const { return exceededMaxLines; }

    virtual void layout(SkScalar width) = 0;
    // Paints with the layout box's top-left corner at (x, y).
    virtual void paint(SkCanvas* canvas, SkScalar x, SkScalar y) = 0;
    // One box per line the range touches, relative to the layout box.
    virtual std::vector<TextBox> getRectsForRange(unsigned start, unsigned end, RectHeightStyle rectHeightStyle,
                                                  RectWidthStyle rectWidthStyle) = 0;
    virtual std::vector<TextBox> getRectsForPlaceholders() { return {}; }
    // The text position nearest to a point of the layout box.
    virtual PositionWithAffinity getGlyphPositionAtCoordinate(SkScalar dx, SkScalar dy) = 0;
    // The word (or run of spaces or punctuation) containing offset.
    virtual SkRange<size_t> getWordBoundary(unsigned offset) = 0;
    virtual void getLineMetrics(std::vector<LineMetrics>& metrics) = 0;
    virtual size_t lineNumber() = 0;
    virtual void markDirty() = 0;
    virtual int32_t unresolvedGlyphs() = 0;
    virtual void updateTextAlign(TextAlign textAlign) = 0;

protected:
    SkScalar maxWidth = 0, height = 0, minIntrinsicWidth = 0, maxIntrinsicWidth = 0;
    SkScalar alphabeticBaseline = 0, ideographicBaseline = 0, longestLine = 0;
    bool exceededMaxLines = false;
};
} // namespace skia::textlayout
