/*
 * Checks how user preferences are loaded, repaired, named and saved. Constructing QRBUserPrefs
 * reads the preferences from the current registry store and writes a default or corrected value
 * back where the stored one is missing or unusable; later set calls write straight through. With a
 * RecordingRegistry the tests can compare the exact list of writes, so both the order and the key
 * of a write matter. The last two tests run the same code on a JsonFileRegistry in a temporary
 * folder. The store has to be in scope before the preferences are built.
 */
#include "core/prefs/QRBUserPrefs.h"

#include "platform/win32/JsonFileRegistry.h"
#include "platform/win32/RecordingRegistry.h"
#include "product/tables/LRK0047Layout.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace lrk::win32;
using Prefs = QRBUserPrefs::Prefs;
using Write = RecordingRegistry::Write;

namespace
{
const std::string globalKey = "SOFTWARE\\Larkspire";
const std::string productKey = "SOFTWARE\\Larkspire\\0047";

// Builds the log entry expected for a number, lowest byte first. Each shift brings the next byte
// down and the cast keeps its low 8 bits: 400 is 0x190 and gives the bytes 90 01 00 00.
Write dwordWrite(const std::string& path, const std::string& name, std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return {RegistryRoot::currentUser, path, name, RegistryValueType::dword, bytes};
}

// The closing zero is part of the stored bytes, so None takes 5 of them.
Write textWrite(const std::string& path, const std::string& name, const std::string& text)
{
    return {RegistryRoot::currentUser, path, name, RegistryValueType::text, text + std::string(1, '\0')};
}

// The preferences have value types of their own; turning them into int lets one table hold the
// expected value for any of them.
int valueOf(const QRBUserPrefs& prefs, Prefs id)
{
    switch (id)
    {
        case Prefs::AlwaysOpenAdvPane: return static_cast<int>(prefs.alwaysOpenAdvPane.value);
        case Prefs::DarkMode: return static_cast<int>(prefs.darkMode.value);
        case Prefs::Metering: return static_cast<int>(prefs.metering.value);
        case Prefs::DoubleClickKeyEntry: return static_cast<int>(prefs.doubleClickKeyEntry.value);
        case Prefs::Scrolling: return static_cast<int>(prefs.scrolling.value);
        case Prefs::Tooltips: return static_cast<int>(prefs.tooltips.value);
        case Prefs::UIScale: return prefs.uiScale.value;
        case Prefs::Language: return static_cast<int>(prefs.language.value);
        case Prefs::HoverMarkers: return static_cast<int>(prefs.hoverMarkers.value);
        case Prefs::Granularity: return static_cast<int>(prefs.granularity.value);
        case Prefs::GPUAcceleration: return static_cast<int>(prefs.gpuAcceleration.value);
    }
    // Reached only by an id without a case above.
    return -1;
}

// The writes an empty registry receives, in order, when the GPU check says no.
const std::vector<Write> freshWrites = {
    dwordWrite(productKey, "AlwaysOpenAdvPane", 0),  dwordWrite(globalKey, "DarkMode", 2),
    dwordWrite(globalKey, "DoubleClickKeyEntry", 0), dwordWrite(globalKey, "GPUAcceleration", 0),
    textWrite(globalKey, "Language", "None"),        dwordWrite(globalKey, "Metering", 1),
    dwordWrite(globalKey, "Scrolling", 1),           dwordWrite(globalKey, "Tooltips", 1),
    dwordWrite(productKey, "UIScale", 100),          dwordWrite(globalKey, "HoverMarkers", 1),
    dwordWrite(globalKey, "Granularity", 0),
};

// A fixed answer keeps the expected writes independent of the graphics hardware the tests run on.
bool gpuSaysNo() { return false; }

class PrefsUserPrefsTest : public ::testing::Test
{
protected:
    // Every preference validly stored, except the one a case is about.
    static void seedValidExcept(RecordingRegistry& target, Prefs id)
    {
        // The id is used as an index into prefNames, so that array has to keep the order of the
        // Prefs values. freshWrites is in load order instead, which is why its entries are matched
        // by name and not by position.
        const std::string skipped = prefNames[static_cast<int>(id)];
        for (const Write& write : freshWrites)
            if (write.name != skipped)
                target.putRaw(write.root, write.path, write.name, write.type, write.bytes);
    }

