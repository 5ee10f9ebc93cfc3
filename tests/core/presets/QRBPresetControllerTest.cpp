/*
 * Tests how the controller picks the favourite and the current preset, what loading does to the
 * parameters, and when the modified flag changes. Each test writes small user and factory files
 * first and then makes the controller, which reads them. From there the tests move parameters with
 * drag, call the controller, and compare plain parameter values, indexes and the signals sent. The
 * last preset recorded lives in the processor's plug-in state, so a test can set it before the
 * controller is made or read it afterwards.
 */
#include "tests/core/PresetTestSupport.h"

namespace lrk::test
{
namespace
{
// ATime (2), AQuantization (3) and Feedback (16) plain values.
std::string values(float time, float quantization, float feedback)
{
    // to_string writes six decimals, so values(250, 10, 20) gives {"2": 250.000000, "3":
    // 10.000000, "16": 20.000000}. The other 66 parameters are left out on purpose: several tests
    // need values the preset does not store.
    return "{\"2\": " + std::to_string(time) + ", \"3\": " + std::to_string(quantization) +
           ", \"16\": " + std::to_string(feedback) + "}";
}

// The two favourites are uuids as the files hold them, while the expected result is a preset name.
struct FavouriteCase
{
    // Becomes the test's name as it stands, so it may hold letters, digits and underscores alone.
    const char* description;
    std::string userFavourite;
    std::string factoryFavourite;
    const char* expected;
};
} // namespace

class PresetFavouriteTest : public PresetTest, public ::testing::WithParamInterface<FavouriteCase>
{};

TEST_P(PresetFavouriteTest, FavouriteAfterRebuild)
{
    const auto& c = GetParam();
    // User presets are listed before factory ones, so the indexes are U1 = 0, U2 = 1, F1 = 2 and
    // F2 = 3.
    writeFile(folders.userFile(),
              documentJson({{"User", presetJson("U1", "u1") + "," + presetJson("U2", "u2")}}, c.userFavourite));
    writeFile(folders.factoryFile(),
              documentJson({{"F", presetJson("F1", "f1") + "," + presetJson("F2", "f2")}}, c.factoryFavourite));
    makeController();
    EXPECT_EQ(controller->getPresets()[controller->getFavoriteIndex()].name, c.expected);
    // With nothing recorded, the favourite is current.
    EXPECT_EQ(controller->getCurrentIndex(), controller->getFavoriteIndex());
}

// The order of the rules: a user file naming a user preset, then the factory file's choice, then a
// user file naming a factory preset, then the first factory preset. With "f2" in the user file and
// "f1" in the factory file the second rule decides, giving F1; with no factory choice the third
// gives F2.
INSTANTIATE_TEST_SUITE_P(Rules, PresetFavouriteTest,
                         ::testing::Values(FavouriteCase{"none_gives_the_first_factory_preset", "", "", "F1"},
                                           FavouriteCase{"user_file_naming_a_user_preset_wins", "u2", "f2", "U2"},
                                           FavouriteCase{"factory_choice_beats_a_user_file_naming_a_factory_preset",
                                                         "f2", "f1", "F1"},
                                           FavouriteCase{"user_file_naming_a_factory_preset", "f2", "", "F2"},
                                           FavouriteCase{"unknown_uuids_are_skipped", "zz", "f2", "F2"}),
                         [](const auto& info) { return std::string(info.param.description); });

TEST_F(PresetTest, OnlyUserPresetsWithoutFavouriteGiveIndexZero)
{
    writeFile(folders.userFile(), documentJson({{"User", presetJson("U1", "u1") + "," + presetJson("U2", "u2")}}));
    makeController();
    EXPECT_EQ(controller->getFavoriteIndex(), 0u);
}

TEST_F(PresetTest, EmptyFavouriteTextNamesTheFirstPresetWithoutUuid)
{
    writeFile(folders.factoryFile(), R"({"RV3X": {"favorite": "", "sections": [{"section": "F", "presets": [)" +
                                         presetJson("F1", "f1") + R"(, {"name": "NoId"}, {"name": "AlsoNoId"}]}]}})");
    makeController();
    // Two presets lack a uuid and the first of them is taken: index 1, not 2.
    EXPECT_EQ(controller->getFavoriteIndex(), 1u);
}

TEST_F(PresetTest, UnsettingTheFavouriteFallsBackToTheFirstFactoryPreset)
{
    writeFile(folders.userFile(), documentJson({{"User", presetJson("U1", "u1")}}));
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("F1", "f1") + "," + presetJson("F2", "f2")}}));
    makeController();
    // The list is U1, F1, F2, so the favourite moves from F1 at index 1 to U1 at index 0.
    controller->setFavorite("u1", true);
    EXPECT_EQ(controller->getFavoriteIndex(), 0u);
    controller->setFavorite("f2", false); // not the favourite: nothing
    EXPECT_EQ(controller->getFavoriteIndex(), 0u);
    controller->setFavorite("u1", false);
    EXPECT_EQ(controller->getFavoriteIndex(), 1u);
    // Unsetting does not just drop the entry: the preset fallen back on is written to the user
    // file by its uuid.
    EXPECT_EQ(nlohmann::json::parse(readFile(folders.userFile()))["RV3X"]["favorite"], "f1");
}

