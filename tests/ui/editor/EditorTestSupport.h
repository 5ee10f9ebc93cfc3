#pragma once

#include "core/processor/QRBAudioProcessor.h"
#include "platform/win32/RecordingRegistry.h"
#include "product/tables/LRK0047Params.h"
#include "tests/ui/editor/QRBControlFactoryTestSupport.h"
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/render/MessagePump.h"
#include "ui/editor/QRBAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace lrk::test
{
// A processor over private folders and an in-memory registry; the test thread is the message
// thread. makeEditor builds the editor as the processor's createEditor would.
class EditorTest : public ::testing::Test
{
protected:
    std::unique_ptr<QRBAudioProcessorEditor> makeEditor()
    {
        return std::make_unique<QRBAudioProcessorEditor>(*processor);
    }

    // Preferences stored before the editor opens (global key or the product's sub-key).
    void storePreference(const std::string& name, uint32_t value, bool productKey = false)
    {
        registry.putDword(
            lrk::win32::RegistryRoot::currentUser,
            QRBUserPrefs::keyPathOf(productKey ? QRBUserPrefs::PrefScope::Product : QRBUserPrefs::PrefScope::Global),
            name, value);
    }

    // Writes of one registry value since the registry was made (or cleared).
    int writesOf(const std::string& name) const
    {
        int count = 0;
        for (const auto& write : registry.writes())
            count += write.name == name ? 1 : 0;
        return count;
    }

    // The index of the parameter of that name.
    static unsigned parameterNamed(const char* name)
    {
        for (unsigned i = 0; i < LRK0047Params::parameterCount; ++i)
            if (std::strcmp(LRK0047Params::parameterSpec(i).name, name) == 0)
                return i;
        throw std::out_of_range(name);
    }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    lrk::win32::RecordingRegistry registry;
    lrk::win32::ScopedRegistryStore registryScope{registry};
    ScopedEditorPresetFolders folders{{{"One", "p1"}, {"Two", "p2"}}};
    std::unique_ptr<QRBAudioProcessor> processor = std::make_unique<QRBAudioProcessor>();
};
} // namespace lrk::test
