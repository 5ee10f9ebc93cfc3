// What the store does with a user preset file it cannot read, with its backups, with links and
// special files in its place, and with files larger than any it writes.
#include "tests/core/PresetTestSupport.h"
#include "tests/support/NonRegularFiles.h"

#include <set>

namespace lrk::test
{
namespace
{
// Gives presets joined by commas, ready to go inside an array. ("A", 2) makes names A0 and A1 with
// uuids A-0 and A-1; a count of 0 makes an empty text.
std::string presetsJson(const std::string& prefix, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ',';
        std::string name = prefix;
        name.append(std::to_string(i));
        std::string uuid = prefix;
        uuid.append(1, '-').append(std::to_string(i));
        text += presetJson(name, uuid);
    }
    return text;
}

// The uuids of the presets in a user file's text.
std::set<std::string> uuidsIn(const std::string& text)
{
    std::set<std::string> uuids;
    // Throws on text that is not JSON, and get() below throws on a preset whose uuid is not a
    // string, so this suits files whose presets all have one.
    const auto document = nlohmann::json::parse(text);
    for (const auto& section : document["RV3X"]["sections"])
        for (const auto& preset : section["presets"])
            uuids.insert(preset["uuid"].get<std::string>());
    return uuids;
}

std::set<std::string> uuidsOf(const std::filesystem::path& file) { return uuidsIn(readFile(file)); }

// The uuids presetsJson gives for the same arguments, as the expected side of a comparison.
std::set<std::string> uuids(const std::string& prefix, int count)
{
    std::set<std::string> made;
    for (int i = 0; i < count; ++i)
        made.insert(prefix + "-" + std::to_string(i));
    return made;
}

// The backup's name is the whole file name with .bak added, not the file name with its extension
// replaced.
class PresetFileDamageTest : public PresetTest
{
protected:
    std::string file() const { return folders.userFile().string(); }
    std::filesystem::path backup() const { return file() + ".bak"; }
};
} // namespace

TEST_F(PresetFileDamageTest, ADamagedFileShowsItsBackupAndTheFirstSaveKeepsBothAndSaysWhere)
{
    // Cut at 4000 bytes, the text ends with its brackets open, as after a write that broke off,
    // and cannot be parsed.
    const std::string damaged = documentJson({{"User", presetsJson("A", 100)}}).substr(0, 4000);
    writeFile(folders.userFile(), damaged);
    writeFile(backup(), documentJson({{"User", presetsJson("A", 100)}}));
    makeController();
    EXPECT_EQ(controller->getPresets().size(), 100u);
    ASSERT_TRUE(controller->hasNewFileNotice());
    EXPECT_TRUE(controller->getFileNotice().contains(file()));
    EXPECT_TRUE(controller->getFileNotice().contains(backup().string()));
    // Acknowledging marks the notice as seen. The save below must raise a new one, because it
    // moves the damaged file aside.
    controller->acknowledgeFileNotice();
    EXPECT_FALSE(controller->hasNewFileNotice());

    ASSERT_FALSE(controller->savePresetAs("New", "", "", defaultPlainValues()).isEmpty());
    EXPECT_EQ(controller->getPresets().size(), 101u);
    EXPECT_EQ(readFile(file() + ".corrupt"), damaged);
    ASSERT_TRUE(controller->hasNewFileNotice());
    EXPECT_TRUE(controller->getFileNotice().contains(file() + ".corrupt"));
    // The damaged text must not become the backup: the backup was the one good copy of the 100
    // presets.
    EXPECT_EQ(uuidsOf(backup()), uuids("A", 100));

    // Later saves keep a backup holding every preset.
    ASSERT_FALSE(controller->savePresetAs("Newer", "", "", defaultPlainValues()).isEmpty());
    // The backup is the file from before this save, 100 presets and "New"; the file itself now
    // holds 102.
    EXPECT_EQ(uuidsOf(backup()).size(), 101u);
    EXPECT_EQ(controller->getPresets().size(), 102u);
}

