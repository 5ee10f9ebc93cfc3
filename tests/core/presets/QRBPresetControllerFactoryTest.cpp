/*
 * Holds the factory preset file from the source tree to its rules: how the controller lists it,
 * the bytes and numbers it is made of, and the sound its presets give. Each test starts with a
 * fresh copy of the file in the overridden folder and a controller that has read it. Two tests
 * look at the raw text or the parsed document; the other two go through the controller and the
 * processor, loading presets and running audio.
 */
#include "tests/core/PresetTestSupport.h"

#include <cmath>
#include <regex>
#include <set>

namespace lrk::test
{
namespace
{
const std::filesystem::path factorySource = std::filesystem::path(LRK_SOURCE_DIR) / "resources/presets/QRPresets.json";

// A factory preset must hold 0 for these, which EveryValueIsInsideItsRangeAndOnItsStep checks.
bool isMomentary(unsigned i) { return LRK0047Params::parameterSpec(i).momentary == 1; }
} // namespace

class PresetFactoryTest : public PresetTest
{
protected:
    PresetFactoryTest()
    {
        // Where the install puts it, under the overridden common application-data folder.
        std::filesystem::create_directories(folders.factoryFile().parent_path());
        std::filesystem::copy_file(factorySource, folders.factoryFile());
        text = readFile(folders.factoryFile());
        document = nlohmann::json::parse(text);
        // Made last: the controller lists the copied file, so the copy has to be in place first.
        makeController();
    }

    std::string text;
    nlohmann::json document;
};

TEST_F(PresetFactoryTest, SetIsListedWithSectionsAndTheDefaultPresetFirst)
{
    const auto& presets = controller->getPresets();
    EXPECT_EQ(presets.size(), 38u);
    std::vector<std::string> sectionNames;
    for (const auto& section : controller->getSections())
        sectionNames.push_back(section.name.toStdString());
    EXPECT_EQ(sectionNames, (std::vector<std::string>{"Basics", "Slap and Doubling", "Tape Echo", "Ping-Pong", "Spring",
                                                      "Filtered", "Creative"}));

    // Stops the test if the default is not listed, since the next line dereferences the result.
    ASSERT_TRUE(controller->findPresetIndex(QRBPresetController::defaultPresetUuid).isValid());
    EXPECT_EQ(*controller->findPresetIndex(QRBPresetController::defaultPresetUuid), 0u);
    EXPECT_EQ(controller->getFavoriteIndex(), 0u);
    EXPECT_EQ(controller->getCurrentIndex(), 0u);
    // The default preset is the table's defaults: a fresh instance is not modified.
    EXPECT_FALSE(controller->isModified());

    const std::regex uuidForm("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::set<std::string> uuids, names;
    for (const auto& preset : presets)
    {
        SCOPED_TRACE(preset.name.toStdString());
        EXPECT_EQ(preset.source, 0);
        EXPECT_TRUE(std::regex_match(preset.uuid.toStdString(), uuidForm));
        EXPECT_GE(preset.note.length(), 30);
        uuids.insert(preset.uuid.toStdString());
        names.insert(preset.name.toStdString());
    }
    // A set drops duplicates, so two presets sharing a uuid would leave 37 entries against 38.
    EXPECT_EQ(uuids.size(), presets.size());
    EXPECT_EQ(names.size(), presets.size());
}

TEST_F(PresetFactoryTest, FileHasWindowsLineEndsAndNoByteOrderMark)
{
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at byte " << i;
        }
    }
}

TEST_F(PresetFactoryTest, EveryValueIsInsideItsRangeAndOnItsStep)
{
    for (const auto& section : document["RV3X"]["sections"])
        for (const auto& preset : section["presets"])
        {
            SCOPED_TRACE(preset["name"].get<std::string>());
            const auto& values = preset["values"];
            // With exactly 69 members, and at() throwing on a key that is not there, the loop
            // below proves that the keys are "0" to "68" and no others.
            ASSERT_EQ(values.size(), 69u);
            for (unsigned i = 0; i < 69; ++i)
            {
                SCOPED_TRACE(i);
                const auto plain = static_cast<float>(values.at(std::to_string(i)).get<double>());
                EXPECT_GE(plain, LRK0047Params::minValue(i));
                EXPECT_LE(plain, LRK0047Params::maxValue(i));
                // Putting a value on its step may move it by rounding alone. The tolerance grows
                // with the value: 0.0001 up to 1, but 0.1 at 1000.
                EXPECT_NEAR(LRK0047Params::constrain(i, plain), plain, 1e-4f * std::max(1.0f, std::abs(plain)));
                if (isMomentary(i))
                {
                    EXPECT_EQ(plain, 0.0f);
                }
            }
            EXPECT_EQ(values["0"].get<double>(), 1.0); // the plug-in is on
        }
}

TEST_F(PresetFactoryTest, EveryPresetLoadsAndGivesFiniteOutput)
{
    constexpr int blockSize = 256;
    processor->prepareToPlay(48000.0, blockSize);
    const auto count = static_cast<unsigned>(controller->getPresets().size());
    for (unsigned p = 0; p < count; ++p)
    {
        SCOPED_TRACE(controller->getPresets()[p].name.toStdString());
        // Clears what the previous preset left sounding, so that the peak below belongs to this
        // preset alone.
        processor->reset();
        // For p = 0 nothing is loaded, as preset 0 is already current and unmodified. The result
        // is therefore not asserted, and the undo history ends one step short of the preset count.
        controller->loadPreset(p, true, true);
        EXPECT_EQ(controller->getCurrentIndex(), p);
        EXPECT_FALSE(controller->isModified());
        for (unsigned i = 0; i < 69; ++i)
        {
            const auto& stored = controller->getPresets()[p].values[i];
            if (stored.present && parameter(static_cast<int>(i)).isEnabledAndActive())
            {
                EXPECT_NEAR(parameter(static_cast<int>(i)).getValue(), stored.value, 1e-4f) << i;
            }
        }

        // An impulse, then silence: half a second of the repeats.
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        // 48000 / 2 / 256 gives 93 in whole numbers: 23808 frames, just under half a second at 48
        // kHz.
        for (int block = 0; block < 48000 / 2 / blockSize; ++block)
        {
            buffer.clear();
            if (block == 0)
            {
                buffer.setSample(0, 0, 1.0f);
                buffer.setSample(1, 0, 1.0f);
            }
            processor->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < blockSize; ++n)
                {
                    const float s = buffer.getSample(c, n);
                    ASSERT_TRUE(std::isfinite(s)) << "block " << block << " channel " << c << " frame " << n;
                    peak = std::max(peak, std::abs(s));
                }
        }
        // 16 is about 24 dB above the impulse of 1.0. Loud presets have room, but feedback that
        // runs away within the half second fails.
        EXPECT_LT(peak, 16.0f);
    }
    // One recorded step per load after the first.
    EXPECT_EQ(undoManager.getHistory().size(), count - 1);
}
} // namespace lrk::test
