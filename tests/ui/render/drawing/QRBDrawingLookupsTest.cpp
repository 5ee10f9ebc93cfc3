/*
 * Checks how drawings are looked up by parameter, value, language and theme, first in a small
 * fixture document and then in the embedded one. Each lookup test reads the fill of the first
 * shape, since the fixture gives its entries distinct colours, or expects an empty drawing.
 * Program Files is redirected to an empty temporary folder, so a localisation table plays a part
 * only where a test writes one. The last test compares shape counts with the raw JSON, so an item
 * lost on the way shows up.
 */
#include "ui/render/drawing/QRBDrawingLookups.h"

#include "core/i18n/QRBLocalisation.h"
#include "resources/LrkUiResources.h"
#include "tests/ui/render/RasterTestSupport.h"
#include "tests/ui/render/drawing/DrawingFixture.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <fstream>
#include <memory>

namespace
{
using lrk::test::fixtureDocument;
using lrk::test::rectangleItem;
using lrk::test::solid;
using nlohmann::json;
using QRBLanguage::English;
using QRBLanguage::French;
using QRBLanguage::Korean;

// A holder of the fixture document, with a Program Files folder that holds no localisation file
// unless a test writes one.
class DrawingLookups : public testing::Test
{
protected:
    // Declared before redirect, which needs its path; destruction runs the other way, so the
    // variable is restored before the folder is removed.
    lrk::test::TemporaryFolder programFiles;
    lrk::test::ScopedProgramFiles redirect{programFiles.path};
    QRDrawingJSON document{fixtureDocument()};

