#include "core/presets/QRBPresetFileIO.h"

#include "platform/win32/SpecialFolders.h"
#include "product/tables/LRK0047Params.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <sstream>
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

// "channels": the (inputs, outputs) pairs the preset is offered for. Throws for an object of
// two members and for pair members that are neither numbers nor booleans.
std::vector<std::pair<int, int>> channelPairs(const nlohmann::json& channels)
{
    if (!channels.is_array())
        throw std::invalid_argument("channels is not an array");
    std::vector<std::pair<int, int>> pairs;
    for (const auto& element : channels)
    {
        if (element.is_object() && element.size() == 2)
            throw std::invalid_argument("channels pair given as an object");
        if (element.is_array() && element.size() == 2)
        {
            // Numbers outside the int range (or fractional ones) match no channel layout.
            auto member = [](const nlohmann::json& v) {
                const double d = v.get<double>();
                return std::isfinite(d) && d >= 0.0 && d <= 1024.0 ? static_cast<int>(d) : -1;
            };
            pairs.emplace_back(member(element[0]), member(element[1]));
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

// Fills `preset` from one preset object; false when its channel layouts exclude this plug-in.
bool readPreset(const nlohmann::json& object, int inputs, int outputs, QRBPreset& preset)
{
    preset.name = toJuce(object.at("name").get<std::string>());
    if (const auto note = object.find("note"); note != object.end() && !note->is_null())
        preset.note = toJuce(note->get<std::string>());
    if (const auto uuid = object.find("uuid"); uuid != object.end())
        preset.uuid = toJuce(uuid->get<std::string>());

    if (const auto channels = object.find("channels"); channels != object.end() && !channels->is_null())
    {
        const auto pairs = channelPairs(*channels);
        if (!pairs.empty() &&
            std::find(pairs.begin(), pairs.end(), std::pair<int, int>{inputs, outputs}) == pairs.end())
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

std::optional<std::string> readText(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad())
        return std::nullopt;
    return text.str();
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

std::optional<std::filesystem::path> setAside(const std::filesystem::path& file)
{
    // An earlier corrupt copy is kept too: "<name>.corrupt", "<name>.corrupt-1", ...
    std::error_code error;
    for (int n = 0; n < 1000; ++n)
    {
        std::string name = file.string();
        name.append(".corrupt");
        if (n > 0)
            name.append(1, '-').append(std::to_string(n));
        const std::filesystem::path aside(name);
        if (std::filesystem::exists(aside, error))
            continue;
        std::filesystem::rename(file, aside, error);
        if (error)
            return std::nullopt;
        return aside;
    }
    return std::nullopt;
}

void readDocumentText(const std::string& text, int source, int inputs, int outputs, ReadResult& list)
{
    if (text.empty())
        return;

    std::size_t sectionStart = list.presets.size();
    try
    {
        auto document = nlohmann::json::parse(text, nullptr, true, false);
        migrateDocument(document);
        if (!document.is_object())
            return;
        const auto product = document.find(productKey);
        if (product == document.end())
            return;
        if (!product->is_object())
            throw std::invalid_argument("product entry is not an object");

        if (const auto favourite = product->find("favorite"); favourite != product->end() && !favourite->empty())
            list.favourites.push_back(toJuce(favourite->get<std::string>()));

        const auto sections = product->find("sections");
        if (sections == product->end())
            return;
        if (!sections->is_array())
            throw std::invalid_argument("sections is not an array");

        for (const auto& section : *sections)
        {
            sectionStart = list.presets.size();
            const auto name = toJuce(section.at("section").get<std::string>());
            const int sectionIndex = static_cast<int>(list.sections.size());

            if (const auto presets = section.find("presets"); presets != section.end())
            {
                if (!presets->is_array())
                    throw std::invalid_argument("presets is not an array");
                for (const auto& object : *presets)
                {
                    QRBPreset preset;
                    preset.sectionIndex = sectionIndex;
                    preset.source = source;
                    if (readPreset(object, inputs, outputs, preset))
                        list.presets.push_back(std::move(preset));
                }
            }

            const int count = static_cast<int>(list.presets.size() - sectionStart);
            if (count > 0)
                list.sections.push_back(
                    {name, 0, static_cast<int>(sectionStart), count, static_cast<int>(list.presets.size()), source});
            sectionStart = list.presets.size();
        }
    }
    catch (const std::exception&)
    {
        // Presets of the section being read would name a section that is never listed.
        list.presets.erase(list.presets.begin() + static_cast<std::ptrdiff_t>(sectionStart), list.presets.end());
    }
}
} // namespace QRBPresetFiles
