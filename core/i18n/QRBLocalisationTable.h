#pragma once

#include "core/i18n/QRBLanguage.h"

#include <nlohmann/json.hpp>

#include <string_view>

// The part of a localisation table that the lookups in one language read. In the labelled
// sections ("clump-labels" / code, "param-labels" / index / code, "param-string-translations" and
// "hud-controls" / index / index / code) only the members named by the language's code and "en"
// (every lookup's fallback) are kept, and an object left empty by that is dropped; members that
// are not objects where codes are looked for, and every other section, are kept whole. Merged
// into a drawing document, it gives every lookup in that language what the whole table would.
namespace QRBLocalisation
{

nlohmann::json languageEntries(const nlohmann::json& table, QRBLanguage::Language language);

// The same cut from the table's JSON text, parsed as parseGzippedJson parses it: null when the
// text is not a JSON object or is nested deeper than maxDrawingJsonDepth. Reads the text with a
// validating parser that skips the other languages' numbers many times faster than the JSON
// library builds them; text that parser refuses, or any escape sequence, goes to the JSON library.
// Never throws except for allocation failure.
nlohmann::json readLanguageEntries(std::string_view text, QRBLanguage::Language language);

} // namespace QRBLocalisation
