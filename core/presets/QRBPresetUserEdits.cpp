// The edits of the user preset file: favourite, save, rename, move and delete.
#include "core/presets/QRBPresetController.h"

#include "core/presets/QRBPresetFileIO.h"
#include "platform/win32/UserFiles.h"

#include <algorithm>
#include <optional>

namespace
{
using Json = nlohmann::json;

std::string toStd(const juce::String& text) { return text.toStdString(); }

bool textMember(const Json& object, const char* key, const std::string& expected)
{
    if (!object.is_object())
        return false;
    const auto member = object.find(key);
    return member != object.end() && member->is_string() && member->get_ref<const std::string&>() == expected;
}

// The product object of a user document, made when absent. Throws when it is of another type.
Json& productObject(Json& document)
{
    auto& product = document[QRBPresetFiles::productKey];
    if (product.is_null())
        product = Json::object();
    if (!product.is_object())
        throw std::invalid_argument("product entry is not an object");
    return product;
}

enum class Loaded
{
    document, // the file's document (an empty object for a missing or empty file)
    damaged,  // not of a preset file's shape, too large or unreadable: it must be set aside
    refused,  // not a regular file: it is left alone
};

// Reads the user file into `document`, migrating in memory.
Loaded loadUserDocument(const std::filesystem::path& file, Json& document)
{
    const auto read = QRBPresetFiles::readText(file);
    switch (read.outcome)
    {
        case lrk::win32::FileReadOutcome::missing: document = Json::object(); return Loaded::document;
        case lrk::win32::FileReadOutcome::notRegular: return Loaded::refused;
        case lrk::win32::FileReadOutcome::unreadable:
        case lrk::win32::FileReadOutcome::tooLarge: return Loaded::damaged;
        case lrk::win32::FileReadOutcome::read: break;
    }
    if (read.text.empty())
    {
        document = Json::object();
        return Loaded::document;
    }
    document = QRBPresetFiles::parseDocument(read.text);
    QRBPresetFiles::migrateDocument(document);
    return QRBPresetFiles::hasPresetFileShape(document) ? Loaded::document : Loaded::damaged;
}

// The backup's document, or an empty object when it cannot be read; whether it was the backup's.
bool loadBackupDocument(const std::filesystem::path& file, Json& document)
{
    if (loadUserDocument(QRBPresetFiles::backupFileFor(file), document) == Loaded::document && !document.empty())
        return true;
    document = Json::object();
    return false;
}

// The text of an edited document, or nothing when the reader would refuse it (too large).
std::optional<std::string> writableText(const Json& document)
{
    auto text = QRBPresetFiles::documentText(document);
    if (text.size() > QRBPresetFiles::maxFileBytes)
        return std::nullopt;
    return text;
}

// Where an edit set a damaged user file aside, and whether the backup's presets took its place.
struct SetAside
{
    std::optional<std::filesystem::path> file;
    bool fromBackup = false;
};

// Runs an edit of the user document and writes it back, all under the preset file's lock, so
// that an edit made by another instance in the meantime is read and kept. A symbolic link is
// edited through, as the file it names. A damaged file, or one whose document the edit finds of
// the wrong shape, is set aside untouched (`aside` says where) and the edit is made on its
// backup's document instead, or on an empty one. Failure when the file is not a regular file, could
// not be set aside, or `accept` (given the text about to be written) says the result would be
// wrong.
template <typename Edit, typename Accept>
bool editUserDocument(const std::filesystem::path& link, bool createWhenMissing, Edit&& edit, Accept&& accept,
                      SetAside& aside)
{
    const auto target = lrk::win32::resolveWriteTarget(link);
    if (!target.file)
        return false;
    const std::filesystem::path& file = *target.file;
    std::error_code error;
    if (createWhenMissing)
        std::filesystem::create_directories(file.parent_path(), error);
    else if (!std::filesystem::is_regular_file(file, error))
        return false;
    const lrk::win32::ScopedFileLock lock(QRBPresetFiles::lockFileFor(file));
    if (!lock.held())
        return false;
    if (!createWhenMissing && !std::filesystem::is_regular_file(file, error))
        return false;

    Json document;
    bool damaged = false;
    switch (loadUserDocument(file, document))
    {
        case Loaded::refused: return false;
        case Loaded::damaged: damaged = true; break;
        case Loaded::document:
            try
            {
                edit(document);
            }
            catch (const std::exception&)
            {
                damaged = true; // of the wrong shape for the edit
            }
            break;
    }
    if (damaged)
    {
        aside.file = lrk::win32::setFileAside(file);
        if (!aside.file)
            return false;
        aside.fromBackup = loadBackupDocument(file, document);
        try
        {
            edit(document);
        }
        catch (const std::exception&)
        {
            // A backup of the wrong shape too: the edit starts a new document.
            aside.fromBackup = false;
            document = Json::object();
            try
            {
                edit(document);
            }
            catch (const std::exception&)
            {
                return false;
            }
        }
    }
    const auto text = writableText(document);
    if (!text || !accept(*text))
        return false;
    return QRBPresetFiles::presetFileTextWrite(file, *text);
}

template <typename Edit>
bool editUserDocument(const std::filesystem::path& file, bool createWhenMissing, Edit&& edit, SetAside& aside)
{
    return editUserDocument(
        file, createWhenMissing, std::forward<Edit>(edit), [](const std::string&) { return true; }, aside);
}

// A section the reader lists presets from: an object with a text name whose "presets" is absent
// or an array.
bool isReadableSection(const Json& section)
{
    if (!section.is_object())
        return false;
    const auto name = section.find("section");
    const auto presets = section.find("presets");
    return name != section.end() && name->is_string() &&
           (presets == section.end() || presets->is_null() || presets->is_array());
}
} // namespace

