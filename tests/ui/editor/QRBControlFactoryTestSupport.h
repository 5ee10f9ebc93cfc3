#pragma once

#include "core/prefs/QRBUserPrefs.h"
#include "core/processor/QRBAudioProcessor.h"
#include "platform/win32/RecordingRegistry.h"
#include "product/tables/LRK0047Params.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "ui/editor/QRBControlFactory.h"
#include "ui/render/QRBComponent.h"
#include "ui/render/sketch/QRBSketchPublic.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lrk::test
{
// Private special folders for the object's life, and the build's staged Program Files folder (the
// text fonts, which the process loads once: the first text laid out decides for every later
// case); the factory preset file holds the given presets ("name", "uuid" pairs), each storing
// every parameter's table default.
class ScopedEditorPresetFolders
{
public:
    explicit ScopedEditorPresetFolders(const std::vector<std::pair<std::string, std::string>>& presets)
    {
        for (const char* name : {"XDG_CONFIG_HOME", "LRK_DOCUMENTS_DIR", "LRK_COMMON_APPDATA_DIR"})
        {
            const auto folder = root.path() / name;
            std::filesystem::create_directories(folder);
            environment.set(name, folder.string());
        }
        environment.set("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR);

        std::string values;
        for (unsigned i = 0; i < 69; ++i)
        {
            values += i == 0 ? "\"" : ",\"";
            values +=
                std::to_string(i) + "\":" + juce::String(LRK0047Params::parameterSpec(i).defaultValue).toStdString();
        }
        std::string list;
        for (const auto& [name, uuid] : presets)
        {
            if (!list.empty())
                list += ",";
            list += "{\"name\":\"" + name + "\",\"note\":\"\",\"uuid\":\"" + uuid + "\",\"values\":{" + values + "}}";
        }
        const auto factory = root.path() / "LRK_COMMON_APPDATA_DIR" / "Larkspire" / "RV3X";
        std::filesystem::create_directories(factory);
        std::ofstream(factory / "QRPresets.json")
            << "{\"RV3X\":{\"sections\":[{\"section\":\"Factory\",\"presets\":[" << list << "]}]}}";
    }

private:
    TemporaryFolder root{"lrk_editor_tests"};
    ScopedEnvironment environment;
};

// The parts of an editor the control factory works in: a processor over three factory presets,
// the preferences on an in-memory registry, the three containers at their editor places and the
// sketch host; the test thread is the message thread. Hooks record what they were asked.
class EditorControlsTest : public ::testing::Test
{
protected:
    EditorControlsTest()
    {
        mainArea->setBounds(0, 0, 500, 288);
        sideColumn->setBounds(500, 0, 62, 340);
        advancedPane->setBounds(562, 0, 340, 340);
    }

    // Records to build from: the table's, with the overrides a test puts in.
    const QRBParameterSpec& record(unsigned index)
    {
        const auto found = overrides.find(index);
        return found != overrides.end() ? found->second : LRK0047Params::parameterSpec(index);
    }

    QRBControlFactory& makeFactory()
    {
        factory = std::make_unique<QRBControlFactory>(
            QRBControlFactory::Context{*processor, *prefs, *mainArea, *sideColumn, *advancedPane, *sketchHost,
                                       [this](bool open) { popupStates.push_back(open); },
                                       [this](QRBControl::ABAction action) {
                                           if (abThrows)
                                               throw std::runtime_error("A/B failed");
                                           abActions.push_back(action);
                                       },
                                       [this] { return language; }, [this] { return darkMode; },
                                       [this] { return advancedOpen; }, [this] { return midiLearn; },
                                       [this] { ++advancedFlashes; }, [this](bool on) { tooltipHooks.push_back(on); },
                                       [this](unsigned index) -> const QRBParameterSpec& { return record(index); }});
        factory->createControls();
        return *factory;
    }

    QRBControl& control(unsigned index) { return *factory->getControls().at(index); }
    QRBAudioParameter& parameter(unsigned index) { return processor->getParameterByIndex(static_cast<int>(index)); }
    // The normalised value of a plain one.
    static float normalised(unsigned index, float plain) { return LRK0047Params::toNormalised(index, plain); }
    // Sets the parameter and passes the value to the control, as the editor's timer does.
    void setPlain(unsigned index, float plain)
    {
        const float n = normalised(index, plain);
        parameter(index).setValue(n);
        factory->updateControlValue(index, n, n);
    }
    const QRBControlPainterData& painterData(unsigned index)
    {
        return *control(index).getPainter()->data.makeWriter().data;
    }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    lrk::win32::RecordingRegistry registry;
    lrk::win32::ScopedRegistryStore registryScope{registry};
    ScopedEditorPresetFolders folders{{{"One", "p1"}, {"Two", "p2"}, {"Three", "p3"}}};
    std::unique_ptr<QRBAudioProcessor> processor = std::make_unique<QRBAudioProcessor>();
    std::unique_ptr<QRBUserPrefs> prefs = std::make_unique<QRBUserPrefs>([] { return true; });
    std::shared_ptr<QRBMetaComponent> mainArea = std::make_shared<QRBMetaComponent>();
    std::shared_ptr<QRBMetaComponent> sideColumn = std::make_shared<QRBMetaComponent>();
    std::shared_ptr<QRBMetaComponent> advancedPane = std::make_shared<QRBMetaComponent>();
    std::unique_ptr<QRBSketchPublic> sketchHost = std::make_unique<QRBSketchPublic>(*processor, false);
    std::map<unsigned, QRBParameterSpec> overrides;
    std::unique_ptr<QRBControlFactory> factory;

    int32_t language = 0;
    int32_t darkMode = 0;
    bool advancedOpen = false;
    bool midiLearn = false;
    bool abThrows = false;
    int advancedFlashes = 0;
    std::vector<bool> popupStates;
    std::vector<QRBControl::ABAction> abActions;
    std::vector<bool> tooltipHooks;
};
} // namespace lrk::test
