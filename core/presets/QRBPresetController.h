#pragma once

#include "core/presets/QRBPresetTypes.h"
#include "core/signals/QRBSignals.h"
#include "records/LRKChecked.h"

#include <juce_core/juce_core.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QRBAudioProcessor;

namespace QRBPresetFiles
{
struct ReadResult;
}

// The preset store of one plug-in instance: merges the user and factory preset files into one
// list of sections and presets, keeps the favourite, the current preset and whether the
// parameters differ from it, applies presets to the parameters and edits the user file.
// Shared by the processor and the editor's preset views. Message thread only; the user file's
// edits hold its file lock.
class QRBPresetController : public QRBSignals::Trackable
{
public:
    static constexpr int parameterCount = QRBPreset::parameterCount;
    // The preset the system falls back to when none has been recorded.
    static constexpr const char* defaultPresetUuid = "0281ef94-139b-4deb-a5d7-648dd0e4350e";

    using PlainValues = std::array<float, parameterCount>;

    // The processor supplies the parameters, the plug-in state and the bus layout. The files are
    // read by initPresetFiles, not here.
    explicit QRBPresetController(QRBAudioProcessor& processor);
    ~QRBPresetController() override;

    QRBPresetController(const QRBPresetController&) = delete;
    QRBPresetController& operator=(const QRBPresetController&) = delete;

    // Locates the user file, then the factory file, and rebuilds the list.
    void initPresetFiles();
    void rebuildPresetList();

    LRKChecked<QRBPreset> getPreset(unsigned index) const;
    LRKChecked<unsigned> findPresetIndex(const juce::String& uuid) const;
    // "None" for an unknown uuid or an empty name.
    juce::String getPresetName(const juce::String& uuid) const;
    // Empty for an unknown uuid.
    juce::String getPresetText(const juce::String& uuid) const;
    juce::String getLastPresetRecorded() const;

    // Makes the preset current; record makes it one undo step, apply sets the parameters. False
    // when nothing was done (empty list, index outside it, or the unmodified current preset).
    bool loadPreset(unsigned index, bool record, bool apply);
    // loadPreset (index, true, true) of the first preset with the uuid; false when none has it.
    bool loadPresetByUuid(const std::string& uuid);
    // Marks a listed preset current without touching the parameters.
    void selectPresetByUuid(const juce::String& uuid, bool modified);
    // Sets every unlocked parameter the preset stores a value for; clears the modified flag.
    void applyPresetValues(unsigned index);

    bool isValueModified(int parameterIndex, float normalised) const;
    void updateModified(std::optional<int> parameterIndex = std::nullopt,
                        std::optional<float> normalised = std::nullopt);

    void setFavorite(const juce::String& uuid, bool makeFavourite);
    // False when the preset did not become the favourite (the user file could not be written, or
    // another file's favourite still wins). favoriteChanged is emitted after every attempt, so
    // that what shows the favourite follows the files.
    bool setFavoriteIndex(unsigned index);

    // Every change of the user file is one read-modify-write under the file's lock, so instances
    // saving at once keep each other's changes. A symbolic link is written through, to the file it
    // names. A file that cannot be read or parsed is moved aside ("<name>.corrupt", getFileNotice
    // says where) rather than overwritten, and the change is made to its backup's presets.
    //
    // The writers take plain values in parameter order and report success only when the saved
    // preset is listed afterwards; a save the list would not show (the file would exceed
    // maxFileBytes) is not written. Whether saved or not, modifiedChanged then tells the state.
    // savePresetAs gives the new uuid, empty when the save failed.
    juce::String savePresetAs(const juce::String& name, const juce::String& note, const juce::String& url,
                              const PlainValues& values);
    bool savePreset(const juce::String& uuid, const juce::String& name, const juce::String& note,
                    const juce::String& url, const PlainValues& values);
    bool updatePreset(const juce::String& uuid, const juce::String& url, const PlainValues& values);
    bool writeUserPreset(const juce::String& name, const juce::String& note, const juce::String& url,
                         const juce::String& uuid, const PlainValues& values);
    // False for a uuid that is not listed, when nothing changed, when the preset is not in the
    // first section of the user file, or when the write failed; presetNameChanged then carries
    // the name the file holds.
    bool editUserPreset(const juce::String& uuid, const juce::String& newName, const juce::String& newNote);
    // The new position is held to the preset's array.
    bool moveUserPreset(unsigned index, unsigned newPosition);
    bool deleteUserPreset(unsigned index);

    const std::vector<QRBPreset>& getPresets() const noexcept { return presets; }
    const std::vector<QRBPresetSection>& getSections() const noexcept { return sections; }
    const std::vector<QRBPresetFile>& getFiles() const noexcept { return files; }
    unsigned getFavoriteIndex() const noexcept { return favoriteIndex; }
    unsigned getCurrentIndex() const noexcept { return currentIndex; }
    bool getHasCurrent() const noexcept { return hasCurrent; }
    bool isModified() const noexcept { return modified; }
    // The parameter manager restores the flag of a recorded state.
    void setModified(bool isNowModified) noexcept { modified = isNowModified; }
    // The browser opens and closes sections.
    void setSectionOpen(unsigned sectionIndex, bool open);

    // What the user must be told about the user preset file: that it could not be read (and whose
    // presets are listed instead: those of its backup "<name>.bak", when it can be read), and where
    // a damaged file was set aside by the last edit. Empty when there is nothing to tell.
    juce::String getFileNotice() const;
    // A notice the user has not yet seen (acknowledgeFileNotice was not called since it changed).
    bool hasNewFileNotice() const;
    void acknowledgeFileNotice();

    QRBSignals::Signal<void()> favoriteChanged;
    QRBSignals::Signal<void(bool)> modifiedChanged;
    QRBSignals::Signal<void(const juce::String&, bool)> presetNameChanged;
    QRBSignals::Signal<void(const juce::String&)> presetUuidChanged;
    QRBSignals::Signal<void(juce::String)> presetChangeStarting;
    QRBSignals::Signal<void(unsigned)> presetIndexChanged;
    QRBSignals::Signal<void(unsigned)> sectionOpened;
    QRBSignals::Signal<void(juce::String)> presetChangeFinished;
    QRBSignals::Signal<void()> presetListChanged;

private:
    // The user file's list; its backup's when the file cannot be read (readNotice then says so).
    std::shared_ptr<const QRBPresetFiles::ReadResult> readUserList(const std::filesystem::path& file, int inputs,
                                                                   int outputs);
    void noteSetAside(const std::filesystem::path& aside, bool fromBackup);
    const std::optional<std::filesystem::path>& userFile() const;
    bool userFileExists() const;
    unsigned firstFactoryIndex() const;
    int inputChannelCount() const;
    int outputChannelCount() const;
    // Whether the parameters (the given value in place of its parameter's) differ from the current
    // preset; emits nothing.
    bool computeModified(std::optional<int> parameterIndex = std::nullopt,
                         std::optional<float> normalised = std::nullopt) const;

    QRBAudioProcessor& processor;
    unsigned favoriteIndex = 0;
    unsigned currentIndex = 0;
    bool hasCurrent = true;
    bool modified = false;
    std::vector<QRBPresetSection> sections;
    std::vector<QRBPreset> presets;
    std::vector<QRBPresetFile> files;
    juce::String readNotice;
    juce::String asideNotice;
    juce::String acknowledgedNotice;
};
