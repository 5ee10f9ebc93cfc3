/*
 * Gives preset tests their folders, files, JSON texts and a wired set of processor, parameter
 * manager and preset controller. A test first writes its preset files with writeFile and
 * documentJson, then calls makeController, which connects the signals and reads those files. The
 * helpers that use the controller, such as names, need makeController to have run. The manager
 * takes its time from clockMs, so tests move time by assigning that field.
 */
#include "tests/core/PresetTestSupport.h"

namespace lrk::test
{
ScopedPresetFolders::ScopedPresetFolders()
{
    std::filesystem::create_directories(documents());
    std::filesystem::create_directories(appData());
    environment.set("LRK_DOCUMENTS_DIR", documents().string());
    environment.set("LRK_COMMON_APPDATA_DIR", appData().string());
}

void ScopedPresetFolders::breakDocumentsLookup() { environment.set("LRK_DOCUMENTS_DIR", ""); }

std::string readFile(const std::filesystem::path& file)
{
    // Binary mode here and in writeFile keeps line endings untouched, so texts compare byte for
    // byte.
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& file, const std::string& text)
{
    // Creates the missing parent folders first, since opening an ofstream does not create them.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
}

QRBPresetController::PlainValues defaultPlainValues()
{
    QRBPresetController::PlainValues values{};
    for (unsigned i = 0; i < values.size(); ++i)
        values[i] = LRK0047Params::defaultValue(i);
    return values;
}

PresetTest::PresetTest()
{
    processor = std::make_unique<QRBAudioProcessor>();
    // The manager takes the processor and the undo manager by reference, so the processor must
    // exist by now.
    manager = std::make_unique<QRBParameterManager>(*processor, undoManager);
    // The lambda reads clockMs at each call, so a later assignment is seen at once.
    manager->setClock([this] { return clockMs; });
}

PresetTest::~PresetTest()
{
    // Taken down in reverse order of construction, so the manager goes while the processor it
    // refers to still exists.
    controller.reset();
    manager.reset();
    processor.reset();
}

void PresetTest::makeController()
{
    controller = std::make_shared<QRBPresetController>(*processor);
    manager->setPresetController(controller);
    // The signals are connected before initPresetFiles, so one raised while the files are read
    // already reaches the manager and the plug-in state.
    controller->presetChangeStarting.connect(manager.get(), &QRBParameterManager::beginChangeAction);
    controller->presetChangeFinished.connect(manager.get(), &QRBParameterManager::endChangeAction);
    controller->presetUuidChanged.connect(&processor->getPluginState(), &QRBPluginState::setLastPresetRecorded);
    controller->initPresetFiles();
}

void PresetTest::drag(int index, float plain)
{
    auto& p = parameter(index);
    const float normalised = LRK0047Params::toNormalised(static_cast<unsigned>(index), plain);
    // setValue alone does not notify JUCE listeners, so the message follows it. Both stay inside
    // the gesture, which lets listeners treat them as one user action.
    p.beginGesture(QRBAudioParameter::sourceMouse);
    p.setValue(normalised);
    p.sendValueChangedMessageToListeners(normalised);
    p.endGesture(QRBAudioParameter::sourceMouse);
}

std::vector<std::string> PresetTest::names() const
{
    std::vector<std::string> list;
    for (const auto& preset : controller->getPresets())
        list.push_back(preset.name.toStdString());
    return list;
}

std::string presetJson(const std::string& name, const std::string& uuid, const std::string& values)
{
    std::ostringstream text;
    // The texts go in unescaped, so a quote in a name would end the JSON string early; values must
    // itself be JSON.
    text << "{\"name\":\"" << name << "\",\"note\":\"n\",\"uuid\":\"" << uuid << "\",\"values\":" << values << "}";
    return text.str();
}

std::string documentJson(const std::vector<std::pair<std::string, std::string>>& sections, const std::string& favourite)
{
    std::ostringstream text;
    // One section "User" with presets text P gives
    // {"RV3X":{"sections":[{"section":"User","presets":[P]}]}}.
    text << "{\"RV3X\":{";
    if (!favourite.empty())
        text << "\"favorite\":\"" << favourite << "\",";
    text << "\"sections\":[";
    for (std::size_t i = 0; i < sections.size(); ++i)
        text << (i > 0 ? "," : "") << "{\"section\":\"" << sections[i].first << "\",\"presets\":[" << sections[i].second
             << "]}";
    text << "]}}";
    return text.str();
}
} // namespace lrk::test
