/*
 * Merges the localisation file's texts into a drawing document. ensureLoaded reads the compressed
 * bytes once per document, then inflates and cuts them once per language, while load merges the
 * whole table in one go. Both end in publishMerged, which changes a copy and swaps it in, so a
 * reader holding the previous value never sees it change.
 */
#include "core/i18n/QRBLocalisation.h"

#include "core/i18n/QRBLocalisationTable.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/UserFiles.h"

namespace QRBLocalisation
{

namespace
{
// The installed version's folder inside the maker's Program Files folder.
constexpr const char* versionFolder = "v3.11.0";
constexpr const char* fileName = "0047_i18n.gz";

// The file's bytes; empty when there is no file or it cannot be used.
std::string readFile()
{
    const auto path = localisationFilePath();
    if (!path)
        return {};
    auto file = lrk::win32::readFileText(*path, maxFileBytes);
    // Every other outcome becomes an empty text, so callers have only one failure to test for.
    return file.outcome == lrk::win32::FileReadOutcome::read ? std::move(file.text) : std::string();
}

// Forwarding picks the overload: load's const table is copied, mergeLanguage's own entries are
// moved.
template <typename Source>
void publishMerged(QRDrawingJSON& document, Source&& entries)
{
    // Loading, copying and storing form one turn. Two merges starting from the same value would
    // otherwise each publish without the other's entries.
    const std::lock_guard<std::mutex> turn(document.mergeLock);
    const std::shared_ptr<const nlohmann::json> current = document.load();
    nlohmann::json merged = current && current->is_object() ? *current : nlohmann::json::object();
    mergeInto(merged, std::forward<Source>(entries));
    document.store(std::make_shared<const nlohmann::json>(std::move(merged)));
}

void mergeLanguage(QRDrawingJSON& document, QRBLanguage::Language language)
{
    // Read without a lock: ensureLoaded runs the file read to its end before it starts any
    // language's merge.
    const std::string& file = document.localisationFile;
    if (file.empty())
        return;
    const std::optional<std::string> text = inflateGzippedText(file.data(), file.size());
    if (!text)
        return;
    nlohmann::json entries = readLanguageEntries(*text, language);
    // Nothing new for this language leaves the published value as it is.
    if (entries.is_object() && !entries.empty())
        publishMerged(document, std::move(entries));
}
} // namespace

std::optional<std::filesystem::path> localisationFilePath()
{
    const auto maker = lrk::win32::makerFolderPath(lrk::win32::SpecialFolder::programFiles);
    if (!maker)
        return std::nullopt;
    return *maker / versionFolder / fileName;
}

void ensureLoaded(QRDrawingJSON& document, QRBLanguage::Language language)
{
    if (language == QRBLanguage::English)
        return;
    const int index = static_cast<int>(language);
    // A value outside the languages, such as 40, takes slot 13, the extra last flag.
    const std::size_t slot = index >= 0 && index < QRBLanguage::languageCount ? static_cast<std::size_t>(index)
                                                                              : document.languageOnce.size() - 1;
    // A failure (out of memory) leaves the document as it was; the next lookup tries again.
    try
    {
        // Only an exception leaves a flag unset. An empty result counts as done, so a missing file
        // is not looked for again for this document.
        std::call_once(document.localisationOnce, [&document] { document.localisationFile = readFile(); });
        std::call_once(document.languageOnce[slot], [&document, language] { mergeLanguage(document, language); });
    }
    catch (const std::exception&)
    {}
}

void mergeInto(nlohmann::json& target, const nlohmann::json& source)
{
    for (const auto& [name, member] : source.items())
    {
        auto existing = target.find(name);
        if (existing != target.end() && existing->is_object() && member.is_object())
            mergeInto(*existing, member);
        else
            target[name] = member;
    }
}

void mergeInto(nlohmann::json& target, nlohmann::json&& source)
{
    for (auto& [name, member] : source.items())
    {
        auto existing = target.find(name);
        if (existing != target.end() && existing->is_object() && member.is_object())
            mergeInto(*existing, std::move(member));
        else
            target[name] = std::move(member);
    }
}

// Leaves the once flags and localisationFile alone, so a later ensureLoaded still reads the file
// itself.
void load(QRDrawingJSON& document)
{
    const std::string file = readFile();
    if (file.empty())
        return;
    const nlohmann::json table = parseGzippedJson(file.data(), file.size());
    if (table.is_object())
        publishMerged(document, table);
}

} // namespace QRBLocalisation
