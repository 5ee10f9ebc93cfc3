#pragma once

#include "platform/skia/core/SkRefCnt.h"
#include "platform/skia/core/SkString.h"
#include "platform/skia/core/SkTypeface.h"

#include <cstdint>
#include <optional>
#include <string_view>

class SkFont;
struct QRBTextStyle;

// The interface typefaces, addressed by font id. The text ids are instances of the variable text
// font ("Lrk Text", installed at <Program Files>/Larkspire/.assets/.textv.1) at fixed axis
// positions; ids 3 to 5 are one embedded typeface ("Lrk Symbols"), which id 5 shapes with its
// narrow figures (`ss01`, see QRBTextRun); id 6 is the embedded product symbol font.
namespace QRBFontId
{
enum : int32_t
{
    textRegular = 0,
    textItalic = 1,
    textBold = 2,
    symbols = 3,
    numbers = 4,
    numbersNarrow = 5,
    pluginSymbols = 6,
    textBoldNarrow = 7,
    textBoldNumbers = 8,
    textNarrowest = 9,
    textMedium = 10, // no alias: never used in paragraphs
};
} // namespace QRBFontId

// Ids 0 to 9 have an alias family name, under which paragraph text finds their typeface.
inline constexpr int32_t fontAliasCount = 10;

// Axis positions of a text-font instance.
struct QRBTextAxes
{
    float weight; // wght, 500 to 800
    float width;  // wdth, 50 to 100
    float slant;  // slnt, -10 to 0

    friend bool operator==(const QRBTextAxes&, const QRBTextAxes&) = default;
};

// The instance of a text-font id (any id outside the table is id 0's); nothing for ids 3 to 6.
std::optional<QRBTextAxes> textAxesForFontId(int32_t fontId);

// A new reference to the typeface of the id, made once per process on first use (thread-safe).
// Empty for the text ids when the variable font file is missing or unreadable; text shaped with an
// empty typeface takes a fallback face (QRBTextRun). Ids 3, 4 and 5 give one object, and id 0 and
// every id outside the table another. Any thread.
sk_sp<SkTypeface> getTypefaceForFontId(int32_t fontId);

// The variable text font read from its file at this axis position; empty when the file is missing
// or unreadable. A macOS below version 14 reads the static ".textvi.1" instead, unchanged. Reads
// the file on every call (getTypefaceForFontId keeps its instances). Any thread.
sk_sp<SkTypeface> loadVariableTextTypeface(float weight, float width, float slant);

// The embedded fonts wrapped in place (the module's bytes are the storage; nothing is copied or
// released). New objects on every call.
sk_sp<SkTypeface> makeEmbeddedSymbolTypeface();
sk_sp<SkTypeface> makeEmbeddedProductSymbolTypeface();

// The alias family name of an id 0 to 9 ("QRBTextRegular" .. "QRBTextNarrowest"); any other id
// gives id 0's.
const SkString& fontFamilyAlias(int32_t fontId);

// The juce::Font family name of the look-and-feel's bold interface text. Skia never looks it up:
// fontIdForFamily turns it into a text font id.
inline constexpr const char* boldTextFaceName = "Lrk Text Bold";

// The font id of a juce::Font family (exact bytes): "Lrk Symbols" 3, "Plugin Symbols" 6,
// "Lrk Numbers Compressed Regular" 4, "Lrk Numbers Super Compressed Regular" 5, "Bold" 2,
// "<Sans-Serif>" and the bold text face 1 when italic else 0; any other family 1, after the line
// "defaulting:<family>" on standard output.
uint8_t fontIdForFamily(std::string_view family, bool italic);

// font := the typeface of the style's font id at its size, subpixel anti-aliased edges, no hinting,
// subpixel positioning.
void configureSkFont(const QRBTextStyle& style, SkFont& font);

// Module-load initialisers (they also run on first use of the fonts). initDefaultTypefaceName
// points the loader at the graphics runtime once per process (the guard is shared with the
// paragraph font collection) and reports its success.
bool initDefaultTypefaceName();
void initFontAliasNames();
