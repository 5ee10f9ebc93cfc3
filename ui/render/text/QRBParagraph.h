#pragma once

#include "platform/skia/core/SkRect.h"
#include "platform/skia/core/SkTypeface.h"
#include "platform/skia/modules/skparagraph/FontCollection.h"
#include "platform/skia/modules/skparagraph/Paragraph.h"
#include "platform/skia/modules/skparagraph/ParagraphBuilder.h"
#include "records/LRKChecked.h"
#include "ui/render/text/QRBTextStyle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class SkCanvas;

// The typeface of a font id for paragraph text: ids 0 to 9 as getTypefaceForFontId, any other id
// id 0's.
sk_sp<SkTypeface> getParagraphTypeface(int32_t fontId);

// The text font file at an axis position (loadVariableTextTypeface); empty without the file.
sk_sp<SkTypeface> makeTextTypefaceInstance(float weight, float width, float slant);

// The process-wide font collection of paragraph text (made on first use, thread-safe): the
// typefaces of ids 0 to 9 under their alias family names, then the system's fonts. A family whose
// typeface is empty (the text font file missing) falls back to the system's sans-serif.
sk_sp<skia::textlayout::FontCollection> getParagraphFontCollection();

// A collection over the given typefaces (index = font id), registered in the order 0, 2, 1, 3 .. 9.
sk_sp<skia::textlayout::FontCollection>
makeParagraphFontCollection(const std::array<sk_sp<SkTypeface>, 10>& typefaceForFontId);

// Multi-line styled text: built (begin, addText), laid out at a width (ICU line breaks) and
// painted with its layout box centred in a rectangle. Not locked: the owner builds and lays it out
// on the message thread and hands it to one painter at a time.
class QRBParagraph
{
public:
    // Uses the collection given, or the shared one (getParagraphFontCollection).
    explicit QRBParagraph(sk_sp<skia::textlayout::FontCollection> collection = nullptr);

    // Starts again: no text, alignment centred, not laid out. With ellipsis, a line that does not
    // fit ends in "…" and nothing follows it.
    void begin(bool ellipsis);

    // Adds text in the alias family of the style's font id (ids outside 0 to 9: id 0's), its size
    // and fill colour; the style's alignment becomes the paragraph's (0 left, 1 centre, 2 right).
    // Nothing before begin.
    void addText(const std::string& utf8, const QRBParagraphStyle& style);

    // Builds and lays out at width, unless nothing was added or it is already laid out at exactly
    // this width.
    void layout(float width);

    // Paints the layout box centred in rect (left, top, right, bottom), moved by xOffset and
    // yOffset. Nothing for an empty paragraph; throws std::runtime_error "LRKChecked: value not
    // valid" when text was added but not laid out since.
    void paint(SkCanvas* canvas, const SkRect& rect) const;

    // The rectangle that paint centres the layout box in so that the box's top-left corner lands at
    // (x, y): for callers that place a paragraph by its corner.
    SkRect rectForTopLeft(float x, float y) const;

    // Sizes of the laid-out paragraph; 0 when it is not laid out.
    float getLongestLine() const;
    float getHeight() const;
    float getLaidOutWidth() const { return laidOutWidth.isValid() ? laidOutWidth.get() : 0.0f; }
    bool isEmpty() const { return empty; }
    int32_t getAlignment() const { return alignment; }

    // The built paragraph (null before the first layout).
    const skia::textlayout::Paragraph* getParagraph() const { return paragraph.get(); }

    float xOffset = 0.0f;
    float yOffset = 0.0f;

private:
    sk_sp<skia::textlayout::FontCollection> fontCollection;
    std::unique_ptr<skia::textlayout::Paragraph> paragraph;
    std::unique_ptr<skia::textlayout::ParagraphBuilder> builder;
    LRKChecked<float> laidOutWidth;
    int32_t alignment = 1;
    bool empty = true;
};
