/*
 * Checks two ways of cutting a localisation table down to one language. languageEntries filters
 * JSON that is already parsed, and readLanguageEntries works straight from the text. The first is
 * pinned by a hand-written table, then serves as the reference for the second, which has to match
 * it on odd numbers, duplicate keys, broken text and deep nesting.
 */
#include "core/i18n/QRBLocalisationTable.h"
#include "core/i18n/QRDrawingJSON.h"
#include "platform/win32/BoundedJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;
using QRBLocalisation::languageEntries;

namespace
{
// {"param-labels": {"a": ... 1 ...}} with `levels` objects inside the section's.
std::string nestedSection(std::size_t levels)
{
    // Gives levels + 2 nested objects in total: with levels 0 the loop runs once and the text is
    // {"param-labels":{"a":1}}, closed by two braces.
    std::string text = R"({"param-labels":)";
    for (std::size_t i = 0; i <= levels; ++i)
        text += "{\"a\":";
    text += "1";
    return text + std::string(levels + 2, '}');
}

// Equal values of the same kinds all the way down (1 as unsigned, -1 as signed, 1.0 floating).
bool identical(const json& a, const json& b)
{
    // The library's == treats 1 and 1.0 as equal, so the types are compared first. The size check
    // makes the one-sided key loop below sufficient and keeps the array index within b.
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object())
    {
        // contains comes before at, which throws on a missing key.
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !identical(it.value(), b.at(it.key())))
                return false;
        return true;
    }
    if (a.is_array())
    {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!identical(a[i], b[i]))
                return false;
        return true;
    }
    return a == b;
}
} // namespace

TEST(LanguageEntries, KeepsTheLanguagesAndTheEnglishEntriesWhereCodesAreLookedFor)
{
    // For Korean, "clump-labels-adv" and "3" hold nothing but Japanese, so they end up empty and
    // are dropped, as is the empty "5". The array under "4" is kept because it is not an object of
    // language codes, and the "ja" key under "param-bgs" stays because it is not taken for a code
    // there.
    const json table = json::parse(R"({
        "clump-labels": {"ko": [1], "ja": [2], "en": [3]},
        "clump-labels-adv": {"ja": [2]},
        "param-labels": {"2": {"ko": [4], "ja": [5]}, "3": {"ja": [6]}, "4": [7], "5": {}},
        "param-string-translations": {"9": {"0": {"ja": [], "ko": [8]}, "1": {"fr": []}}},
        "hud-controls": {"0": {"1": {"ko": {"x": 1}}}},
        "param-bgs": {"5": "replaced", "6": {"ja": 1}}
    })");
    EXPECT_EQ(languageEntries(table, QRBLanguage::Korean), json::parse(R"({
        "clump-labels": {"ko": [1], "en": [3]},
        "param-labels": {"2": {"ko": [4]}, "4": [7]},
        "param-string-translations": {"9": {"0": {"ko": [8]}}},
        "hud-controls": {"0": {"1": {"ko": {"x": 1}}}},
        "param-bgs": {"5": "replaced", "6": {"ja": 1}}
    })"));
    EXPECT_EQ(languageEntries(table, QRBLanguage::Arabic), json::parse(R"({
        "clump-labels": {"en": [3]}, "param-labels": {"4": [7]}, "param-bgs": {"5": "replaced", "6": {"ja": 1}}
    })"));
    // A root that is not an object gives null, not an empty object.
    EXPECT_TRUE(languageEntries(json::array(), QRBLanguage::Korean).is_null());
}

// The text is read by a second parser: it must accept and give exactly what the JSON library does.
TEST(LanguageEntries, TheTextGivesWhatTheJsonLibraryReadsOfIt)
{
    // Numbers sit on the edges of the integer types: 18446744073709551616 is one above the
    // unsigned 64-bit maximum and becomes floating. Of duplicate keys the later one wins, so the
    // fourth text leaves "3" with [4]. The last three texts nest one object less than
    // maxDrawingJsonDepth, exactly that many, and one more.
    const std::vector<std::string> texts = {
        R"({"param-labels": {"2": {"ko": [0, -0, 1, -1, 4294440951, 9223372036854775807, 18446744073709551615,
            -9223372036854775808, 1.5, -2.25e-3, 1e2, 1E+2, 0.1, 5e-324, 1.7976931348623157e308, true, false, null,
            "text", "\u00e9", "caf\u00e9", "日本語", [], {}, [[0.5, 1.25]]]}}})",
        R"({"param-labels": {"2": {"ko": [18446744073709551616, -9223372036854775809]}}})",
        R"({"param-labels": {"2": {"ko": [1e400]}}})",
        R"({"param-labels": {"2": {"ko": [1]}, "2": {"ja": [2]}}, "param-labels": {"3": {"ko": [3], "ko": [4]}}})",
        R"({"param-labels": {"2": {"ko": ["a\"b", "\ud83c\udfb5", "\ud800"]}}})",
        R"({"param-labels": {"2": {"ko": ["tab	inside"]}}})",
        R"( {"clump-labels" : {"ko":[ ]} } )",
        R"({"clump-labels": {"ko": []}} trailing)",
        R"({"clump-labels": {"ko": [01]}})",
        R"({"clump-labels": {"ko": [1,]}})",
        R"({"clump-labels": {"ko": []})",
        R"([{"clump-labels": {}}])",
        "42",
        "",
        nestedSection(maxDrawingJsonDepth - 3),
        nestedSection(maxDrawingJsonDepth - 2),
        nestedSection(maxDrawingJsonDepth - 1),
    };
    for (const std::string& text : texts)
    {
        // Shortened so that the deeply nested texts do not flood a failure message.
        SCOPED_TRACE(text.substr(0, 120));
        const auto parsed = lrk::win32::parseBoundedJson(text, maxDrawingJsonDepth);
        for (const auto language : {QRBLanguage::Korean, QRBLanguage::Japanese})
        {
            // Text the library refuses must come back as null from the direct reader too.
            const json expected = parsed.parsed() ? languageEntries(parsed.value, language) : json();
            const json read = QRBLocalisation::readLanguageEntries(text, language);
            EXPECT_EQ(read, expected);
            EXPECT_TRUE(identical(read, expected));
        }
    }
}