bool QRBPresetController::setFavoriteIndex(unsigned index)
{
    if (presets.empty() || index == favoriteIndex)
        return true;
    if (index >= presets.size())
        return false;
    const auto uuid = toStd(presets[index].uuid);
    SetAside aside;
    const bool written =
        userFile().has_value() &&
        editUserDocument(
            *userFile(), true, [&](Json& document) { productObject(document)["favorite"] = uuid; }, aside);
    if (aside.file)
        noteSetAside(*aside.file, aside.fromBackup);
    // Whether written or not, the list and the favourite are what the files now say.
    rebuildPresetList();
    favoriteChanged.emit();
    return written && favoriteIndex < presets.size() && toStd(presets[favoriteIndex].uuid) == uuid;
}

juce::String QRBPresetController::savePresetAs(const juce::String& name, const juce::String& note,
                                               const juce::String& url, const PlainValues& values)
{
    const auto uuid = juce::Uuid().toDashedString().toLowerCase();
    return writeUserPreset(name, note, url, uuid, values) ? uuid : juce::String();
}

bool QRBPresetController::savePreset(const juce::String& uuid, const juce::String& name, const juce::String& note,
                                     const juce::String& url, const PlainValues& values)
{
    return writeUserPreset(name, note, url, uuid, values);
}

bool QRBPresetController::updatePreset(const juce::String& uuid, const juce::String& url, const PlainValues& values)
{
    const auto found = findPresetIndex(uuid);
    if (!found || presets[*found].source != QRBPresetFile::userSource)
        return false;
    const auto preset = presets[*found];
    return writeUserPreset(preset.name, preset.note, url, preset.uuid, values);
}

bool QRBPresetController::writeUserPreset(const juce::String& name, const juce::String& note, const juce::String& url,
                                          const juce::String& uuid, const PlainValues& values)
{
    Json object = Json::object();
    object["name"] = toStd(name);
    object["note"] = toStd(note);
    object["url"] = toStd(url);
    object["uuid"] = toStd(uuid);
    auto& stored = object["values"] = Json::object();
    for (int i = 0; i < parameterCount; ++i)
        stored[std::to_string(i)] = static_cast<double>(values[static_cast<std::size_t>(i)]);

    const auto edit = [&](Json& document) {
        auto& product = productObject(document);
        auto& userSections = product["sections"];
        if (userSections.is_null())
            userSections = Json::array();
        if (!userSections.is_array())
            throw std::invalid_argument("sections is not an array");
        // A first section the reader cannot list (or none) gets the user section put before it:
        // the new preset must show, and what the file holds stays.
        if (userSections.empty() || !isReadableSection(userSections.at(0)))
            userSections.insert(userSections.begin(), QRBPresetFiles::userSectionTemplate());
        auto& userPresets = userSections.at(0)["presets"];
        if (userPresets.is_null())
            userPresets = Json::array();
        const auto same = std::find_if(userPresets.begin(), userPresets.end(), [&](const Json& p) {
            return textMember(p, "name", object["name"].get<std::string>());
        });
        if (same != userPresets.end())
            *same = object;
        else
            userPresets.push_back(object);
    };
    // A save the list would not show is not made.
    const int inputs = inputChannelCount();
    const int outputs = outputChannelCount();
    const auto listed = [&](const std::string& text) {
        QRBPresetFiles::ReadResult list;
        QRBPresetFiles::readDocumentText(text, QRBPresetFile::userSource, inputs, outputs, list);
        return std::any_of(list.presets.begin(), list.presets.end(),
                           [&](const QRBPreset& p) { return p.uuid == uuid; });
    };
    SetAside aside;
    const bool written = userFile().has_value() && editUserDocument(*userFile(), true, edit, listed, aside);
    if (aside.file)
        noteSetAside(*aside.file, aside.fromBackup);
    rebuildPresetList();

    const auto found = written ? findPresetIndex(uuid) : LRKChecked<unsigned>();
    if (found)
    {
        loadPreset(*found, true, true);
        modified = false;
    }
    else
        modified = computeModified();
    // What the editor shows follows what is now current, saved or not.
    modifiedChanged.emit(modified);
    return found.isValid();
}

