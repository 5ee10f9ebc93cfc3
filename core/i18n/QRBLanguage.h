#pragma once

#include <array>
#include <string>
#include <string_view>

// The editor's UI languages: a language code, an English name (what the language preference stores)
// and the native name shown in the language menu. None lets the editor pick the language from the
// system's language code (fromCode). Header-only, so the product tables can list languages too.
namespace QRBLanguage
{

enum Language : int
{
    English = 0,
    Korean = 1,
    Japanese = 2,
    Portuguese = 3,
    French = 4,
    Italian = 5,
    Spanish = 6,
    Arabic = 7,
    ChineseSimplified = 8,
    ChineseTraditional = 9,
    Asemic = 10,
    Hebrew = 11,
    None = 12,
};

inline constexpr int languageCount = 13;

namespace detail
{
struct LanguageNames
{
    std::string_view code;
    std::string_view englishName;
    std::string_view nativeName; // UTF-8
};

// Arabic and Hebrew are written with their vowel marks (24 and 16 bytes of UTF-8).
inline constexpr std::array<LanguageNames, languageCount> names = {{
    {"en", "English", "English"},
    {"ko", "Korean", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
    {"ja", "Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
    {"pt", "Portuguese", "Portugu\xC3\xAAs"},
    {"fr", "French",
     "Fran\xC3\xA7"
     "ais"},
    {"it", "Italian", "Italiano"},
    {"es", "Spanish", "Espa\xC3\xB1ol"},
    {"ar", "Arabic",
     "\xD8\xA7\xD9\x84\xD8\xB9\xD9\x8E\xD8\xB1\xD9\x8E\xD8\xA8\xD9\x90\xD9\x8A\xD9\x8E\xD9\x91\xD8\xA9"},
    {"zh-Hans", "ChineseSimplified", "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87"},
    {"zh-Hant", "ChineseTraditional", "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87"},
    {"zxx", "Asemic", "Asemic"},
    {"he", "Hebrew", "\xD7\xA2\xD6\xB4\xD7\x91\xD6\xB0\xD7\xA8\xD6\xB4\xD7\x99\xD7\xAA"},
    {"none", "None", "None"},
}};

constexpr const LanguageNames* find(Language language)
{
    const int index = static_cast<int>(language);
    return index >= 0 && index < languageCount ? &names[static_cast<std::size_t>(index)] : nullptr;
}
} // namespace detail

// Each gives an empty text for a value outside 0..12.
inline std::string toCode(Language language)
{
    const auto* entry = detail::find(language);
    return entry ? std::string(entry->code) : std::string();
}

inline std::string englishName(Language language)
{
    const auto* entry = detail::find(language);
    return entry ? std::string(entry->englishName) : std::string();
}

inline std::string nativeName(Language language)
{
    const auto* entry = detail::find(language);
    return entry ? std::string(entry->nativeName) : std::string();
}

// A system or user language code ("en-US", "pt-BR", "zh-TW") to a language, by its first two
// letters (case-sensitive); anything unknown is English. Chinese goes by script: Taiwan, Hong Kong,
// Macao and the Hant / CHT script tags are Traditional, every other Chinese code (zh-CN, zh-SG,
// zh-Hans, zh-CHS, plain zh) Simplified.
inline Language fromCode(const std::string& code)
{
    if (code.size() < 2)
        return English;

    static constexpr std::array<std::pair<std::string_view, Language>, 9> byPrefix = {{
        {"en", English},
        {"ko", Korean},
        {"ja", Japanese},
        {"pt", Portuguese},
        {"fr", French},
        {"it", Italian},
        {"es", Spanish},
        {"ar", Arabic},
        {"he", Hebrew},
    }};
    const std::string_view prefix = std::string_view(code).substr(0, 2);
    for (const auto& [letters, language] : byPrefix)
        if (prefix == letters)
            return language;

    if (prefix != "zh")
        return English;
    const std::string_view view(code);
    if (view == "zh-TW" || view == "zh-HK" || view == "zh-MO" || view == "zh-CHT" || view.starts_with("zh-Hant"))
        return ChineseTraditional;
    return ChineseSimplified;
}

} // namespace QRBLanguage
