#pragma once
// The paragraph engine: text shaped once per style block with HarfBuzz, broken greedily at ICU line
// break opportunities (mandatory breaks honoured), lines aligned left, right or centred.
// Lines are laid out left to right; right-to-left runs are shaped but not reordered across styles.
#include <string>
#include <vector>

#include "platform/skia/core/SkFont.h"
#include "platform/skia/modules/skparagraph/Paragraph.h"

namespace skia::textlayout
{
struct StyleBlock
{
    size_t start, end; // UTF-8 bytes
    TextStyle style;
};

class ParagraphImpl final : public Paragraph
{
public:
    ParagraphImpl(std::string utf8, ParagraphStyle style, std::vector<StyleBlock> blocks, sk_sp<FontCollection> fonts);

    void layout(SkScalar width) override;
    void paint(SkCanvas* canvas, SkScalar x, SkScalar y) override;
    std::vector<TextBox> getRectsForRange(unsigned start, unsigned end, RectHeightStyle heightStyle,
                                          RectWidthStyle widthStyle) override;
    PositionWithAffinity getGlyphPositionAtCoordinate(SkScalar dx, SkScalar dy) override;
    SkRange<size_t> getWordBoundary(unsigned offset) override;
    void getLineMetrics(std::vector<LineMetrics>& metrics) override;
    size_t lineNumber() override { return lines.size(); }
    void markDirty() override { shaped = false; }
    int32_t unresolvedGlyphs() override;
    void updateTextAlign(TextAlign textAlign) override;

private:
    struct Run
    {
        SkFont font;
        size_t block = 0;
        std::vector<SkGlyphID> glyphs;
        std::vector<SkPoint> offsets;
        std::vector<SkScalar> advances;
        std::vector<uint32_t> clusters; // UTF-8 offsets into the whole text
        SkFontMetrics metrics;
    };
    struct Cluster
    {
        size_t start, end; // UTF-8 bytes
        size_t run, glyphBegin, glyphEnd;
        SkScalar width;
        bool whitespace, newline;
        int chars;
    };
    struct Line
    {
        size_t begin = 0, visibleEnd = 0, end = 0; // cluster indices: [begin, visibleEnd) drawn, [begin, end) owned
        size_t textStart = 0, textEnd = 0;         // UTF-8 bytes
        SkScalar width = 0, left = 0, top = 0, ascent = 0, descent = 0, leading = 0;
        bool hardBreak = false;
        Run ellipsis; // glyphs appended after the visible clusters, when ellipsized
        bool hasEllipsis = false;
        SkScalar ellipsisWidth = 0;
        SkScalar baseline() const { return top + leading * 0.5f + ascent; }
        SkScalar height() const { return ascent + descent + leading; }
    };

    void shape();
    void shapeBlock(size_t blockIndex);
    Run shapeString(const std::string& text, const SkFont& font, size_t block) const;
    std::vector<sk_sp<SkTypeface>> typefacesFor(const TextStyle& style) const;
    SkFont fontFor(const TextStyle& style) const;
    void breakLines();
    void ellipsize(Line& line, size_t firstCluster);
    void finishLine(Line& line);
    void placeLines();
    size_t byteToUtf16(size_t byte) const { return byteToU16[std::min(byte, byteToU16.size() - 1)]; }
    size_t utf16ToByte(size_t unit) const { return u16ToByte[std::min(unit, u16ToByte.size() - 1)]; }

    std::string text;
    ParagraphStyle paragraphStyle;
    std::vector<StyleBlock> blocks;
    sk_sp<FontCollection> fontCollection;

    bool shaped = false;
    std::vector<Run> runs;
    std::vector<Cluster> clusters;
    std::vector<uint8_t> breakAt; // per UTF-8 byte: 1 soft break opportunity, 2 mandatory break
    std::vector<size_t> byteToU16, u16ToByte;
    std::u16string utf16;
    std::vector<Line> lines;
    SkScalar layoutWidth = 0;
};
} // namespace skia::textlayout
