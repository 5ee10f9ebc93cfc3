#pragma once

#include "core/processor/QRBAudioProcessor.h"
#include "platform/win32/RecordingRegistry.h"
#include "tests/support/TemporaryFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <filesystem>

namespace lrk::bench
{
// Private folders, an in-memory registry and juce's GUI runtime on the main thread for the whole
// program, the staged program files (the text font), and the processor the editors are made for.
struct EditorBenchEnvironment
{
    explicit EditorBenchEnvironment(const char* folderName) : folder(folderName)
    {
        for (const char* name : {"XDG_CONFIG_HOME", "LRK_DOCUMENTS_DIR", "LRK_COMMON_APPDATA_DIR"})
        {
            const auto path = folder.path() / name;
            std::filesystem::create_directories(path);
            ::setenv(name, path.c_str(), 1);
        }
        ::setenv("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR, 1);
    }

    lrk::test::TemporaryFolder folder;
    lrk::win32::RecordingRegistry registry;
    lrk::win32::ScopedRegistryStore scope{registry};
    juce::ScopedJuceInitialiser_GUI juce;
    QRBAudioProcessor processor;
};
} // namespace lrk::bench
