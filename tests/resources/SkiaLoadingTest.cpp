/*
 * Loads the embedded symbol fonts and the staged text font through Skia and checks the names,
 * glyphs and axes it reports. The embedded fonts are wrapped in place, while the text font is
 * opened from the path found under the environment override and cloned once per set of axis
 * values. The last test registers the embedded faces under aliases and looks one up as paragraph
 * layout would.
 */
#include "resources/LrkUiResources.h"

#include "platform/skia/core/SkData.h"
#include "platform/skia/core/SkFont.h"
#include "platform/skia/core/SkTypeface.h"
#include "platform/skia/modules/skparagraph/FontCollection.h"
#include "platform/skia/modules/skparagraph/TypefaceFontProvider.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace
{
sk_sp<SkTypeface> embedded(const lrk::resources::EmbeddedBytes& bytes)
{
    // The module's bytes are the storage: no copy, nothing to release.
    return SkTypeface::MakeFromData(SkData::MakeWithoutCopy(bytes.data, bytes.size), 0);
}

sk_sp<SkTypeface> textInstance(sk_sp<SkTypeface> file, float wght, float wdth, float slnt)
{
    // The arguments only point to this array, so it has to live until makeClone returns. Values
    // are in design units, such as 600 for weight. The clone is a new typeface and leaves the
    // given one as it was, so one loaded file can serve several instances.
    const SkFontArguments::VariationPosition::Coordinate coords[3] = {{SkSetFourByteTag('w', 'g', 'h', 't'), wght},
                                                                      {SkSetFourByteTag('w', 'd', 't', 'h'), wdth},
                                                                      {SkSetFourByteTag('s', 'l', 'n', 't'), slnt}};
    SkFontArguments args;
    args.setVariationDesignPosition({coords, 3});
    return file->makeClone(args);
}

SkString familyOf(const sk_sp<SkTypeface>& typeface)
{
    SkString name;
    typeface->getFamilyName(&name);
    return name;
}

TEST(ResourceFontsInSkia, EmbeddedFontsLoadUnderTheirNames)
{
    const sk_sp<SkTypeface> symbols = embedded(lrk::resources::symbolFont());
    const sk_sp<SkTypeface> product = embedded(lrk::resources::productSymbolFont());
    ASSERT_TRUE(symbols);
    ASSERT_TRUE(product);
    SkString ps;
    ASSERT_TRUE(symbols->getPostScriptName(&ps));
    EXPECT_STREQ(ps.c_str(), "LrkSymbols-Regular");
    // Reuses the string, which the call overwrites with the second font's name.
    ASSERT_TRUE(product->getPostScriptName(&ps));
    EXPECT_STREQ(ps.c_str(), "RV47Symbols-Regular");
    // FreeType names a face by its typographic family when it has one.
    EXPECT_STREQ(familyOf(symbols).c_str(), "Lrk Numbers");
    EXPECT_STREQ(familyOf(product).c_str(), "RV47 Symbols");
    // Glyph 0 is the one for unmapped characters, so a nonzero index proves a mapping. The product
    // font maps 'F' but not 'G'.
    EXPECT_NE(symbols->unicharToGlyph(0xE104), 0);
    EXPECT_NE(product->unicharToGlyph('F'), 0);
    EXPECT_EQ(product->unicharToGlyph('G'), 0);
}

TEST(ResourceFontsInSkia, TextInstancesFollowTheirAxes)
{
    // Declared outside the block so that the path survives the override, which is needed only
    // while the path is looked up.
    std::optional<std::filesystem::path> path;
    {
        lrk::test::ScopedEnvironment environment;
        environment.set("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR);
        path = lrk::resources::variableTextFontPath();
    }
    ASSERT_TRUE(path);
    const sk_sp<SkTypeface> file = SkTypeface::MakeFromFile(path->c_str(), 0);
    ASSERT_TRUE(file);
    EXPECT_STREQ(familyOf(file).c_str(), "Lrk Text");

    const sk_sp<SkTypeface> regular = textInstance(file, 600, 90, 0);
    const sk_sp<SkTypeface> boldNumbers = textInstance(file, 800, 50, 0);
    SkTypeface::Coordinate position[3];
    // The call returns the number of axes. Three are required before the array is read, in the
    // order weight, width, slant.
    ASSERT_EQ(boldNumbers->getVariationDesignPosition(position, 3), 3);
    EXPECT_FLOAT_EQ(position[0].value, 800.0f);
    EXPECT_FLOAT_EQ(position[1].value, 50.0f);
    EXPECT_FLOAT_EQ(position[2].value, 0.0f);

    // Clones of one file share their glyph numbering, so the index found in one instance is valid
    // in the other.
    const SkGlyphID m = regular->unicharToGlyph('m');
    // The narrower width has to outweigh the heavier weight: if the regular advance is 1000, the
    // other must stay below 750.
    EXPECT_LT(boldNumbers->glyphAdvance(m), regular->glyphAdvance(m) * 0.75f);
}

TEST(ResourceFontsInSkia, ParagraphFontsFindTheEmbeddedFacesByAlias)
{
    auto provider = sk_make_sp<skia::textlayout::TypefaceFontProvider>();
    // The alias replaces the family name for lookup only. The typeface still reports its own name,
    // which is how the final check tells which face was found.
    provider->registerTypeface(embedded(lrk::resources::symbolFont()), SkString("QRBSymbols"));
    provider->registerTypeface(embedded(lrk::resources::productSymbolFont()), SkString("QRBPluginSymbols"));
    auto collection = sk_make_sp<skia::textlayout::FontCollection>();
    collection->setAssetFontManager(provider);
    const auto found = collection->findTypefaces({SkString("QRBPluginSymbols")}, SkFontStyle());
    ASSERT_FALSE(found.empty());
    EXPECT_STREQ(familyOf(found.front()).c_str(), "RV47 Symbols");
}
} // namespace
