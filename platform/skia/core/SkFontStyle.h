/*
 * Describes a face by weight, width and slant in a small value type. The constructor forces weight
 * and width into range, and nothing changes them afterwards except assigning a whole style, so
 * users such as the font manager can rely on the ranges.
 */
#pragma once
#include <algorithm>

class SkFontStyle
{
public:
    /* Named stops on a continuous scale: a weight in between, such as 450, is kept as it is. */
    enum Weight
    {
        kInvisible_Weight = 0,
        kThin_Weight = 100,
        kExtraLight_Weight = 200,
        kLight_Weight = 300,
        kNormal_Weight = 400,
        kMedium_Weight = 500,
        kSemiBold_Weight = 600,
        kBold_Weight = 700,
        kExtraBold_Weight = 800,
        kBlack_Weight = 900,
        kExtraBlack_Weight = 1000
    };
    /* Starts at 1, so code that indexes a table by width has to subtract 1. */
    enum Width
    {
        kUltraCondensed_Width = 1,
        kExtraCondensed_Width = 2,
        kCondensed_Width = 3,
        kSemiCondensed_Width = 4,
        kNormal_Width = 5,
        kSemiExpanded_Width = 6,
        kExpanded_Width = 7,
        kExtraExpanded_Width = 8,
        kUltraExpanded_Width = 9
    };
    enum Slant
    {
        kUpright_Slant,
        kItalic_Slant,
        kOblique_Slant
    };

    constexpr SkFontStyle() = default;
    /* Out-of-range numbers are pulled to the nearest limit: weight 1200 becomes 1000 and width 0
       becomes 1. The slant is stored unchecked. */
    constexpr SkFontStyle(int weight, int width, Slant slant)
        : weightValue(std::clamp(weight, 0, 1000)), widthValue(std::clamp(width, 1, 9)), slantValue(slant)
    {}

    static constexpr SkFontStyle Normal() { return SkFontStyle(kNormal_Weight, kNormal_Width, kUpright_Slant); }
    static constexpr SkFontStyle Bold() { return SkFontStyle(kBold_Weight, kNormal_Width, kUpright_Slant); }
    static constexpr SkFontStyle Italic() { return SkFontStyle(kNormal_Weight, kNormal_Width, kItalic_Slant); }
    static constexpr SkFontStyle BoldItalic() { return SkFontStyle(kBold_Weight, kNormal_Width, kItalic_Slant); }

    int weight() const { return weightValue; }
    int width() const { return widthValue; }
    Slant slant() const { return slantValue; }
    friend bool operator==(const SkFontStyle& a, const SkFontStyle& b)
    {
        return a.weightValue == b.weightValue && a.widthValue == b.widthValue && a.slantValue == b.slantValue;
    }
    friend bool operator!=(const SkFontStyle& a, const SkFontStyle& b) { return !(a == b); }

private:
    int weightValue = kNormal_Weight;
    int widthValue = kNormal_Width;
    Slant slantValue = kUpright_Slant;
};
