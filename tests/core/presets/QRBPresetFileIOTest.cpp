/*
 * Tests the store's reading and writing of the user and factory files: the exact text saved, what
 * a malformed file still lists, migration from the old root key, and the limits on size and depth.
 * Most tests write files, make the controller, edit through it, then compare both the list and the
 * bytes on disk. User presets come before factory presets throughout, so a name list also checks
 * the order. The later tests make several instances, which share a parsed factory list but must
 * see each other's saves when they rebuild.
 */
#include "tests/core/PresetTestSupport.h"

#include <csignal>
#include <regex>
#include <sys/resource.h>
#include <thread>

namespace lrk::test
{
namespace
{
// For text with bare line feeds. A line end that already had its carriage return would get a
// second one.
std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The user file a first save into an empty "{}" file writes.
const char* const firstSaveGolden = R"GOLDEN({
    "RV3X": {
        "sections": [
            {
                "about": "User presets. Hooray!\n",
                "presets": [
                    {
                        "name": "Slap",
                        "note": "Short room",
                        "url": "lrk://x",
                        "uuid": "11111111-2222-3333-4444-555555555555",
                        "values": {
                            "0": 0.0,
                            "1": 1.0,
                            "10": 10.0,
                            "11": 11.0,
                            "12": 12.0,
                            "13": 13.0,
                            "14": 14.0,
                            "15": 15.0,
                            "16": 16.0,
                            "17": -1.5,
                            "18": 18.0,
                            "19": 19.0,
                            "2": 0.30000001192092896,
                            "20": 20.0,
                            "21": 21.0,
                            "22": 22.0,
                            "23": 23.0,
                            "24": 24.0,
                            "25": 25.0,
                            "26": 26.0,
                            "27": 27.0,
                            "28": 28.0,
                            "29": 29.0,
                            "3": 3.0,
                            "30": 30.0,
                            "31": 31.0,
                            "32": 32.0,
                            "33": 33.0,
                            "34": 34.0,
                            "35": 35.0,
                            "36": 36.0,
                            "37": 37.0,
                            "38": 38.0,
                            "39": 39.0,
                            "4": 4.0,
                            "40": 40.0,
                            "41": 41.0,
                            "42": 42.0,
                            "43": 43.0,
                            "44": 44.0,
                            "45": 45.0,
                            "46": 46.0,
                            "47": 47.0,
                            "48": 48.0,
                            "49": 49.0,
                            "5": 5.0,
                            "50": 50.0,
                            "51": 51.0,
                            "52": 52.0,
                            "53": 53.0,
                            "54": 54.0,
                            "55": 55.0,
                            "56": 56.0,
                            "57": 57.0,
                            "58": 58.0,
                            "59": 59.0,
                            "6": 6.0,
                            "60": 60.0,
                            "61": 61.0,
                            "62": 62.0,
                            "63": 63.0,
                            "64": 64.0,
                            "65": 65.0,
                            "66": 66.0,
                            "67": 67.0,
                            "68": 68.0,
                            "7": 7.0,
                            "8": 8.0,
                            "9": 9.0
                        }
                    }
                ],
                "section": "User"
            }
        ]
    }
})GOLDEN";

// Gives parameter i the value i, so that a value stored under the wrong number shows in the text.
// The values are written as given, not held to the parameters' ranges.
QRBPresetController::PlainValues goldenValues()
{
    QRBPresetController::PlainValues values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i);
    // Has no exact float. Widened to double for the file it is written as 0.30000001192092896,
    // which the golden text expects; -1.5 is exact and stays short. The keys there are in text
    // order, so "10" stands between "1" and "2".
    values[2] = 0.3f;
    values[17] = -1.5f;
    return values;
}

// File names without their folder, not looking into subfolders. They are sorted because
// directory_iterator gives no fixed order.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
}
} // namespace

using PresetFileTest = PresetTest;

TEST_F(PresetFileTest, NoFilesGiveAnEmptyListAndCreateNothing)
{
    makeController();
    EXPECT_TRUE(controller->getPresets().empty());
    EXPECT_TRUE(controller->getSections().empty());
    // With an empty list even index 0 is out of range: the load is refused.
    EXPECT_FALSE(controller->loadPreset(0, true, true));
    // Reading must not create so much as the folder the user file would go in.
    EXPECT_TRUE(std::filesystem::is_empty(folders.documents()));
    ASSERT_EQ(controller->getFiles().size(), 2u);
    // The user file comes first, with source 1, and the factory file second. The paths are
    // optional because the folder lookup can fail.
    EXPECT_EQ(controller->getFiles()[0].source, 1);
    EXPECT_EQ(*controller->getFiles()[0].path, folders.userFile());
    EXPECT_EQ(*controller->getFiles()[1].path, folders.factoryFile());
}

