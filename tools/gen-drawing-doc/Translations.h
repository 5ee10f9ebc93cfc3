#pragma once

#include <string>
#include <vector>

// Our translations of the texts the drawing document draws, for the languages the editor's
// language menu offers besides English.
namespace lrk::localisation
{
// The language codes the table holds, in its column order.
const std::vector<std::string>& translatedLanguageCodes();

// The text in the language (a code of translatedLanguageCodes). Texts without letters (figures,
// signs) and the few that read the same in every language come back unchanged; any other text
// without a translation throws std::runtime_error, so that no label of the table is left out.
std::string translate(const std::string& english, const std::string& code);
} // namespace lrk::localisation
