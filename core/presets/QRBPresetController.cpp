#include "core/presets/QRBPresetController.h"

#include "core/parameters/QRBAudioParameter.h"
#include "core/presets/QRBPresetFileIO.h"
#include "core/processor/QRBAudioProcessor.h"
#include "product/tables/LRK0047Params.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace
{
using Json = nlohmann::json;

std::string toStd (const juce::String& text) { return text.toStdString(); }

int channelCount (const juce::AudioProcessor::Bus* bus) { return bus != nullptr ? bus->getNumberOfChannels() : 0; }

bool textMember (const Json& object, const char* key, const std::string& expected)
{
    if (! object.is_object())
        return false;
    const auto member = object.find (key);
    return member != object.end() && member->is_string() && member->get_ref<const std::string&>() == expected;
}

// The product object of a user document, made when absent. Throws when it is of another type.
Json& productObject (Json& document)
{
    auto& product = document[QRBPresetFiles::productKey];
    if (product.is_null())
        product = Json::object();
    if (! product.is_object())
        throw std::invalid_argument ("product entry is not an object");
    return product;
}
} // namespace

QRBPresetController::QRBPresetController (QRBAudioProcessor& owner) : processor (owner) {}

QRBPresetController::~QRBPresetController() = default;

void QRBPresetController::initPresetFiles()
{
    files.clear();
    files.push_back ({ QRBPresetFile::userSource, QRBPresetFiles::userPresetFilePath() });
    files.push_back ({ QRBPresetFile::factorySource, QRBPresetFiles::factoryPresetFilePath() });
    rebuildPresetList();
}

const std::optional<std::filesystem::path>& QRBPresetController::userFile() const
{
    static const std::optional<std::filesystem::path> none;
    for (const auto& file : files)
        if (file.source == QRBPresetFile::userSource)
            return file.path;
    return none;
}

bool QRBPresetController::userFileExists() const
{
    std::error_code error;
    return userFile().has_value() && std::filesystem::is_regular_file (*userFile(), error);
}

bool QRBPresetController::createUserFileIfMissing()
{
    if (! userFile())
        return false;
    if (userFileExists())
        return true;
    std::error_code error;
    std::filesystem::create_directories (userFile()->parent_path(), error);
    std::ofstream created (*userFile(), std::ios::binary | std::ios::app);
    return static_cast<bool> (created);
}

unsigned QRBPresetController::firstFactoryIndex() const
{
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].source == QRBPresetFile::factorySource)
            return static_cast<unsigned> (i);
    return 0;
}

namespace
{
// Reads the user file into `document` (missing or empty: an empty object), migrating in memory.
// A file that is not a JSON object is moved aside and false is returned.
bool loadUserDocument (const std::filesystem::path& file, Json& document)
{
    const auto text = QRBPresetFiles::readText (file);
    if (! text || text->empty())
    {
        document = Json::object();
        return true;
    }
    document = Json::parse (*text, nullptr, false, false);
    if (document.is_discarded() || ! document.is_object())
    {
        QRBPresetFiles::setAside (file);
        return false;
    }
    QRBPresetFiles::migrateDocument (document);
    return true;
}

// Runs an edit of the user document and writes it back. An edit that meets a document of the
// wrong shape leaves the file aside, untouched, and reports failure.
template <typename Edit>
bool editUserDocument (const std::filesystem::path& file, Edit&& edit)
{
    Json document;
    if (! loadUserDocument (file, document))
        return false;
    try
    {
        edit (document);
    }
    catch (const std::exception&)
    {
        QRBPresetFiles::setAside (file);
        return false;
    }
    return QRBPresetFiles::presetFileTextWrite (file, QRBPresetFiles::documentText (document));
}
} // namespace

