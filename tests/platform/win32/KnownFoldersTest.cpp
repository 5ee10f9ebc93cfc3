/*
 * Checks how a folder lookup picks its answer from environment variables, the user-dirs.dirs
 * settings file and the location of the running program. The fixture clears the variables the
 * lookups depend on and points HOME into a temporary folder, and the tests then add sources one at
 * a time and ask again. specialFolderPath gives the folder itself, and makerFolderPath the
 * Larkspire folder inside it. When a lookup fails, both must give an empty optional.
 */
#include "platform/win32/KnownFolders.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace lrk::win32;
namespace fs = std::filesystem;

namespace
{
// SetUp clears these names before a test, so a variable that a new test sets belongs in this list
// too; otherwise a value from the developer's own session could decide the result.
const std::vector<std::string> environmentNames = {"HOME",
                                                   "XDG_CONFIG_HOME",
                                                   "XDG_DOCUMENTS_DIR",
                                                   "LRK_DOCUMENTS_DIR",
                                                   "LRK_PROGRAM_FILES_DIR",
                                                   "LRK_COMMON_APPDATA_DIR"};

// Each test starts with only HOME set, to a temporary folder.
class SpecialFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const std::string& name : environmentNames)
            environment.unset(name);
        environment.set("HOME", home.string());
    }

    // Members are built in this order: root needs folder, and home needs root. Reordering them
    // would read a path that is not constructed yet.
    lrk::test::TemporaryFolder folder{"lrk-folders"};
    const fs::path root = folder.path();
    const fs::path home = root / "home";
    lrk::test::ScopedEnvironment environment;
};

// An empty optional is not the same as an optional holding an empty path, so comparing with this
// fails if a lookup answers "".
std::optional<fs::path> none = std::nullopt;
} // namespace

// Sources are added from the weakest to the strongest and none is taken away, so each new answer
// shows that the added source wins over those still present.
TEST_F(SpecialFolderTest, DocumentsComeFromTheOverrideThenXdgThenHome)
{
    // The home folder has not been created at this point: the default is composed from HOME
    // without needing the folder to exist.
    EXPECT_EQ(specialFolderPath(SpecialFolder::documents), home / "Documents");

    fs::create_directories(home / ".config");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // next lookup. The wanted entry stands last, behind a comment and another folder's entry, and
    // its $HOME has to be replaced by the fixture's home.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                          "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                          "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(specialFolderPath(SpecialFolder::documents), home / "Dokumente");

    ::setenv("XDG_DOCUMENTS_DIR", (root / "xdg-docs").c_str(), 1);
    EXPECT_EQ(specialFolderPath(SpecialFolder::documents), root / "xdg-docs");

    ::setenv("LRK_DOCUMENTS_DIR", (root / "docs").c_str(), 1);
    EXPECT_EQ(specialFolderPath(SpecialFolder::documents), root / "docs");
    EXPECT_EQ(makerFolderPath(SpecialFolder::documents), root / "docs" / "Larkspire");
}

TEST_F(SpecialFolderTest, InstalledFoldersAreTheFolderOfTheLoadedFileUnlessOverridden)
{
    // The folder of the file this code was loaded from: here the test program itself.
    const fs::path programFolder = fs::canonical("/proc/self/exe").parent_path();
    EXPECT_EQ(specialFolderPath(SpecialFolder::programFiles), programFolder);
    EXPECT_EQ(specialFolderPath(SpecialFolder::commonAppData), programFolder);
    EXPECT_EQ(makerFolderPath(SpecialFolder::programFiles), programFolder / "Larkspire");
    ::setenv("LRK_PROGRAM_FILES_DIR", (root / "pf").c_str(), 1);
    ::setenv("LRK_COMMON_APPDATA_DIR", (root / "pd").c_str(), 1);
    EXPECT_EQ(makerFolderPath(SpecialFolder::programFiles), root / "pf" / "Larkspire");
    EXPECT_EQ(makerFolderPath(SpecialFolder::commonAppData), root / "pd" / "Larkspire");
}

TEST_F(SpecialFolderTest, AFailedLookupGivesNoFolderNeverTheRoot)
{
    // One variable and the value that must make the lookup of folder fail. An empty or relative
    // LRK_DOCUMENTS_DIR gives no folder even though HOME alone would have given home/Documents: a
    // bad override does not fall back.
    struct Case
    {
        const char* variable;
        const char* value; // nullptr: unset
        SpecialFolder folder;
    };
    const std::vector<Case> cases = {
        {"LRK_DOCUMENTS_DIR", "", SpecialFolder::documents},
        {"LRK_DOCUMENTS_DIR", "relative/docs", SpecialFolder::documents},
        {"HOME", nullptr, SpecialFolder::documents},
        {"HOME", "", SpecialFolder::documents},
        {"LRK_PROGRAM_FILES_DIR", "", SpecialFolder::programFiles},
        {"LRK_COMMON_APPDATA_DIR", "share", SpecialFolder::commonAppData},
    };
    // Each pass ends by unsetting its variable and then setting HOME again. That order matters, as
    // the variable may be HOME itself.
    for (const Case& c : cases)
    {
        // The test for null comes first because adding a null pointer to a std::string is
        // undefined.
        SCOPED_TRACE(std::string(c.variable) + "=" + (c.value ? c.value : "(unset)"));
        if (c.value)
            ::setenv(c.variable, c.value, 1);
        else
            ::unsetenv(c.variable);
        EXPECT_EQ(specialFolderPath(c.folder), none);
        EXPECT_EQ(makerFolderPath(c.folder), none);
        ::unsetenv(c.variable);
        ::setenv("HOME", home.c_str(), 1);
    }
}

// The folder settings are read only from a regular file of a bounded size, so a FIFO, a link to
// an endless device or an oversized file there never stops a host scanning its plug-ins.
TEST_F(SpecialFolderTest, FolderSettingsThatAreNotASmallRegularFileAreIgnored)
{
    const fs::path config = home / ".config";
    fs::create_directories(config);
    const fs::path settings = config / "user-dirs.dirs";
    for (const auto& [description, special] : lrk::test::makeNonRegularFiles(root))
    {
        SCOPED_TRACE(description);
        fs::create_symlink(special, settings);
        const lrk::test::FifoWatchdog watchdog(root / "fifo");
        EXPECT_EQ(specialFolderPath(SpecialFolder::documents), home / "Documents");
        EXPECT_FALSE(watchdog.released()) << "the lookup waited on the FIFO";
        // This removes the link and not what it names. Were it left, the next create_symlink would
        // throw, and the write after the loop would go through the link.
        fs::remove(settings);
    }

    // The setting after the 1,048,576 '#' characters is valid, so an answer of Dokumente would
    // mean that the oversized file had been read after all.
    std::ofstream(settings) << std::string(1 << 20, '#') << "\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(specialFolderPath(SpecialFolder::documents), home / "Documents");
}