TEST_F(PresetFileTest, FirstSaveIntoEmptyObjectWritesGoldenText)
{
    writeFile(folders.userFile(), "{}");
    makeController();
    // The uuid is passed in and not generated, so the whole file can be compared byte for byte.
    ASSERT_TRUE(controller->writeUserPreset("Slap", "Short room", "lrk://x", "11111111-2222-3333-4444-555555555555",
                                            goldenValues()));
    const auto text = readFile(folders.userFile());
    EXPECT_EQ(text, crlf(firstSaveGolden));
    // The first line feed stands directly after the first carriage return: with "{" at 0 they are
    // at 2 and 1, and both sides give 2.
    EXPECT_EQ(text.find("\n", 0), text.find("\r\n") + 1);
    // The text ends with the closing brace, without a final line end.
    EXPECT_NE(text.back(), '\n');
    ASSERT_EQ(names(), std::vector<std::string>{"Slap"});
    EXPECT_EQ(controller->getSections()[0].name, "User");
}

TEST_F(PresetFileTest, FavouriteWriteIntoMissingFile)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("One", "u1") + "," + presetJson("Two", "u2")}}));
    makeController();
    int favouriteSignals = 0;
    controller->favoriteChanged.connect(*controller, [&] { ++favouriteSignals; });
    ASSERT_TRUE(controller->setFavoriteIndex(1));
    // Setting a favourite writes that member alone: no empty section list is added.
    EXPECT_EQ(readFile(folders.userFile()), "{\r\n    \"RV3X\": {\r\n        \"favorite\": \"u2\"\r\n    }\r\n}");
    // The factory file names no favourite of its own, so the user file's choice of a factory
    // preset holds.
    EXPECT_EQ(controller->getFavoriteIndex(), 1u);
    EXPECT_EQ(favouriteSignals, 1);
}

TEST_F(PresetFileTest, ValuesAreStoredNormalisedAndMissingOnesAbsent)
{
    // Of the four members one is usable: true and "1" are not numbers, and 99 is above the last
    // parameter, 68.
    writeFile(folders.factoryFile(),
              documentJson({{"F", presetJson("P", "u", R"({"2": 900, "3": true, "4": "1", "99": 5})")}}));
    makeController();
    const auto preset = controller->getPreset(0);
    ASSERT_TRUE(preset.isValid());
    for (unsigned i = 0; i < 69; ++i)
    {
        SCOPED_TRACE(i);
        if (i == 2)
        {
            EXPECT_TRUE(preset->values[i].present);
            // The file holds plain values and the list normalised ones, so the conversion is done
            // once, when the file is read.
            EXPECT_EQ(preset->values[i].value, LRK0047Params::toNormalised(2, 900.0f));
        }
        else
            EXPECT_FALSE(preset->values[i].present);
    }
}

// With 32 on, 34 follows 33, 36 mirrors 35 and 38 follows 37, whatever the file stores for the
// followers.
TEST_F(PresetFileTest, PanLinkCopiesTheLeadersIntoThePreset)
{
    writeFile(
        folders.factoryFile(),
        documentJson(
            {{"F",
              presetJson("Linked", "u", R"({"32": 1, "33": 2, "35": -40, "37": -6, "34": 0, "36": 0, "38": 0})") + "," +
                  presetJson("Free", "v", R"({"32": 0, "33": 2, "35": -40, "37": -6, "34": 1, "36": 10, "38": 3})")}}));
    makeController();
    const auto linked = *controller->getPreset(0);
    EXPECT_EQ(linked.values[34].value, linked.values[33].value);
    // Mirrored on the normalised scale: a leader at 0.3 would give 0.7. The 0 that the file stores
    // for 36 is overridden.
    EXPECT_EQ(linked.values[36].value, 1.0f - linked.values[35].value);
    EXPECT_EQ(linked.values[38].value, linked.values[37].value);
    const auto free = *controller->getPreset(1);
    // With 32 off the follower keeps its own stored value, 10, though the leader 35 is at -40.
    EXPECT_EQ(free.values[36].value, LRK0047Params::toNormalised(36, 10.0f));
}

// The names listed are those the factory file should give, in order; the test adds the user's
// preset itself.
struct SchemaCase
{
    // Free text with spaces and punctuation; the name generator below turns it into a valid test
    // name.
    const char* description;
    std::string factoryText;
    std::vector<std::string> listed;
};

class PresetSchemaTest : public PresetTest, public ::testing::WithParamInterface<SchemaCase>
{};

TEST_P(PresetSchemaTest, MalformedFactoryFile)
{
    writeFile(folders.factoryFile(), GetParam().factoryText);
    writeFile(folders.userFile(), documentJson({{"Mine", presetJson("UserOne", "uu")}}));
    makeController();
    // A broken factory file never hides the user's presets.
    auto expected = GetParam().listed;
    // User presets come first, so "UserOne" precedes whatever the factory text yields, even
    // nothing.
    expected.insert(expected.begin(), "UserOne");
    EXPECT_EQ(names(), expected);
    // The cast turns a negative index into a very large number, so this one comparison catches
    // both ends.
    for (const auto& preset : controller->getPresets())
        EXPECT_LT(static_cast<std::size_t>(preset.sectionIndex), controller->getSections().size());
    for (const auto& section : controller->getSections())
        EXPECT_GT(section.count, 0);
}

// Some cases use it twice in one file and expect "Good" twice: a repeated uuid hides neither
// preset.
const std::string good = presetJson("Good", "g");