TEST_F(PresetTest, LockedParametersKeepTheirValuesAndModifiedIsCleared)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("A", "a", values(250, 10, 20)) + "," +
                                                             presetJson("B", "b", values(750, 60, 80))}}));
    makeController();
    ASSERT_EQ(controller->getCurrentIndex(), 0u);
    std::array<bool, 69> locks{};
    // Locks parameter 16, for which preset B stores 80.
    locks[16] = true;
    processor->getPluginState().setParameterLockStates(locks);
    drag(17, 3.0f);
    controller->updateModified();

    ASSERT_TRUE(controller->loadPreset(1, true, true));
    EXPECT_EQ(plainValue(2), 750.0f);
    EXPECT_EQ(plainValue(3), 60.0f);
    // Still the default and not A's 20 either: making the controller selects preset A without
    // applying its values.
    EXPECT_EQ(plainValue(16), LRK0047Params::defaultValue(16));
    // The load clears the flag although the locked parameter was not given the preset's value.
    EXPECT_FALSE(controller->isModified());
}

TEST_F(PresetTest, AbsentValuesLeaveParametersAloneAndNeverCountAsModified)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("A", "a", values(250, 10, 20)) + "," +
                                                             presetJson("B", "b", values(750, 60, 80))}}));
    makeController();
    // Moves the three stored parameters to B first, so that loading A has something to change
    // back.
    controller->loadPreset(1, false, true);
    drag(17, -6.0f); // not stored by the preset
    controller->loadPreset(0, false, true);
    EXPECT_EQ(plainValue(17), -6.0f);
    controller->updateModified();
    EXPECT_FALSE(controller->isModified());

    EXPECT_FALSE(controller->isValueModified(0, 0.0f)); // the master switch never counts
    // Preset A stores nothing for 17, so no value of it can differ.
    EXPECT_FALSE(controller->isValueModified(17, 0.9f));
    // The second argument is normalised, hence the conversion. A stores 250 for this parameter:
    // 500 differs from it and 250 does not.
    EXPECT_TRUE(controller->isValueModified(2, LRK0047Params::toNormalised(2, 500.0f)));
    EXPECT_FALSE(controller->isValueModified(2, LRK0047Params::toNormalised(2, 250.0f)));
}

TEST_F(PresetTest, ModifiedFlagFollowsTheParameters)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("A", "a", values(250, 10, 20))}}));
    makeController();
    controller->loadPreset(0, false, true);
    std::vector<bool> sent;
    controller->modifiedChanged.connect(*controller, [&](bool m) { sent.push_back(m); });

    drag(0, 0.0f);
    controller->updateModified();
    EXPECT_FALSE(controller->isModified());
    drag(16, 90.0f);
    // This form is given one parameter and its normalised value; the calls without arguments bring
    // the whole flag up to date.
    controller->updateModified(16, parameter(16).getValue());
    EXPECT_TRUE(controller->isModified());
    controller->updateModified(); // unchanged: no signal
    drag(16, 20.0f);
    controller->updateModified();
    EXPECT_FALSE(controller->isModified());
    // Four updates but two signals: moving the master switch and repeating an update leave the
    // flag as it was, so they send nothing.
    EXPECT_EQ(sent, (std::vector<bool>{true, false}));
}

