/*
 * Reads the user and factory preset files into one list and moves the current preset, the
 * favourite and the modified flag over it. initPresetFiles must run first: rebuildPresetList walks
 * the file entries it makes, reads each list, renumbers and joins them, then restores open
 * sections and picks the favourite and current preset. Presets are addressed by their position in
 * that list, so an index holds only until the next rebuild, while a uuid can be looked up again.
 * Loading flows from loadPreset through applyPresetValues to the processor's parameters, and views
 * learn of it by signals. In the other direction, updateModified compares the parameters with the
 * current preset's stored values.
 */
#include "core/presets/QRBPresetController.h"

#include "core/parameters/QRBAudioParameter.h"
#include "core/presets/QRBPresetFileIO.h"
#include "core/processor/QRBAudioProcessor.h"
#include "product/tables/LRK0047Params.h"

#include <algorithm>
#include <cmath>

namespace
{
// A missing bus counts as 0 channels, so a layout without an input can still be passed to the list
// readers.
int channelCount(const juce::AudioProcessor::Bus* bus) { return bus != nullptr ? bus->getNumberOfChannels() : 0; }

// Appends a list read on its own (indices from 0) after what `list` holds.
void appendList(const QRBPresetFiles::ReadResult& part, QRBPresetFiles::ReadResult& list)
{
    // Both offsets are taken before anything is appended. With 5 presets in 2 sections already
    // held, a part's section 0 covering presets 0 to 3 becomes section 2 covering 5 to 8, and its
    // presets get sectionIndex 2.
    const auto presetOffset = static_cast<int>(list.presets.size());
    const auto sectionOffset = static_cast<int>(list.sections.size());
    list.presets.reserve(list.presets.size() + part.presets.size());
    for (const auto& preset : part.presets)
    {
        list.presets.push_back(preset);
        list.presets.back().sectionIndex += sectionOffset;
    }
    for (const auto& section : part.sections)
    {
        list.sections.push_back(section);
        list.sections.back().firstIndex += presetOffset;
        list.sections.back().endIndex += presetOffset;
    }
    // Appended in file order, which rebuildPresetList relies on when it ranks the favourites.
    list.favourites.insert(list.favourites.end(), part.favourites.begin(), part.favourites.end());
}
} // namespace

QRBPresetController::QRBPresetController(QRBAudioProcessor& owner) : processor(owner) {}

QRBPresetController::~QRBPresetController() = default;

// The user file goes first, so its presets come before the factory ones in the list and win a
// lookup when both files hold the same uuid.
void QRBPresetController::initPresetFiles()
{
    files.clear();
    files.push_back({QRBPresetFile::userSource, QRBPresetFiles::userPresetFilePath()});
    files.push_back({QRBPresetFile::factorySource, QRBPresetFiles::factoryPresetFilePath()});
    rebuildPresetList();
}

// Returns a reference, so the empty answer needs an object that outlives the call; hence the
// static.
const std::optional<std::filesystem::path>& QRBPresetController::userFile() const
{
    static const std::optional<std::filesystem::path> none;
    for (const auto& file : files)
        if (file.source == QRBPresetFile::userSource)
            return file.path;
    return none;
}

// The error_code overload reports a failed file query as false instead of throwing.
bool QRBPresetController::userFileExists() const
{
    std::error_code error;
    return userFile().has_value() && std::filesystem::is_regular_file(*userFile(), error);
}

int QRBPresetController::inputChannelCount() const { return channelCount(processor.getBus(true, 0)); }

int QRBPresetController::outputChannelCount() const { return channelCount(processor.getBus(false, 0)); }

// Gives 0 when no factory preset is listed, which is also a valid position, so the result must
// still be checked against the list size before use.
unsigned QRBPresetController::firstFactoryIndex() const
{
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].source == QRBPresetFile::factorySource)
            return static_cast<unsigned>(i);
    return 0;
}