// Damage is contained at its own level. A wrong root or product hides the file; a wrong section,
// or one whose name or preset list has the wrong type, hides that section; a wrong name, note,
// uuid or channel pair hides that preset. Null is accepted for a note and for the channels but not
// for a uuid, which may be absent. Values that are not an object are ignored and the preset stays.
// A channel list with usable pairs must include [2, 2], while one without pairs offers the preset
// everywhere.
INSTANTIATE_TEST_SUITE_P(
    Files, PresetSchemaTest,
    ::testing::Values(
        SchemaCase{"not JSON", "{\"RV3X\": {", {}}, SchemaCase{"comments", "// c\n" + documentJson({{"S", good}}), {}},
        SchemaCase{"root array", "[1,2]", {}}, SchemaCase{"no product key", R"({"XXXX": {}})", {}},
        SchemaCase{"product is a number", R"({"RV3X": 5})", {}}, SchemaCase{"no sections", R"({"RV3X": {}})", {}},
        SchemaCase{"sections not an array", R"({"RV3X": {"sections": {}}})", {}},
        SchemaCase{"favourite is a number and names nothing",
                   R"({"RV3X": {"favorite": 3, "sections": [{"section": "S", "presets": [)" + good + "]}]}}",
                   {"Good"}},
        SchemaCase{"favourite given as an object names nothing",
                   R"({"RV3X": {"favorite": {"a": 1}, "sections": [{"section": "S", "presets": [)" + good + "]}]}}",
                   {"Good"}},
        SchemaCase{"favourite empty object is ignored",
                   R"({"RV3X": {"favorite": {}, "sections": [{"section": "S", "presets": [)" + good + "]}]}}",
                   {"Good"}},
        SchemaCase{"section name missing after a good section",
                   R"({"RV3X": {"sections": [{"section": "S", "presets": [)" + good + R"(]}, {"presets": []}]}})",
                   {"Good"}},
        SchemaCase{"section without presets is not listed",
                   R"({"RV3X": {"sections": [{"section": "Empty"}, {"section": "S", "presets": [)" + good + "]}]}}",
                   {"Good"}},
        SchemaCase{"name is a number part-way through a section hides that preset alone",
                   documentJson({{"S", good}, {"T", presetJson("Kept", "k") + R"(, {"name": 5}, )" + good}}),
                   {"Good", "Kept", "Good"}},
        SchemaCase{"null first preset hides itself alone", documentJson({{"S", "null, " + good}}), {"Good"}},
        SchemaCase{"section given as a number hides itself alone",
                   R"({"RV3X": {"sections": [5, {"section": "S", "presets": [)" + good + "]}]}}",
                   {"Good"}},
        SchemaCase{"section name given as a number hides that section alone",
                   R"({"RV3X": {"sections": [{"section": 5, "presets": [)" + presetJson("Lost", "l") +
                       R"(]}, {"section": "S", "presets": [)" + good + "]}]}}",
                   {"Good"}},
        SchemaCase{"presets given as an object hide that section alone",
                   R"({"RV3X": {"sections": [{"section": "X", "presets": {}}, {"section": "S", "presets": [)" + good +
                       "]}]}}",
                   {"Good"}},
        SchemaCase{"uuid null", documentJson({{"S", good}, {"T", R"({"name": "N", "uuid": null})"}}), {"Good"}},
        SchemaCase{"note null and uuid absent", documentJson({{"S", R"({"name": "N", "note": null})"}}), {"N"}},
        SchemaCase{"note is a number hides that preset alone",
                   documentJson({{"S", R"({"name": "N", "note": 1}, )" + good}}),
                   {"Good"}},
        SchemaCase{"values not an object", documentJson({{"S", R"({"name": "N", "values": [1]})"}}), {"N"}},
        SchemaCase{
            "channels hide a preset for another layout",
            documentJson(
                {{"S", R"({"name": "Mono", "channels": [[1,2]]}, {"name": "Stereo", "channels": [[2,2], [1,2]]})"}}),
            {"Stereo"}},
        SchemaCase{
            "channels without pairs offer every layout",
            documentJson(
                {{"S",
                  R"({"name": "A", "channels": []}, {"name": "B", "channels": [5]}, {"name": "C", "channels": [[1,2,3]]}, {"name": "D", "channels": null})"}}),
            {"A", "B", "C", "D"}},
        SchemaCase{"channels pair given as an object hides that preset alone",
                   documentJson({{"S", good}, {"T", R"({"name": "N", "channels": [{"a":1,"b":2}]}, )" + good}}),
                   {"Good", "Good"}},
        SchemaCase{"channels pair of texts hides that preset alone",
                   documentJson({{"S", R"({"name": "N", "channels": [["1","2"]]}, )" + good}}),
                   {"Good"}},
        SchemaCase{"channels pairs of booleans count as 0 and 1",
                   documentJson(
                       {{"S", R"({"name": "Mono", "channels": [[true, 2]]}, {"name": "Stereo", )"
                              R"("channels": [[false, 2], [2, 2]]}, {"name": "None", "channels": [[true, false]]}, )" +
                                  good}}),
                   {"Stereo", "Good"}},
        SchemaCase{
            "channels far outside any layout match none",
            documentJson({{"S",
                           R"({"name": "Huge", "channels": [[3.4e19,2]]}, {"name": "Stereo", "channels": [[2,2]]})"}}),
            {"Stereo"}},
        SchemaCase{"section whose presets are all hidden",
                   documentJson({{"S", R"({"name": "N", "channels": [[1,2]]})"}, {"T", good}}),
                   {"Good"}}),
    [](const auto& info) {
        std::string name = info.param.description;
        // Test names may hold letters, digits and underscores alone, so "not JSON" becomes
        // "not_JSON". Two descriptions that differ just in punctuation would clash. The cast is
        // needed because isalnum is undefined for negative char values.
        for (auto& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(PresetFileTest, OldRootKeyIsMigratedInMemoryWithoutWritingTheFactoryFile)
{
    const std::string old =
        R"({"0047": {"sections": [{"section": "Old", "presets": [)" + presetJson("Vintage", "v1") + "]}]}}";
    writeFile(folders.factoryFile(), old);
    // Read-only, so that writing into the file would fail. Replacing it by a rename would still
    // work, which is why the text and the folder's content are compared too.
    std::filesystem::permissions(folders.factoryFile(), std::filesystem::perms::owner_read);
    makeController();
    EXPECT_EQ(names(), std::vector<std::string>{"Vintage"});
    EXPECT_EQ(readFile(folders.factoryFile()), old);
    // No backup, lock or temporary file may appear beside the factory file either.
    EXPECT_EQ(filesIn(folders.factoryFile().parent_path()), std::vector<std::filesystem::path>{"QRPresets.json"});
}

TEST_F(PresetFileTest, OldUserFileKeepsItsPresetsAndBothKeysOnSave)
{
    writeFile(folders.userFile(),
              R"({"0047": {"sections": [{"section": "User", "presets": [)" + presetJson("Mine", "m1") + "]}]}}");
    makeController();
    ASSERT_EQ(names(), std::vector<std::string>{"Mine"});
    ASSERT_TRUE(controller->writeUserPreset("New", "", "", "n1", defaultPlainValues()));
    // The first save carries the old presets over to the new key; otherwise "Mine" would vanish
    // once that key exists.
    EXPECT_EQ(names(), (std::vector<std::string>{"Mine", "New"}));
    const auto document = nlohmann::json::parse(readFile(folders.userFile()));
    EXPECT_TRUE(document.contains("0047"));
    // Still one preset: the old entry stays as it was, and "New" goes under the new key alone.
    EXPECT_EQ(document["0047"]["sections"][0]["presets"].size(), 1u);
}

TEST_F(PresetFileTest, SavingWithEmptySectionsInsertsTheUserSection)
{
    // The favourite names no preset in either file. The save must keep it all the same.
    writeFile(folders.userFile(), R"({"RV3X": {"favorite": "x", "sections": []}})");
    makeController();
    ASSERT_TRUE(controller->writeUserPreset("Saved", "", "", "s1", defaultPlainValues()));
    EXPECT_EQ(names(), std::vector<std::string>{"Saved"});
    const auto document = nlohmann::json::parse(readFile(folders.userFile()));
    EXPECT_EQ(document["RV3X"]["sections"][0]["section"], "User");
    EXPECT_EQ(document["RV3X"]["favorite"], "x");
}

TEST_F(PresetFileTest, CorruptUserFileIsKeptAsideAndTheSaveStartsANewOne)
{
    writeFile(folders.factoryFile(), documentJson({{"F", good}}));
    // Three brackets are open at the end, so the parser finds no complete document.
    const std::string corrupt = "{\"RV3X\": {\"sections\": [";
    writeFile(folders.userFile(), corrupt);
    makeController();
    EXPECT_EQ(names(), std::vector<std::string>{"Good"});

    // Without a backup, the save starts a new file beside the kept one.
    EXPECT_FALSE(controller->savePresetAs("Kept", "", "", defaultPlainValues()).isEmpty());
    EXPECT_EQ(readFile(folders.userFile().string() + ".corrupt"), corrupt);
    EXPECT_EQ(names(), (std::vector<std::string>{"Kept", "Good"}));

    // A second corruption keeps the first copy. The file had no backup: its preset is gone.
    writeFile(folders.userFile(), "garbage");
    // Index 0 is "Kept", which stood in the file just overwritten. It can no longer be found, so
    // the edit fails, but the unreadable text is still moved aside.
    EXPECT_FALSE(controller->setFavoriteIndex(0));
    EXPECT_EQ(readFile(folders.userFile().string() + ".corrupt"), corrupt);
    // The first copy keeps its name and the next gets "-1", so one corruption does not overwrite
    // the copy of another.
    EXPECT_EQ(readFile(folders.userFile().string() + ".corrupt-1"), "garbage");
}

TEST_F(PresetFileTest, WrongShapeUserFileIsKeptAsideOnEveryEdit)
{
    // Valid JSON each time, but with the wrong type at the root, the product or the section list,
    // which leaves no place to add a preset.
    for (const std::string shape : {R"([])", R"({"RV3X": 7})", R"({"RV3X": {"sections": {}}})"})
    {
        SCOPED_TRACE(shape);
        writeFile(folders.userFile(), shape);
        // Cleared so that this round's copy gets the plain name; otherwise it would become "-1"
        // and the comparison would read an older one.
        std::filesystem::remove(folders.userFile().string() + ".corrupt");
        makeController();
        EXPECT_TRUE(controller->writeUserPreset("N", "", "", "u", defaultPlainValues()));
        EXPECT_EQ(readFile(folders.userFile().string() + ".corrupt"), shape);
        EXPECT_EQ(names(), std::vector<std::string>{"N"});
    }
}

TEST_F(PresetFileTest, AnUnreadableFirstSectionGetsTheUserSectionBeforeItAndTheSaveShows)
{
    // In each text the first section cannot take a preset: it is a number, has no name and no
    // preset array, or has a number for its name.
    for (const std::string& sections :
         {R"([3, {"section": "Old", "presets": [)" + presetJson("Kept", "k") + "]}]",
          R"([{"presets": 1}, {"section": "Old", "presets": [)" + presetJson("Kept", "k") + "]}]",
          R"([{"section": 4, "presets": []}, {"section": "Old", "presets": [)" + presetJson("Kept", "k") + "]}]"})
    {
        SCOPED_TRACE(sections);
        const auto text = R"({"RV3X": {"sections": )" + sections + "}}";
        writeFile(folders.userFile(), text);
        makeController();
        ASSERT_EQ(names(), std::vector<std::string>{"Kept"});
        ASSERT_TRUE(controller->writeUserPreset("New", "", "", "n1", defaultPlainValues()));
        // The new section goes to the front, so "New" is listed before "Kept".
        EXPECT_EQ(names(), (std::vector<std::string>{"New", "Kept"}));
        // Nothing the file held is lost.
        auto document = nlohmann::json::parse(readFile(folders.userFile()));
        // A reference into the document, so that the inserted section can be erased below and the
        // rest compared with what was written.
        auto& stored = document["RV3X"]["sections"];
        ASSERT_EQ(stored.size(), 3u);
        EXPECT_EQ(stored[0]["section"], "User");
        stored.erase(0);
        // With the inserted section gone the array equals the original, unreadable entry included.
        EXPECT_EQ(stored, nlohmann::json::parse(sections));
        // One bad section does not make the file corrupt, so nothing is moved aside.
        EXPECT_FALSE(std::filesystem::exists(folders.userFile().string() + ".corrupt"));
    }
}

TEST_F(PresetFileTest, WritesKeepTheOldFileAsBackupAndLeaveNoTemporaryFile)
{
    makeController();
    ASSERT_FALSE(controller->savePresetAs("One", "", "", defaultPlainValues()).isEmpty());
    const auto first = readFile(folders.userFile());
    ASSERT_FALSE(controller->savePresetAs("Two", "", "", defaultPlainValues()).isEmpty());
    // The first save had no earlier file to keep. The second keeps the file as the first one left
    // it, byte for byte.
    EXPECT_EQ(readFile(folders.userFile().string() + ".bak"), first);
    // The lock file stays after a save; the temporary does not. The dot sorts before the letter,
    // so the lock comes first.
    EXPECT_EQ(filesIn(folders.userFile().parent_path()),
              (std::vector<std::filesystem::path>{".LrkUserPresets.json.lock", "LrkUserPresets.json",
                                                  "LrkUserPresets.json.bak"}));
}

TEST_F(PresetFileTest, FailedWriteLeavesTheGoodFileWhole)
{
    makeController();
    ASSERT_FALSE(controller->savePresetAs("One", "", "", defaultPlainValues()).isEmpty());
    const auto good = readFile(folders.userFile());
    const auto filesBefore = filesIn(folders.userFile().parent_path());

    // A disk that fills up part-way: writes beyond 64 bytes fail.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The soft limit alone is lowered, so it can be raised again afterwards.
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Calls the writer directly with 4096 bytes: the first 64 can be written, so it fails part-way
    // and not at the start.
    const bool written = QRBPresetFiles::presetFileTextWrite(folders.userFile(), std::string(4096, ' '));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // Checked once limit and handler are restored, because the limit holds for the test's own
    // output files as well.
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(folders.userFile()), good);
    // The half-written temporary must have been removed.
    EXPECT_EQ(filesIn(folders.userFile().parent_path()), filesBefore);
}

TEST_F(PresetFileTest, FailedFolderLookupMeansNoFile)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("One", "u1") + "," + presetJson("Two", "u2")}}));
    // Done before the controller is made, as it asks for the user file's path while starting.
    folders.breakDocumentsLookup();
    makeController();
    EXPECT_FALSE(controller->getFiles()[0].path.has_value());
    EXPECT_TRUE(controller->savePresetAs("Nowhere", "", "", defaultPlainValues()).isEmpty());
    // The preset exists in the factory list, but there is no user file to record the choice in.
    EXPECT_FALSE(controller->setFavoriteIndex(1));
    EXPECT_EQ(controller->getFavoriteIndex(), 0u);
    // A failed lookup must not turn into a path at the root of the disk, as appending to an empty
    // folder name would give.
    EXPECT_FALSE(std::filesystem::exists("/Larkspire"));
}

