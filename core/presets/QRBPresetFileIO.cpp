#include "core/presets/QRBPresetFileIO.h"

#include "platform/win32/BoundedJson.h"
#include "platform/win32/SpecialFolders.h"
#include "product/tables/LRK0047Params.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace QRBPresetFiles
{
namespace
{
constexpr int parameterCount = QRBPreset::parameterCount;

juce::String toJuce(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too.
void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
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

// Appends one section with the presets of it that are listed; nothing when it cannot be read.
void readSection(const nlohmann::json& section, int source, int inputs, int outputs, ReadResult& list)
{
    if (!section.is_object())
        return;
    const auto name = section.find("section");
    if (name == section.end() || !name->is_string())
        return;
    const auto presets = section.find("presets");
    if (presets == section.end() || presets->is_null())
        return;
    if (!presets->is_array())
        return;

    const std::size_t first = list.presets.size();
    const int sectionIndex = static_cast<int>(list.sections.size());
    for (const auto& object : *presets)
    {
        QRBPreset preset;
        preset.sectionIndex = sectionIndex;
        preset.source = source;
        if (readPreset(object, inputs, outputs, preset))
            list.presets.push_back(std::move(preset));
    }

    const int count = static_cast<int>(list.presets.size() - first);
    if (count > 0)
        list.sections.push_back({toJuce(name->get_ref<const std::string&>()), 0, static_cast<int>(first), count,
                                 static_cast<int>(list.presets.size()), source});
}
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

nlohmann::json parseDocument(const std::string& text)
{
    if (text.empty())
        return nullptr;
    return lrk::win32::parseBoundedJson(text, maxDocumentDepth).value;
}

lrk::win32::FileText readText(const std::filesystem::path& file)
{
    return lrk::win32::readFileText(file, maxFileBytes);
}

bool presetFileTextWrite(const std::filesystem::path& target, const std::string& text)
{
    const auto folder = target.parent_path();
    if (target.empty() || !target.is_absolute())
        return false;

    std::string hiddenName(1, '.');
    hiddenName.append(target.filename().string()).append(".XXXXXX");
    auto temporaryName = (folder / hiddenName).string();
    const int fd = ::mkstemp(temporaryName.data());
    if (fd < 0)
        return false;
    const std::filesystem::path temporary(temporaryName);

    bool ok = writeAll(fd, text);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    std::error_code error;
    if (ok)
    {
        ::chmod(temporary.c_str(), 0644);
        // An empty file (as made before a first save) holds nothing worth keeping.
        if (std::filesystem::is_regular_file(target, error) && std::filesystem::file_size(target, error) > 0)
        {
            const auto backup = std::filesystem::path(target.string() + ".bak");
            ok = std::filesystem::copy_file(target, backup, std::filesystem::copy_options::overwrite_existing, error);
        }
    }
    if (ok)
        ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
    {
        std::filesystem::remove(temporary, error);
        return false;
    }
    syncFolder(folder);
    return true;
}

std::filesystem::path lockFileFor(const std::filesystem::path& file)
{
    std::string name(1, '.');
    name.append(file.filename().string()).append(".lock");
    return file.parent_path() / name;
}

void readDocumentText(const std::string& text, int source, int inputs, int outputs, ReadResult& list)
{
    auto document = parseDocument(text);
    migrateDocument(document);
    if (!document.is_object())
        return;
    const auto product = document.find(productKey);
    if (product == document.end() || !product->is_object())
        return;

    // Null, {} and [] name no favourite.
    if (const auto favourite = product->find("favorite"); favourite != product->end() && favourite->is_string())
        list.favourites.push_back(toJuce(favourite->get_ref<const std::string&>()));

    const auto sections = product->find("sections");
    if (sections == product->end() || !sections->is_array())
        return;
    for (const auto& section : *sections)
        readSection(section, source, inputs, outputs, list);
}

std::shared_ptr<const ReadResult> sharedFactoryList(const std::filesystem::path& file, int inputs, int outputs)
{
    auto read = readText(file);
    if (read.outcome != lrk::win32::FileReadOutcome::read)
        return nullptr;

    // The last list parsed and what it was parsed from; a list handed out is never changed.
    struct Cache
    {
        std::mutex mutex;
        std::string text;
        int inputs = 0;
        int outputs = 0;
        std::shared_ptr<const ReadResult> list;
    };
    static Cache cache;

    const std::lock_guard lock(cache.mutex);
    if (cache.list == nullptr || cache.inputs != inputs || cache.outputs != outputs || cache.text != read.text)
    {
        auto list = std::make_shared<ReadResult>();
        readDocumentText(read.text, QRBPresetFile::factorySource, inputs, outputs, *list);
        cache.text = std::move(read.text);
        cache.inputs = inputs;
        cache.outputs = outputs;
        cache.list = std::move(list);
    }
    return cache.list;
}
} // namespace QRBPresetFiles
