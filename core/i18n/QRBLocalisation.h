#pragma once

#include "core/i18n/QRBLanguage.h"
#include "core/i18n/QRDrawingJSON.h"

#include <filesystem>
#include <optional>

// The optional localisation file: a gzip-compressed JSON object holding the drawn texts of the
// languages other than English, laid out like the drawing document ("param-labels" / "2" / "ko").
// It is read once per drawing document, on the first lookup for a non-English language, and each
// language's entries are merged into the document on its first lookup: the whole table is 2.3 MB
// of JSON, and building all of it took over a hundred milliseconds on the thread that asked.
namespace QRBLocalisation
{

// <Program Files>/Larkspire/v3.11.0/0047_i18n.gz; nothing when the Program Files folder is unknown.
std::optional<std::filesystem::path> localisationFilePath();

// The file is larger than any real table beyond this; it is then ignored.
inline constexpr std::uintmax_t maxFileBytes = std::uintmax_t{8} << 20;

// Nothing for English. Otherwise reads the file the first time for this document, and merges the
// language's entries from it (readLanguageEntries) the first time for this language: the lookups in
// that language then find what a merge of the whole file gives them. A missing, unreadable,
// oversized, damaged or non-object file leaves the document untouched; so does a file without
// entries for the language. Any thread (message thread and painting); a concurrent caller waits
// for the read and that language's merge to finish. Never throws.
void ensureLoaded(QRDrawingJSON& document, QRBLanguage::Language language);

// Merges the whole file into the document: member by member, objects recursively, other members
// of the file replacing or adding the document's. A missing, unreadable, oversized, damaged or
// non-object file leaves the document untouched. Publishes the merged copy as a new value.
void load(QRDrawingJSON& document);

// The merge load() applies, exposed for its own tests. It recurses once per level of objects both
// sides share, which the depth limit of parseGzippedJson bounds.
void mergeInto(nlohmann::json& target, const nlohmann::json& source);
// The same, moving the source's members rather than copying them.
void mergeInto(nlohmann::json& target, nlohmann::json&& source);

} // namespace QRBLocalisation