TEST_F(PresetTest, ReloadingTheCurrentPresetOnlyWhenModified)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("A", "a", values(250, 10, 20))}}));
    makeController();
    controller->loadPreset(0, false, true);
    int uuidSignals = 0;
    controller->presetUuidChanged.connect(*controller, [&](const juce::String&) { ++uuidSignals; });
    // Preset 0 is current and unmodified, so the load is refused and sends no signal.
    EXPECT_FALSE(controller->loadPreset(0, true, true));
    EXPECT_EQ(uuidSignals, 0);

    drag(2, 600.0f);
    // Brings the flag up to date with the drag, which is what allows the same preset to be loaded
    // again.
    controller->updateModified();
    EXPECT_TRUE(controller->loadPreset(0, true, true));
    EXPECT_EQ(plainValue(2), 250.0f);
    EXPECT_EQ(uuidSignals, 1);
}

TEST_F(PresetTest, StoredValuesOutsideTheRangeAreHeldToIt)
{
    writeFile(folders.factoryFile(),
              documentJson({{"F", presetJson("Wild", "w", R"({"2": 5000, "16": -20, "30": 1e9})")}}));
    makeController();
    // Applies the values directly, without the checks loadPreset makes on the current preset.
    controller->applyPresetValues(0);
    // The nearest end of the range is used: 5000 becomes 1000, -20 becomes 0 and 1e9 becomes
    // 20000.
    EXPECT_EQ(plainValue(2), 1000.0f);
    EXPECT_EQ(plainValue(16), 0.0f);
    EXPECT_EQ(plainValue(30), 20000.0f);
}

TEST_F(PresetTest, LastPresetRecordedChoosesTheCurrentPreset)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("A", "a", values(250, 10, 20))},
                                                   {"G", presetJson("B", "b", values(750, 60, 80))}}));
    // Set before the controller is made, because the record is looked up when the list is built.
    processor->getPluginState().setLastPresetRecorded("b");
    makeController();
    EXPECT_EQ(controller->getCurrentIndex(), 1u);
    // The section holding the current preset is opened; the other one stays closed.
    EXPECT_EQ(controller->getSections()[1].open, 1);
    EXPECT_EQ(controller->getSections()[0].open, 0);
    EXPECT_EQ(controller->getLastPresetRecorded(), "b");

    // An unknown uuid: the favourite becomes current and modified is computed from the parameters.
    processor->getPluginState().setLastPresetRecorded("gone");
    controller->rebuildPresetList();
    EXPECT_EQ(controller->getCurrentIndex(), 0u);
    EXPECT_TRUE(controller->isModified());           // the parameters are at their defaults, not at A
    EXPECT_EQ(controller->getSections()[1].open, 1); // kept over the rebuild
}

TEST_F(PresetTest, DefaultUuidStandsInForAnEmptyRecord)
{
    makeController();
    EXPECT_EQ(controller->getLastPresetRecorded(), QRBPresetController::defaultPresetUuid);
}

TEST_F(PresetTest, SelectingByUuidLeavesTheParameters)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("A", "a", values(250, 10, 20)) + "," +
                                                             presetJson("B", "b", values(750, 60, 80))}}));
    makeController();
    const float before = plainValue(2);
    controller->selectPresetByUuid("b", true);
    EXPECT_EQ(controller->getCurrentIndex(), 1u);
    // Selecting applies no values, so the parameters still differ from what B stores.
    EXPECT_TRUE(controller->isModified());
    EXPECT_EQ(plainValue(2), before);
    EXPECT_EQ(processor->getPluginState().getLastPresetRecorded(), "b");
}
} // namespace lrk::test
