#pragma once

#include "core/i18n/QRBLanguage.h"
#include "core/i18n/QRDrawingJSON.h"

#include <filesystem>
#include <optional>

// The optional localisation file: a gzip-compressed JSON object holding the drawn texts of the
// languages other than English, laid out like the drawing document ("param-labels" / "2" / "ko").
// It is merged into a drawing document once, on the first lookup for a non-English language.
namespace QRBLocalisation
{

// <Program Files>/Larkspire/v3.11.0/0047_i18n.gz; nothing when the Program Files folder is unknown.
std::optional<std::filesystem::path> localisationFilePath();

// The file is larger than any real table beyond this; it is then ignored.
inline constexpr std::uintmax_t maxFileBytes = std::uintmax_t{8} << 20;

// Nothing for English; otherwise runs load(document) the first time for this document. Any thread
// (message thread and painting); a concurrent caller waits for the first load to finish.
void ensureLoaded(QRDrawingJSON& document, QRBLanguage::Language language);

// Merges the file into the document: member by member, objects recursively, other members of the
// file replacing or adding the document's. A missing, unreadable, oversized, damaged or non-object
// file leaves the document untouched. Publishes the merged copy as a new value.
void load(QRDrawingJSON& document);

// The merge load() applies, exposed for its own tests. It recurses once per level of objects both
// sides share, which the depth limit of parseGzippedJson bounds.
void mergeInto(nlohmann::json& target, const nlohmann::json& source);

} // namespace QRBLocalisation
