#pragma once

#include "core/parametermanager/QRBParameterManager.h"
#include "core/parameters/QRBAudioParameter.h"
#include "core/presets/QRBPresetController.h"
#include "core/presets/QRBPresetFileIO.h"
#include "core/processor/QRBAudioProcessor.h"
#include "core/undo/QRBUndoManager.h"
#include "product/tables/LRK0047Params.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace lrk::test
{
// Points the documents and common application-data folders at fresh temporary folders for the
// life of the object, and puts the previous settings back afterwards.
class ScopedPresetFolders
{
public:
    ScopedPresetFolders();

    std::filesystem::path documents() const { return root / "documents"; }
    std::filesystem::path appData() const { return root / "appdata"; }
    std::filesystem::path userFile() const { return documents() / "Larkspire" / "LrkUserPresets.json"; }
    std::filesystem::path factoryFile() const { return appData() / "Larkspire" / "RV3X" / "QRPresets.json"; }

    // Makes the lookup of the documents folder fail.
    void breakDocumentsLookup();

private:
    TemporaryFolder folder{"lrk-presets"};
    const std::filesystem::path root = folder.path();
    ScopedEnvironment environment;
};

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& text);

// A processor, its preset store and a parameter manager with an undo manager of their own,
// wired as the processor wires them; the test thread is the message thread.
class PresetTest : public ::testing::Test
{
protected:
    PresetTest();
    ~PresetTest() override;

    // Constructs the store and reads the files (as the processor does at construction).
    void makeController();
    QRBAudioParameter& parameter(int index) { return processor->getParameterByIndex(index); }
    // Sets a parameter as a control does: one gesture of the mouse.
    void drag(int index, float plain);
    float plainValue(int index) { return parameter(index).getPlainValue(); }
    // The listed names, in order.
    std::vector<std::string> names() const;

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    ScopedPresetFolders folders;
    std::unique_ptr<QRBAudioProcessor> processor;
    QRBUndoManager undoManager;
    std::unique_ptr<QRBParameterManager> manager;
    std::shared_ptr<QRBPresetController> controller;
    std::int64_t clockMs = 0;
};

QRBPresetController::PlainValues defaultPlainValues();

// A preset object text with the given name, uuid and values text.
std::string presetJson(const std::string& name, const std::string& uuid, const std::string& values = "{}");
// A document with one section per entry of (section name, presets text).
std::string documentJson(const std::vector<std::pair<std::string, std::string>>& sections,
                         const std::string& favourite = {});
} // namespace lrk::test