    static constexpr const char* prefNames[11] = {
        "AlwaysOpenAdvPane", "DarkMode", "Metering",     "DoubleClickKeyEntry", "Scrolling",      "Tooltips",
        "UIScale",           "Language", "HoverMarkers", "Granularity",         "GPUAcceleration"};

    RecordingRegistry registry;
    ScopedRegistryStore scope{registry};
};
} // namespace

TEST_F(PrefsUserPrefsTest, AnEmptyRegistryGetsEveryDefaultInLoadOrder)
{
    const QRBUserPrefs prefs(gpuSaysNo);
    EXPECT_EQ(prefs.alwaysOpenAdvPane.value, QRBUserPrefs::AlwaysOpenAdvPane::Disabled);
    EXPECT_EQ(prefs.darkMode.value, QRBUserPrefs::DarkMode::Auto);
    EXPECT_EQ(prefs.uiScale.value, 100);
    EXPECT_EQ(prefs.language.value, QRBLanguage::None);
    EXPECT_EQ(prefs.tooltips.value, QRBUserPrefs::Tooltips::Enabled);
    EXPECT_EQ(prefs.scrolling.value, QRBUserPrefs::Scrolling::Enabled);
    EXPECT_EQ(prefs.metering.value, QRBUserPrefs::Metering::Enabled);
    EXPECT_EQ(prefs.hoverMarkers.value, QRBUserPrefs::HoverMarkers::Enabled);
    EXPECT_EQ(prefs.granularity.value, QRBUserPrefs::Granularity::Standard);
    EXPECT_EQ(prefs.doubleClickKeyEntry.value, QRBUserPrefs::DoubleClickKeyEntry::SingleClick);
    EXPECT_EQ(prefs.gpuAcceleration.value, QRBUserPrefs::GPUAcceleration::Reduced);
    EXPECT_EQ(registry.writes(), freshWrites);
    EXPECT_EQ(registry.valueCount(RegistryRoot::currentUser, globalKey), 9u);
    // The 11 preferences split into 9 shared values and 2 of this product, UIScale and
    // AlwaysOpenAdvPane.
    EXPECT_EQ(registry.valueCount(RegistryRoot::currentUser, productKey), 2u);

    // Opening again reads everything back and writes nothing.
    registry.clearWrites();
    const QRBUserPrefs again(gpuSaysNo);
    EXPECT_TRUE(registry.writes().empty());
    EXPECT_EQ(again.gpuAcceleration.value, QRBUserPrefs::GPUAcceleration::Reduced);
}

TEST_F(PrefsUserPrefsTest, TheGpuCheckGivesTheAccelerationDefault)
{
    const QRBUserPrefs prefs([] { return true; });
    EXPECT_EQ(prefs.gpuAcceleration.value, QRBUserPrefs::GPUAcceleration::Enabled);
    EXPECT_EQ(registry.dword(globalKey, "GPUAcceleration"), 1u);

    // Without a check of its own, the product's check run at load answers.
    RecordingRegistry empty;
    // A second, empty store is needed because the first now holds GPUAcceleration as 1, and a
    // valid stored value is used in place of the default.
    ScopedRegistryStore emptyScope(empty);
    const QRBUserPrefs productDefault;
    EXPECT_EQ(productDefault.gpuAcceleration.value, LRK0047Params::gpuAccelerationDefault()
                                                        ? QRBUserPrefs::GPUAcceleration::Enabled
                                                        : QRBUserPrefs::GPUAcceleration::Reduced);
}