void QRBPresetController::rebuildPresetList()
{
    const auto oldSections = sections;
    sections.clear();
    presets.clear();

    const int inputs = channelCount (processor.getBus (true, 0));
    const int outputs = channelCount (processor.getBus (false, 0));
    QRBPresetFiles::ReadResult list;
    for (const auto& file : files)
    {
        if (! file.path)
            continue;
        if (const auto text = QRBPresetFiles::readText (*file.path))
            QRBPresetFiles::readDocumentText (*text, file.source, inputs, outputs, list);
    }
    presets = std::move (list.presets);
    sections = std::move (list.sections);

    for (auto& section : sections)
    {
        const auto old = std::find_if (oldSections.begin(), oldSections.end(), [&] (const auto& s) { return s.name == section.name; });
        if (old != oldSections.end())
            section.open = old->open;
    }

    bool matched = false;
    for (const auto& candidate : list.favourites)
    {
        const auto found = findPresetIndex (candidate);
        if (! found)
            continue;
        favoriteIndex = *found;
        matched = true;
        if (presets[*found].source == QRBPresetFile::userSource)
            break;
    }
    if (! matched)
        favoriteIndex = firstFactoryIndex();

    hasCurrent = false;

    unsigned chosen = favoriteIndex;
    bool fromFavourite = true;
    const auto last = processor.getPluginState().getLastPresetRecorded();
    if (last.isNotEmpty())
        if (const auto found = findPresetIndex (last))
        {
            chosen = *found;
            fromFavourite = false;
        }

    if (chosen < presets.size() && static_cast<std::size_t> (presets[chosen].sectionIndex) < sections.size())
    {
        loadPreset (chosen, false, false);
        sections[static_cast<std::size_t> (presets[chosen].sectionIndex)].open = 1;
        if (fromFavourite)
            updateModified();
    }

    presetListChanged.emit();
}

LRKChecked<QRBPreset> QRBPresetController::getPreset (unsigned index) const
{
    if (index >= presets.size())
        return {};
    return presets[index];
}

LRKChecked<unsigned> QRBPresetController::findPresetIndex (const juce::String& uuid) const
{
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].uuid == uuid)
            return static_cast<unsigned> (i);
    return {};
}

juce::String QRBPresetController::getPresetName (const juce::String& uuid) const
{
    const auto found = findPresetIndex (uuid);
    if (! found || presets[*found].name.isEmpty())
        return "None";
    return presets[*found].name;
}

juce::String QRBPresetController::getPresetText (const juce::String& uuid) const
{
    const auto found = findPresetIndex (uuid);
    return found ? presets[*found].note : juce::String();
}

juce::String QRBPresetController::getLastPresetRecorded() const
{
    const auto last = processor.getPluginState().getLastPresetRecorded();
    return last.isEmpty() ? juce::String (defaultPresetUuid) : last;
}

bool QRBPresetController::loadPreset (unsigned index, bool record, bool apply)
{
    if (presets.empty() || index >= presets.size())
        return false;
    if (hasCurrent && index == currentIndex && ! modified)
        return false;

    const unsigned oldIndex = currentIndex;
    const bool hadCurrent = hasCurrent && oldIndex < presets.size();
    currentIndex = index;
    hasCurrent = true;

    const auto& preset = presets[index];
    const auto sectionIndex = static_cast<std::size_t> (preset.sectionIndex);
    if (sectionIndex < sections.size() && sections[sectionIndex].open == 0)
    {
        sections[sectionIndex].open = 1;
        sectionOpened.emit (static_cast<unsigned> (sectionIndex));
    }

    if (record && hadCurrent)
        presetChangeStarting.emit (presets[oldIndex].uuid);
    if (apply)
        applyPresetValues (index);
    // Copies: a slot may rebuild the list.
    const auto name = preset.name;
    const auto uuid = preset.uuid;
    presetNameChanged.emit (name, true);
    presetUuidChanged.emit (uuid);
    presetIndexChanged.emit (index);
    if (record && hadCurrent)
        presetChangeFinished.emit (uuid);
    return true;
}

bool QRBPresetController::loadPresetByUuid (const std::string& uuid)
{
    const auto found = findPresetIndex (juce::String::fromUTF8 (uuid.c_str()));
    return found ? loadPreset (*found, true, true) : false;
}

void QRBPresetController::selectPresetByUuid (const juce::String& uuid, bool isNowModified)
{
    const auto found = findPresetIndex (uuid);
    if (! found)
        return;
    loadPreset (*found, false, false);
    modified = isNowModified;
    modifiedChanged.emit (isNowModified);
    const auto name = presets[*found].name;
    presetNameChanged.emit (name, false);
    presetUuidChanged.emit (uuid);
}