TEST_F(PresetFileDamageTest, EditsOfADamagedFileAreMadeOnItsBackup)
{
    writeFile(backup(), documentJson({{"User", presetsJson("A", 3)}}));
    // Three kinds of damage: text that breaks off, a root that is not an object, and a product
    // entry that is not one.
    for (const std::string& damaged : {std::string("{\"RV3X\""), std::string("[1]"), std::string("{\"RV3X\": 7}")})
    {
        SCOPED_TRACE(damaged);
        writeFile(folders.userFile(), damaged);
        makeController();
        ASSERT_EQ(names(), (std::vector<std::string>{"A0", "A1", "A2"}));
        // Index 1 is A1, which the list has from the backup; the edit must find the same preset
        // there.
        ASSERT_TRUE(controller->deleteUserPreset(1));
        EXPECT_EQ(names(), (std::vector<std::string>{"A0", "A2"}));
        EXPECT_TRUE(controller->getFileNotice().contains(".corrupt"));
        // Cleared so that each kind of damage starts without earlier copies. Removing a file that
        // does not exist is no error.
        for (const auto& aside : {".corrupt", ".corrupt-1", ".corrupt-2"})
            std::filesystem::remove(file() + aside);
    }
}

TEST_F(PresetFileDamageTest, ABackupIsReplacedByOneHoldingLessOnlyWhenItIsKept)
{
    // A user file holding three presets where the backup holds 100 (the file was replaced outside).
    writeFile(backup(), documentJson({{"User", presetsJson("A", 100)}}));
    writeFile(folders.userFile(), documentJson({{"User", presetsJson("B", 3)}}));
    makeController();
    ASSERT_FALSE(controller->savePresetAs("New", "", "", defaultPlainValues()).isEmpty());
    // The backup becomes the three B presets the file held before the save. The 100 A presets are
    // in neither, so the old backup is moved to "-1" first.
    EXPECT_EQ(uuidsOf(backup()), uuids("B", 3));
    EXPECT_EQ(uuidsOf(backup().string() + "-1"), uuids("A", 100));

    // Deleting one preset after another keeps one copy holding them all, not one per delete.
    while (!controller->getPresets().empty())
        ASSERT_TRUE(controller->deleteUserPreset(0));
    EXPECT_EQ(uuidsOf(backup().string() + "-1"), uuids("A", 100));
    // The first delete makes a backup of all four presets. The second would leave one of three, so
    // the four are kept as "-2". What later backups hold is in "-2" already, so no "-3" appears.
    EXPECT_EQ(uuidsOf(backup().string() + "-2").size(), 4u); // B-0, B-1, B-2 and the new one
    EXPECT_FALSE(std::filesystem::exists(backup().string() + "-3"));
}

TEST_F(PresetFileDamageTest, OneByteThatIsNotUtf8CostsOnlyTheTextItStandsIn)
{
    // The byte E9 followed by a quote is not valid UTF-8. It is read as U+FFFD, the replacement
    // character, whose bytes are EF BF BD.
    std::string presets = presetJson("Caf\xE9", "c");
    presets.append(1, ',').append(presetsJson("A", 2));
    writeFile(folders.userFile(), documentJson({{"User", presets}}));
    makeController();
    EXPECT_EQ(names(), (std::vector<std::string>{"Caf\xEF\xBF\xBD", "A0", "A1"}));
    // A replaced character does not count as damage, so the file is used and no notice is raised.
    EXPECT_FALSE(controller->hasNewFileNotice());
}

TEST_F(PresetFileDamageTest, ALinkedFileIsWrittenThroughTheLink)
{
    const auto real = folders.documents() / "elsewhere" / "mine.json";
    writeFile(real, documentJson({{"User", presetsJson("A", 1)}}));
    std::filesystem::create_directories(folders.userFile().parent_path());
    std::filesystem::create_symlink(real, folders.userFile());
    makeController();
    ASSERT_FALSE(controller->savePresetAs("New", "", "", defaultPlainValues()).isEmpty());
    // Renaming a new file over the link's own path would have turned the link into a plain file.
    EXPECT_TRUE(std::filesystem::is_symlink(folders.userFile()));
    EXPECT_EQ(uuidsOf(real).size(), 2u);
    // The backup goes beside the real file, not beside the link.
    EXPECT_EQ(uuidsOf(real.string() + ".bak"), uuids("A", 1));
    EXPECT_EQ(names(), (std::vector<std::string>{"A0", "New"}));
}