TEST_F(PresetFileTest, MovePositionIsClampedToTheList)
{
    writeFile(folders.userFile(),
              documentJson({{"User", presetJson("A", "a") + "," + presetJson("B", "b") + "," + presetJson("C", "c")}}));
    makeController();
    // Position 99 is held to the last place, 2: A leaves the front and A, B, C becomes B, C, A.
    ASSERT_TRUE(controller->moveUserPreset(0, 99));
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A"}));
    ASSERT_TRUE(controller->moveUserPreset(2, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    // The preset to move is not clamped as the position is: there is no index 7, so the move is
    // refused.
    EXPECT_FALSE(controller->moveUserPreset(7, 0));
}

TEST_F(PresetFileTest, UnknownUuidMakesTheLookupsFail)
{
    writeFile(folders.userFile(), documentJson({{"User", presetJson("A", "a")}}));
    makeController();
    const auto before = readFile(folders.userFile());
    EXPECT_FALSE(controller->loadPresetByUuid("nope"));
    EXPECT_FALSE(controller->editUserPreset("nope", "X", "Y"));
    EXPECT_EQ(controller->getPresetText("nope"), "");
    // The name lookup gives a text that can be shown, where the note lookup above gives an empty
    // one.
    EXPECT_EQ(controller->getPresetName("nope"), "None");
    EXPECT_FALSE(controller->findPresetIndex("nope").isValid());
    EXPECT_EQ(readFile(folders.userFile()), before);
}

TEST_F(PresetFileTest, EditRenameAndDelete)
{
    writeFile(folders.userFile(), documentJson({{"User", presetJson("A", "a") + "," + presetJson("B", "b")}}));
    makeController();
    std::vector<juce::String> namesSent;
    controller->presetNameChanged.connect(*controller,
                                          [&](const juce::String& name, bool) { namesSent.push_back(name); });
    // Makes "b" the recorded preset before it is renamed, since the test expects its new name to
    // be signalled.
    processor->getPluginState().setLastPresetRecorded("b");
    ASSERT_TRUE(controller->editUserPreset("b", "Bee", "buzz"));
    EXPECT_EQ(controller->getPresetText("b"), "buzz");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "Bee"}));
    EXPECT_EQ(namesSent.front(), "Bee");
    // The same name and note again change nothing, and the call reports that as false.
    EXPECT_FALSE(controller->editUserPreset("b", "Bee", "buzz")); // nothing to change

    // Index 0 twice: once A is gone, the other preset has moved up to its place.
    ASSERT_TRUE(controller->deleteUserPreset(0));
    ASSERT_TRUE(controller->deleteUserPreset(0));
    EXPECT_TRUE(controller->getSections().empty());
    const auto document = nlohmann::json::parse(readFile(folders.userFile()));
    // The emptied section is no longer listed but stays in the file with an empty array.
    EXPECT_TRUE(document["RV3X"]["sections"][0]["presets"].empty());
}

