/*
 * Shapes single-line text into glyph blobs with SkShaper and draws them as blobs or as outlines.
 * shapeTextRun splits the text by direction, language, script and font and feeds the handler,
 * which collects glyphs in a blob builder while tracking the pen and the tallest cap height.
 * QRBTextRun keeps that blob with its style and a box from cap height to baseline, and its
 * alignment and drawing work from that box. The free functions at the end shape or measure, place
 * and draw in a single call.
 */
#include "ui/render/text/QRBTextRun.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkFontMgr.h"
#include "platform/skia/core/SkPaint.h"
#include "ui/render/fonts/QRBFonts.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
constexpr SkFourByteTag commonScript = SkSetFourByteTag('Z', 'y', 'y', 'y');
constexpr uint8_t defaultLeftToRight = 0xFE; // left to right unless the text starts right to left
constexpr SkScalar lineWidth = 5000.0f;      // one line: nothing of the interface is wider

// The fallback face asked of the font manager for characters the run's font lacks.
constexpr const char* fallbackFamily = "Times";
constexpr SkFontStyle fallbackStyle(700, 5, SkFontStyle::kUpright_Slant);

// Features over the first 100 bytes (kerning over 1000): value texts are far shorter.
constexpr SkShaper::Feature narrowFigures[] = {{SkSetFourByteTag('s', 's', '0', '1'), 1, 0, 100}};
constexpr SkShaper::Feature tabularKerned[] = {{SkSetFourByteTag('t', 'n', 'u', 'm'), 1, 0, 100},
                                               {SkSetFourByteTag('k', 'e', 'r', 'n'), 1, 0, 1000}};

// The members are made together on the first get, once even when several threads arrive at the
// same time.
struct Shaping
{
    std::unique_ptr<SkShaper> shaper = SkShaper::Make(nullptr);
    sk_sp<SkFontMgr> fontManager = SkFontMgr::RefDefault();

    static const Shaping& get()
    {
        static const Shaping shaping;
        return shaping;
    }
};

void report(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

SkPaint antiAliased(uint32_t colour, SkPaint::Style style)
{
    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setColor(colour);
    paint.setStyle(style);
    return paint;
}
} // namespace

void QRBSkTextBlobBuilderRunHandler::beginLine()
{
    penPosition = {0, 0};
    capHeight = 0.0f;
}

void QRBSkTextBlobBuilderRunHandler::runInfo(const RunInfo& info)
{
    SkFontMetrics metrics;
    info.fFont.getMetrics(&metrics);
    // Text split over several fonts keeps the tallest value: 9 and then 11 gives 11.
    capHeight = std::max(capHeight, metrics.fCapHeight);
}

// The shaper writes straight into memory owned by the blob builder, whose counts are int, hence
// the clamping.
SkShaper::RunHandler::Buffer QRBSkTextBlobBuilderRunHandler::runBuffer(const RunInfo& info)
{
    const int glyphs = static_cast<int>(std::min<std::size_t>(info.glyphCount, INT_MAX));
    const int bytes = static_cast<int>(std::min<std::size_t>(info.utf8Range.size(), INT_MAX));
    const auto& run = builder.allocRunTextPos(info.fFont, glyphs, bytes);
    if (run.utf8text != nullptr && text != nullptr)
        std::memcpy(run.utf8text, text + info.utf8Range.begin(), static_cast<std::size_t>(bytes));
    // Kept for commitRunBuffer, which can adjust the clusters only after the shaper has filled
    // them in.
    clusters = run.clusters;
    glyphCount = static_cast<std::size_t>(glyphs);
    firstByte = info.utf8Range.begin();
    // The shaper starts its positions at penPosition, so runs follow one another. With no offsets
    // array, glyph offsets are added into the positions.
    return {run.glyphs, run.points(), nullptr, run.clusters, penPosition};
}

void QRBSkTextBlobBuilderRunHandler::commitRunBuffer(const RunInfo& info)
{
    // The shaper writes offsets into the whole text: in a run that starts at byte 6, cluster 8
    // becomes 2.
    for (std::size_t i = 0; clusters != nullptr && i < glyphCount; ++i)
        clusters[i] -= static_cast<uint32_t>(firstByte);
    // After the last run the pen's x is the total advance, which QRBTextRun::shape reads.
    penPosition += info.fAdvance;
}

