/*
 * Measures text and fetches outlines by scaling the typeface's em-based values to the font's size.
 * Text is first turned into glyph ids, widths come from the glyph advances, and positions are
 * running sums of those widths. The typeface is looked up on each call, falling back to the
 * default one, and where none is available the results are zeros, empty bounds or null outlines.
 */
#include "platform/skia/core/SkFont.h"

#include <vector>

#include "platform/skia/impl/Utf.h"

// Vertical values scale with size alone, horizontal ones also with the x scale. Ascent is negative
// above the baseline: at size 10, an em ascent of -0.9, descent of 0.2 and no leading give 2 + 9 +
// 0 = 11.
SkScalar SkFont::getMetrics(SkFontMetrics* out) const
{
    const auto tf = refTypefaceOrDefault();
    SkFontMetrics m;
    if (tf)
    {
        const auto& e = tf->emMetrics();
        m.fAscent = e.ascent * size;
        m.fDescent = e.descent * size;
        m.fLeading = e.leading * size;
        m.fTop = e.top * size;
        m.fBottom = e.bottom * size;
        m.fXMin = e.xMin * size * scaleXValue;
        m.fXMax = e.xMax * size * scaleXValue;
        m.fCapHeight = e.capHeight * size;
        m.fXHeight = e.xHeight * size;
        m.fAvgCharWidth = e.avgCharWidth * size * scaleXValue;
        m.fMaxCharWidth = e.maxAdvance * size * scaleXValue;
        m.fUnderlinePosition = e.underlinePosition * size;
        m.fUnderlineThickness = e.underlineThickness * size;
        m.fStrikeoutPosition = e.strikeoutPosition * size;
        m.fStrikeoutThickness = e.strikeoutThickness * size;
        m.fFlags = SkFontMetrics::kUnderlineThicknessIsValid_Flag | SkFontMetrics::kUnderlinePositionIsValid_Flag |
                   SkFontMetrics::kStrikeoutThicknessIsValid_Flag | SkFontMetrics::kStrikeoutPositionIsValid_Flag;
    }
    if (out)
        *out = m;
    return m.fDescent - m.fAscent + m.fLeading;
}

int SkFont::countText(const void* text, size_t byteLength, SkTextEncoding encoding) const
{
    return int(lrk::skia::decodeText(text, byteLength, encoding).size());
}

// Returns the full count even when maxGlyphCount is smaller or glyphs is null, so a caller can ask
// for the size first and fill the array on a second call.
int SkFont::textToGlyphs(const void* text, size_t byteLength, SkTextEncoding encoding, SkGlyphID glyphs[],
                         int maxGlyphCount) const
{
    if (encoding == SkTextEncoding::kGlyphID)
    {
        // Glyph ids take two bytes each and an odd last byte is ignored: 5 bytes make 2 glyphs.
        const int n = int(byteLength / 2);
        if (glyphs)
            for (int i = 0; i < std::min(n, maxGlyphCount); ++i)
                glyphs[i] = static_cast<const SkGlyphID*>(text)[i];
        return n;
    }
    const auto chars = lrk::skia::decodeText(text, byteLength, encoding);
    const auto tf = refTypefaceOrDefault();
    if (glyphs && tf)
        tf->unicharsToGlyphs(chars.data(), std::min(int(chars.size()), maxGlyphCount), glyphs);
    else if (glyphs)
        for (int i = 0; i < std::min(int(chars.size()), maxGlyphCount); ++i)
            glyphs[i] = 0;
    return int(chars.size());
}

SkScalar SkFont::measureText(const void* text, size_t byteLength, SkTextEncoding encoding, SkRect* bounds,
                             const SkPaint*) const
{
    // The first call only counts, the second fills an array of exactly that size.
    const int n = textToGlyphs(text, byteLength, encoding, nullptr, 0);
    std::vector<SkGlyphID> glyphs(static_cast<size_t>(std::max(n, 0)));
    textToGlyphs(text, byteLength, encoding, glyphs.data(), n);
    std::vector<SkScalar> widths(glyphs.size());
    std::vector<SkRect> glyphBounds(bounds ? glyphs.size() : 0);
    getWidths(glyphs.data(), n, widths.data(), bounds ? glyphBounds.data() : nullptr);
    SkScalar x = 0;
    SkRect total = SkRect::MakeEmpty();
    for (int i = 0; i < n; ++i)
    {
        // Each glyph's bounds are relative to its own origin, so they are shifted by the pen
        // position before the advance is added.
        if (bounds)
            total.join(glyphBounds[size_t(i)].makeOffset(x, 0));
        x += widths[size_t(i)];
    }
    if (bounds)
        *bounds = total;
    return x;
}

void SkFont::getWidths(const SkGlyphID glyphs[], int count, SkScalar widths[], SkRect bounds[]) const
{
    const auto tf = refTypefaceOrDefault();
    for (int i = 0; i < count; ++i)
    {
        if (widths)
            widths[i] = tf ? tf->glyphAdvance(glyphs[i]) * size * scaleXValue : 0;
        // Bounds need the outline built for each glyph, which costs far more than the advance, so
        // they are computed only on request. A glyph without an outline gets an empty rectangle.
        if (bounds)
        {
            SkPath p;
            bounds[i] = getPath(glyphs[i], &p) ? p.getBounds() : SkRect::MakeEmpty();
        }
    }
}

// Each position is taken before the glyph's own width is added: from x = 10 with widths 5 and 7
// the glyphs sit at 10 and 15. The y value stays that of origin.
void SkFont::getPos(const SkGlyphID glyphs[], int count, SkPoint pos[], SkPoint origin) const
{
    std::vector<SkScalar> widths(static_cast<size_t>(std::max(count, 0)));
    getWidths(glyphs, count, widths.data());
    for (int i = 0; i < count; ++i)
    {
        pos[i] = origin;
        origin.fX += widths[size_t(i)];
    }
}

void SkFont::getXPos(const SkGlyphID glyphs[], int count, SkScalar xpos[], SkScalar origin) const
{
    std::vector<SkScalar> widths(static_cast<size_t>(std::max(count, 0)));
    getWidths(glyphs, count, widths.data());
    for (int i = 0; i < count; ++i)
    {
        xpos[i] = origin;
        origin += widths[size_t(i)];
    }
}

bool SkFont::getPath(SkGlyphID glyph, SkPath* path) const
{
    const auto tf = refTypefaceOrDefault();
    if (!tf || !path || !tf->glyphPath(glyph, path))
        return false;
    // glyphPath fills the path in em units; scaling, stretch and skew are applied in place here.
    path->transform(glyphMatrix());
    return true;
}

void SkFont::getPaths(const SkGlyphID glyphs[], int count, void (*proc)(const SkPath*, const SkMatrix&, void*),
                      void* ctx) const
{
    if (!proc)
        return;
    const auto tf = refTypefaceOrDefault();
    const SkMatrix mx = glyphMatrix();
    for (int i = 0; i < count; ++i)
    {
        // The outline is a local of this loop pass, so proc must copy the path if it needs it
        // after returning. It is called for glyphs without an outline too, which keeps calls in
        // step with the glyph array.
        SkPath p;
        const bool ok = tf && tf->glyphPath(glyphs[i], &p);
        proc(ok ? &p : nullptr, mx, ctx);
    }
}
