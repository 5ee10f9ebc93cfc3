#include "tests/core/PresetTestSupport.h"

#include "core/parametermanager/QRBParameterChangeSet.h"
#include "product/engine/LRK0047ParameterIds.h"

using namespace lrk::test;

namespace
{
constexpr int aTime = LRK0047ParameterIds::ATime;
constexpr int tempoBpm = LRK0047ParameterIds::TempoBPM;
constexpr int feedback = LRK0047ParameterIds::Feedback;
constexpr int outputGain = LRK0047ParameterIds::OutputGain;
constexpr int mix = LRK0047ParameterIds::Mix;

// A processor built over private preset folders whose factory file holds two presets; "f2"
// is the favourite unless the test writes other files first.
class ProcessorPresetTest : public ::testing::Test
{
protected:
    ProcessorPresetTest()
    {
        // f2 stores a mix past its range, a time below the domain of its law and no tempo; f1
        // stores everything the tests read.
        writeFile(folders.factoryFile(),
                  documentJson({{"Factory", presetJson("F1", "f1", R"({"10":90,"16":20,"17":-3,"18":40})") + "," +
                                                presetJson("F2", "f2", R"({"2":-1000,"16":35,"17":-6,"18":150})")}},
                               "f2"));
    }

    void construct()
    {
        processor = std::make_unique<QRBAudioProcessor>();
        presets = processor->getPresetController();
    }

    float plain(int index) { return processor->getParameterByIndex(index).getPlainValue(); }
    float defaultPlain(int index) { return processor->getParameterByIndex(index).getDefaultPlainValue(); }
    unsigned indexOf(const char* uuid) { return *presets->findPresetIndex(uuid); }
    juce::String lastRecorded() { return processor->getPluginState().getLastPresetRecorded(); }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    ScopedPresetFolders folders;
    std::unique_ptr<QRBAudioProcessor> processor;
    std::shared_ptr<QRBPresetController> presets;
};
} // namespace

TEST_F(ProcessorPresetTest, ParametersStartAtTheFavouritesValuesHeldToTheirRanges)
{
    construct();
    ASSERT_EQ(presets->getPresets().size(), 2u);
    EXPECT_EQ(presets->getFavoriteIndex(), indexOf("f2"));
    const struct
    {
        int index;
        float start;
    } cases[] = {
        {feedback, 35.0f},
        {outputGain, -6.0f},
        {mix, LRK0047Params::maxValue(mix)},               // stored 150: the nearer bound
        {tempoBpm, LRK0047Params::defaultValue(tempoBpm)}, // not stored: the table default
        {aTime, LRK0047Params::defaultValue(aTime)},       // no normalised form: the table default
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(plain(c.index), c.start) << "parameter " << c.index;
        EXPECT_FLOAT_EQ(defaultPlain(c.index), c.start) << "parameter " << c.index;
    }
    // The favourite became the current preset, and the plug-in state remembers it.
    EXPECT_EQ(presets->getCurrentIndex(), indexOf("f2"));
    EXPECT_EQ(lastRecorded(), "f2");
    EXPECT_FALSE(presets->isModified());
}

TEST_F(ProcessorPresetTest, WithoutPresetFilesEveryParameterStartsAtItsTableDefault)
{
    std::filesystem::remove(folders.factoryFile());
    construct();
    EXPECT_TRUE(presets->getPresets().empty());
    for (int j = 0; j < QRBAudioProcessor::parameterCount; ++j)
        EXPECT_EQ(plain(j), LRK0047Params::defaultValue(static_cast<unsigned>(j))) << "parameter " << j;
    EXPECT_EQ(lastRecorded(), "");
}

