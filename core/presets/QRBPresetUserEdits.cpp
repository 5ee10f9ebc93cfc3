// The edits of the user preset file: favourite, save, rename, move and delete.
#include "core/presets/QRBPresetController.h"

#include "core/presets/QRBPresetFileIO.h"

#include <algorithm>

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

// Reads the user file into `document` (missing or empty: an empty object), migrating in memory.
// A file that is not a JSON object is moved aside and false is returned.
bool loadUserDocument(const std::filesystem::path& file, Json& document)
{
    const auto text = QRBPresetFiles::readText(file);
    if (!text || text->empty())
    {
        document = Json::object();
        return true;
    }
    document = Json::parse(*text, nullptr, false, false);
    if (document.is_discarded() || !document.is_object())
    {
        QRBPresetFiles::setAside(file);
        return false;
    }
    QRBPresetFiles::migrateDocument(document);
    return true;
}

// Runs an edit of the user document and writes it back. An edit that meets a document of the
// wrong shape leaves the file aside, untouched, and reports failure.
template <typename Edit>
bool editUserDocument(const std::filesystem::path& file, Edit&& edit)
{
    Json document;
    if (!loadUserDocument(file, document))
        return false;
    try
    {
        edit(document);
    }
    catch (const std::exception&)
    {
        QRBPresetFiles::setAside(file);
        return false;
    }
    return QRBPresetFiles::presetFileTextWrite(file, QRBPresetFiles::documentText(document));
}
} // namespace

bool QRBPresetController::setFavoriteIndex(unsigned index)
{
    if (presets.empty() || index == favoriteIndex)
        return true;
    if (index >= presets.size() || !createUserFileIfMissing())
        return false;
    const auto uuid = toStd(presets[index].uuid);
    const bool written =
        editUserDocument(*userFile(), [&](Json& document) { productObject(document)["favorite"] = uuid; });
    rebuildPresetList();
    if (written)
        favoriteChanged.emit();
    return written;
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
    if (!createUserFileIfMissing())
        return false;

    Json object = Json::object();
    object["name"] = toStd(name);
    object["note"] = toStd(note);
    object["url"] = toStd(url);
    object["uuid"] = toStd(uuid);
    auto& stored = object["values"] = Json::object();
    for (int i = 0; i < parameterCount; ++i)
        stored[std::to_string(i)] = static_cast<double>(values[static_cast<std::size_t>(i)]);

    const bool written = editUserDocument(*userFile(), [&](Json& document) {
        auto& product = productObject(document);
        auto& userSections = product["sections"];
        // An empty list gets the section too: a first section without a name hides the file.
        if (userSections.is_null() || (userSections.is_array() && userSections.empty()))
            userSections = Json::array({QRBPresetFiles::userSectionTemplate()});
        auto& first = userSections.at(0);
        if (!first.is_object())
            throw std::invalid_argument("first section is not an object");
        auto& userPresets = first["presets"];
        if (userPresets.is_null())
            userPresets = Json::array();
        if (!userPresets.is_array())
            throw std::invalid_argument("presets is not an array");
        const auto same = std::find_if(userPresets.begin(), userPresets.end(), [&](const Json& p) {
            return textMember(p, "name", object["name"].get<std::string>());
        });
        if (same != userPresets.end())
            *same = object;
        else
            userPresets.push_back(object);
    });
    rebuildPresetList();
    if (!written)
        return false;

    if (const auto found = findPresetIndex(uuid))
        loadPreset(*found, true, true);
    modified = false;
    modifiedChanged.emit(false);
    return true;
}

bool QRBPresetController::editUserPreset(const juce::String& uuid, const juce::String& newName,
                                         const juce::String& newNote)
{
    const auto found = findPresetIndex(uuid);
    if (!found)
        return false;
    if (presets[*found].name == newName && presets[*found].note == newNote)
        return false;
    if (!userFileExists())
        return false;

    const auto key = toStd(uuid);
    const bool written = editUserDocument(*userFile(), [&](Json& document) {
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
                break;
            }
    });
    if (written && getLastPresetRecorded() == uuid)
        presetNameChanged.emit(newName, false);
    rebuildPresetList();
    return written;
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
    const bool written = editUserDocument(*userFile(), [&](Json& document) {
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
    });
    rebuildPresetList();
    return written;
}

bool QRBPresetController::deleteUserPreset(unsigned index)
{
    if (index >= presets.size() || !userFileExists())
        return false;
    const auto key = toStd(presets[index].uuid);
    const bool written = editUserDocument(*userFile(), [&](Json& document) {
        forEachPresetArray(document, [&](Json& array) {
            for (std::size_t i = array.size(); i-- > 0;)
                if (textMember(array[i], "uuid", key))
                    array.erase(i);
        });
    });
    rebuildPresetList();
    return written;
}