// A missing file is a normal state: null, with no notice and no look at the backup. A file that
// was read but does not parse falls through to the backup like one that could not be read.
std::shared_ptr<const QRBPresetFiles::ReadResult> QRBPresetController::readUserList(const std::filesystem::path& file,
                                                                                    int inputs, int outputs)
{
    auto read = QRBPresetFiles::readText(file);
    if (read.outcome == lrk::win32::FileReadOutcome::missing)
        return nullptr;
    if (read.outcome == lrk::win32::FileReadOutcome::read)
        if (auto list = QRBPresetFiles::sharedList(std::move(read.text), QRBPresetFile::userSource, inputs, outputs);
            list->readable)
            return list;

    // The file cannot be read: its backup stands in until a save replaces it.
    const auto name = juce::String(file.string());
    const bool special = read.outcome == lrk::win32::FileReadOutcome::notRegular;
    readNotice = "The preset file " + name + (special ? " is not a regular file." : " could not be read.");
    const auto backup = QRBPresetFiles::backupFileFor(file);
    auto backupRead = QRBPresetFiles::readText(backup);
    std::shared_ptr<const QRBPresetFiles::ReadResult> list;
    // An empty backup is treated as no backup, so the notice does not claim that its presets are
    // shown.
    if (backupRead.outcome == lrk::win32::FileReadOutcome::read && !backupRead.text.empty())
        list = QRBPresetFiles::sharedList(std::move(backupRead.text), QRBPresetFile::userSource, inputs, outputs);
    if (list != nullptr && list->readable)
        readNotice << " The presets of its backup " << juce::String(backup.string()) << " are shown.";
    else
    {
        readNotice << " It has no backup that can be read.";
        list = nullptr;
    }
    if (!special)
        readNotice << " The damaged file is set aside when a preset is next saved.";
    return list;
}

// Joins the two notices, the set-aside one first. They are kept apart because each rebuild clears
// and rewrites readNotice, while asideNotice must outlast the rebuild and stay until it is
// acknowledged.
juce::String QRBPresetController::getFileNotice() const
{
    if (asideNotice.isEmpty())
        return readNotice;
    return readNotice.isEmpty() ? asideNotice : asideNotice + " " + readNotice;
}

bool QRBPresetController::hasNewFileNotice() const
{
    const auto notice = getFileNotice();
    return notice.isNotEmpty() && notice != acknowledgedNotice;
}

// Once asideNotice is cleared, getFileNotice gives just readNotice, which is why that alone is
// remembered. A rebuild that meets the same problem writes the same text and so does not count as
// new.
void QRBPresetController::acknowledgeFileNotice()
{
    asideNotice.clear();
    acknowledgedNotice = readNotice;
}

void QRBPresetController::noteSetAside(const std::filesystem::path& aside, bool fromBackup)
{
    asideNotice = "The damaged preset file was set aside as " + juce::String(aside.string()) + ".";
    if (fromBackup)
        asideNotice << " The presets of its backup were kept.";
}

void QRBPresetController::rebuildPresetList()
{
    // Kept to carry the open state over: positions may shift between reads, so sections are
    // matched by name, and a name not seen before keeps the state it was read with.
    const auto oldSections = sections;
    sections.clear();
    presets.clear();

    const int inputs = inputChannelCount();
    const int outputs = outputChannelCount();
    QRBPresetFiles::ReadResult list;
    readNotice.clear();
    for (const auto& file : files)
    {
        if (!file.path)
            continue;
        // Both lists are shared by the instances that read the same text.
        if (file.source == QRBPresetFile::factorySource)
        {
            if (const auto factory = QRBPresetFiles::sharedFactoryList(*file.path, inputs, outputs))
                appendList(*factory, list);
        }
        else if (const auto user = readUserList(*file.path, inputs, outputs))
            appendList(*user, list);
    }
    presets = std::move(list.presets);
    sections = std::move(list.sections);

    for (auto& section : sections)
    {
        const auto old =
            std::find_if(oldSections.begin(), oldSections.end(), [&](const auto& s) { return s.name == section.name; });
        if (old != oldSections.end())
            section.open = old->open;
    }

    // Each listed candidate replaces the one before, until one names a user preset, which ends the
    // search. If the candidates resolve to factory presets 7 and then 9, the favourite is 9; if
    // the first resolves to user preset 2, it is 2. Uuids that are not listed are passed over.
    bool matched = false;
    for (const auto& candidate : list.favourites)
    {
        const auto found = findPresetIndex(candidate);
        if (!found)
            continue;
        favoriteIndex = *found;
        matched = true;
        if (presets[*found].source == QRBPresetFile::userSource)
            break;
    }
    if (!matched)
        favoriteIndex = firstFactoryIndex();

    // currentIndex still refers to the old list. Without this reset, loadPreset could take an
    // equal index for the preset already loaded and return without emitting anything.
    hasCurrent = false;

    // A recorded preset that is still listed goes before the favourite.
    unsigned chosen = favoriteIndex;
    bool fromFavourite = true;
    const auto last = processor.getPluginState().getLastPresetRecorded();
    if (last.isNotEmpty())
        if (const auto found = findPresetIndex(last))
        {
            chosen = *found;
            fromFavourite = false;
        }

    // Fails for an empty list, where favoriteIndex is 0 and nothing is listed; hasCurrent then
    // stays false and no parameter counts as modified.
    if (chosen < presets.size() && static_cast<std::size_t>(presets[chosen].sectionIndex) < sections.size())
    {
        // Neither recorded nor applied: rereading the files must not change the parameters or add
        // an undo step.
        loadPreset(chosen, false, false);
        sections[static_cast<std::size_t>(presets[chosen].sectionIndex)].open = 1;
        // The flag is recomputed just for the favourite. A recorded preset keeps the flag it has,
        // which may have been restored through setModified.
        if (fromFavourite)
            updateModified();
    }

    presetListChanged.emit();
}

