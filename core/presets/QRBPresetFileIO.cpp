#include "core/presets/QRBPresetFileIO.h"

#include "platform/win32/BoundedJson.h"
#include "platform/win32/KnownFolders.h"
#include "product/tables/LRK0047Params.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>

namespace QRBPresetFiles
{
namespace
{
constexpr int parameterCount = QRBPreset::parameterCount;

juce::String toJuce(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

// A pair member as a channel count: numbers (fractions cut) and booleans (0 and 1); counts far
// outside any layout match none. Nothing for other types.
std::optional<int> channelCount(const nlohmann::json& member)
{
    if (member.is_boolean())
        return member.get<bool>() ? 1 : 0;
    if (!member.is_number())
        return std::nullopt;
    const double d = member.get<double>();
    return std::isfinite(d) && d >= 0.0 && d <= 1024.0 ? static_cast<int>(d) : -1;
}

// "channels": the (inputs, outputs) pairs the preset is offered for; nothing when it cannot be
// read (not an array, a pair given as an object of two members, a pair member of another type).
// Elements of any other shape are skipped.
std::optional<std::vector<std::pair<int, int>>> channelPairs(const nlohmann::json& channels)
{
    if (!channels.is_array())
        return std::nullopt;
    std::vector<std::pair<int, int>> pairs;
    for (const auto& element : channels)
    {
        if (element.is_object() && element.size() == 2)
            return std::nullopt;
        if (element.is_array() && element.size() == 2)
        {
            const auto inputs = channelCount(element[0]);
            const auto outputs = channelCount(element[1]);
            if (!inputs || !outputs)
                return std::nullopt;
            pairs.emplace_back(*inputs, *outputs);
        }
    }
    return pairs;
}

void followLinks(QRBPreset& preset)
{
    for (unsigned i = 0; i < static_cast<unsigned>(parameterCount); ++i)
    {
        const auto& follower = LRK0047Params::parameterSpec(i).linkFollower;
        if (!follower.leader.isValid())
            continue;
        const int leader = follower.leader.get();
        const int linkSwitch = follower.switchIndex;
        if (leader < 0 || leader >= parameterCount || linkSwitch < 0 || linkSwitch >= parameterCount)
            continue;
        const auto& switchValue = preset.values[static_cast<std::size_t>(linkSwitch)];
        const auto& leaderValue = preset.values[static_cast<std::size_t>(leader)];
        if (switchValue.present && switchValue.value == 1.0f && leaderValue.present)
        {
            const bool mirrored = LRK0047Params::parameterSpec(i).mirrorLink == 1;
            preset.values[i] = {mirrored ? 1.0f - leaderValue.value : leaderValue.value, true};
        }
    }
}

// An optional text member: absent (or null where allowed) gives the empty text; nothing when the
// member holds another type.
std::optional<juce::String> optionalText(const nlohmann::json& object, const char* key, bool nullAllowed)
{
    const auto member = object.find(key);
    if (member == object.end() || (nullAllowed && member->is_null()))
        return juce::String();
    if (!member->is_string())
        return std::nullopt;
    return toJuce(member->get_ref<const std::string&>());
}

// Fills `preset` from one preset object; false when it cannot be read (not an object, no text
// name, a member of the wrong type) or its channel layouts exclude this plug-in.
bool readPreset(const nlohmann::json& object, int inputs, int outputs, QRBPreset& preset)
{
    if (!object.is_object())
        return false;
    const auto name = object.find("name");
    if (name == object.end() || !name->is_string())
        return false;
    const auto note = optionalText(object, "note", true);
    const auto uuid = optionalText(object, "uuid", false);
    if (!note || !uuid)
        return false;
    preset.name = toJuce(name->get_ref<const std::string&>());
    preset.note = *note;
    preset.uuid = *uuid;

    if (const auto channels = object.find("channels"); channels != object.end() && !channels->is_null())
    {
        const auto pairs = channelPairs(*channels);
        if (!pairs)
            return false;
        if (!pairs->empty() &&
            std::find(pairs->begin(), pairs->end(), std::pair<int, int>{inputs, outputs}) == pairs->end())
            return false;
    }

    if (const auto values = object.find("values"); values != object.end() && values->is_object())
    {
        for (unsigned i = 0; i < static_cast<unsigned>(parameterCount); ++i)
        {
            const auto value = values->find(std::to_string(i));
            if (value != values->end() && value->is_number())
                preset.values[i] = {LRK0047Params::toNormalised(i, static_cast<float>(value->get<double>())), true};
        }
    }

    followLinks(preset);
    return true;
}

// Appends one section with the presets of it that are listed, up to `presetRoom` of them;
// nothing when it cannot be read. The number of presets appended.
std::size_t readSection(const nlohmann::json& section, int source, int inputs, int outputs, std::size_t presetRoom,
                        ReadResult& list)
{
    if (!section.is_object())
        return 0;
    const auto name = section.find("section");
    if (name == section.end() || !name->is_string())
        return 0;
    const auto presets = section.find("presets");
    if (presets == section.end() || presets->is_null())
        return 0;
    if (!presets->is_array())
        return 0;

    const std::size_t first = list.presets.size();
    const int sectionIndex = static_cast<int>(list.sections.size());
    for (const auto& object : *presets)
    {
        if (list.presets.size() - first == presetRoom)
            break;
        QRBPreset preset;
        preset.sectionIndex = sectionIndex;
        preset.source = source;
        if (readPreset(object, inputs, outputs, preset))
            list.presets.push_back(std::move(preset));
    }

    const std::size_t count = list.presets.size() - first;
    if (count > 0)
        list.sections.push_back({toJuce(name->get_ref<const std::string&>()), 0, static_cast<int>(first),
                                 static_cast<int>(count), static_cast<int>(list.presets.size()), source});
    return count;
}

// What identifies a preset when backups are compared: its uuid, or its name when it has none.
std::set<std::string> presetKeys(const std::string& text)
{
    std::set<std::string> keys;
    auto document = parseDocument(text);
    migrateDocument(document);
    if (!document.is_object())
        return keys;
    const auto product = document.find(productKey);
    if (product == document.end() || !product->is_object())
        return keys;
    const auto sections = product->find("sections");
    if (sections == product->end() || !sections->is_array())
        return keys;
    for (const auto& section : *sections)
    {
        if (!section.is_object())
            continue;
        const auto presets = section.find("presets");
        if (presets == section.end() || !presets->is_array())
            continue;
        for (const auto& preset : *presets)
        {
            if (!preset.is_object())
                continue;
            const auto uuid = preset.find("uuid");
            const auto name = preset.find("name");
            if (uuid != preset.end() && uuid->is_string() && !uuid->get_ref<const std::string&>().empty())
                keys.insert("u" + uuid->get<std::string>());
            else if (name != preset.end() && name->is_string())
                keys.insert("n" + name->get<std::string>());
        }
    }
    return keys;
}

bool holdsAll(const std::set<std::string>& keys, const std::set<std::string>& wanted)
{
    return std::includes(keys.begin(), keys.end(), wanted.begin(), wanted.end());
}

// Keeps the backup, about to be replaced by one that lacks some of its presets (`keys`), as
// "<backup>-N": not at all when a kept one already holds them all, in place of a kept one that
// holds nothing else. False when it could not be kept.
bool keepOlderBackup(const std::filesystem::path& backup, const std::set<std::string>& keys)
{
    constexpr int maxKeptBackups = 100;
    for (int n = 1; n <= maxKeptBackups; ++n)
    {
        const std::filesystem::path kept(backup.string() + "-" + std::to_string(n));
        const auto read = readText(kept);
        if (read.outcome == lrk::win32::FileReadOutcome::missing)
            return lrk::win32::renameWithoutReplacing(backup, kept);
        if (read.outcome != lrk::win32::FileReadOutcome::read)
            continue;
        const auto keptKeys = presetKeys(read.text);
        if (holdsAll(keptKeys, keys))
            return true;
        if (holdsAll(keys, keptKeys))
            return ::rename(backup.c_str(), kept.c_str()) == 0;
    }
    return false;
}

// Before the file is replaced: the file becomes the backup, the backup it replaces is kept when it
// holds presets the file lacks. False when the backup could not be written.
bool keepBackup(const std::filesystem::path& file)
{
    const auto current = readText(file);
    // An empty file (as made before a first save) holds nothing worth keeping.
    if (current.outcome == lrk::win32::FileReadOutcome::missing ||
        (current.outcome == lrk::win32::FileReadOutcome::read && current.text.empty()))
        return true;
    if (current.outcome != lrk::win32::FileReadOutcome::read)
        return false;
    const auto backup = backupFileFor(file);
    const auto previous = readText(backup);
    if (previous.outcome == lrk::win32::FileReadOutcome::read && !previous.text.empty())
    {
        const auto previousKeys = presetKeys(previous.text);
        if (!holdsAll(presetKeys(current.text), previousKeys) && !keepOlderBackup(backup, previousKeys))
            return false;
    }
    lrk::win32::FileWriteOptions options;
    options.removeStaleTemporaries = true;
    return lrk::win32::writeFileAtomically(backup, current.text, options).written;
}

struct CachedList
{
    std::string text;
    int source = 0;
    int inputs = 0;
    int outputs = 0;
    std::shared_ptr<const ReadResult> list;
};
} // namespace

std::optional<std::filesystem::path> userPresetFilePath()
{
    const auto folder = lrk::win32::makerFolderPath(lrk::win32::SpecialFolder::documents);
    if (!folder)
        return std::nullopt;
    return *folder / userFileName;
}

std::optional<std::filesystem::path> factoryPresetFilePath()
{
    const auto folder = lrk::win32::makerFolderPath(lrk::win32::SpecialFolder::commonAppData);
    if (!folder)
        return std::nullopt;
    return *folder / productKey / factoryFileName;
}

nlohmann::json userSectionTemplate()
{
    static const char* const text = "{\n"
                                    "            \"section\":\"User\",\n"
                                    "            \"about\":\"User presets. Hooray!\\n\",\n"
                                    "            \"presets\":[]\n"
                                    "        }";
    return nlohmann::json::parse(text);
}

bool migrateDocument(nlohmann::json& document)
{
    if (!document.is_object() || !document.contains(oldProductKey) || document.contains(productKey))
        return false;
    document[productKey] = document[oldProductKey];
    return true;
}

std::string documentText(const nlohmann::json& document)
{
    const std::string text = document.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

bool hasPresetFileShape(const nlohmann::json& document)
{
    if (!document.is_object())
        return false;
    const auto product = document.find(productKey);
    if (product == document.end())
        return true;
    if (!product->is_object())
        return false;
    const auto sections = product->find("sections");
    return sections == product->end() || sections->is_null() || sections->is_array();
}

nlohmann::json parseDocument(const std::string& text)
{
    if (text.empty())
        return nullptr;
    return lrk::win32::parseBoundedJson(lrk::win32::withInvalidUtf8Replaced(text), maxDocumentDepth).value;
}

lrk::win32::FileText readText(const std::filesystem::path& file)
{
    return lrk::win32::readFileText(file, maxFileBytes);
}

std::filesystem::path backupFileFor(const std::filesystem::path& file) { return file.string() + ".bak"; }

bool presetFileTextWrite(const std::filesystem::path& target, const std::string& text)
{
    if (target.empty() || !target.is_absolute())
        return false;
    const auto resolved = lrk::win32::resolveWriteTarget(target);
    if (!resolved.file || !keepBackup(*resolved.file))
        return false;
    lrk::win32::FileWriteOptions options;
    options.removeStaleTemporaries = true;
    return lrk::win32::writeFileAtomically(*resolved.file, text, options).written;
}

std::filesystem::path lockFileFor(const std::filesystem::path& file)
{
    std::string name(1, '.');
    name.append(file.filename().string()).append(".lock");
    return file.parent_path() / name;
}

void readDocumentText(const std::string& text, int source, int inputs, int outputs, ReadResult& list)
{
    if (text.empty())
        return;
    auto document = parseDocument(text);
    migrateDocument(document);
    if (!hasPresetFileShape(document))
    {
        list.readable = false;
        return;
    }
    const auto product = document.find(productKey);
    if (product == document.end())
        return;

    // Null, {} and [] name no favourite.
    if (const auto favourite = product->find("favorite"); favourite != product->end() && favourite->is_string())
        list.favourites.push_back(toJuce(favourite->get_ref<const std::string&>()));

    const auto sections = product->find("sections");
    if (sections == product->end() || sections->is_null())
        return;
    std::size_t presetsRead = 0;
    std::size_t sectionsRead = 0;
    for (const auto& section : *sections)
    {
        if (presetsRead == maxPresetsPerFile || sectionsRead == maxSectionsPerFile)
            break;
        const std::size_t added = readSection(section, source, inputs, outputs, maxPresetsPerFile - presetsRead, list);
        presetsRead += added;
        sectionsRead += added > 0 ? 1 : 0;
    }
}

std::shared_ptr<const ReadResult> sharedList(std::string text, int source, int inputs, int outputs)
{
    // The last list of each source and what it was parsed from; a list handed out is never changed.
    static std::mutex mutex;
    static std::array<CachedList, 2> cache;

    const std::lock_guard lock(mutex);
    auto& entry = cache[source == QRBPresetFile::userSource ? 1 : 0];
    if (entry.list != nullptr && entry.source == source && entry.inputs == inputs && entry.outputs == outputs &&
        entry.text == text)
        return entry.list;

    auto list = std::make_shared<ReadResult>();
    readDocumentText(text, source, inputs, outputs, *list);
    // A damaged text is not kept: the backup read after it is what is worth keeping.
    if (list->readable)
        entry = {std::move(text), source, inputs, outputs, list};
    return list;
}

std::shared_ptr<const ReadResult> sharedFactoryList(const std::filesystem::path& file, int inputs, int outputs)
{
    auto read = readText(file);
    if (read.outcome != lrk::win32::FileReadOutcome::read)
        return nullptr;
    return sharedList(std::move(read.text), QRBPresetFile::factorySource, inputs, outputs);
}
} // namespace QRBPresetFiles