TEST_F(PrefsUserPrefsTest, StoredStatesGiveTheirValueAndTheirRepairs)
{
    // One stored state, the value loading must give, and the writes it must cause. An empty writes
    // list means the stored state is accepted as it is.
    struct Case
    {
        const char* description;
        Prefs id;
        std::function<void(RecordingRegistry&)> seed; // nothing stored when empty
        int value;
        std::vector<Write> writes;
    };
    // Returns a seeding function to be run later against the registry of its case. It captures by
    // copy because the arguments may be gone by then.
    const auto dword = [](const std::string& path, const std::string& name, std::uint32_t value) {
        return [=](RecordingRegistry& r) { r.putDword(RegistryRoot::currentUser, path, name, value); };
    };
    const auto text = [](const std::string& path, const std::string& name, const std::string& value,
                         bool terminated = true) {
        return [=](RecordingRegistry& r) { r.putText(RegistryRoot::currentUser, path, name, value, terminated); };
    };
    const int none = QRBLanguage::None;

    // Choices outside their list fall back to the default, while UIScale is held to 50 to 400: 0
    // gives 50 and 1000 gives 400. 0xffffffff gives 50, not 400, so the stored bits count as
    // signed. Tooltips 256 has a low byte of 0 and would pass for Disabled if cut to 8 bits.
    // Language names must match exactly, in case and blanks. AlwaysOpenAdvPane is also looked up
    // under the global key, UIScale is not; a good value found there is used without being copied,
    // a bad one puts the default under the product key.
    const std::vector<Case> cases = {
        {"DarkMode valid", Prefs::DarkMode, dword(globalKey, "DarkMode", 1), 1, {}},
        {"DarkMode 3", Prefs::DarkMode, dword(globalKey, "DarkMode", 3), 2, {dwordWrite(globalKey, "DarkMode", 2)}},
        {"DarkMode 7", Prefs::DarkMode, dword(globalKey, "DarkMode", 7), 2, {dwordWrite(globalKey, "DarkMode", 2)}},
        {"DarkMode as text",
         Prefs::DarkMode,
         text(globalKey, "DarkMode", "1"),
         2,
         {dwordWrite(globalKey, "DarkMode", 2)}},
        {"DarkMode missing", Prefs::DarkMode, {}, 2, {dwordWrite(globalKey, "DarkMode", 2)}},
        {"Tooltips 5", Prefs::Tooltips, dword(globalKey, "Tooltips", 5), 1, {dwordWrite(globalKey, "Tooltips", 1)}},
        {"Tooltips 256", Prefs::Tooltips, dword(globalKey, "Tooltips", 256), 1, {dwordWrite(globalKey, "Tooltips", 1)}},
        {"Metering off", Prefs::Metering, dword(globalKey, "Metering", 0), 0, {}},
        {"Granularity 2",
         Prefs::Granularity,
         dword(globalKey, "Granularity", 2),
         0,
         {dwordWrite(globalKey, "Granularity", 0)}},
        {"DoubleClickKeyEntry on", Prefs::DoubleClickKeyEntry, dword(globalKey, "DoubleClickKeyEntry", 1), 1, {}},
        {"GPUAcceleration 2",
         Prefs::GPUAcceleration,
         dword(globalKey, "GPUAcceleration", 2),
         0,
         {dwordWrite(globalKey, "GPUAcceleration", 0)}},
        {"GPUAcceleration missing", Prefs::GPUAcceleration, {}, 0, {dwordWrite(globalKey, "GPUAcceleration", 0)}},
        {"UIScale 90", Prefs::UIScale, dword(productKey, "UIScale", 90), 90, {}},
        {"UIScale 300", Prefs::UIScale, dword(productKey, "UIScale", 300), 300, {}},
        {"UIScale 400", Prefs::UIScale, dword(productKey, "UIScale", 400), 400, {}},
        {"UIScale 0", Prefs::UIScale, dword(productKey, "UIScale", 0), 50, {dwordWrite(productKey, "UIScale", 50)}},
        {"UIScale 1000",
         Prefs::UIScale,
         dword(productKey, "UIScale", 1000),
         400,
         {dwordWrite(productKey, "UIScale", 400)}},
        {"UIScale -1",
         Prefs::UIScale,
         dword(productKey, "UIScale", 0xffffffffu),
         50,
         {dwordWrite(productKey, "UIScale", 50)}},
        {"UIScale only under the global key",
         Prefs::UIScale,
         dword(globalKey, "UIScale", 150),
         100,
         {dwordWrite(productKey, "UIScale", 100)}},
        {"Language Japanese", Prefs::Language, text(globalKey, "Language", "Japanese"), QRBLanguage::Japanese, {}},
        {"Language without its zero",
         Prefs::Language,
         text(globalKey, "Language", "Korean", false),
         QRBLanguage::Korean,
         {}},
        {"Language lower case",
         Prefs::Language,
         text(globalKey, "Language", "japanese"),
         none,
         {textWrite(globalKey, "Language", "None")}},
        {"Language trailing blank",
         Prefs::Language,
         text(globalKey, "Language", "Japanese "),
         none,
         {textWrite(globalKey, "Language", "None")}},
        {"Language code",
         Prefs::Language,
         text(globalKey, "Language", "ja"),
         none,
         {textWrite(globalKey, "Language", "None")}},
        {"Language as DWORD",
         Prefs::Language,
         dword(globalKey, "Language", 2),
         none,
         {textWrite(globalKey, "Language", "None")}},
        {"Language missing", Prefs::Language, {}, none, {textWrite(globalKey, "Language", "None")}},
        {"AlwaysOpenAdvPane under its key", Prefs::AlwaysOpenAdvPane, dword(productKey, "AlwaysOpenAdvPane", 1), 1, {}},
        {"AlwaysOpenAdvPane only under the old key",
         Prefs::AlwaysOpenAdvPane,
         dword(globalKey, "AlwaysOpenAdvPane", 1),
         1,
         {}},
        {"AlwaysOpenAdvPane 4 under the old key",
         Prefs::AlwaysOpenAdvPane,
         dword(globalKey, "AlwaysOpenAdvPane", 4),
         0,
         {dwordWrite(productKey, "AlwaysOpenAdvPane", 0)}},
        {"AlwaysOpenAdvPane nowhere",
         Prefs::AlwaysOpenAdvPane,
         {},
         0,
         {dwordWrite(productKey, "AlwaysOpenAdvPane", 0)}},
        {"AlwaysOpenAdvPane under both keys",
         Prefs::AlwaysOpenAdvPane,
         [](RecordingRegistry& r) {
             // The product key wins even though its value is 0, so a stored 0 is not mistaken for
             // a missing value.
             r.putDword(RegistryRoot::currentUser, "SOFTWARE\\Larkspire\\0047", "AlwaysOpenAdvPane", 0);
             r.putDword(RegistryRoot::currentUser, "SOFTWARE\\Larkspire", "AlwaysOpenAdvPane", 1);
         },
         0,
         {}},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        // A registry per case keeps one case's repairs out of the next. Its scope takes the place
        // of the fixture's until the end of the loop body.
        RecordingRegistry caseRegistry;
        ScopedRegistryStore caseScope(caseRegistry);
        // With the other ten preferences valid, any write in the log comes from the one under
        // test.
        seedValidExcept(caseRegistry, c.id);
        // Calling an empty std::function throws, so the cases with nothing stored have to be
        // skipped here.
        if (c.seed)
            c.seed(caseRegistry);
        const QRBUserPrefs prefs(gpuSaysNo);
        EXPECT_EQ(valueOf(prefs, c.id), c.value);
        EXPECT_EQ(caseRegistry.writes(), c.writes);
    }
}