TEST_F(PresetFileTest, SavingUnderAnExistingNameReplacesThatPreset)
{
    writeFile(folders.userFile(), documentJson({{"User", presetJson("A", "a") + "," + presetJson("B", "b")}}));
    makeController();
    auto values = defaultPlainValues();
    values[2] = 333.0f;
    // The name decides what is replaced: B keeps its place at index 1 but takes the new uuid, so
    // the old uuid finds nothing.
    ASSERT_TRUE(controller->savePreset("fresh", "B", "new note", "", values));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(controller->findPresetIndex("b").isValid());
    EXPECT_EQ(*controller->findPresetIndex("fresh"), 1u);
    EXPECT_EQ(controller->getCurrentIndex(), 1u);
    EXPECT_FALSE(controller->isModified());
    // The parameter was not moved by the test: saving made the preset current and put its values
    // into the parameters.
    EXPECT_EQ(plainValue(2), 333.0f);
}
TEST_F(PresetFileTest, UpdateRewritesUserPresetsOnly)
{
    writeFile(folders.userFile(), documentJson({{"User", presetJson("Mine", "m")}}));
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("Theirs", "t")}}));
    makeController();
    auto values = defaultPlainValues();
    values[16] = 77.0f;
    // "t" is a factory preset. Updating touches the user file alone, so this fails just as an
    // unknown uuid does.
    EXPECT_FALSE(controller->updatePreset("t", "", values));
    EXPECT_FALSE(controller->updatePreset("unknown", "", values));
    ASSERT_TRUE(controller->updatePreset("m", "lrk://v", values));
    const auto stored = nlohmann::json::parse(readFile(folders.userFile()))["RV3X"]["sections"][0]["presets"][0];
    EXPECT_EQ(stored["uuid"], "m");
    // The update is given no note, so the note presetJson wrote must survive while url and values
    // are replaced.
    EXPECT_EQ(stored["note"], "n");
    EXPECT_EQ(stored["url"], "lrk://v");
    EXPECT_EQ(stored["values"]["16"], 77.0);
    // The whole set is stored, not just the value that was changed.
    EXPECT_EQ(stored["values"].size(), 69u);
}

