#pragma once

#include "platform/skia/core/SkFont.h"
#include "platform/skia/core/SkPath.h"
#include "platform/skia/core/SkPoint.h"
#include "platform/skia/core/SkRect.h"
#include "platform/skia/core/SkTextBlob.h"
#include "platform/skia/modules/skshaper/SkShaper.h"
#include "ui/render/text/QRBTextStyle.h"

#include <cstdint>
#include <string>

class SkCanvas;

// Collects the runs of one shaping call into a text blob, on one line: glyphs lie on the baseline
// y = 0 from x = 0, and clusters are byte offsets within their own run.
class QRBSkTextBlobBuilderRunHandler final : public SkShaper::RunHandler
{
public:
    // utf8 is the whole shaped text; it must outlive the handler.
    explicit QRBSkTextBlobBuilderRunHandler(const char* utf8) : text(utf8) {}

    // The blob of every committed run (null when no run has glyphs).
    sk_sp<SkTextBlob> makeBlob() { return builder.make(); }

    SkPoint pen() const { return penPosition; }
    float maxCapHeight() const { return capHeight; }

    void beginLine() override;
    void runInfo(const RunInfo& info) override;
    void commitRunInfo() override {}
    Buffer runBuffer(const RunInfo& info) override;
    void commitRunBuffer(const RunInfo& info) override;
    void commitLine() override {}

private:
    SkTextBlobBuilder builder;
    SkPoint penPosition{};
    float capHeight = 0.0f;
    const char* text;
    uint32_t* clusters = nullptr;
    std::size_t glyphCount = 0;
    std::size_t firstByte = 0;
};

// The shaping of one run of text in one style, with the OpenType features of its font id: `ss01`
// (narrow figures) for id 5, `tnum` and `kern` for every other id. Characters the font lacks take
// a face of the system's font manager (preferring "Times" at weight 700), so an empty typeface
// (the text font file missing) still gives glyphs. One shaper and HarfBuzz's fonts and shape plans
// are kept for the process. Any thread.
void shapeTextRun(const std::string& utf8, const SkFont& font, int32_t fontId, QRBSkTextBlobBuilderRunHandler& handler);

// One shaped run of single-line text. A value type: copies share the blob and the typeface.
class QRBTextRun
{
public:
    QRBTextRun() = default;

    // Stores text and style and shapes them; bounds is the run's cap-height box with its left
    // baseline end at origin. Shaping the text and style the run already holds only moves bounds.
    void shape(std::string utf8, const QRBTextStyle& textStyle, SkPoint origin);

    // The move that puts bounds into area: horizontally by the style's alignment (0 left edges,
    // 2 right edges, else centres), vertically by mode (0 top edges, 2 bottom edges, else centres).
    SkPoint alignedOffset(const SkRect& area, int32_t verticalMode) const;

    // Draws the blob (the outline first when the stroke width is above 0, then the fill) with the
    // run's origin at origin, moved into area by the style's alignment and centred vertically when
    // area is not empty. Returns the drawn cap-height box.
    SkRect draw(SkCanvas* canvas, SkPoint origin, const SkRect& area) const;

    // Every glyph outline, with the run's origin at origin.
    SkPath toPath(SkPoint origin) const;

    const std::string& getText() const { return text; }
    const SkFont& getFont() const { return font; }
    const sk_sp<SkTextBlob>& getBlob() const { return blob; }

    QRBTextStyle style;
    SkRect bounds = SkRect::MakeEmpty(); // {origin x, origin y - cap height, + advance, origin y}

private:
    std::string text;
    SkFont font;
    sk_sp<SkTextBlob> blob;
    float advance = 0.0f;
    float capHeight = 0.0f;
};

// Shapes text in style at (0, 0) and draws it aligned in area (alignment and verticalMode as in
// QRBTextRun::alignedOffset). Returns the drawn cap-height box.
SkRect drawTextRun(SkCanvas* canvas, const SkRect& area, const char* utf8, const QRBTextStyle& style,
                   int32_t verticalMode);

// Draws unshaped text in the symbol font (id 3) centred in area, its cap height centred vertically:
// check marks, arrows and icon glyphs. Returns {0, -cap height, advance, 0}.
SkRect drawSimpleText(SkCanvas* canvas, const SkRect& area, const char* utf8, float size, uint32_t colour);

// Shapes text in the symbol font, centres its outlines in area and fills them scaled by scale about
// the centre. Returns the run's own bounds (at origin (0, 0)).
SkRect drawTextAsPath(SkCanvas* canvas, const SkRect& area, const char* utf8, float size, uint32_t colour, float scale);