    // Needs the redirect in place, because the path is taken from the Program Files folder. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void writeLocalisation(const json& table)
    {
        const auto path = QRBLocalisation::localisationFilePath();
        ASSERT_TRUE(path);
        std::filesystem::create_directories(path->parent_path());
        juce::MemoryOutputStream packed;
        {
            // The compressor writes its last data when it is destroyed, so this block must end
            // before packed is read, or the file would be cut short. windowBitsGZIP selects the
            // gzip format in place of zlib's.
            juce::GZIPCompressorOutputStream gzip(packed, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
            const std::string text = table.dump();
            gzip.write(text.data(), text.size());
        }
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the helper returns.
        std::ofstream(*path, std::ios::binary)
            .write(static_cast<const char*>(packed.getData()), static_cast<std::streamsize>(packed.getDataSize()));
    }
};

// 0 stands for an empty drawing; the fixture's colours are all opaque, so none of them can be
// mistaken for it.
uint32_t firstFill(const QRBVectorDrawing& drawing)
{
    return drawing.shapes.empty() ? 0u : drawing.shapes.front().fillColour;
}

TEST_F(DrawingLookups, ParameterLabelsByLanguageAndTheme)
{
    EXPECT_EQ(firstFill(getParamLabels(document, 2, English, 0)), 0xFF112233u);
    EXPECT_EQ(firstFill(getParamLabels(document, 2, English, 1)), 0xFFEEDDCCu);
    // Theme 2 gives the default style just as 0 does; of the themes tried here, only 1 picks the
    // dark one.
    EXPECT_EQ(firstFill(getParamLabels(document, 2, English, 2)), 0xFF112233u);
    EXPECT_EQ(firstFill(getParamLabels(document, 2, French, 1)), 0xFF445566u); // no dark style: default
    // A language without an entry shows the English label, not a blank.
    EXPECT_EQ(firstFill(getParamLabels(document, 2, Korean, 0)), 0xFF112233u);
    EXPECT_EQ(firstFill(getParamLabels(document, 2, Korean, 1)), 0xFFEEDDCCu);
    EXPECT_TRUE(getParamLabels(document, 3, English, 0).shapes.empty());
    EXPECT_TRUE(getParamLabels(document, -1, English, 0).shapes.empty());
}

// param-bgs goes from the index straight to the items, with no language level between, so the
// lookup takes none.
TEST_F(DrawingLookups, BackgroundsHaveNoLanguage)
{
    EXPECT_EQ(firstFill(getParamBackgrounds(document, 5, 0)), 0xFF0000FFu);
    EXPECT_EQ(firstFill(getParamBackgrounds(document, 5, 1)), 0xFF00FF00u);
    EXPECT_TRUE(getParamBackgrounds(document, 6, 0).shapes.empty());
}

// The fallback changes the language, not the value: French has no drawing for value 1 and gets the
// English one, while value 2 has no entry at all and stays empty.
TEST_F(DrawingLookups, ValueDrawingsFallBackToEnglish)
{
    EXPECT_EQ(firstFill(getParamStringTranslation(document, 7, 1, Korean, 0)), 0xFF00AA00u);
    EXPECT_EQ(firstFill(getParamStringTranslation(document, 7, 1, French, 0)), 0xFFAA0000u);
    EXPECT_EQ(firstFill(getParamStringTranslation(document, 7, 1, English, 1)), 0xFFAA0000u);
    EXPECT_TRUE(getParamStringTranslation(document, 7, 2, Korean, 0).shapes.empty());
    EXPECT_TRUE(getParamStringTranslation(document, 8, 0, English, 0).shapes.empty());
}

TEST_F(DrawingLookups, HudDrawingsAreEmptyInTheDocument)
{
    EXPECT_TRUE(getHudControls(document, 0, 0, English).shapes.empty());
    EXPECT_TRUE(getHudControls(document, 3, 1, Korean).shapes.empty());
}

// The damage sits at several depths: text or a number where a map of languages belongs, an array
// where a map of indices belongs, text where a list of items belongs, and last a root that is no
// object. nlohmann's typed access throws on such mismatches, and none of that may reach the
// caller.
TEST_F(DrawingLookups, SectionsOfTheWrongShapeGiveEmptyDrawings)
{
    json doc = fixtureDocument();
    doc["param-labels"]["2"] = "label";
    doc["param-bgs"] = json::array({1, 2, 3});
    doc["param-string-translations"]["7"]["1"] = 12;
    doc["hud-controls"] = {{"0", {{"0", {{"en", "x"}}}}}};
    QRDrawingJSON damaged(doc);
    EXPECT_NO_THROW({
        EXPECT_TRUE(getParamLabels(damaged, 2, English, 0).shapes.empty());
        EXPECT_TRUE(getParamBackgrounds(damaged, 5, 0).shapes.empty());
        EXPECT_TRUE(getParamStringTranslation(damaged, 7, 1, Korean, 0).shapes.empty());
        EXPECT_TRUE(getHudControls(damaged, 0, 0, English).shapes.empty());
    });
    QRDrawingJSON notAnObject(json::array());
    EXPECT_TRUE(getParamLabels(notAnObject, 2, English, 0).shapes.empty());
}

TEST_F(DrawingLookups, TheLocalisationFileAddsLanguagesAndItsDamageStaysContained)
{
    json table;
    table["param-labels"]["2"]["ko"] = json::array({rectangleItem(0, 0, 8, 8, solid(0xFF0A0B0C))});
    // A label whose fill is text and a value drawing whose points are not numbers.
    table["param-labels"]["2"]["ja"] = json::array({rectangleItem(0, 0, 8, 8, {{"fill", {"f", "#fff"}}})});
    // One bad point among five is enough: the drawing is expected to come out empty, not with the
    // remaining points.
    json brokenPoints = rectangleItem(0, 0, 8, 8, solid(0xFF000000));
    brokenPoints["sk_pts"][1] = {"x", "y"};
    table["param-string-translations"]["7"]["1"]["fr"] = json::array({brokenPoints});
    // The table's entry wins over the document's even when it is unusable: background 5 had a blue
    // fill and is expected to be empty below.
    table["param-bgs"]["5"] = "replaced";
    writeLocalisation(table);

    EXPECT_EQ(firstFill(getParamLabels(document, 2, Korean, 0)), 0xFF0A0B0C);
    // A damaged entry is not the same as a missing one: French value 1 falls back to English when
    // the table has no entry, but here it gives an empty drawing.
    EXPECT_NO_THROW({
        EXPECT_TRUE(getParamLabels(document, 2, QRBLanguage::Japanese, 0).shapes.empty());
        EXPECT_TRUE(getParamStringTranslation(document, 7, 1, French, 0).shapes.empty());
        EXPECT_TRUE(getParamBackgrounds(document, 5, 0).shapes.empty());
    });
    // English entries stay as they were.
    EXPECT_EQ(firstFill(getParamLabels(document, 2, English, 0)), 0xFF112233u);
}

TEST(EmbeddedDrawingDocument, EveryItemFitsAndIsLookedUp)
{
    const auto bytes = lrk::resources::drawingDocument();
    const json raw = parseGzippedJson(bytes.data, bytes.size);
    QRDrawingJSON document(raw);
    const lrk::test::TemporaryFolder programFiles;
    const lrk::test::ScopedProgramFiles redirect(programFiles.path);
    std::size_t labelled = 0;
    // raw is const, so operator[] cannot add a key: indices 0 to 68 must all be present in
    // param-labels and param-bgs. Only param-string-translations may lack one, hence the contains
    // below.
    for (int32_t index = 0; index < 69; ++index)
    {
        const std::string key = std::to_string(index);
        SCOPED_TRACE(key);
        for (const int32_t theme : {0, 1})
        {
            const QRBVectorDrawing label = getParamLabels(document, index, English, theme);
            EXPECT_EQ(label.shapes.size(), raw["param-labels"][key]["en"].size());
            EXPECT_EQ(getParamBackgrounds(document, index, theme).shapes.size(), raw["param-bgs"][key].size());
            // The conditional yields a temporary copy in both cases, and binding it to the
            // reference keeps it alive for the loop over items().
            const json& values =
                raw["param-string-translations"].contains(key) ? raw["param-string-translations"][key] : json::object();
            for (const auto& [value, languages] : values.items())
            {
                // Korean is requested but the English items are counted, which checks the fallback
                // on the real data. The value keys must be decimal numbers for stoi.
                EXPECT_EQ(getParamStringTranslation(document, index, std::stoi(value), Korean, theme).shapes.size(),
                          languages["en"].size());
            }
            // Counted once per theme, so a parameter labelled in both adds 2: 21 such parameters
            // give 42 and pass the limit of 40, 20 do not.
            labelled += label.shapes.empty() ? 0 : 1;
            const QRBDrawingRect box = label.getBounds();
            EXPECT_LE(box.x + box.width, 902);
            EXPECT_LE(box.y + box.height, 340);
        }
    }
    EXPECT_GT(labelled, 40u);
    // Without a localisation table every language shows the English labels.
    EXPECT_EQ(getParamLabels(document, 2, Korean, 0).shapes.size(), raw["param-labels"]["2"]["en"].size());
    EXPECT_TRUE(getHudControls(document, 0, 0, English).shapes.empty());
}
} // namespace
