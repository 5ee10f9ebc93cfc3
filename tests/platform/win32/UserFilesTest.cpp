/*
 * Checks the reading, atomic writing, setting aside and locking of user files against a real
 * temporary folder. Beside ordinary files the tests use missing paths, symbolic links, link loops
 * and nodes that are not regular files, since the functions must report those without waiting on
 * them or changing them. The fixture's own write and contents helpers use plain streams, so that
 * the expected state does not depend on the functions under test.
 */
#include "platform/win32/UserFiles.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

using namespace lrk::win32;
namespace fs = std::filesystem;

namespace
{
class UserFilesTest : public ::testing::Test
{
protected:
    // The unnamed stream closes at the end of the statement, so the text can be read back at once.
    // Binary mode keeps the bytes as given.
    void write(const fs::path& file, const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    std::string contents(const fs::path& file) const
    {
        std::ifstream in(file, std::ios::binary);
        // The empty braces make the end-of-stream iterator. A file that cannot be opened reads as
        // an empty string, the same as an empty file.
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

    // The limit is inclusive: 4 bytes, one of them zero, fit a limit of 4, while a limit of 3
    // gives tooLarge and no partial text. By the same rule an empty file passes a limit of 0.
    const auto small = readFileText(root / "small", 4);
    EXPECT_EQ(small.outcome, FileReadOutcome::read);
    EXPECT_EQ(small.text, std::string("ab\0c", 4));
    EXPECT_EQ(readFileText(root / "small", 3).outcome, FileReadOutcome::tooLarge);
    EXPECT_TRUE(readFileText(root / "small", 3).text.empty());
    EXPECT_EQ(readFileText(root / "empty", 0).outcome, FileReadOutcome::read);
    EXPECT_EQ(readFileText(root / "missing", 10).outcome, FileReadOutcome::missing);
    EXPECT_EQ(readFileText(root / "missing" / "below", 10).outcome, FileReadOutcome::missing);
}

TEST_F(UserFilesTest, WhatIsNotARegularFileIsNeverRead)
{
    const auto special = lrk::test::makeNonRegularFiles(root);
    std::filesystem::create_symlink("/dev/zero", root / "link-to-zero");
    for (const auto& [description, path] : special)
    {
        SCOPED_TRACE(description);
        const lrk::test::FifoWatchdog watchdog(root / "fifo");
        const auto read = readFileText(path, 1 << 20);
        EXPECT_EQ(read.outcome, FileReadOutcome::notRegular);
        EXPECT_FALSE(watchdog.released()) << "the read waited on the FIFO";
    }
    EXPECT_EQ(readFileText(root / "link-to-zero", 1 << 20).outcome, FileReadOutcome::notRegular);
}

TEST_F(UserFilesTest, AWriteRefusesWhatIsNotARegularFileAndLeavesItAlone)
{
    const auto special = lrk::test::makeNonRegularFiles(root);
    for (const auto& [description, path] : special)
    {
        SCOPED_TRACE(description);
        // Taken before the write and compared after it, so a refused write that still replaced or
        // altered the node would show.
        const auto before = lrk::test::nodeFingerprint(path);
        const auto result = writeFileAtomically(path, "render");
        EXPECT_FALSE(result.written);
        EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
        // The error must contain the last word of the description: "named pipe" would give "pipe".
        // With no space in it, rfind returns npos, adding 1 wraps to 0, and the whole description
        // is used.
        EXPECT_NE(result.error.find(description.substr(description.rfind(' ') + 1)), std::string::npos) << result.error;
        EXPECT_EQ(lrk::test::nodeFingerprint(path), before);
    }
    // Nothing was left beside them.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root))
        ++entries;
    // The special nodes are the folder's only expected entries, so one left-over temporary would
    // make the count too high.
    EXPECT_EQ(entries, special.size());
}

TEST_F(UserFilesTest, AWriteReplacesARegularFileWholeAndGoesThroughLinks)
{
    write(root / "file", "old");
    ::chmod((root / "file").c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(root / "file", "new").written);
    EXPECT_EQ(contents(root / "file"), "new");
    // Replacing the file must carry its mode over: 0640 differs from the 0644 that a newly made
    // file gets further down.
    EXPECT_EQ(fs::status(root / "file").permissions(), fs::perms(0640));

    // A link keeps naming the file, which gets the text; a dangling one gets its file made.
    fs::create_directory(root / "real");
    write(root / "real" / "target", "old");
    // A relative target counts from the folder holding the link, so this names root/real/target
    // whatever the working directory is.
    fs::create_symlink("real/target", root / "link");
    fs::create_symlink(root / "real" / "later", root / "dangling");
    ASSERT_TRUE(writeFileAtomically(root / "link", "through").written);
    ASSERT_TRUE(writeFileAtomically(root / "dangling", "made").written);
    EXPECT_TRUE(fs::is_symlink(root / "link"));
    EXPECT_EQ(contents(root / "real" / "target"), "through");
    EXPECT_EQ(contents(root / "real" / "later"), "made");
    EXPECT_EQ(fs::status(root / "real" / "later").permissions(), fs::perms(0644));

    // The two links name each other, so following them never reaches a file and the write has to
    // fail.
    fs::create_symlink("loop-b", root / "loop-a");
    fs::create_symlink("loop-a", root / "loop-b");
    EXPECT_FALSE(writeFileAtomically(root / "loop-a", "x").written);
    EXPECT_FALSE(writeFileAtomically(root / "missing" / "file", "x").written);
}

// A stale temporary is named by a dot, the file's name, another dot and six characters. The names
// that must stay each miss one part: .file.abc has three characters, .other.a1B2c3 belongs to
// another file, and file.a1B2c3x lacks the leading dot.
TEST_F(UserFilesTest, AWriterHoldingTheLockRemovesOnlyItsFilesOwnStaleTemporaries)
{
    for (const char* name : {".file.a1B2c3", ".file.ZZZZZZ", ".file.abc", ".other.a1B2c3", "file.a1B2c3x"})
        write(root / name, "left");
    // The name fits the pattern of a temporary, but it is a link and must survive the removal.
    fs::create_symlink("file", root / ".file.link00");
    // With the default options the first write leaves the old temporaries alone; removal has to be
    // asked for.
    FileWriteOptions options;
    ASSERT_TRUE(writeFileAtomically(root / "file", "one", options).written);
    EXPECT_TRUE(fs::exists(root / ".file.a1B2c3"));

    options.removeStaleTemporaries = true;
    ASSERT_TRUE(writeFileAtomically(root / "file", "two", options).written);
    EXPECT_FALSE(fs::exists(root / ".file.a1B2c3"));
    EXPECT_FALSE(fs::exists(root / ".file.ZZZZZZ"));
    for (const char* kept : {".file.abc", ".other.a1B2c3", "file.a1B2c3x"})
        EXPECT_TRUE(fs::exists(root / kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(root / ".file.link00"));
    EXPECT_EQ(contents(root / "file"), "two");
}

TEST_F(UserFilesTest, DamagedFilesAreKeptAsideUnderFreeNames)
{
    const auto file = root / "prefs.json";
    // Each pass writes the name it expects to get as the text, so finding that text under the name
    // proves that this very file was moved there.
    for (const std::string name : {"prefs.json.corrupt", "prefs.json.corrupt-1", "prefs.json.corrupt-2"})
    {
        write(file, name);
        EXPECT_EQ(setFileAside(file), root / name);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(contents(root / name), name);
    }
    EXPECT_EQ(setFileAside(root / "missing"), std::nullopt);

    // A link in the way of a name is never replaced.
    write(file, "again");
    // The target does not exist, so a check that follows links would call the name free. It is
    // taken all the same, and the next number is used.
    fs::create_symlink("nowhere", root / "prefs.json.corrupt-3");
    EXPECT_EQ(setFileAside(file), root / "prefs.json.corrupt-4");
    EXPECT_TRUE(fs::is_symlink(root / "prefs.json.corrupt-3"));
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
    for (const auto& [description, path] : lrk::test::makeNonRegularFiles(root))
    {
        SCOPED_TRACE(description);
        const auto before = lrk::test::nodeFingerprint(path);
        // The lock is a temporary object, gone at the end of this statement; a node that is not a
        // regular file must neither be locked nor changed.
        EXPECT_FALSE(ScopedFileLock(path).held());
        EXPECT_EQ(lrk::test::nodeFingerprint(path), before);
    }
}
