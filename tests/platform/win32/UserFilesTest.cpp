#include "platform/win32/UserFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace lrk::win32;
namespace fs = std::filesystem;

namespace
{
class UserFilesTest : public ::testing::Test
{
protected:
    void write(const fs::path& file, const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    std::string contents(const fs::path& file) const
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    lrk::test::TemporaryFolder folder{"lrk-userfiles"};
    const fs::path root = folder.path();
};
} // namespace

TEST_F(UserFilesTest, AFileIsReadWholeUpToTheLimit)
{
    write(root / "small", std::string("ab\0c", 4));
    write(root / "empty", "");
    fs::create_directory(root / "folder");

    const auto small = readFileText(root / "small", 4);
    EXPECT_EQ(small.outcome, FileReadOutcome::read);
    EXPECT_EQ(small.text, std::string("ab\0c", 4));
    EXPECT_EQ(readFileText(root / "small", 3).outcome, FileReadOutcome::tooLarge);
    EXPECT_TRUE(readFileText(root / "small", 3).text.empty());
    EXPECT_EQ(readFileText(root / "empty", 0).outcome, FileReadOutcome::read);
    EXPECT_EQ(readFileText(root / "missing", 10).outcome, FileReadOutcome::missing);
    EXPECT_EQ(readFileText(root / "missing" / "below", 10).outcome, FileReadOutcome::missing);
    EXPECT_EQ(readFileText(root / "folder", 10).outcome, FileReadOutcome::missing);
}

TEST_F(UserFilesTest, DamagedFilesAreKeptAsideUnderFreeNames)
{
    const auto file = root / "prefs.json";
    for (const std::string name : {"prefs.json.corrupt", "prefs.json.corrupt-1", "prefs.json.corrupt-2"})
    {
        write(file, name);
        EXPECT_EQ(setFileAside(file), root / name);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(contents(root / name), name);
    }
    EXPECT_EQ(setFileAside(root / "missing"), std::nullopt);
}

TEST_F(UserFilesTest, ALockNeedsAFolderForItsFile)
{
    {
        ScopedFileLock lock(root / ".file.lock");
        EXPECT_TRUE(lock.held());
        // Released at the end of the scope: the next lock is granted.
    }
    ScopedFileLock again(root / ".file.lock");
    EXPECT_TRUE(again.held());
    EXPECT_FALSE(ScopedFileLock(root / "missing" / ".file.lock").held());
}