TEST_F(PrefsUserPrefsTest, ARefusingRegistryLeavesDefaultsAndSetValues)
{
    registry.putDword(RegistryRoot::currentUser, globalKey, "DarkMode", 1);
    registry.setRefuseWrites(true);
    QRBUserPrefs prefs(gpuSaysNo);
    EXPECT_EQ(prefs.darkMode.value, QRBUserPrefs::DarkMode::On);
    EXPECT_EQ(prefs.uiScale.value, 100);
    // DarkMode was stored and needs no write; the other 10 of 11 each try to store their default
    // once.
    EXPECT_EQ(registry.refusedWriteCount(), 10);

    // The new value is kept in memory though it cannot be stored, so the choice still holds for as
    // long as this object lives.
    prefs.uiScale.set(150);
    EXPECT_EQ(prefs.uiScale.value, 150);
    EXPECT_TRUE(registry.writes().empty());
    EXPECT_EQ(registry.dword(productKey, "UIScale"), std::nullopt);
}

TEST_F(PrefsUserPrefsTest, SettingWritesTheStoredFormUnderTheScopesKey)
{
    QRBUserPrefs prefs(gpuSaysNo);
    registry.clearWrites();
    prefs.darkMode.set(QRBUserPrefs::DarkMode::On);
    prefs.uiScale.set(125);
    prefs.language.set(QRBLanguage::ChineseTraditional);
    prefs.alwaysOpenAdvPane.set(QRBUserPrefs::AlwaysOpenAdvPane::Enabled);
    EXPECT_EQ(registry.writes(), (std::vector<Write>{
                                     dwordWrite(globalKey, "DarkMode", 1),
                                     dwordWrite(productKey, "UIScale", 125),
                                     textWrite(globalKey, "Language", "ChineseTraditional"),
                                     dwordWrite(productKey, "AlwaysOpenAdvPane", 1),
                                 }));
    EXPECT_EQ(prefs.language.getValueText(), "ChineseTraditional");
    EXPECT_EQ(prefs.uiScale.getValueText(), "Custom (1.3x)");
}

