/*
 * Turns font ids and family names into Skia typefaces. An id leads to a function-local static that
 * builds its typeface on first use and keeps it; text ids are clones of one font file at different
 * axis positions, while symbol ids wrap bytes embedded in the module. Paragraph text reaches the
 * same ids through alias names, and juce fonts through fontIdForFamily. The graphics runtime
 * folder has to be set before Skia is first used, so getTypefaceForFontId does that before
 * anything else.
 */
#include "ui/render/fonts/QRBFonts.h"

#include "platform/skia/core/SkData.h"
#include "platform/skia/core/SkFont.h"
#include "resources/LrkUiResources.h"
#include "ui/render/QRBGraphicsRuntime.h"
#include "ui/render/QRBHelpers.h"
#include "ui/render/fonts/QRBFontRuntime.h"
#include "ui/render/text/QRBTextStyle.h"

#include <array>
#include <cstdio>
#include <mutex>

namespace
{
constexpr SkFourByteTag wghtAxis = SkSetFourByteTag('w', 'g', 'h', 't');
constexpr SkFourByteTag wdthAxis = SkSetFourByteTag('w', 'd', 't', 'h');
constexpr SkFourByteTag slntAxis = SkSetFourByteTag('s', 'l', 'n', 't');

// The operating-system family code of macOS in getOsVersionPair, and the first version whose
// variation support the text font needs.
constexpr int32_t macOsFamily = 0x100;
constexpr int32_t firstVariableMacOsVersion = 14;

// The data object points straight at the given bytes and has no release procedure, so the bytes
// must outlive every typeface made from them.
sk_sp<SkTypeface> wrapEmbedded(const lrk::resources::EmbeddedBytes& bytes)
{
    if (bytes.data == nullptr || bytes.size == 0)
        return nullptr;
    return SkTypeface::MakeFromData(SkData::MakeWithProc(bytes.data, bytes.size, nullptr, nullptr), 0);
}

sk_sp<SkTypeface> loadFile(const std::optional<std::filesystem::path>& path)
{
    if (!path)
        return nullptr;
    return SkTypeface::MakeFromFile(path->c_str(), 0);
}

bool usesStaticTextFont()
{
    const QRBOsVersionPair os = getOsVersionPair();
    // On macOS, version 13 gives true and 14 gives false; any other system gives false whatever
    // its version.
    return os.family == macOsFamily && os.version < firstVariableMacOsVersion;
}

// Makes a new typeface at the axis position and leaves the source as it was, so one loaded file
// can serve many instances. A null file passes through as null.
sk_sp<SkTypeface> instanceAt(const sk_sp<SkTypeface>& file, const QRBTextAxes& axes)
{
    if (!file)
        return nullptr;
    // The arguments keep only a pointer to this array, so it has to stay alive until makeClone
    // returns.
    const SkFontArguments::VariationPosition::Coordinate coordinates[3] = {
        {wghtAxis, axes.weight}, {wdthAxis, axes.width}, {slntAxis, axes.slant}};
    SkFontArguments arguments;
    arguments.setVariationDesignPosition({coordinates, 3});
    return file->makeClone(arguments);
}

// The text font file, read once for all instances the ids make.
const sk_sp<SkTypeface>& variableTextFile()
{
    // The result is kept even when loading fails: a null from the first call stays null for the
    // rest of the process, and so does every text row built on it.
    static const sk_sp<SkTypeface> file =
        loadFile(usesStaticTextFont() ? lrk::resources::staticTextFontPath() : lrk::resources::variableTextFontPath());
    return file;
}

sk_sp<SkTypeface> textInstance(const QRBTextAxes& axes)
{
    // The static font is not varied, so here all text ids share one typeface and their weight,
    // width and slant differences disappear.
    if (usesStaticTextFont())
        return variableTextFile();
    return instanceAt(variableTextFile(), axes);
}

// Each Row instantiates its own function and so its own static, which gives one cached typeface
// per text id. The optional is dereferenced unchecked, so Row must be an id for which
// textAxesForFontId returns axes; ids 3 to 6 would break this.
template <int Row>
const sk_sp<SkTypeface>& textRow()
{
    static const sk_sp<SkTypeface> typeface = textInstance(*textAxesForFontId(Row));
    return typeface;
}

const sk_sp<SkTypeface>& symbolRow()
{
    static const sk_sp<SkTypeface> typeface = makeEmbeddedSymbolTypeface();
    return typeface;
}

const sk_sp<SkTypeface>& productSymbolRow()
{
    static const sk_sp<SkTypeface> typeface = makeEmbeddedProductSymbolTypeface();
    return typeface;
}

const std::array<SkString, fontAliasCount>& aliasNames()
{
    // The position in this array is the font id, so the order must follow QRBFontId from 0 to 9.
    static const std::array<SkString, fontAliasCount> names = {
        SkString("QRBTextRegular"),   SkString("QRBTextItalic"),     SkString("QRBTextBold"),
        SkString("QRBSymbols"),       SkString("QRBNumbers"),        SkString("QRBNumbersNarrow"),
        SkString("QRBPluginSymbols"), SkString("QRBTextBoldNarrow"), SkString("QRBTextBoldNumbers"),
        SkString("QRBTextNarrowest")};
    return names;
}

// Module load: the runtime folder, then the alias table.
[[maybe_unused]] const bool defaultTypefaceNameReady = initDefaultTypefaceName();
// initFontAliasNames returns void; the comma expression supplies the value that lets a constant's
// initialiser make the call.
[[maybe_unused]] const bool aliasNamesReady = (initFontAliasNames(), true);
} // namespace

