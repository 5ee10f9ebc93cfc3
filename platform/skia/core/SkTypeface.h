#pragma once
// One face of a font file (TrueType or CFF OpenType), optionally at a variation position.
// Immutable once made; its FreeType face is locked internally, so any thread may use it.
#include <memory>
#include <vector>

#include "platform/skia/core/SkData.h"
#include "platform/skia/core/SkFontArguments.h"
#include "platform/skia/core/SkFontStyle.h"
#include "platform/skia/core/SkPath.h"
#include "platform/skia/core/SkString.h"

using SkTypefaceID = uint32_t;

class SkTypeface : public SkRefCnt
{
public:
    using Coordinate = SkFontArguments::VariationPosition::Coordinate;

    // Null when the file or data is not a font, or has no face at index.
    static sk_sp<SkTypeface> MakeFromFile(const char path[], int index = 0);
    static sk_sp<SkTypeface> MakeFromData(sk_sp<SkData> data, int index = 0);
    // The system's default sans-serif face (through fontconfig); null only on a system without fonts.
    static sk_sp<SkTypeface> MakeDefault();
    static bool Equal(const SkTypeface* a, const SkTypeface* b);

    ~SkTypeface() override;

    // The same font at another variation position; axes not named keep their current value and values
    // are clamped to each axis's range. Fonts without axes come back unchanged.
    sk_sp<SkTypeface> makeClone(const SkFontArguments& args) const;

    SkTypefaceID uniqueID() const { return id; }
    SkFontStyle fontStyle() const { return style; }
    bool isBold() const { return style.weight() >= SkFontStyle::kSemiBold_Weight; }
    bool isItalic() const { return style.slant() != SkFontStyle::kUpright_Slant; }
    void getFamilyName(SkString* name) const { *name = familyName; }
    bool getPostScriptName(SkString* name) const;
    int countGlyphs() const { return glyphCount; }
    int getUnitsPerEm() const { return unitsPerEm; }
    // Axis positions in effect, in the font's axis order.
    int getVariationDesignPosition(Coordinate coordinates[], int count) const;

    SkGlyphID unicharToGlyph(SkUnichar unichar) const;
    void unicharsToGlyphs(const SkUnichar unichars[], int count, SkGlyphID glyphs[]) const;

    // Em-relative data (1 em = 1.0, y down), cached per glyph.
    struct EmMetrics
    {
        float ascent = 0, descent = 0, leading = 0, top = 0, bottom = 0, xMin = 0, xMax = 0;
        float capHeight = 0, xHeight = 0, avgCharWidth = 0, maxAdvance = 0;
        float underlinePosition = 0, underlineThickness = 0, strikeoutPosition = 0, strikeoutThickness = 0;
    };
    const EmMetrics& emMetrics() const { return metrics; }
    float glyphAdvance(SkGlyphID glyph) const;
    bool glyphPath(SkGlyphID glyph, SkPath* path) const;

    const sk_sp<SkData>& fontData() const { return data; }
    int faceIndex() const { return index; }
    const std::vector<Coordinate>& variation() const { return coordinates; }

private:
    struct Face;
    SkTypeface(sk_sp<SkData> data, int index, std::unique_ptr<Face> face);
    static sk_sp<SkTypeface> make(sk_sp<SkData> data, int index, const Coordinate* coords, int count,
                                  const SkTypeface* base);

    sk_sp<SkData> data;
    int index;
    std::unique_ptr<Face> face;
    SkTypefaceID id;
    SkFontStyle style;
    SkString familyName;
    SkString postScriptName;
    int glyphCount = 0;
    int unitsPerEm = 1000;
    EmMetrics metrics;
    std::vector<Coordinate> coordinates;
};
