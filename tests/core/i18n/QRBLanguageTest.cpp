/*
 * Checks the language table in both directions: from a Language value to its code, English name
 * and native name, and from a system code back to a Language. The tests treat the enum as a run of
 * integers starting at 0, so the order of the enumerators matters as much as their strings.
 * Lookups that find nothing do not fail: names come back empty and codes come back as English.
 */
#include "core/i18n/QRBLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QRBLanguage;

TEST(Language, EveryLanguageHasItsCodeAndNames)
{
    struct Row
    {
        Language language;
        const char* code;
        const char* english;
        const char* native;
    };
    const std::vector<Row> rows = {
        {English, "en", "English", "English"},
        {Korean, "ko", "Korean", "한국어"},
        {Japanese, "ja", "Japanese", "日本語"},
        {Portuguese, "pt", "Portuguese", "Português"},
        {French, "fr", "French", "Français"},
        {Italian, "it", "Italian", "Italiano"},
        {Spanish, "es", "Spanish", "Español"},
        {Arabic, "ar", "Arabic", "العَرَبِيَّة"},
        {ChineseSimplified, "zh-Hans", "ChineseSimplified", "简体中文"},
        {ChineseTraditional, "zh-Hant", "ChineseTraditional", "繁體中文"},
        {Asemic, "zxx", "Asemic", "Asemic"},
        {Hebrew, "he", "Hebrew", "עִבְרִית"},
        {None, "none", "None", "None"},
    };
    // Stops here on a mismatch, so a language added to the enum without a row fails at once.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(languageCount));
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const Row& row = rows[i];
        // The row order is the enum order, English at 0 through None at 12, and loops that cast an
        // index to Language depend on it.
        EXPECT_EQ(static_cast<int>(row.language), static_cast<int>(i));
        EXPECT_EQ(toCode(row.language), row.code);
        EXPECT_EQ(englishName(row.language), row.english);
        EXPECT_EQ(nativeName(row.language), row.native);
    }
    // Written with their vowel marks.
    EXPECT_EQ(nativeName(Arabic).size(), 24u);
    // Sizes count UTF-8 bytes, two for each letter or mark: five letters and three marks give 16
    // here, as seven letters and five marks give 24 for Arabic.
    EXPECT_EQ(nativeName(Hebrew).size(), 16u);
}

TEST(Language, ValuesOutsideTheListHaveNoNames)
{
    // 13 is the first value past None, which is 12, and -1 the last one before English.
    for (const int value : {-1, 13, 100})
    {
        const auto language = static_cast<Language>(value);
        EXPECT_EQ(toCode(language), "");
        EXPECT_EQ(englishName(language), "");
        EXPECT_EQ(nativeName(language), "");
    }
}

TEST(Language, SystemCodesGiveTheirLanguage)
{
    const std::vector<std::pair<std::string, Language>> cases = {
        {"en-US", English},
        {"en", English},
        {"pt-BR", Portuguese},
        {"ko-KR", Korean},
        {"ja", Japanese},
        {"fr-CA", French},
        {"it-IT", Italian},
        {"es-419", Spanish},
        {"ar-SA", Arabic},
        {"he-IL", Hebrew},
        // Chinese by script.
        {"zh-CN", ChineseSimplified},
        {"zh-SG", ChineseSimplified},
        {"zh-CHS", ChineseSimplified},
        {"zh-Hans", ChineseSimplified},
        {"zh", ChineseSimplified},
        {"zh-TW", ChineseTraditional},
        {"zh-HK", ChineseTraditional},
        {"zh-MO", ChineseTraditional},
        {"zh-CHT", ChineseTraditional},
        {"zh-Hant", ChineseTraditional},
        {"zh-Hant-TW", ChineseTraditional},
        // Unknown, short or differently cased codes.
        {"de-DE", English},
        {"e", English},
        {"", English},
        {"EN-us", English},
        {"KO", English},
        {"zxx", English},
        {"none", English},
    };
    for (const auto& [code, language] : cases)
        EXPECT_EQ(fromCode(code), language) << code;
}

TEST(Language, CodesRoundTripForEveryNamedLanguage)
{
    // Asemic and None have no system language code to come back from.
    for (int value = 0; value < languageCount; ++value)
    {
        const auto language = static_cast<Language>(value);
        // Their codes "zxx" and "none" read back as English, so the round trip would not hold for
        // them.
        if (language == Asemic || language == None)
            continue;
        EXPECT_EQ(fromCode(toCode(language)), language) << value;
    }
}