TEST_F(PresetFileDamageTest, AWriteRemovesTheTemporariesAKilledSaveLeft)
{
    // Shaped like a temporary of the store: a dot, the file's name and a random ending. That is
    // how a later write can tell it from other files in the folder.
    const auto stale = folders.userFile().parent_path() / ".LrkUserPresets.json.q1W2e3";
    writeFile(stale, std::string(100000, ' '));
    makeController();
    ASSERT_FALSE(controller->savePresetAs("New", "", "", defaultPlainValues()).isEmpty());
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(PresetFileDamageTest, ASpecialFileInItsPlaceIsNeverOpenedNorReplaced)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("Factory", "f")}}));
    writeFile(backup(), documentJson({{"User", presetsJson("A", 1)}}));
    const auto specials = makeNonRegularFiles(folders.documents());
    for (const auto& [description, special] : specials)
    {
        SCOPED_TRACE(description);
        // Removes the link from the round before, not the special file it pointed to.
        std::filesystem::remove(folders.userFile());
        std::filesystem::create_symlink(special, folders.userFile());
        const auto before = nodeFingerprint(special);
        // Opening a FIFO can block until something opens its other end. The watchdog frees such a
        // wait, so that a store which opened it fails the check below and does not hang the test.
        const FifoWatchdog watchdog(folders.documents() / "fifo");
        makeController();
        // The backup's preset is shown for the file, followed by the factory preset.
        EXPECT_EQ(names(), (std::vector<std::string>{"A0", "Factory"}));
        EXPECT_TRUE(controller->getFileNotice().contains("not a regular file"));
        // No save is made at all: moving the special file aside or writing through the link would
        // both touch it.
        EXPECT_TRUE(controller->savePresetAs("New", "", "", defaultPlainValues()).isEmpty());
        EXPECT_FALSE(watchdog.released()) << "the store waited on the FIFO";
        EXPECT_EQ(nodeFingerprint(special), before);
        EXPECT_TRUE(std::filesystem::is_symlink(folders.userFile()));
    }
}

TEST_F(PresetFileDamageTest, WhatAFileListsIsBounded)
{
    // Ten more than may be listed, so the limit and not the content decides the size.
    const auto many = static_cast<int>(QRBPresetFiles::maxPresetsPerFile) + 10;
    writeFile(folders.userFile(), documentJson({{"User", presetsJson("A", many)}}));
    makeController();
    EXPECT_EQ(controller->getPresets().size(), QRBPresetFiles::maxPresetsPerFile);
    // A save that would not be listed is not made.
    EXPECT_TRUE(controller->savePresetAs("New", "", "", defaultPlainValues()).isEmpty());

    std::vector<std::pair<std::string, std::string>> sections;
    for (std::size_t i = 0; i < QRBPresetFiles::maxSectionsPerFile + 5; ++i)
    {
        const auto number = std::to_string(i);
        // Each section gets one preset, since a section without any is not listed and would not
        // count towards the limit.
        sections.emplace_back(std::string(1, 'S').append(number),
                              presetJson(std::string(1, 'P').append(number), std::string(1, 's').append(number)));
    }
    writeFile(folders.userFile(), documentJson(sections));
    makeController();
    EXPECT_EQ(controller->getSections().size(), QRBPresetFiles::maxSectionsPerFile);
}

TEST_F(PresetFileDamageTest, InstancesShareTheUserListWhileTheFileStaysTheSame)
{
    const auto text = documentJson({{"User", presetsJson("A", 3)}});
    // Kept in a variable, so that the list is alive for the later calls to share.
    const auto first = QRBPresetFiles::sharedList(text, QRBPresetFile::userSource, 2, 2);
    EXPECT_EQ(QRBPresetFiles::sharedList(text, QRBPresetFile::userSource, 2, 2), first);
    // One more space changes no preset, but the text differs, so a separate list is made.
    EXPECT_NE(QRBPresetFiles::sharedList(text + " ", QRBPresetFile::userSource, 2, 2), first);
    EXPECT_EQ(first->presets.size(), 3u);
}
} // namespace lrk::test
