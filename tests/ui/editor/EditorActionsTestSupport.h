#pragma once

#include "core/parameters/QRBAudioParameter.h"
#include "core/processor/QRBAudioProcessor.h"
#include "platform/win32/RecordingRegistry.h"
#include "platform/win32/Registry.h"
#include "product/tables/LRK0047Params.h"
#include "tests/core/ProcessorValues.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace lrk::test
{
// A processor on the test thread (JUCE's message thread) with private special folders, the
// build's staged Program Files folder (the text fonts) and a recording registry, for the editor's
// menu actions.
class EditorActionsTest : public ::testing::Test
{
protected:
    EditorActionsTest()
    {
        for (const char* name : {"XDG_CONFIG_HOME", "LRK_DOCUMENTS_DIR", "LRK_COMMON_APPDATA_DIR"})
        {
            std::filesystem::create_directories(folders.path() / name);
            environment.set(name, (folders.path() / name).string());
        }
        environment.set("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR);
        processor = std::make_unique<QRBAudioProcessor>();
    }

    QRBAudioParameter& parameter(int i) { return processor->getParameterByIndex(i); }
    float plain(int i) { return parameter(i).getPlainValue(); }
    void set(int i, float plainValue) { setPlainValue(*processor, i, plainValue); }
    std::vector<float> allValues() { return allPlainValues(*processor); }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    ScopedEnvironment environment;
    TemporaryFolder folders{"lrk_editor_actions"};
    lrk::win32::RecordingRegistry registry;
    lrk::win32::ScopedRegistryStore registryScope{registry};
    std::unique_ptr<QRBAudioProcessor> processor;
};
} // namespace lrk::test
