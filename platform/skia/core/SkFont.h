#pragma once
// A typeface at a size, with the rendering choices of text drawn with it.
#include "platform/skia/core/SkFontMetrics.h"
#include "platform/skia/core/SkFontTypes.h"
#include "platform/skia/core/SkTypeface.h"

class SkPaint;

class SkFont
{
public:
    enum class Edging
    {
        kAlias,
        kAntiAlias,
        kSubpixelAntiAlias
    };

    SkFont() = default;
    SkFont(sk_sp<SkTypeface> typeface, SkScalar size) : typeface(std::move(typeface)) { setSize(size); }
    explicit SkFont(sk_sp<SkTypeface> typeface) : typeface(std::move(typeface)) {}
    SkFont(sk_sp<SkTypeface> typeface, SkScalar size, SkScalar scaleX, SkScalar skewX)
        : typeface(std::move(typeface)), scaleXValue(scaleX), skewXValue(skewX)
    {
        setSize(size);
    }

    // The typeface as set (may be null, which draws with SkTypeface::MakeDefault()).
    SkTypeface* getTypeface() const { return typeface.get(); }
    sk_sp<SkTypeface> refTypeface() const { return typeface; }
    sk_sp<SkTypeface> refTypefaceOrDefault() const { return typeface ? typeface : SkTypeface::MakeDefault(); }
    void setTypeface(sk_sp<SkTypeface> tf) { typeface = std::move(tf); }

    SkScalar getSize() const { return size; }
    void setSize(SkScalar s)
    {
        if (s >= 0 && std::isfinite(s))
            size = s;
    }
    SkScalar getScaleX() const { return scaleXValue; }
    void setScaleX(SkScalar s) { scaleXValue = s; }
    SkScalar getSkewX() const { return skewXValue; }
    void setSkewX(SkScalar s) { skewXValue = s; }
    Edging getEdging() const { return edging; }
    void setEdging(Edging e) { edging = e; }
    SkFontHinting getHinting() const { return hinting; }
    void setHinting(SkFontHinting h) { hinting = h; } // outlines are always drawn unhinted
    bool isSubpixel() const { return subpixel; }
    void setSubpixel(bool s) { subpixel = s; } // glyphs are always placed at exact positions
    bool isLinearMetrics() const { return linearMetrics; }
    void setLinearMetrics(bool l) { linearMetrics = l; }
    bool isEmbolden() const { return embolden; }
    void setEmbolden(bool e) { embolden = e; }
    bool isBaselineSnap() const { return baselineSnap; }
    void setBaselineSnap(bool b) { baselineSnap = b; }
    void setForceAutoHinting(bool) {}
    void setEmbeddedBitmaps(bool) {}

    // Fills metrics and returns the recommended line spacing (descent - ascent + leading).
    SkScalar getMetrics(SkFontMetrics* metrics) const;
    SkScalar getSpacing() const { return getMetrics(nullptr); }

    int countText(const void* text, size_t byteLength, SkTextEncoding encoding) const;
    // Characters to glyphs through the character map (no shaping); returns the glyph count.
    int textToGlyphs(const void* text, size_t byteLength, SkTextEncoding encoding, SkGlyphID glyphs[],
                     int maxGlyphCount) const;
    SkGlyphID unicharToGlyph(SkUnichar uni) const
    {
        return refTypefaceOrDefault() ? refTypefaceOrDefault()->unicharToGlyph(uni) : 0;
    }
    // Sum of the glyphs' advances; bounds (optional) gets the union of their outlines' bounds.
    SkScalar measureText(const void* text, size_t byteLength, SkTextEncoding encoding, SkRect* bounds = nullptr,
                         const SkPaint* paint = nullptr) const;
    void getWidths(const SkGlyphID glyphs[], int count, SkScalar widths[], SkRect bounds[] = nullptr) const;
    void getPos(const SkGlyphID glyphs[], int count, SkPoint pos[], SkPoint origin = {0, 0}) const;
    void getXPos(const SkGlyphID glyphs[], int count, SkScalar xpos[], SkScalar origin = 0) const;

    // Outline at the font's size, origin at the glyph's baseline start.
    bool getPath(SkGlyphID glyph, SkPath* path) const;
    // Calls proc with each glyph's em-sized outline (null for a glyph without one) and the matrix to the font's size.
    void getPaths(const SkGlyphID glyphs[], int count,
                  void (*proc)(const SkPath* pathOrNull, const SkMatrix& mx, void* ctx), void* ctx) const;
    // Em space to the font's size, scale and skew.
    SkMatrix glyphMatrix() const
    {
        return SkMatrix::MakeAll(size * scaleXValue, size * skewXValue, 0, 0, size, 0, 0, 0, 1);
    }

    friend bool operator==(const SkFont& a, const SkFont& b)
    {
        return SkTypeface::Equal(a.typeface.get(), b.typeface.get()) && a.size == b.size &&
               a.scaleXValue == b.scaleXValue && a.skewXValue == b.skewXValue && a.edging == b.edging &&
               a.hinting == b.hinting && a.subpixel == b.subpixel;
    }
    friend bool operator!=(const SkFont& a, const SkFont& b) { return !(a == b); }

private:
    sk_sp<SkTypeface> typeface;
    SkScalar size = 12;
    SkScalar scaleXValue = 1;
    SkScalar skewXValue = 0;
    Edging edging = Edging::kAntiAlias;
    SkFontHinting hinting = SkFontHinting::kNormal;
    bool subpixel = false;
    bool linearMetrics = false;
    bool embolden = false;
    bool baselineSnap = true;
};