bool QRBPresetController::editUserPreset(const juce::String& uuid, const juce::String& newName,
                                         const juce::String& newNote)
{
    const auto found = findPresetIndex(uuid);
    if (!found)
        return false;
    const auto oldName = presets[*found].name;
    if (oldName == newName && presets[*found].note == newNote)
        return false;

    const auto key = toStd(uuid);
    bool applied = false;
    const auto rename = [&](Json& document) {
        const auto product = document.find(QRBPresetFiles::productKey);
        if (product == document.end() || !product->is_object())
            return;
        const auto userSections = product->find("sections");
        if (userSections == product->end() || !userSections->is_array() || userSections->empty())
            return;
        auto& first = userSections->at(0);
        if (!first.is_object() || !first.contains("presets") || !first["presets"].is_array())
            return;
        for (auto& object : first["presets"])
            if (textMember(object, "uuid", key))
            {
                object["name"] = toStd(newName);
                object["note"] = toStd(newNote);
                applied = true;
                break;
            }
    };
    SetAside aside;
    const bool written = userFile().has_value() && editUserDocument(*userFile(), false, rename, aside);
    if (aside.file)
        noteSetAside(*aside.file, aside.fromBackup);
    // The name the file now holds, renamed or not.
    if (getLastPresetRecorded() == uuid)
        presetNameChanged.emit(written && applied ? newName : oldName, false);
    rebuildPresetList();
    return written && applied;
}
namespace
{
// Runs `change` on every "presets" array of the user document's sections.
template <typename Change>
void forEachPresetArray(Json& document, Change&& change)
{
    const auto product = document.find(QRBPresetFiles::productKey);
    if (product == document.end() || !product->is_object())
        return;
    const auto userSections = product->find("sections");
    if (userSections == product->end() || !userSections->is_array())
        return;
    for (auto& section : *userSections)
        if (section.is_object())
            if (const auto array = section.find("presets"); array != section.end() && array->is_array())
                change(*array);
}
} // namespace
bool QRBPresetController::moveUserPreset(unsigned index, unsigned newPosition)
{
    if (index >= presets.size() || !userFileExists())
        return false;
    const auto key = toStd(presets[index].uuid);
    const auto move = [&](Json& document) {
        forEachPresetArray(document, [&](Json& array) {
            for (std::size_t i = 0; i < array.size(); ++i)
                if (textMember(array[i], "uuid", key))
                {
                    Json moved = std::move(array[i]);
                    array.erase(i);
                    const auto position = std::min<std::size_t>(newPosition, array.size());
                    array.insert(array.begin() + static_cast<std::ptrdiff_t>(position), std::move(moved));
                    break;
                }
        });
    };
    SetAside aside;
    const bool written = editUserDocument(*userFile(), false, move, aside);
    if (aside.file)
        noteSetAside(*aside.file, aside.fromBackup);
    rebuildPresetList();
    return written;
}

bool QRBPresetController::deleteUserPreset(unsigned index)
{
    if (index >= presets.size() || !userFileExists())
        return false;
    const auto key = toStd(presets[index].uuid);
    const auto remove = [&](Json& document) {
        forEachPresetArray(document, [&](Json& array) {
            for (std::size_t i = array.size(); i-- > 0;)
                if (textMember(array[i], "uuid", key))
                    array.erase(i);
        });
    };
    SetAside aside;
    const bool written = editUserDocument(*userFile(), false, remove, aside);
    if (aside.file)
        noteSetAside(*aside.file, aside.fromBackup);
    rebuildPresetList();
    return written;
}