TEST_F(PresetFileTest, SaveAsGivesANewLowerCaseUuidAndMakesThePresetCurrent)
{
    makeController();
    int started = 0;
    controller->presetChangeStarting.connect(*controller, [&](juce::String) { ++started; });
    const auto uuid = controller->savePresetAs("Fresh", "note", "", defaultPlainValues()).toStdString();
    // regex_match covers the whole text, so capitals, braces or extra characters would fail.
    EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << uuid;
    EXPECT_EQ(controller->getCurrentIndex(), *controller->findPresetIndex(juce::String(uuid)));
    EXPECT_EQ(processor->getPluginState().getLastPresetRecorded(), juce::String(uuid));
    // The first preset there is had no predecessor to record.
    EXPECT_EQ(started, 0);
}
} // namespace lrk::test

namespace lrk::test
{
namespace
{
// The old root key over `levels` nested objects, as a hostile or damaged file might hold it.
std::string deeplyNested(std::size_t levels)
{
    // The outer object counts as a level too: the text is levels + 1 objects deep. Passing the
    // limit itself therefore gives a document one level too deep.
    std::string text = "{\"0047\":";
    for (std::size_t i = 0; i < levels; ++i)
        text += "{\"a\":";
    text += "1";
    text.append(levels, '}');
    return text + "}";
}

// A valid user file of one preset, padded with white space to `bytes`.
std::string paddedUserFile(std::size_t bytes)
{
    auto text = documentJson({{"User", presetJson("Padded", "p")}});
    // White space after the document is valid JSON, so size is the sole reason to refuse it. The
    // size asked for must be at least that of the bare text, or the subtraction wraps round.
    text.append(bytes - text.size(), ' ');
    return text;
}
} // namespace

TEST_F(PresetFileTest, DeepOrOversizedFilesAreRefusedWholeAndKeptAsideBeforeASave)
{
    struct Case
    {
        const char* description;
        std::string text;
    };
    const Case cases[] = {
        {"100,000 nested objects under the old key", deeplyNested(100000)},
        {"one level deeper than allowed", deeplyNested(QRBPresetFiles::maxDocumentDepth)},
        {"one byte over the size limit", paddedUserFile(QRBPresetFiles::maxFileBytes + 1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        writeFile(folders.userFile(), c.text);
        writeFile(folders.factoryFile(), documentJson({{"F", good}}));
        // Cleared so that each case's refused file is kept under the plain name, which is the one
        // read below.
        std::filesystem::remove(folders.userFile().string() + ".corrupt");
        makeController();
        // There is no backup to fall back on, so the refused user file adds nothing and the
        // factory preset remains.
        EXPECT_EQ(names(), std::vector<std::string>{"Good"});

        // The factory file refused the same way leaves the user's presets.
        writeFile(folders.factoryFile(), c.text);
        writeFile(folders.userFile(), documentJson({{"User", presetJson("Mine", "m")}}));
        makeController();
        EXPECT_EQ(names(), std::vector<std::string>{"Mine"});

        // A save keeps the refused file whole beside a new one.
        writeFile(folders.userFile(), c.text);
        makeController();
        EXPECT_FALSE(controller->savePresetAs("Kept", "", "", defaultPlainValues()).isEmpty());
        // The kept copy is the whole text, not the part that was read before the refusal.
        EXPECT_EQ(readFile(folders.userFile().string() + ".corrupt"), c.text);
        // "Kept" stands alone, because the factory file holds the refused text as well at this
        // point.
        EXPECT_EQ(names(), std::vector<std::string>{"Kept"});
    }
}

TEST_F(PresetFileTest, TheDeepestFileTheStoreAcceptsIsRead)
{
    // sections / section / presets / preset / channels / pair, and a value at the depth limit.
    std::string deepValue;
    // Seven levels lie around the value: root, product, section list, section, preset list, preset
    // and values. The remaining levels are nested arrays, so the innermost one is exactly at the
    // limit.
    for (std::size_t i = 0; i < QRBPresetFiles::maxDocumentDepth - 7; ++i)
        deepValue += "[";
    deepValue.append(QRBPresetFiles::maxDocumentDepth - 7, ']');
    // "x" is no parameter number, so its value is ignored; it is there to give the file its depth.
    writeFile(folders.factoryFile(),
              documentJson(
                  {{"F", R"({"name": "Deep", "channels": [[2, 2]], "values": {"2": 900, "x": )" + deepValue + "}}"}}));
    makeController();
    EXPECT_EQ(names(), std::vector<std::string>{"Deep"});
}

TEST_F(PresetFileTest, ASaveThatWouldPassTheSizeLimitIsNotWritten)
{
    // One preset with a long note, as the store writes it, a little below the limit.
    makeController();
    ASSERT_FALSE(controller->savePresetAs("Long", "", "", defaultPlainValues()).isEmpty());
    auto document = nlohmann::json::parse(readFile(folders.userFile()));
    // Measured on the text the store itself would write, indentation and line ends included, since
    // that is what the limit applies to.
    const auto size = QRBPresetFiles::documentText(document).size();
    // Fills the file to 1000 bytes below the limit. A further preset with its 69 indented value
    // lines takes more than that, so the next save must be refused.
    document["RV3X"]["sections"][0]["presets"][0]["note"] =
        std::string(QRBPresetFiles::maxFileBytes - size - 1000, 'n');
    const auto text = QRBPresetFiles::documentText(document);
    writeFile(folders.userFile(), text);
    makeController();
    ASSERT_EQ(names(), std::vector<std::string>{"Long"});

    EXPECT_TRUE(controller->savePresetAs("Big", "", "", defaultPlainValues()).isEmpty());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both long texts on failure.
    EXPECT_TRUE(readFile(folders.userFile()) == text);
    EXPECT_EQ(names(), std::vector<std::string>{"Long"});
}

namespace
{
// Each listed preset as "<section>/<name>", checking that it lies in its section's range.
std::vector<std::string> listing(const QRBPresetController& store)
{
    std::vector<std::string> entries;
    const auto& presets = store.getPresets();
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        // at() throws on a section index outside the list, which fails the test instead of reading
        // beyond the end.
        const auto& section = store.getSections().at(static_cast<std::size_t>(presets[i].sectionIndex));
        // The range is half open: firstIndex belongs to the section and endIndex does not. EXPECT
        // is used because ASSERT cannot be used in a function that returns a value.
        EXPECT_GE(static_cast<int>(i), section.firstIndex);
        EXPECT_LT(static_cast<int>(i), section.endIndex);
        entries.push_back(section.name.toStdString() + "/" + presets[i].name.toStdString());
    }
    return entries;
}
} // namespace

TEST_F(PresetFileTest, InstancesShareOneFactoryListAndStillSeeUserFileChanges)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("F1", "f1")},
                                                   {"G", presetJson("G1", "g1") + "," + presetJson("G2", "g2")}}));
    writeFile(folders.userFile(), documentJson({{"User", presetJson("U1", "u1")}}));
    makeController();
    const QRBAudioProcessor other; // a second instance reads the files as it is built
    const auto& otherStore = *other.getPresetController();
    const std::vector<std::string> first{"User/U1", "F/F1", "G/G1", "G/G2"};
    EXPECT_EQ(listing(*controller), first);
    EXPECT_EQ(listing(otherStore), first);
    // Compares pointers: two calls for an unchanged file must give the same list, not two equal
    // ones.
    EXPECT_EQ(QRBPresetFiles::sharedFactoryList(folders.factoryFile(), 2, 2),
              QRBPresetFiles::sharedFactoryList(folders.factoryFile(), 2, 2));

    // A save in one instance shows in the other's next rebuild and in a new instance.
    ASSERT_FALSE(controller->savePresetAs("Mine", "", "", defaultPlainValues()).isEmpty());
    // The other instance is not told of the save; it finds out when it rebuilds its list.
    other.getPresetController()->rebuildPresetList();
    const std::vector<std::string> saved{"User/U1", "User/Mine", "F/F1", "G/G1", "G/G2"};
    EXPECT_EQ(listing(otherStore), saved);
    const QRBAudioProcessor later;
    EXPECT_EQ(listing(*later.getPresetController()), saved);

    // A factory file replaced on disk is parsed again.
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("F9", "f9")}}));
    other.getPresetController()->rebuildPresetList();
    // Factory presets of the old file are gone, while the user presets, read from their own file,
    // stay in front.
    EXPECT_EQ(listing(otherStore), (std::vector<std::string>{"User/U1", "User/Mine", "F/F9"}));
}