TEST_F(PrefsUserPrefsTest, EveryPreferenceIsRegisteredWithItsKeyAndLabel)
{
    const QRBUserPrefs prefs(gpuSaysNo);
    // The position in this list is the id of the preference, from 0 for AlwaysOpenAdvPane to 10
    // for GPUAcceleration.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"AlwaysOpenAdvPane", "Always Open Advanced Pane"},
        {"DarkMode", "Dark Mode"},
        {"Metering", "Enable Metering"},
        {"DoubleClickKeyEntry", "Keyboard Focus"},
        {"Scrolling", "Enable Scroll Input"},
        {"Tooltips", "Enable Tooltips"},
        {"UIScale", "Window Size"},
        {"Language", "Language"},
        {"HoverMarkers", "Enable Hover Markers"},
        {"Granularity", "Control Granularity"},
        {"GPUAcceleration", "GPU Acceleration"},
    };
    // ASSERT ends the test here on a mismatch, before the loop looks up an id that may be absent,
    // for which at throws.
    ASSERT_EQ(prefs.byId.size(), expected.size());
    for (int id = 0; id <= 10; ++id)
    {
        const auto* pref = prefs.byId.at(static_cast<Prefs>(id));
        EXPECT_EQ(pref->getKey(), expected[static_cast<std::size_t>(id)].first);
        EXPECT_EQ(pref->getLabel(), expected[static_cast<std::size_t>(id)].second);
        EXPECT_EQ(prefs.labelOf(static_cast<Prefs>(id)), expected[static_cast<std::size_t>(id)].second);
    }
    // The neighbours of the valid range, 11 and -1, give an empty label instead of an exception.
    EXPECT_EQ(prefs.labelOf(static_cast<Prefs>(11)), "");
    EXPECT_EQ(prefs.labelOf(static_cast<Prefs>(-1)), "");
}

TEST_F(PrefsUserPrefsTest, ValuesAreNamedAsTheMenusShowThem)
{
    const QRBUserPrefs prefs(gpuSaysNo);
    // Five percentages have a name of their own; the other rows are Custom with one decimal, even
    // 150. Halves do not all round the same way: 95 and 125 go up to 1.0 and 1.3, while 105 and
    // 155 go down to 1.0 and 1.5. Another way of computing the factor can therefore change these
    // texts.
    const std::vector<std::pair<int, std::string>> scales = {
        {80, "Small (0.8x)"},   {100, "Standard (1.0x)"}, {120, "Large (1.2x)"},  {140, "Extra Large (1.4x)"},
        {200, "XXL (2.0x)"},    {95, "Custom (1.0x)"},    {105, "Custom (1.0x)"}, {125, "Custom (1.3x)"},
        {155, "Custom (1.5x)"}, {124, "Custom (1.2x)"},   {150, "Custom (1.5x)"}, {300, "Custom (3.0x)"},
        {90, "Custom (0.9x)"},  {400, "Custom (4.0x)"},   {50, "Custom (0.5x)"},
    };
    for (const auto& [percent, name] : scales)
        EXPECT_EQ(prefs.uiScale.getValueName(percent), name) << percent;

    const auto nameOf = [&](Prefs id, int value) { return prefs.byId.at(id)->getValueName(value); };
    EXPECT_EQ(nameOf(Prefs::Tooltips, 0), "Disabled");
    // Tooltips names 2 as Enabled, whereas DarkMode and GPUAcceleration give an empty name for a
    // value they lack.
    EXPECT_EQ(nameOf(Prefs::Tooltips, 2), "Enabled");
    EXPECT_EQ(nameOf(Prefs::AlwaysOpenAdvPane, 1), "Enabled");
    EXPECT_EQ(nameOf(Prefs::DarkMode, 2), "Auto");
    EXPECT_EQ(nameOf(Prefs::DarkMode, 3), "");
    EXPECT_EQ(nameOf(Prefs::DoubleClickKeyEntry, 1), "Double-Click");
    EXPECT_EQ(nameOf(Prefs::Granularity, 1), "Coarse");
    EXPECT_EQ(nameOf(Prefs::GPUAcceleration, 0), "Reduced");
    EXPECT_EQ(nameOf(Prefs::GPUAcceleration, -1), "");
    EXPECT_EQ(nameOf(Prefs::Language, QRBLanguage::Arabic), "Arabic");
    EXPECT_EQ(nameOf(Prefs::Language, 13), "");
    EXPECT_EQ(prefs.darkMode.getValueText(), "Auto");
    EXPECT_EQ(prefs.language.getValueText(), "None");
}