LRKChecked<QRBPreset> QRBPresetController::getPreset(unsigned index) const
{
    if (index >= presets.size())
        return {};
    return presets[index];
}

// The first match wins when a uuid occurs twice.
LRKChecked<unsigned> QRBPresetController::findPresetIndex(const juce::String& uuid) const
{
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].uuid == uuid)
            return static_cast<unsigned>(i);
    return {};
}

juce::String QRBPresetController::getPresetName(const juce::String& uuid) const
{
    const auto found = findPresetIndex(uuid);
    if (!found || presets[*found].name.isEmpty())
        return "None";
    return presets[*found].name;
}

juce::String QRBPresetController::getPresetText(const juce::String& uuid) const
{
    const auto found = findPresetIndex(uuid);
    return found ? presets[*found].note : juce::String();
}

// The fallback is for callers of this method. rebuildPresetList asks the plug-in state directly,
// so with nothing recorded it takes the favourite rather than this default.
juce::String QRBPresetController::getLastPresetRecorded() const
{
    const auto last = processor.getPluginState().getLastPresetRecorded();
    return last.isEmpty() ? juce::String(defaultPresetUuid) : last;
}

bool QRBPresetController::loadPreset(unsigned index, bool record, bool apply)
{
    if (presets.empty() || index >= presets.size())
        return false;
    // Loading the current preset again has an effect only once it is modified; it then brings back
    // the stored values if apply is set.
    if (hasCurrent && index == currentIndex && !modified)
        return false;

    // The old position is saved and the new one set before any signal, so a slot that asks for the
    // current preset gets the new one. The old index is checked against the list because the list
    // may have shrunk since it was set.
    const unsigned oldIndex = currentIndex;
    const bool hadCurrent = hasCurrent && oldIndex < presets.size();
    currentIndex = index;
    hasCurrent = true;

    const auto& preset = presets[index];
    // A negative sectionIndex turns into a huge unsigned number and fails the bounds check below.
    const auto sectionIndex = static_cast<std::size_t>(preset.sectionIndex);
    if (sectionIndex < sections.size() && sections[sectionIndex].open == 0)
    {
        sections[sectionIndex].open = 1;
        sectionOpened.emit(static_cast<unsigned>(sectionIndex));
    }

    // Emitted before the parameters change, with the old uuid; presetChangeFinished closes the
    // pair with the new one. Both depend on the same condition, so a start is not left without its
    // end.
    if (record && hadCurrent)
        presetChangeStarting.emit(presets[oldIndex].uuid);
    if (apply)
        applyPresetValues(index);
    // Copies: a slot may rebuild the list.
    const auto name = preset.name;
    const auto uuid = preset.uuid;
    presetNameChanged.emit(name, true);
    presetUuidChanged.emit(uuid);
    presetIndexChanged.emit(index);
    if (record && hadCurrent)
        presetChangeFinished.emit(uuid);
    return true;
}

bool QRBPresetController::loadPresetByUuid(const std::string& uuid)
{
    const auto found = findPresetIndex(juce::String::fromUTF8(uuid.c_str()));
    return found ? loadPreset(*found, true, true) : false;
}

void QRBPresetController::selectPresetByUuid(const juce::String& uuid, bool isNowModified)
{
    const auto found = findPresetIndex(uuid);
    if (!found)
        return;
    // The result is ignored on purpose: false for an already current, unmodified preset must not
    // keep the flag and the signals below from being sent.
    loadPreset(*found, false, false);
    modified = isNowModified;
    modifiedChanged.emit(isNowModified);
    const auto name = presets[*found].name;
    presetNameChanged.emit(name, false);
    presetUuidChanged.emit(uuid);
}

