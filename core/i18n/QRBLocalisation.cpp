#include "core/i18n/QRBLocalisation.h"

#include "platform/win32/SpecialFolders.h"
#include "platform/win32/UserFiles.h"

namespace QRBLocalisation
{

namespace
{
// The installed version's folder inside the maker's Program Files folder.
constexpr const char* versionFolder = "v3.11.0";
constexpr const char* fileName = "0047_i18n.gz";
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
    std::call_once(document.localisationOnce, [&document] { load(document); });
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

void load(QRDrawingJSON& document)
{
    const auto path = localisationFilePath();
    if (!path)
        return;
    const auto file = lrk::win32::readFileText(*path, maxFileBytes);
    if (file.outcome != lrk::win32::FileReadOutcome::read || file.text.empty())
        return;

    const nlohmann::json table = parseGzippedJson(file.text.data(), file.text.size());
    if (!table.is_object())
        return;

    const std::shared_ptr<const nlohmann::json> current = document.load();
    nlohmann::json merged = current && current->is_object() ? *current : nlohmann::json::object();
    mergeInto(merged, table);
    document.store(std::make_shared<const nlohmann::json>(std::move(merged)));
}

} // namespace QRBLocalisation