TEST_F(PrefsUserPrefsTest, LanguageNamesRoundTripThroughTheStoredForm)
{
    const QRBUserPrefs prefs(gpuSaysNo);
    // A language whose name did not read back as itself would be reset to None at the next
    // opening, losing the user's choice.
    for (int value = 0; value < QRBLanguage::languageCount; ++value)
    {
        const auto language = static_cast<QRBLanguage::Language>(value);
        EXPECT_EQ(prefs.language.fromStored(prefs.language.toStored(language)), language) << value;
    }
}

// The same first opening against the user's registry file, in a private config folder.
TEST(PrefsUserFile, AFreshUserFileGetsElevenValues)
{
    const lrk::test::TemporaryFolder folder("lrk-prefs");
    const std::filesystem::path& root = folder.path();
    lrk::test::ScopedEnvironment environment;
    // Set before the store is built, so that the file is looked for under the temporary folder and
    // not in the user's own configuration.
    environment.set("XDG_CONFIG_HOME", root.string());

    {
        // The block ends the store before the file is opened below, so the checks see what has
        // reached the disk.
        JsonFileRegistry store;
        ScopedRegistryStore scope(store);
        const QRBUserPrefs prefs(gpuSaysNo);
        const QRBUserPrefs again(gpuSaysNo);
        EXPECT_EQ(again.language.value, QRBLanguage::None);
    }
    std::ifstream in(root / "Larkspire" / "registry.json");
    const nlohmann::json document = nlohmann::json::parse(in);
    // The full key path, backslash included, is one flat member name in the file, not a nest of
    // objects.
    EXPECT_EQ(document[globalKey].size(), 9u);
    EXPECT_EQ(document[productKey].size(), 2u);
    EXPECT_EQ(document[productKey]["UIScale"], (nlohmann::json{{"type", "dword"}, {"data", 100}}));
    EXPECT_EQ(document[globalKey]["Language"], (nlohmann::json{{"type", "sz"}, {"data", "None"}}));
}

// A preferences file that is a FIFO (or another special file) neither stops the editor from opening
// nor is replaced; one that is a link keeps naming the file it links to, which gets the values.
TEST(PrefsUserFile, ASpecialFileIsLeftAloneAndALinkIsWrittenThrough)
{
    const lrk::test::TemporaryFolder folder("lrk-prefs");
    const std::filesystem::path& root = folder.path();
    lrk::test::ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", root.string());
    const auto file = root / "Larkspire" / "registry.json";
    std::filesystem::create_directories(file.parent_path());

    for (const auto& [description, special] : lrk::test::makeNonRegularFiles(root))
    {
        SCOPED_TRACE(description);
        std::filesystem::create_symlink(special, file);
        const auto before = lrk::test::nodeFingerprint(special);
        {
            // Opening a FIFO for reading can block until a writer appears, which would hang the
            // test. Being declared first, the watchdog outlives the store and the preferences, and
            // released tells whether it had to step in.
            const lrk::test::FifoWatchdog watchdog(root / "fifo");
            JsonFileRegistry store;
            ScopedRegistryStore scope(store);
            const QRBUserPrefs prefs(gpuSaysNo);
            EXPECT_EQ(prefs.darkMode.value, QRBUserPrefs::DarkMode::Auto);
            EXPECT_FALSE(watchdog.released()) << "opening the preferences waited on the FIFO";
        }
        // The node must be the same one as before, neither replaced nor changed by the default
        // writes.
        EXPECT_EQ(lrk::test::nodeFingerprint(special), before);
        // Removes the link and not its target; the next round could not create its link while this
        // one exists.
        std::filesystem::remove(file);
    }

    const auto kept = root / "kept" / "prefs.json";
    std::filesystem::create_directories(kept.parent_path());
    // The target does not exist yet, so the link dangles until the first write creates the file
    // behind it.
    std::filesystem::create_symlink(kept, file);
    {
        JsonFileRegistry store;
        ScopedRegistryStore scope(store);
        QRBUserPrefs prefs(gpuSaysNo);
        prefs.darkMode.set(QRBUserPrefs::DarkMode::On);
    }
    // Renaming a new file over registry.json would replace the link itself, so the link has to be
    // followed to its target before anything is written.
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    std::ifstream in(kept);
    const nlohmann::json document = nlohmann::json::parse(in);
    EXPECT_EQ(document[globalKey]["DarkMode"], (nlohmann::json{{"type", "dword"}, {"data", 1}}));
}