void QRBPresetController::applyPresetValues (unsigned index)
{
    if (index < presets.size())
    {
        const auto locks = processor.getPluginState().getParameterLockStates();
        const auto values = presets[index].values;
        for (unsigned i = 0; i < static_cast<unsigned> (parameterCount); ++i)
        {
            if (locks[i] || ! values[i].present)
                continue;
            const float a = LRK0047Params::toNormalised (i, LRK0047Params::minValue (i));
            const float b = LRK0047Params::toNormalised (i, LRK0047Params::maxValue (i));
            const float v = std::clamp (values[i].value, std::min (a, b), std::max (a, b));
            // A file value outside a law's domain has no normalised form.
            if (! std::isfinite (v))
                continue;
            auto* parameter = processor.getParameterList()[i];
            if (parameter == nullptr)
                continue;
            parameter->setValue (v);
            parameter->sendValueChangedMessageToListeners (v);
        }
    }
    modified = false;
    modifiedChanged.emit (false);
}

bool QRBPresetController::isValueModified (int parameterIndex, float normalised) const
{
    // The master switch never counts; without a current preset nothing differs from it.
    if (parameterIndex <= 0 || parameterIndex >= parameterCount || presets.empty() || ! hasCurrent || currentIndex >= presets.size())
        return false;
    const auto& stored = presets[currentIndex].values[static_cast<std::size_t> (parameterIndex)];
    if (! stored.present)
        return false;
    const auto i = static_cast<unsigned> (parameterIndex);
    const float given = LRK0047Params::fromNormalised (i, normalised);
    const float kept = LRK0047Params::fromNormalised (i, stored.value);
    return ! (given == kept);
}

void QRBPresetController::updateModified (std::optional<int> parameterIndex, std::optional<float> normalised)
{
    bool result = parameterIndex && normalised && isValueModified (*parameterIndex, *normalised);
    // The processor reads the files before it makes its parameters: missing ones compare as equal.
    const auto& parameters = processor.getParameterList();
    for (int j = 0; ! result && j < parameterCount; ++j)
        if ((! parameterIndex || j != *parameterIndex) && parameters[static_cast<std::size_t> (j)] != nullptr)
            result = isValueModified (j, parameters[static_cast<std::size_t> (j)]->getValue());
    if (result != modified)
    {
        modified = result;
        modifiedChanged.emit (result);
    }
}

void QRBPresetController::setFavorite (const juce::String& uuid, bool makeFavourite)
{
    const auto found = findPresetIndex (uuid);
    if (! found)
        return;
    if (makeFavourite)
        setFavoriteIndex (*found);
    else if (*found == favoriteIndex)
        setFavoriteIndex (firstFactoryIndex());
}

bool QRBPresetController::setFavoriteIndex (unsigned index)
{
    if (presets.empty() || index == favoriteIndex)
        return true;
    if (index >= presets.size() || ! createUserFileIfMissing())
        return false;
    const auto uuid = toStd (presets[index].uuid);
    const bool written = editUserDocument (*userFile(), [&] (Json& document) { productObject (document)["favorite"] = uuid; });
    rebuildPresetList();
    if (written)
        favoriteChanged.emit();
    return written;
}

juce::String QRBPresetController::savePresetAs (const juce::String& name, const juce::String& note, const juce::String& url,
                                                const PlainValues& values)
{
    const auto uuid = juce::Uuid().toDashedString().toLowerCase();
    return writeUserPreset (name, note, url, uuid, values) ? uuid : juce::String();
}

bool QRBPresetController::savePreset (const juce::String& uuid, const juce::String& name, const juce::String& note,
                                      const juce::String& url, const PlainValues& values)
{
    return writeUserPreset (name, note, url, uuid, values);
}

bool QRBPresetController::updatePreset (const juce::String& uuid, const juce::String& url, const PlainValues& values)
{
    const auto found = findPresetIndex (uuid);
    if (! found || presets[*found].source != QRBPresetFile::userSource)
        return false;
    const auto preset = presets[*found];
    return writeUserPreset (preset.name, preset.note, url, preset.uuid, values);
}