TEST_F(PresetFileTest, InstancesMadeAtOnceGetOneFactoryList)
{
    writeFile(folders.factoryFile(),
              documentJson({{"F", presetJson("Made at once", "m1") + "," + presetJson("Made at once too", "m2")}}));
    constexpr int callers = 4;
    // Each thread writes its own slot in both arrays, so they need no lock.
    std::array<std::shared_ptr<const QRBPresetFiles::ReadResult>, callers> lists;
    std::array<std::string, callers> lastNames;
    {
        // A jthread joins when it is destroyed, so the threads have ended when this block closes
        // and the checks below read finished results.
        std::vector<std::jthread> threads;
        for (int i = 0; i < callers; ++i)
            threads.emplace_back([&, i] {
                // The index is captured by value; by reference, a thread could read it after the
                // loop had moved on.
                lists[i] = QRBPresetFiles::sharedFactoryList(folders.factoryFile(), 2, 2);
                // Read inside the thread, straight after the call, to show that a list is complete
                // when it is handed out and not still being filled by another caller.
                if (lists[i] != nullptr && !lists[i]->presets.empty())
                    lastNames[i] = lists[i]->presets.back().name.toStdString();
            });
    }
    // Without this the comparisons below would also pass if each call had returned null.
    ASSERT_NE(lists[0], nullptr);
    for (int i = 0; i < callers; ++i)
    {
        // Pointers again: callers arriving together must share one list, not each parse the file
        // for themselves.
        EXPECT_EQ(lists[i], lists[0]);
        EXPECT_EQ(lastNames[i], "Made at once too");
    }
}
} // namespace lrk::test