bool ensureGraphicsRuntime()
{
    static std::once_flag once;
    static bool ready = false;
    // Threads that arrive during the first call wait for it, so they read the finished result. A
    // failure is remembered and not retried.
    std::call_once(once, [] { ready = setGraphicsRuntimeDllDirectory(); });
    return ready;
}

std::optional<QRBTextAxes> textAxesForFontId(int32_t fontId)
{
    switch (fontId)
    {
        case QRBFontId::textItalic: return QRBTextAxes{500, 90, -10};
        case QRBFontId::textBold: return QRBTextAxes{800, 100, 0};
        case QRBFontId::symbols:
        case QRBFontId::numbers:
        case QRBFontId::numbersNarrow:
        // These ids have no axes because getTypefaceForFontId serves them from the embedded fonts;
        // the two switches have to agree on which ids are text.
        case QRBFontId::pluginSymbols: return std::nullopt;
        case QRBFontId::textBoldNarrow: return QRBTextAxes{800, 60, 0};
        case QRBFontId::textBoldNumbers: return QRBTextAxes{800, 50, 0};
        case QRBFontId::textNarrowest: return QRBTextAxes{500, 50, -10};
        case QRBFontId::textMedium: return QRBTextAxes{550, 80, 0};
        default: return QRBTextAxes{600, 90, 0};
    }
}

sk_sp<SkTypeface> getTypefaceForFontId(int32_t fontId)
{
    ensureGraphicsRuntime();
    switch (fontId)
    {
        case QRBFontId::textItalic: return textRow<QRBFontId::textItalic>();
        case QRBFontId::textBold: return textRow<QRBFontId::textBold>();
        case QRBFontId::symbols:
        case QRBFontId::numbers:
        case QRBFontId::numbersNarrow: return symbolRow();
        case QRBFontId::pluginSymbols: return productSymbolRow();
        case QRBFontId::textBoldNarrow: return textRow<QRBFontId::textBoldNarrow>();
        case QRBFontId::textBoldNumbers: return textRow<QRBFontId::textBoldNumbers>();
        case QRBFontId::textNarrowest: return textRow<QRBFontId::textNarrowest>();
        case QRBFontId::textMedium: return textRow<QRBFontId::textMedium>();
        default: return textRow<QRBFontId::textRegular>();
    }
}

sk_sp<SkTypeface> loadVariableTextTypeface(float weight, float width, float slant)
{
    // Here the three axis arguments are ignored, since the static file is returned as loaded.
    if (usesStaticTextFont())
        return loadFile(lrk::resources::staticTextFontPath());
    return instanceAt(loadFile(lrk::resources::variableTextFontPath()), {weight, width, slant});
}

sk_sp<SkTypeface> makeEmbeddedSymbolTypeface() { return wrapEmbedded(lrk::resources::symbolFont()); }

sk_sp<SkTypeface> makeEmbeddedProductSymbolTypeface() { return wrapEmbedded(lrk::resources::productSymbolFont()); }

const SkString& fontFamilyAlias(int32_t fontId)
{
    const auto& names = aliasNames();
    // Negative ids and ids from 10 up take entry 0, so textMedium, which is 10, yields
    // "QRBTextRegular".
    return names[fontId >= 0 && fontId < fontAliasCount ? static_cast<std::size_t>(fontId) : 0u];
}

uint8_t fontIdForFamily(std::string_view family, bool italic)
{
    if (family == "Lrk Symbols")
        return QRBFontId::symbols;
    if (family == "Plugin Symbols")
        return QRBFontId::pluginSymbols;
    if (family == "Lrk Numbers Compressed Regular")
        return QRBFontId::numbers;
    if (family == "Lrk Numbers Super Compressed Regular")
        return QRBFontId::numbersNarrow;
    if (family == "Bold")
        return QRBFontId::textBold;
    // The bold face name maps to the regular or italic id, not to textBold; only the family "Bold"
    // gives that one. A non-italic "Lrk Text Bold" is therefore drawn at weight 600, not 800.
    if (family == "<Sans-Serif>" || family == boldTextFaceName)
        return italic ? QRBFontId::textItalic : QRBFontId::textRegular;

    // A string_view need not end in a null byte, so the length is passed along with the pointer.
    std::printf("defaulting:%.*s\n", static_cast<int>(family.size()), family.data());
    std::fflush(stdout);
    return QRBFontId::textItalic;
}

void configureSkFont(const QRBTextStyle& style, SkFont& font)
{
    // Replaces the whole font object, so the settings below must follow it; made earlier, they
    // would be lost.
    font = SkFont(getTypefaceForFontId(style.fontId), style.size);
    font.setEdging(SkFont::Edging::kSubpixelAntiAlias);
    font.setHinting(SkFontHinting::kNone);
    font.setSubpixel(true);
}

bool initDefaultTypefaceName() { return ensureGraphicsRuntime(); }

void initFontAliasNames() { aliasNames(); }