void shapeTextRun(const std::string& utf8, const SkFont& font, int32_t fontId, QRBSkTextBlobBuilderRunHandler& handler)
{
    const Shaping& shaping = Shaping::get();
    const char* bytes = utf8.c_str();
    // Only the text up to the first zero byte is shaped, even when the string is longer.
    const std::size_t length = std::strlen(bytes);

    auto bidi = SkShaper::MakeBiDiRunIterator(bytes, length, defaultLeftToRight);
    if (!bidi)
        report("no bidi");
    // Made before the font iterator, which refers to it when looking for fallback faces.
    auto language = SkShaper::MakeStdLanguageRunIterator(bytes, length);
    if (!language)
        report("no lang");
    auto script = SkShaper::MakeScriptRunIterator(bytes, length, commonScript);
    if (!script)
        report("no script");
    auto fonts = SkShaper::MakeFontMgrRunIterator(bytes, length, font, shaping.fontManager, fallbackFamily,
                                                  fallbackStyle, language.get());
    if (!fonts)
        report("no font");

    // Each of these covers the whole text as one run and replaces an iterator that could not be
    // made, so shaping still goes ahead. They are passed by reference and have to live until shape
    // returns.
    SkShaper::TrivialBiDiRunIterator plainBidi(0, length);
    SkShaper::TrivialLanguageRunIterator plainLanguage("en", length);
    SkShaper::TrivialScriptRunIterator plainScript(commonScript, length);
    SkShaper::TrivialFontRunIterator plainFont(font, length);

    const bool narrow = fontId == QRBFontId::numbersNarrow;
    shaping.shaper->shape(bytes, length, fonts ? *fonts : static_cast<SkShaper::FontRunIterator&>(plainFont),
                          bidi ? *bidi : static_cast<SkShaper::BiDiRunIterator&>(plainBidi),
                          script ? *script : static_cast<SkShaper::ScriptRunIterator&>(plainScript),
                          language ? *language : static_cast<SkShaper::LanguageRunIterator&>(plainLanguage),
                          narrow ? narrowFigures : tabularKerned,
                          narrow ? std::size(narrowFigures) : std::size(tabularKerned), lineWidth, &handler);
}

void QRBTextRun::shape(std::string utf8, const QRBTextStyle& textStyle, SkPoint origin)
{
    // Compared before text and style are overwritten below. Colours, stroke and alignment are left
    // out because they are applied when drawing; a run without a blob is shaped again each time.
    const bool sameShape =
        blob != nullptr && utf8 == text && textStyle.fontId == style.fontId && textStyle.size == style.size;
    text = std::move(utf8);
    style = textStyle;
    if (!sameShape)
    {
        configureSkFont(style, font);
        // The handler points into the member text, which must stay unchanged until shaping is
        // done.
        QRBSkTextBlobBuilderRunHandler handler(text.c_str());
        shapeTextRun(text, font, style.fontId, handler);
        blob = handler.makeBlob();
        advance = handler.pen().x();
        capHeight = handler.maxCapHeight();
    }
    // y grows downwards: origin (10, 0), advance 40 and cap height 8 give {10, -8, 50, 0}.
    bounds = SkRect::MakeLTRB(origin.x(), origin.y() - capHeight, origin.x() + advance, origin.y());
}

SkPoint QRBTextRun::alignedOffset(const SkRect& area, int32_t verticalMode) const
{
    // For an area from 0 to 100 and bounds from 10 to 50, centring moves by 50 - 30 = 20, left
    // alignment by -10 and right alignment by 50.
    float x = area.centerX() - bounds.centerX();
    if (style.alignment == 0)
        x = area.left() - bounds.left();
    else if (style.alignment == 2)
        x = area.right() - bounds.right();

    float y = area.centerY() - bounds.centerY();
    if (verticalMode == 0)
        y = area.top() - bounds.top();
    else if (verticalMode == 2)
        y = area.bottom() - bounds.bottom();
    return {x, y};
}

SkRect QRBTextRun::draw(SkCanvas* canvas, SkPoint origin, const SkRect& area) const
{
    float ox = origin.x(), oy = origin.y();
    // With an empty area the caller's origin is used as it stands.
    if (area.right() > area.left() && area.bottom() > area.top())
    {
        ox += alignedOffset(area, 1).x();
        oy += area.centerY() - bounds.centerY();
    }
    if (blob != nullptr)
    {
        // The blob's glyphs start at (0, 0), so the origin given to shape, held in the left and
        // bottom of bounds, is added here.
        const float x = ox + bounds.left(), y = oy + bounds.bottom();
        if (style.strokeWidth > 0.0f)
        {
            SkPaint stroke = antiAliased(style.strokeColour, SkPaint::kStroke_Style);
            stroke.setStrokeWidth(style.strokeWidth);
            canvas->drawTextBlob(blob, x, y, stroke);
        }
        // The stroke straddles the outline and the fill goes over its inner half, so an opaque
        // fill leaves about half the stroke width visible outside.
        canvas->drawTextBlob(blob, x, y, antiAliased(style.fillColour, SkPaint::kFill_Style));
    }
    return SkRect::MakeLTRB(ox + bounds.left(), oy + bounds.top(), ox + bounds.right(), oy + bounds.bottom());
}

