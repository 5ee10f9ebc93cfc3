/*
 * Tests edits of the user file when something else gets in the way: a second instance saving at
 * the same moment, a disk that is full, or members of the wrong type. ScopedFullDisk makes writes
 * fail inside a block, and the checks after the block run with the old limit back. The pattern
 * throughout is that a failed edit leaves file and list as they were, yet still signals the state
 * that holds, so that a display which already showed the new one can go back.
 */
#include "tests/core/PresetTestSupport.h"

#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace lrk::test
{
namespace
{
// A disk that fills up after 8 bytes of any file, for the life of the object.
class ScopedFullDisk
{
public:
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignored, the
    // write fails with an error instead. Limit and handler both belong to the whole process, so
    // other threads and the test's own output files are held to them too.
    ScopedFullDisk() : oldHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Lowers the soft limit alone. The hard limit stays, or an ordinary process could not
        // raise the soft one again in the destructor.
        small.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~ScopedFullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &old);
        // Restored after the limit, so that no write meets the small limit with the default action
        // in place.
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    void (*oldHandler)(int);
    rlimit old{};
};

// One more plug-in instance with its own store, as a second instance in the host has.
struct Instance
{
    Instance()
    {
        controller = std::make_shared<QRBPresetController>(processor);
        // Connected before the files are read, so that a uuid signal sent during the reading
        // reaches the state.
        controller->presetUuidChanged.connect(&processor.getPluginState(), &QRBPluginState::setLastPresetRecorded);
        controller->initPresetFiles();
    }

    // Declared before the controller, which is built from it: the processor is made first and
    // destroyed last.
    QRBAudioProcessor processor;
    std::shared_ptr<QRBPresetController> controller;
};
} // namespace

using PresetUserEditTest = PresetTest;

TEST_F(PresetUserEditTest, TwoInstancesSavingAtOnceKeepEverySave)
{
    constexpr int savesEach = 50;
    Instance first;
    Instance second;
    // Each thread counts in its own variable, so no locking is needed; the second is read after
    // the join.
    int savedFirst = 0;
    int savedSecond = 0;
    const auto saveMany = [](QRBPresetController& controller, const std::string& prefix, int& saved) {
        for (int i = 0; i < savesEach; ++i)
            if (controller.savePresetAs(prefix + std::to_string(i), "", "", defaultPlainValues()).isNotEmpty())
                ++saved;
    };
    std::thread other([&] { saveMany(*second.controller, "B", savedSecond); });
    saveMany(*first.controller, "A", savedFirst);
    other.join();
    EXPECT_EQ(savedFirst, savesEach);
    EXPECT_EQ(savedSecond, savesEach);

    // A further controller reads the file afresh, so the names come from disk and not from what
    // either instance remembers.
    makeController();
    auto listed = names();
    // The order in which the threads' saves interleave is not fixed. Both lists are sorted as
    // text, where "A10" comes before "A2".
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected;
    for (const char* prefix : {"A", "B"})
        for (int i = 0; i < savesEach; ++i)
            expected.push_back(prefix + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

TEST_F(PresetUserEditTest, AFailedFavouriteWriteStillSignalsTheFavouriteOnDisk)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("One", "u1") + "," + presetJson("Two", "u2")}}));
    makeController();
    int favouriteSignals = 0;
    controller->favoriteChanged.connect(*controller, [&] { ++favouriteSignals; });
    {
        ScopedFullDisk full;
        EXPECT_FALSE(controller->setFavoriteIndex(1));
    }
    // Sent although nothing was written, so that a listener asks again and finds the old
    // favourite.
    EXPECT_EQ(favouriteSignals, 1);
    EXPECT_EQ(controller->getFavoriteIndex(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folders.userFile()));
}

TEST_F(PresetUserEditTest, AFailedSaveSignalsThatTheStateIsStillModified)
{
    writeFile(folders.userFile(), documentJson({{"User", presetJson("A", "a", R"({"2": 300})")}}));
    makeController();
    drag(2, 500.0f);
    controller->updateModified();
    ASSERT_TRUE(controller->isModified());
    const auto before = readFile(folders.userFile());

    std::vector<bool> sent;
    controller->modifiedChanged.connect(*controller, [&](bool flag) { sent.push_back(flag); });
    {
        ScopedFullDisk full;
        EXPECT_TRUE(controller->savePresetAs("New", "", "", defaultPlainValues()).isEmpty());
    }
    // The flag was true already, and updateModified would send nothing for that. A failed save
    // sends it all the same.
    EXPECT_EQ(sent, std::vector<bool>{true});
    EXPECT_TRUE(controller->isModified());
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    EXPECT_EQ(readFile(folders.userFile()), before);

    // Saved, the new preset is current and unmodified.
    sent.clear();
    ASSERT_TRUE(controller->savePresetAs("New", "", "", defaultPlainValues()).isNotEmpty());
    // The last signal is what counts here; a save may send others on the way.
    EXPECT_EQ(sent.back(), false);
    EXPECT_EQ(controller->getPresets()[controller->getCurrentIndex()].name, "New");
}

TEST_F(PresetUserEditTest, AFailedRenameSignalsTheNameTheFileHolds)
{
    writeFile(folders.userFile(), documentJson({{"User", presetJson("A", "a")}}));
    makeController();
    processor->getPluginState().setLastPresetRecorded("a");
    std::vector<juce::String> sent;
    controller->presetNameChanged.connect(*controller, [&](const juce::String& name, bool fromLoad) {
        // Names sent by loading a preset are left out; the test is about those the edit sends.
        if (!fromLoad)
            sent.push_back(name);
    });
    {
        ScopedFullDisk full;
        EXPECT_FALSE(controller->editUserPreset("a", "Renamed", "note"));
    }
    // The old name is sent again, undoing a "Renamed" that a display may already show.
    EXPECT_EQ(sent, std::vector<juce::String>{"A"});
    EXPECT_EQ(names(), std::vector<std::string>{"A"});

    sent.clear();
    EXPECT_TRUE(controller->editUserPreset("a", "Renamed", "note"));
    EXPECT_EQ(sent, std::vector<juce::String>{"Renamed"});
    EXPECT_EQ(names(), std::vector<std::string>{"Renamed"});
}

TEST_F(PresetUserEditTest, OneWrongTypedMemberLeavesTheOtherUserPresetsAndLaterSavesShow)
{
    // A null first preset, a favourite given as an object and a note given as a number.
    writeFile(folders.userFile(), R"({"RV3X": {"favorite": {"x": 1}, "sections": [{"section": "User", "presets": [)"
                                  "null, " +
                                      presetJson("A", "a") + R"(, {"name": "B", "note": 5}]}]}})");
    makeController();
    // B is hidden by its number note, and the null by itself; A is not affected by its neighbours.
    ASSERT_EQ(names(), std::vector<std::string>{"A"});
    const auto uuid = controller->savePresetAs("C", "", "", defaultPlainValues());
    ASSERT_TRUE(uuid.isNotEmpty());
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(controller->getPresets()[controller->getCurrentIndex()].uuid, uuid);
    // The members that could not be read are still in the file.
    const auto stored = nlohmann::json::parse(readFile(folders.userFile()))["RV3X"];
    EXPECT_EQ(stored["favorite"], nlohmann::json({{"x", 1}}));
    // The array keeps its places: null at 0, A at 1, B at 2, with C added after them.
    EXPECT_TRUE(stored["sections"][0]["presets"][0].is_null());
    EXPECT_EQ(stored["sections"][0]["presets"][2]["note"], 5);
}
} // namespace lrk::test
