/*
 * Holds the font, colour, spacing and locale settings that paragraph shaping reads for each style
 * block. It is a plain value type: changing a style does not reshape text by itself.
 */
#pragma once
// Style of a run of paragraph text.
#include <vector>

#include "platform/skia/core/SkColor.h"
#include "platform/skia/core/SkFontStyle.h"
#include "platform/skia/core/SkString.h"

namespace skia::textlayout
{
// A font feature tag and its value; shapeBlock() passes on only names of exactly four characters.
struct FontFeature
{
    FontFeature(SkString name, int value) : fName(std::move(name)), fValue(value) {}
    SkString fName;
    int fValue;
};

class TextStyle
{
public:
    TextStyle() : families{SkString("sans-serif")} {}

    SkColor getColor() const { return colour; }
    void setColor(SkColor c) { colour = c; }
    const std::vector<SkString>& getFontFamilies() const { return families; }
    void setFontFamilies(std::vector<SkString> f) { families = std::move(f); }
    SkScalar getFontSize() const { return size; }
    // Negative, infinite and NaN sizes are ignored and the previous size stays; zero is accepted.
    void setFontSize(SkScalar s)
    {
        if (s >= 0 && std::isfinite(s))
            size = s;
    }
    SkFontStyle getFontStyle() const { return fontStyle; }
    void setFontStyle(SkFontStyle s) { fontStyle = s; }
    SkScalar getLetterSpacing() const { return letterSpacing; }
    void setLetterSpacing(SkScalar s) { letterSpacing = s; }
    const SkString& getLocale() const { return locale; }
    void setLocale(const SkString& l) { locale = l; }
    const std::vector<FontFeature>& getFontFeatures() const { return features; }
    // Appends without looking for an earlier entry of the same name, so repeated settings
    // accumulate until resetFontFeatures().
    void addFontFeature(const SkString& name, int value) { features.emplace_back(name, value); }
    void resetFontFeatures() { features.clear(); }

private:
    SkColor colour = SK_ColorWHITE;
    std::vector<SkString> families;
    SkScalar size = 14;
    SkFontStyle fontStyle;
    SkScalar letterSpacing = 0;
    SkString locale;
    std::vector<FontFeature> features;
};
} // namespace skia::textlayout