bool QRBPresetController::writeUserPreset (const juce::String& name, const juce::String& note, const juce::String& url,
                                           const juce::String& uuid, const PlainValues& values)
{
    if (! createUserFileIfMissing())
        return false;

    Json object = Json::object();
    object["name"] = toStd (name);
    object["note"] = toStd (note);
    object["url"] = toStd (url);
    object["uuid"] = toStd (uuid);
    auto& stored = object["values"] = Json::object();
    for (int i = 0; i < parameterCount; ++i)
        stored[std::to_string (i)] = static_cast<double> (values[static_cast<std::size_t> (i)]);

    const bool written = editUserDocument (*userFile(), [&] (Json& document) {
        auto& product = productObject (document);
        auto& userSections = product["sections"];
        // An empty list gets the section too: a first section without a name hides the file.
        if (userSections.is_null() || (userSections.is_array() && userSections.empty()))
            userSections = Json::array ({ QRBPresetFiles::userSectionTemplate() });
        auto& first = userSections.at (0);
        if (! first.is_object())
            throw std::invalid_argument ("first section is not an object");
        auto& userPresets = first["presets"];
        if (userPresets.is_null())
            userPresets = Json::array();
        if (! userPresets.is_array())
            throw std::invalid_argument ("presets is not an array");
        const auto same = std::find_if (userPresets.begin(), userPresets.end(),
                                        [&] (const Json& p) { return textMember (p, "name", object["name"].get<std::string>()); });
        if (same != userPresets.end())
            *same = object;
        else
            userPresets.push_back (object);
    });
    rebuildPresetList();
    if (! written)
        return false;

    if (const auto found = findPresetIndex (uuid))
        loadPreset (*found, true, true);
    modified = false;
    modifiedChanged.emit (false);
    return true;
}

bool QRBPresetController::editUserPreset (const juce::String& uuid, const juce::String& newName, const juce::String& newNote)
{
    const auto found = findPresetIndex (uuid);
    if (! found)
        return false;
    if (presets[*found].name == newName && presets[*found].note == newNote)
        return false;
    if (! userFileExists())
        return false;

    const auto key = toStd (uuid);
    const bool written = editUserDocument (*userFile(), [&] (Json& document) {
        const auto product = document.find (QRBPresetFiles::productKey);
        if (product == document.end() || ! product->is_object())
            return;
        const auto userSections = product->find ("sections");
        if (userSections == product->end() || ! userSections->is_array() || userSections->empty())
            return;
        auto& first = userSections->at (0);
        if (! first.is_object() || ! first.contains ("presets") || ! first["presets"].is_array())
            return;
        for (auto& object : first["presets"])
            if (textMember (object, "uuid", key))
            {
                object["name"] = toStd (newName);
                object["note"] = toStd (newNote);
                break;
            }
    });
    if (written && getLastPresetRecorded() == uuid)
        presetNameChanged.emit (newName, false);
    rebuildPresetList();
    return written;
}

namespace
{
// Runs `change` on every "presets" array of the user document's sections.
template <typename Change>
void forEachPresetArray (Json& document, Change&& change)
{
    const auto product = document.find (QRBPresetFiles::productKey);
    if (product == document.end() || ! product->is_object())
        return;
    const auto userSections = product->find ("sections");
    if (userSections == product->end() || ! userSections->is_array())
        return;
    for (auto& section : *userSections)
        if (section.is_object())
            if (const auto array = section.find ("presets"); array != section.end() && array->is_array())
                change (*array);
}
} // namespace

bool QRBPresetController::moveUserPreset (unsigned index, unsigned newPosition)
{
    if (index >= presets.size() || ! userFileExists())
        return false;
    const auto key = toStd (presets[index].uuid);
    const bool written = editUserDocument (*userFile(), [&] (Json& document) {
        forEachPresetArray (document, [&] (Json& array) {
            for (std::size_t i = 0; i < array.size(); ++i)
                if (textMember (array[i], "uuid", key))
                {
                    Json moved = std::move (array[i]);
                    array.erase (i);
                    const auto position = std::min<std::size_t> (newPosition, array.size());
                    array.insert (array.begin() + static_cast<std::ptrdiff_t> (position), std::move (moved));
                    break;
                }
        });
    });
    rebuildPresetList();
    return written;
}

bool QRBPresetController::deleteUserPreset (unsigned index)
{
    if (index >= presets.size() || ! userFileExists())
        return false;
    const auto key = toStd (presets[index].uuid);
    const bool written = editUserDocument (*userFile(), [&] (Json& document) {
        forEachPresetArray (document, [&] (Json& array) {
            for (std::size_t i = array.size(); i-- > 0;)
                if (textMember (array[i], "uuid", key))
                    array.erase (i);
        });
    });
    rebuildPresetList();
    return written;
}

void QRBPresetController::setSectionOpen (unsigned sectionIndex, bool open)
{
    if (sectionIndex < sections.size())
        sections[sectionIndex].open = open ? 1 : 0;
}
