// Generates the localisation table "0047_i18n.gz" (resources/localisation/0047_i18n.gz): the drawn
// texts of every language the editor's language menu offers besides English, laid out like the
// drawing document ("param-labels" / index / code, ...), which the editor merges into it:
//
//     lrk_gen_i18n <resources folder> [--cjk-font <file>] [--json <file>]
//
// The texts are the drawing document's own, through our translations (Translations.cpp), set with
// the same placement; Latin scripts in our variable text font (<resources>/textfont), Korean,
// Japanese and Chinese in Debian's Noto Sans CJK (fonts-noto-cjk), each in its regional face.
// The output is the same bytes on every run, as the drawing document's.

#include "tools/gen-drawing-doc/DrawingDocument.h"
#include "tools/gen-drawing-doc/Sections.h"
#include "tools/gen-drawing-doc/Translations.h"

#include "core/i18n/QRBLanguage.h"
#include "product/tables/LRK0047Layout.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace
{
using nlohmann::json;

constexpr const char* defaultCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
// CJK glyphs fill most of their em, Latin capitals about 0.73 of it: a smaller em keeps the two
// scripts of one label alike in height.
constexpr double cjkSizeFactor = 0.9;

// The regional face of the CJK collection for a language; none for the Latin scripts.
const std::map<std::string, std::string>& cjkFamilies()
{
    static const std::map<std::string, std::string> families = {{"ko", "Noto Sans CJK KR"},
                                                                {"ja", "Noto Sans CJK JP"},
                                                                {"zh-Hans", "Noto Sans CJK SC"},
                                                                {"zh-Hant", "Noto Sans CJK TC"}};
    return families;
}

// The drawn texts of one language, in the sections' layout; label sets that draw nothing are left
// out (the lookups then show English, which draws nothing either).
json languageSections(const lrk::drawing::Labeller& labels)
{
    json sections = {{"clump-labels", lrk::drawing::mainCaptions(labels)},
                     {"clump-labels-adv", lrk::drawing::advancedCaptions(labels)},
                     {"param-labels", json::object()},
                     {"param-string-translations", lrk::drawing::parameterStringTranslations(labels)}};
    const json parameterLabels = lrk::drawing::parameterLabels(labels);
    for (const auto& [index, byLanguage] : parameterLabels.items())
        if (!byLanguage.at(labels.code).empty())
            sections["param-labels"][index] = byLanguage;
    return sections;
}

json buildTable(const std::string& textFont, const std::string& cjkFont)
{
    json table = json::object();
    for (const int32_t id : LRK0047Params::menuLanguages())
    {
        const std::string code = QRBLanguage::toCode(static_cast<QRBLanguage::Language>(id));
        if (id == QRBLanguage::English)
            continue;
        lrk::drawing::TextShaper shaper(textFont);
        if (const auto family = cjkFamilies().find(code); family != cjkFamilies().end())
            shaper.addFallback(cjkFont, family->second, cjkSizeFactor);
        const lrk::drawing::Labeller labels{
            shaper, code, [code](const std::string& english) { return lrk::localisation::translate(english, code); }};
        table.merge_patch(languageSections(labels));
    }
    return table;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <resources folder> [--cjk-font <file>] [--json <file>]\n", argv[0]);
        return 2;
    }
    try
    {
        const std::string resources = argv[1];
        std::string cjkFont = defaultCjkFont, jsonFile;
        for (int i = 2; i + 1 < argc; i += 2)
        {
            const std::string option = argv[i];
            if (option == "--cjk-font")
                cjkFont = argv[i + 1];
            else if (option == "--json")
                jsonFile = argv[i + 1];
            else
                throw std::runtime_error("unknown option " + option);
        }
        const json table = buildTable(resources + "/textfont/LrkTextVariable.ttf", cjkFont);
        const std::string text = table.dump();
        const std::vector<unsigned char> gz = lrk::drawing::gzipNamed(text, "0047_i18n.json");
        const std::string output = resources + "/localisation/0047_i18n.gz";
        std::ofstream out(output, std::ios::binary);
        out.write(reinterpret_cast<const char*>(gz.data()), static_cast<std::streamsize>(gz.size()));
        if (!out)
            throw std::runtime_error("cannot write " + output);
        if (!jsonFile.empty())
            std::ofstream(jsonFile, std::ios::binary) << table.dump(1) << '\n';
        std::printf("0047_i18n.json: %zu bytes, %zu compressed\n", text.size(), gz.size());
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