void QRBPresetController::applyPresetValues(unsigned index)
{
    if (index < presets.size())
    {
        const auto locks = processor.getPluginState().getParameterLockStates();
        // A copy, since listeners run inside the loop and a rebuild there would replace the
        // presets.
        const auto values = presets[index].values;
        for (unsigned i = 0; i < static_cast<unsigned>(parameterCount); ++i)
        {
            if (locks[i] || !values[i].present)
                continue;
            // A law may run downwards, so the minimum can have the larger normalised value. With a
            // = 1 and b = 0 the limits are still passed as 0 and 1; std::clamp is undefined when
            // its lower limit exceeds the upper.
            const float a = LRK0047Params::toNormalised(i, LRK0047Params::minValue(i));
            const float b = LRK0047Params::toNormalised(i, LRK0047Params::maxValue(i));
            const float v = std::clamp(values[i].value, std::min(a, b), std::max(a, b));
            // A file value outside a law's domain has no normalised form.
            if (!std::isfinite(v))
                continue;
            auto* parameter = processor.getParameterList()[i];
            if (parameter == nullptr)
                continue;
            // setValue alone does not notify, so the listeners are told separately.
            parameter->setValue(v);
            parameter->sendValueChangedMessageToListeners(v);
        }
    }
    // Cleared without a comparison. A locked parameter that differs from the preset can raise the
    // flag again at the next updateModified.
    modified = false;
    modifiedChanged.emit(false);
}

bool QRBPresetController::isValueModified(int parameterIndex, float normalised) const
{
    // The master switch never counts; without a current preset nothing differs from it.
    if (parameterIndex <= 0 || parameterIndex >= parameterCount || presets.empty() || !hasCurrent ||
        currentIndex >= presets.size())
        return false;
    const auto& stored = presets[currentIndex].values[static_cast<std::size_t>(parameterIndex)];
    if (!stored.present)
        return false;
    const auto i = static_cast<unsigned>(parameterIndex);
    // Both sides are compared as plain values, so two normalised values that map to the same plain
    // value count as equal.
    const float given = LRK0047Params::fromNormalised(i, normalised);
    const float kept = LRK0047Params::fromNormalised(i, stored.value);
    // Written as a negated equality so that a NaN on either side counts as modified.
    return !(given == kept);
}

bool QRBPresetController::computeModified(std::optional<int> parameterIndex, std::optional<float> normalised) const
{
    if (parameterIndex.has_value() && normalised.has_value() && isValueModified(*parameterIndex, *normalised))
        return true;
    // The processor reads the files before it makes its parameters: missing ones compare as equal.
    const auto& parameters = processor.getParameterList();
    // The given parameter is judged by the passed value and left out of the loop, since its own
    // getValue may not match that value. For (5, 0.3), parameter 5 is tested with 0.3 and the
    // others with what they hold. -1 skips none.
    const int skipped = parameterIndex.value_or(-1);
    for (int j = 0; j < parameterCount; ++j)
        if (j != skipped && parameters[static_cast<std::size_t>(j)] != nullptr &&
            isValueModified(j, parameters[static_cast<std::size_t>(j)]->getValue()))
            return true;
    return false;
}

// Emits on a change of state only, so it can be called for each parameter movement without
// flooding the slots.
void QRBPresetController::updateModified(std::optional<int> parameterIndex, std::optional<float> normalised)
{
    const bool result = computeModified(parameterIndex, normalised);
    if (result != modified)
    {
        modified = result;
        modifiedChanged.emit(result);
    }
}

// There is no state without a favourite: taking the mark off the favourite moves it to the first
// factory preset, and taking it off another preset does nothing.
void QRBPresetController::setFavorite(const juce::String& uuid, bool makeFavourite)
{
    const auto found = findPresetIndex(uuid);
    if (!found)
        return;
    if (makeFavourite)
        setFavoriteIndex(*found);
    else if (*found == favoriteIndex)
        setFavoriteIndex(firstFactoryIndex());
}
// Emits nothing, unlike loadPreset, which announces a section it opens. The state lasts across
// rebuilds as long as the section keeps its name.
void QRBPresetController::setSectionOpen(unsigned sectionIndex, bool open)
{
    if (sectionIndex < sections.size())
        sections[sectionIndex].open = open ? 1 : 0;
}