TEST_F(ProcessorPresetTest, DefaultsFollowTheFavouriteButCurrentValuesStay)
{
    writeFile(folders.userFile(), documentJson({{"User", presetJson("U1", "u1", R"({"10":90,"16":20,"17":-3})")}}));
    construct();
    ASSERT_EQ(presets->getFavoriteIndex(), indexOf("f2"));

    presets->setFavorite("u1", true);
    ASSERT_EQ(presets->getFavoriteIndex(), indexOf("u1"));
    EXPECT_FLOAT_EQ(defaultPlain(tempoBpm), 90.0f);
    EXPECT_FLOAT_EQ(defaultPlain(feedback), 20.0f);
    EXPECT_FLOAT_EQ(defaultPlain(outputGain), -3.0f);
    EXPECT_FLOAT_EQ(defaultPlain(mix), LRK0047Params::defaultValue(mix)); // not stored
    EXPECT_FLOAT_EQ(plain(feedback), 35.0f);
    EXPECT_FLOAT_EQ(plain(tempoBpm), LRK0047Params::defaultValue(tempoBpm));

    // Unset again, the factory file's favourite holds: its stored mix is the default as stored,
    // the tempo it lacks the table default.
    presets->setFavorite("u1", false);
    ASSERT_EQ(presets->getFavoriteIndex(), indexOf("f2"));
    EXPECT_FLOAT_EQ(defaultPlain(mix), 150.0f);
    EXPECT_FLOAT_EQ(defaultPlain(tempoBpm), LRK0047Params::defaultValue(tempoBpm));
    // What a host's reset to default gives stays inside 0..1.
    EXPECT_FLOAT_EQ(processor->getParameterByIndex(mix).getDefaultValue(), 1.0f);
}

TEST_F(ProcessorPresetTest, APresetLoadIsOneUndoStepNamedByThePresetsAndIsRecorded)
{
    construct();
    auto& undo = processor->getUndoManager();
    const auto stepsBefore = undo.getPosition();

    ASSERT_TRUE(presets->loadPreset(indexOf("f1"), true, true));
    EXPECT_FLOAT_EQ(plain(tempoBpm), 90.0f);
    EXPECT_FLOAT_EQ(plain(mix), 40.0f);
    EXPECT_EQ(lastRecorded(), "f1");

    ASSERT_EQ(undo.getPosition(), stepsBefore + 1);
    const auto& step = *undo.getHistory().at(stepsBefore);
    ASSERT_EQ(step.actions.size(), 1u);
    const auto* action = dynamic_cast<const QRBChangeAction*>(step.actions[0].get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->before.getName(), "f2");
    EXPECT_EQ(action->after.getName(), "f1");
    EXPECT_EQ(action->before.getEntries().size(), 69u);
    EXPECT_FALSE(processor->getParameterManager().hasOpenAction());

    // Undo brings back the values and the selection of the preset that was left.
    undo.undo();
    EXPECT_FLOAT_EQ(plain(mix), LRK0047Params::maxValue(mix));
    EXPECT_FLOAT_EQ(plain(tempoBpm), LRK0047Params::defaultValue(tempoBpm));
    EXPECT_EQ(presets->getCurrentIndex(), indexOf("f2"));
    EXPECT_EQ(lastRecorded(), "f2");

    undo.redo();
    EXPECT_FLOAT_EQ(plain(mix), 40.0f);
    EXPECT_EQ(lastRecorded(), "f1");
}

TEST_F(ProcessorPresetTest, ALoadWithoutRecordingAddsNoUndoStep)
{
    construct();
    const auto stepsBefore = processor->getUndoManager().getPosition();
    ASSERT_TRUE(presets->loadPreset(indexOf("f1"), false, true));
    EXPECT_EQ(processor->getUndoManager().getPosition(), stepsBefore);
    EXPECT_EQ(lastRecorded(), "f1");
}

TEST_F(ProcessorPresetTest, TheStoreOutlivesTheProcessorWithoutCallingIntoIt)
{
    construct();
    ASSERT_GT(presets->favoriteChanged.connectionCount(), 0u);
    ASSERT_GT(presets->presetUuidChanged.connectionCount(), 0u);
    ASSERT_GT(presets->presetChangeStarting.connectionCount(), 0u);
    ASSERT_GT(presets->presetChangeFinished.connectionCount(), 0u);
    processor.reset();
    // The editor may hold the last reference; the processor's connections are cut and reach nothing.
    EXPECT_EQ(presets->favoriteChanged.connectionCount(), 0u);
    EXPECT_EQ(presets->presetUuidChanged.connectionCount(), 0u);
    EXPECT_EQ(presets->presetChangeStarting.connectionCount(), 0u);
    EXPECT_EQ(presets->presetChangeFinished.connectionCount(), 0u);
    presets->favoriteChanged.emit();
    presets->presetUuidChanged.emit("f1");
    presets->presetChangeStarting.emit("f1");
    presets->presetChangeFinished.emit("f2");
}
