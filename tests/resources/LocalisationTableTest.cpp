/*
 * Checks the staged translation table against the embedded drawing document, the menu's languages
 * and the layout's bounds. Both JSON documents are parsed once, in function-local statics that the
 * tests share, while the raw bytes are read from disk again at each request. A table that cannot
 * be found gives empty bytes and then a null JSON value, so the tests assert that the table is an
 * object before they index it. Structure is compared through expectCounterparts, geometry through
 * extentOf.
 */
#include "resources/LrkUiResources.h"

#include "core/i18n/QRBLanguage.h"
#include "core/i18n/QRBLocalisation.h"
#include "core/i18n/QRBLocalisationTable.h"
#include "core/i18n/QRDrawingJSON.h"
#include "product/tables/LRK0047Layout.h"
#include "product/tables/LRK0047Params.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

// The localisation table the build stages beside the data, as the module finds it installed.
namespace
{
using nlohmann::json;

const json& englishDocument()
{
    static const json doc = [] {
        const auto bytes = lrk::resources::drawingDocument();
        return parseGzippedJson(bytes.data, bytes.size);
    }();
    return doc;
}

std::vector<char> stagedTable()
{
    // Must outlive the path lookup, which reads the override. An absent path gives an empty
    // vector, and so does a file that cannot be opened, as the stream iterators then start at the
    // end.
    lrk::test::ScopedEnvironment environment;
    environment.set("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR);
    const auto path = QRBLocalisation::localisationFilePath();
    if (!path)
        return {};
    std::ifstream in(*path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const json& table()
{
    static const json parsed = [] {
        const std::vector<char> bytes = stagedTable();
        // Empty bytes become a null value and never reach the parser, so a test's is_object()
        // check fails cleanly.
        return bytes.empty() ? json() : parseGzippedJson(bytes.data(), bytes.size());
    }();
    return parsed;
}

std::vector<std::string> translatedCodes()
{
    std::vector<std::string> codes;
    // English is left out because its texts come from the drawing document, which the table is
    // compared with.
    for (const int32_t language : LRK0047Params::menuLanguages())
        if (language != QRBLanguage::English)
            codes.push_back(QRBLanguage::toCode(static_cast<QRBLanguage::Language>(language)));
    return codes;
}

struct Extent
{
    // Starts inside out, each member set from left in declaration order, so the first point
    // replaces all four. Without points the extent stays inverted and passes every limit checked
    // below.
    double left = std::numeric_limits<double>::max(), top = left, right = -left, bottom = -left;
};

Extent extentOf(const json& items)
{
    Extent e;
    // Merges the points of all items into one box: (3, 8) and (10, 2) give left 3, top 2, right
    // 10, bottom 8. An item without "sk_pts" throws and so fails the test.
    for (const json& item : items)
        for (const json& p : item.at("sk_pts"))
        {
            e.left = std::min(e.left, p[0].get<double>());
            e.top = std::min(e.top, p[1].get<double>());
            e.right = std::max(e.right, p[0].get<double>());
            e.bottom = std::max(e.bottom, p[1].get<double>());
        }
    return e;
}

// An English entry with items needs a counterpart of as many items in every other language.
void expectCounterparts(const json& english, const json& translated, const std::string& where)
{
    // No English items means nothing to translate, so the other languages are not asked for.
    if (!english.contains("en") || english.at("en").empty())
        return;
    for (const std::string& code : translatedCodes())
    {
        // A failure ends only this helper: the remaining codes of this entry are skipped, but the
        // caller's loop goes on. It also keeps at(code) below from throwing.
        ASSERT_TRUE(translated.is_object() && translated.contains(code)) << where << ": no " << code;
        EXPECT_EQ(translated.at(code).size(), english.at("en").size()) << where << " " << code;
    }
}

TEST(LocalisationTable, IsStagedBesideTheDataAsAGzipStreamWithinTheReadersLimits)
{
    const std::vector<char> bytes = stagedTable();
    // Fatal, since the next checks index the first two bytes.
    ASSERT_GT(bytes.size(), 20u) << "no localisation table beside the data";
    // The gzip signature. The casts matter where char is signed: 0x8B would otherwise compare as a
    // negative number.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8B);
    EXPECT_LE(bytes.size(), QRBLocalisation::maxFileBytes);
    ASSERT_TRUE(table().is_object());
    for (const auto& [section, value] : table().items())
    {
        // Rejects unknown sections but does not demand all four; the tests below fail when one
        // they index is absent.
        EXPECT_TRUE(section == "clump-labels" || section == "clump-labels-adv" || section == "param-labels" ||
                    section == "param-string-translations")
            << section;
        EXPECT_TRUE(value.is_object()) << section;
    }
}

TEST(LocalisationTable, HoldsEveryDrawnTextInEveryLanguageOfTheMenu)
{
    ASSERT_TRUE(table().is_object());
    const json& doc = englishDocument();
    // An absent section is replaced by an empty object, so it is reported as a lacking language
    // and not as an exception.
    for (const char* section : {"clump-labels", "clump-labels-adv"})
        expectCounterparts(doc.at(section), table().value(section, json::object()), section);
    for (const auto& [index, byLanguage] : doc.at("param-labels").items())
        expectCounterparts(byLanguage, table().at("param-labels").value(index, json::object()), "label " + index);
    for (const auto& [index, values] : doc.at("param-string-translations").items())
        for (const auto& [value, byLanguage] : values.items())
        {
            // An index that the table does not hold is skipped whole. Once it is held, each of its
            // values with English items needs every language.
            const json translated = table().at("param-string-translations").value(index, json::object());
            // Icons read alike everywhere: only the texts are translated.
            if (translated.empty())
                continue;
            expectCounterparts(byLanguage, translated.value(value, json::object()), "value " + index + "/" + value);
        }
    // Keeps the skip above from hiding a nearly empty table, which would otherwise pass.
    EXPECT_GT(table().at("param-string-translations").size(), 30u);
}

TEST(LocalisationTable, EachLanguagesEntriesReadFromTheTextAreThoseOfTheParsedTable)
{
    ASSERT_TRUE(table().is_object());
    const std::vector<char> bytes = stagedTable();
    // The same bytes take two routes: inflated to text and searched for one language, or parsed
    // whole and then filtered. Both must give equal entries.
    const auto text = inflateGzippedText(bytes.data(), bytes.size());
    ASSERT_TRUE(text);
    for (const std::string& code : translatedCodes())
    {
        const auto language = QRBLanguage::fromCode(code);
        SCOPED_TRACE(QRBLanguage::toCode(language));
        const json entries = QRBLocalisation::readLanguageEntries(*text, language);
        EXPECT_EQ(entries, QRBLocalisation::languageEntries(table(), language));
        // Two empty results would also be equal, so a minimum size is asked for as well.
        EXPECT_GT(entries.at("param-labels").size(), 20u);
    }
}

TEST(LocalisationTable, EveryTranslationFitsWhereItsEnglishTextDoes)
{
    ASSERT_TRUE(table().is_object());
    for (const QRBParameterSpec& r : LRK0047Params::parameterSpecs())
    {
        const std::string index = std::to_string(r.index);
        const json labels = table().at("param-labels").value(index, json::object());
        for (const auto& [code, items] : labels.items())
        {
            // Labels are placed relative to their parameter's bounds, so position counts here: a
            // label from x = 5 to 65 fits a width of 70 but not one of 60.
            const Extent e = extentOf(items);
            EXPECT_GE(e.left, 0.0) << r.id << " " << code;
            EXPECT_GE(e.top, 0.0) << r.id << " " << code;
            EXPECT_LE(e.right, r.bounds.width) << r.id << " " << code;
            EXPECT_LE(e.bottom, r.bounds.height) << r.id << " " << code;
        }
        const json values = table().at("param-string-translations").value(index, json::object());
        for (const auto& [value, byLanguage] : values.items())
            for (const auto& [code, items] : byLanguage.items())
            {
                // For values only the size is compared with the drag area, not the position:
                // points from x = 40 to 90 need a width of 50.
                const Extent e = extentOf(items);
                EXPECT_LE(e.right - e.left, r.dragArea.width) << r.id << " " << value << " " << code;
                EXPECT_LE(e.bottom - e.top, r.dragArea.height) << r.id << " " << value << " " << code;
            }
    }
    for (const char* section : {"clump-labels", "clump-labels-adv"})
        for (const auto& [code, items] : table().at(section).items())
        {
            const Extent e = extentOf(items);
            // The two sections share the right and bottom limits but not the left one:
            // "clump-labels-adv" has to start at 562 or beyond.
            EXPECT_GE(e.left, std::string(section) == "clump-labels" ? 0.0 : 562.0) << section << " " << code;
            EXPECT_LE(e.right, 902.0) << section << " " << code;
            EXPECT_LE(e.bottom, 340.0) << section << " " << code;
        }
}
} // namespace