// Unlike draw, this ignores the origin stored in bounds: only the blob's positions and the
// argument count.
SkPath QRBTextRun::toPath(SkPoint origin) const
{
    SkPath result;
    if (blob == nullptr)
        return result;
    for (const SkTextBlob::RunData& run : blob->runs())
    {
        // getPaths takes a plain function pointer and a context pointer, so the callback cannot
        // capture and gets its state through this struct.
        struct Collect
        {
            SkPath path;
            const SkTextBlob::RunData* run;
            SkPoint origin;
            std::size_t next = 0;
        } collect{SkPath(), &run, origin};
        run.font.getPaths(
            run.glyphs.data(), static_cast<int>(run.glyphs.size()),
            [](const SkPath* glyphPath, const SkMatrix& glyphMatrix, void* context) {
                auto& c = *static_cast<Collect*>(context);
                // The callback comes once per glyph, in order. The index moves on before the null
                // check, because a glyph without an outline still has a position; otherwise later
                // glyphs would land in the wrong place.
                const SkPoint at = c.run->positions[c.next++];
                if (glyphPath == nullptr)
                    return;
                SkMatrix placed = glyphMatrix;
                // The glyph's own matrix applies first, then the move to its place in the line.
                placed.postConcat(SkMatrix::Translate(c.origin.x() + at.x(), c.origin.y() + at.y()));
                c.path.addPath(*glyphPath, placed);
            },
            &collect);
        result.addPath(collect.path, SkMatrix::I());
    }
    return result;
}

SkRect drawTextRun(SkCanvas* canvas, const SkRect& area, const char* utf8, const QRBTextStyle& style,
                   int32_t verticalMode)
{
    QRBTextRun run;
    run.shape(utf8 != nullptr ? utf8 : "", style, {0, 0});
    // The run was shaped at (0, 0), so the offset is its final origin; the empty area keeps draw
    // from aligning it a second time.
    return run.draw(canvas, run.alignedOffset(area, verticalMode), SkRect::MakeEmpty());
}

SkRect drawSimpleText(SkCanvas* canvas, const SkRect& area, const char* utf8, float size, uint32_t colour)
{
    QRBTextStyle style;
    style.fontId = QRBFontId::symbols;
    style.size = size;
    SkFont font;
    configureSkFont(style, font);
    const std::size_t length = utf8 != nullptr ? std::strlen(utf8) : 0;
    const float width = font.measureText(utf8, length, SkTextEncoding::kUTF8);
    SkFontMetrics metrics;
    font.getMetrics(&metrics);
    const float capHeight = metrics.fCapHeight;
    // The baseline lies half a cap height below the centre: for top 0, height 20 and cap height 8
    // it is 10 + 4 = 14.
    canvas->drawSimpleText(utf8, length, SkTextEncoding::kUTF8, area.left() + (area.width() - width) / 2,
                           area.top() + area.height() / 2 + capHeight / 2, font,
                           antiAliased(colour, SkPaint::kFill_Style));
    return SkRect::MakeLTRB(0, -capHeight, width, 0);
}

SkRect drawTextAsPath(SkCanvas* canvas, const SkRect& area, const char* utf8, float size, uint32_t colour, float scale)
{
    QRBTextRun run;
    QRBTextStyle style;
    style.fontId = QRBFontId::symbols;
    style.size = size;
    style.fillColour = colour;
    run.shape(utf8 != nullptr ? utf8 : "", style, {0, 0});

    const float dx = area.centerX() - run.bounds.centerX();
    const float dy = area.centerY() - run.bounds.centerY();
    // Outlines and bounds both start from origin (0, 0), so the same offset centres both.
    SkPath path = run.toPath({0, 0});
    path.offset(dx, dy);
    const SkRect placed = run.bounds.makeOffset(dx, dy);
    SkMatrix scaling;
    // Scaling about the centre keeps the text centred: a width of 40 at scale 1.5 becomes 60, 10
    // more on each side.
    scaling.preScale(scale, scale, placed.centerX(), placed.centerY());
    path.transform(scaling);
    canvas->drawPath(path, antiAliased(colour, SkPaint::kFill_Style));
    return run.bounds;
}
