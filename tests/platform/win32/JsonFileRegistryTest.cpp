/*
 * Checks a registry store that keeps its keys and values in a JSON file, mostly through the
 * registry functions that work on whichever store is in scope. The fixture points HOME and
 * XDG_CONFIG_HOME into a temporary folder, and its helpers write or read one value per call with a
 * key of their own. Tests either write through the store and inspect the file, or plant a file and
 * read it through the store. Together they fix the file's format, its handling of damaged or
 * oversized content, and its behaviour when two processes write at once.
 */
#include "platform/win32/JsonFileRegistry.h"
#include "platform/win32/Registry.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace lrk::win32;
namespace fs = std::filesystem;

namespace
{
const std::string globalKey = "SOFTWARE\\Larkspire";
// A child of the global key. The file does not nest them: each full path is a top-level name of
// its own.
const std::string productKey = "SOFTWARE\\Larkspire\\0047";

// A private config home for each test: the real ~/.config is never read or written.
class RegistryFileTest : public ::testing::Test
{
protected:
    // Only paths are set here and no folder is made, so a test can tell whether the store created
    // something.
    void SetUp() override
    {
        environment.set("HOME", (root / "home").string());
        environment.set("XDG_CONFIG_HOME", (root / "config").string());
        file = root / "config" / "Larkspire" / "registry.json";
    }

    // Reads the file itself, past the store. A missing or malformed file makes the parser throw,
    // which fails the test.
    nlohmann::json document() const
    {
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    }

    // Replaces the whole file. The stream is a temporary and closes at the end of its statement,
    // so the text is written out before any store reads it.
    void writeDocument(const std::string& text) const
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // Opens the key for writing, creating it if needed, sets one value and closes the key. The
    // result is the first failure, or success.
    static RegistryStatus setDword(RegistryStore& store, const std::string& path, const std::string& name,
                                   std::uint32_t value)
    {
        // The registry functions take no store argument; this makes them use the given one until
        // the helper returns.
        ScopedRegistryStore scope(store);
        RegistryKey key = nullptr;
        RegistryStatus status = registryCreateKey(RegistryRoot::currentUser, path, RegistryAccess::write, &key);
        if (status == RegistryStatus::success)
        {
            // A dword is passed as four bytes, lowest first: 260 is 0x104 and becomes 04 01 00 00.
            const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                           std::uint8_t(value >> 24)};
            status = registrySetValue(key, name, RegistryValueType::dword, bytes, 4);
        }
        registryCloseKey(key);
        return status;
    }

    // Passes the bytes exactly as given and adds no terminator, so a caller who wants one includes
    // the NUL in the string.
    static RegistryStatus setBytes(RegistryStore& store, const std::string& path, const std::string& name,
                                   RegistryValueType type, const std::string& bytes)
    {
        ScopedRegistryStore scope(store);
        RegistryKey key = nullptr;
        RegistryStatus status = registryCreateKey(RegistryRoot::currentUser, path, RegistryAccess::write, &key);
        if (status == RegistryStatus::success)
            status = registrySetValue(key, name, type, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      static_cast<std::uint32_t>(bytes.size()));
        // Also reached when creating the key failed and the key is still null, which the close
        // function has to accept.
        registryCloseKey(key);
        return status;
    }

    struct Read
    {
        RegistryStatus status = RegistryStatus::ioError;
        RegistryValueType type = RegistryValueType::none;
        std::string bytes;
    };

    // Type and size first, then the data, as the preference code does.
    static Read read(RegistryStore& store, const std::string& path, const std::string& name,
                     RegistryRoot root = RegistryRoot::currentUser)
    {
        ScopedRegistryStore scope(store);
        RegistryKey key = nullptr;
        Read result;
        result.status = registryOpenKey(root, path, RegistryAccess::read, &key);
        if (result.status != RegistryStatus::success)
            return result;
        std::uint32_t size = 0;
        // With no buffer the call reports only the type and the number of bytes needed.
        result.status = registryQueryValue(key, name, &result.type, nullptr, &size);
        if (result.status == RegistryStatus::success)
        {
            result.bytes.assign(size, '\0');
            result.status = registryQueryValue(key, name, &result.type,
                                               reinterpret_cast<std::uint8_t*>(result.bytes.data()), &size);
            // The size is both input and output, so after the second call it holds the bytes
            // delivered, and the text is trimmed to that.
            result.bytes.resize(size);
        }
        registryCloseKey(key);
        return result;
    }

    // The order of these members matters: the root is taken from the folder, so the folder comes
    // first. The environment is declared last and is therefore destroyed before the folder.
    lrk::test::TemporaryFolder folder{"lrk-registry"};
    const fs::path root = folder.path();
    fs::path file;
    // HOME and XDG_CONFIG_HOME, which the tests change further.
    lrk::test::ScopedEnvironment environment;
};
} // namespace

TEST_F(RegistryFileTest, TheUserFileLiesUnderTheConfigHome)
{
    EXPECT_EQ(JsonFileRegistry::userRegistryFile(), file);
    ::unsetenv("XDG_CONFIG_HOME");
    // With no XDG_CONFIG_HOME the path falls back to .config under HOME. A relative value is
    // treated as if it were unset, as the XDG base directory specification asks.
    EXPECT_EQ(JsonFileRegistry::userRegistryFile(), root / "home" / ".config" / "Larkspire" / "registry.json");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(JsonFileRegistry::userRegistryFile(), root / "home" / ".config" / "Larkspire" / "registry.json");
    ::unsetenv("HOME");
    // The relative XDG_CONFIG_HOME is still set here, and it does not stand in for the missing
    // HOME.
    EXPECT_EQ(JsonFileRegistry::userRegistryFile(), std::nullopt);
}

TEST_F(RegistryFileTest, ReadingAValueNeverWrittenFindsNothingAndCreatesNothing)
{
    JsonFileRegistry store;
    EXPECT_EQ(read(store, globalKey, "DarkMode").status, RegistryStatus::notFound);
    // Not even the folder or the lock file may appear for a read.
    EXPECT_FALSE(fs::exists(root / "config"));
}

TEST_F(RegistryFileTest, WritingCreatesTheKeyAndItsParentsAndKeepsTheType)
{
    JsonFileRegistry store;
    ASSERT_EQ(setDword(store, productKey, "UIScale", 260), RegistryStatus::success);

    const Read back = read(store, productKey, "UIScale");
    EXPECT_EQ(back.status, RegistryStatus::success);
    EXPECT_EQ(back.type, RegistryValueType::dword);
    // The length is given because the string would otherwise end at the first zero byte.
    EXPECT_EQ(back.bytes, std::string("\x04\x01\0\0", 4));

    const nlohmann::json stored = document();
    // Creating the product key also adds an entry for each parent path, though no value was set on
    // them.
    EXPECT_TRUE(stored.contains("SOFTWARE"));
    EXPECT_TRUE(stored.contains(globalKey));
    EXPECT_EQ(stored[productKey]["UIScale"], (nlohmann::json{{"type", "dword"}, {"data", 260}}));
    // A value belongs to its own key only; a lookup in the parent does not find it.
    EXPECT_EQ(read(store, globalKey, "UIScale").status, RegistryStatus::notFound);

    // No temporary file is left next to the document.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing. The lock
    // file is expected to stay.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"registry.json", "registry.json.lock"}));
}

TEST_F(RegistryFileTest, TextsKeepExactlyTheBytesWritten)
{
    JsonFileRegistry store;
    // The stored text leaves out one closing NUL, and the file notes its absence with
    // "terminated": false. That flag is what tells a lone NUL from no bytes at all, since both are
    // stored as an empty string.
    struct Case
    {
        std::string name;
        std::string written;
        nlohmann::json stored;
    };
    const std::vector<Case> cases = {
        {"Terminated", std::string("Korean\0", 7), {{"type", "sz"}, {"data", "Korean"}}},
        {"Unterminated", "Korean", {{"type", "sz"}, {"data", "Korean"}, {"terminated", false}}},
        {"Empty", std::string("\0", 1), {{"type", "sz"}, {"data", ""}}},
        {"NoBytes", "", {{"type", "sz"}, {"data", ""}, {"terminated", false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(setBytes(store, globalKey, c.name, RegistryValueType::text, c.written), RegistryStatus::success);
        const Read back = read(store, globalKey, c.name);
        EXPECT_EQ(back.status, RegistryStatus::success);
        EXPECT_EQ(back.type, RegistryValueType::text);
        EXPECT_EQ(back.bytes, c.written);
        EXPECT_EQ(document()[globalKey][c.name], c.stored);
    }
}

TEST_F(RegistryFileTest, ValuesThatDoNotFitTheirTypeReadAsMissing)
{
    // The dword range is tested at its edge: 4294967295 is the largest that fits and 4294967296 is
    // one too many. Each other entry breaks the type, the data or the shape in its own way.
    writeDocument(R"({"SOFTWARE\\Larkspire": {
        "Good": {"type": "dword", "data": 4294967295},
        "Negative": {"type": "dword", "data": -1},
        "TooBig": {"type": "dword", "data": 4294967296},
        "NotANumber": {"type": "dword", "data": "2"},
        "Fraction": {"type": "dword", "data": 1.5},
        "OtherType": {"type": "qword", "data": 1},
        "NoData": {"type": "sz"},
        "TextNumber": {"type": "sz", "data": 3},
        "Plain": 7
    }})");
    JsonFileRegistry store;
    const std::map<std::string, RegistryStatus> expected = {
        {"Good", RegistryStatus::success},      {"Negative", RegistryStatus::success},
        {"TooBig", RegistryStatus::notFound},   {"NotANumber", RegistryStatus::notFound},
        {"Fraction", RegistryStatus::notFound}, {"OtherType", RegistryStatus::notFound},
        {"NoData", RegistryStatus::notFound},   {"TextNumber", RegistryStatus::notFound},
        {"Plain", RegistryStatus::notFound},
    };
    for (const auto& [name, status] : expected)
        EXPECT_EQ(read(store, globalKey, name).status, status) << name;
    // A negative number is accepted and wraps to its 32-bit pattern, so -1 reads as four FF bytes,
    // the same as 4294967295.
    EXPECT_EQ(read(store, globalKey, "Negative").bytes, std::string(4, '\xff'));
}

TEST_F(RegistryFileTest, QueriesFollowTheSizeProtocol)
{
    JsonFileRegistry store;
    ASSERT_EQ(setBytes(store, globalKey, "Language", RegistryValueType::text, std::string("None\0", 5)),
              RegistryStatus::success);
    ScopedRegistryStore scope(store);
    RegistryKey key = nullptr;
    ASSERT_EQ(registryOpenKey(RegistryRoot::currentUser, globalKey, RegistryAccess::read, &key),
              RegistryStatus::success);

    std::uint8_t small[3] = {};
    // The stored value is "None" and its NUL, 5 bytes. A buffer of 3 gives moreData, and the size
    // is changed to the 5 bytes needed.
    std::uint32_t size = sizeof small;
    EXPECT_EQ(registryQueryValue(key, "Language", nullptr, small, &size), RegistryStatus::moreData);
    EXPECT_EQ(size, 5u);

    // A read handle cannot write, and a DWORD is always 4 bytes.
    const std::uint8_t three[3] = {1, 2, 3};
    EXPECT_EQ(registrySetValue(key, "DarkMode", RegistryValueType::dword, three, 4), RegistryStatus::accessDenied);
    // Closed before the variable is used again below, or the first handle would be lost.
    registryCloseKey(key);

    ASSERT_EQ(registryCreateKey(RegistryRoot::currentUser, globalKey, RegistryAccess::write, &key),
              RegistryStatus::success);
    EXPECT_EQ(registrySetValue(key, "DarkMode", RegistryValueType::dword, three, 3), RegistryStatus::invalidParameter);
    // A null key is reported as a bad parameter, while closing one, as at the end, is simply
    // accepted.
    EXPECT_EQ(registryQueryValue(nullptr, "DarkMode", nullptr, nullptr, &size), RegistryStatus::invalidParameter);
    registryCloseKey(key);
    registryCloseKey(nullptr);
}

TEST_F(RegistryFileTest, CreatingAKeyReportsWhetherItWasNew)
{
    JsonFileRegistry store;
    ScopedRegistryStore scope(store);
    // The same call is made twice. No value is set in between, so the second answer shows that a
    // key is kept even while it is empty.
    for (const RegistryDisposition expected :
         {RegistryDisposition::createdNewKey, RegistryDisposition::openedExistingKey})
    {
        RegistryKey key = nullptr;
        RegistryDisposition disposition{};
        ASSERT_EQ(registryCreateKey(RegistryRoot::currentUser, productKey, RegistryAccess::write, &key, &disposition),
                  RegistryStatus::success);
        EXPECT_EQ(disposition, expected);
        registryCloseKey(key);
    }
}

TEST_F(RegistryFileTest, TheLocalMachineRootIsAbsentAndReadOnly)
{
    // The file does hold this path, but its keys belong to the current user, so opening the path
    // under the machine root must still find nothing.
    writeDocument(R"({"SYSTEM\\Display": {"DriverVersion": {"type": "sz", "data": "31.0"}}})");
    JsonFileRegistry store;
    ScopedRegistryStore scope(store);
    RegistryKey key = nullptr;
    EXPECT_EQ(registryOpenKey(RegistryRoot::localMachine, "SYSTEM\\Display", RegistryAccess::read, &key),
              RegistryStatus::notFound);
    // A failed open or create leaves the key null, so there is nothing to close.
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(registryCreateKey(RegistryRoot::localMachine, "SYSTEM\\Display", RegistryAccess::write, &key),
              RegistryStatus::accessDenied);
    EXPECT_EQ(key, nullptr);
}

TEST_F(RegistryFileTest, ADamagedDocumentReadsEmptyAndAWriteStartsANewOne)
{
    // Three kinds of damage: an object cut short, valid JSON that is not an object, and raw bytes.
    // The last needs its length of 10, because it begins with a zero byte.
    for (const std::string& damaged :
         {std::string("{\"SOFTWARE\\\\Larkspire\": {"), std::string("[1, 2]"), std::string("\0\xff garbage", 10)})
    {
        writeDocument(damaged);
        JsonFileRegistry store;
        EXPECT_EQ(read(store, globalKey, "DarkMode").status, RegistryStatus::notFound);
        ASSERT_EQ(setDword(store, globalKey, "DarkMode", 1), RegistryStatus::success);
        EXPECT_EQ(document()[globalKey]["DarkMode"]["data"], 1);
        // Both the new document and the damaged copy set aside are removed, so each round starts
        // with the same file names free.
        fs::remove(file);
        fs::remove(file.string() + ".corrupt");
    }
}

TEST_F(RegistryFileTest, WithoutAHomeFolderReadsFindNothingAndWritesFail)
{
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    JsonFileRegistry store;
    // Having no path for the file counts as an empty registry for a reader, but a writer must be
    // told that nothing was saved.
    EXPECT_EQ(read(store, globalKey, "DarkMode").status, RegistryStatus::notFound);
    EXPECT_NE(setDword(store, globalKey, "DarkMode", 1), RegistryStatus::success);
}

TEST_F(RegistryFileTest, AFixedFileIsUsedWhateverTheEnvironment)
{
    // The parent folder does not exist yet, so the first write has to create it.
    JsonFileRegistry store(root / "elsewhere" / "registry.json");
    ASSERT_EQ(setDword(store, globalKey, "Metering", 0), RegistryStatus::success);
    EXPECT_TRUE(fs::exists(root / "elsewhere" / "registry.json"));
    // The variables still name the usual file, which must stay untouched when a path is given.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(RegistryFileTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int valuesPerProcess = 40;
    // Every write changes the one shared document, so a process working from an outdated copy
    // would drop the other's values. Each process builds its own store and stops at the first
    // failure.
    const auto writeMany = [&](const std::string& prefix) {
        JsonFileRegistry store;
        for (int i = 0; i < valuesPerProcess; ++i)
            if (setDword(store, globalKey, prefix + std::to_string(i), static_cast<std::uint32_t>(i)) !=
                RegistryStatus::success)
                return false;
        return true;
    };

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit(), which skips destructors. An ordinary exit from the test
    // body would run the fixture's cleanup in the child and could remove the folder the parent is
    // still writing to.
    if (child == 0)
        ::_exit(writeMany("Child") ? 0 : 1);
    // The parent writes before it waits, so that the two loops overlap.
    const bool parentWrote = writeMany("Parent");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(parentWrote);

    nlohmann::json values = document()[globalKey]; // not const: a lost value reads as null
    // Two times 40 distinct names, so any lost write makes the count fall below 80.
    EXPECT_EQ(values.size(), 2u * valuesPerProcess);
    for (int i = 0; i < valuesPerProcess; ++i)
    {
        EXPECT_EQ(values["Child" + std::to_string(i)]["data"], i);
        EXPECT_EQ(values["Parent" + std::to_string(i)]["data"], i);
    }
}

TEST_F(RegistryFileTest, ADamagedDocumentIsKeptAsideBeforeANewOneIsWritten)
{
    // This is well-formed JSON, and only its depth of 100,000 objects should make the store refuse
    // it.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "{\"a\":";
    deep += "1" + std::string(100000, '}');
    // Other products' values, but over the size limit.
    std::string large = R"({"SOFTWARE\\Larkspire\\0099": {"Kept": {"type": "dword", "data": 7}}})";
    // Adds 262,144 spaces, which JSON allows after the value, so nothing but the size is wrong
    // with this text.
    large.append(256u << 10, ' ');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"broken", R"({"SOFTWARE\\Larkspire": {"DarkMode": {"type": "dword", "data": 1})"},
        {"nested 100,000 deep", deep},
        {"over the size limit", large},
    };
    for (const auto& [description, damaged] : cases)
    {
        SCOPED_TRACE(description);
        // Clears the copies set aside in the previous case too, otherwise the numbering checked at
        // the end would start higher.
        fs::remove_all(file.parent_path());
        writeDocument(damaged);
        JsonFileRegistry store;
        EXPECT_EQ(read(store, globalKey, "DarkMode").status, RegistryStatus::notFound);
        ASSERT_EQ(setDword(store, globalKey, "UIScale", 150), RegistryStatus::success);
        // 150 is 0x96, which fits in the lowest byte.
        EXPECT_EQ(read(store, globalKey, "UIScale").bytes, std::string("\x96\0\0\0", 4));
        std::ifstream aside(file.string() + ".corrupt");
        std::stringstream kept;
        kept << aside.rdbuf();
        // Compared inside EXPECT_TRUE so that a failure does not print hundreds of kilobytes. The
        // copy must match byte for byte.
        EXPECT_TRUE(kept.str() == damaged);

        // A second damaged file is kept beside the first.
        writeDocument("garbage");
        // The name ending in ".corrupt" is already taken by this point, so the second copy gets a
        // number and the first is not overwritten.
        ASSERT_EQ(setDword(store, globalKey, "UIScale", 150), RegistryStatus::success);
        EXPECT_TRUE(fs::exists(file.string() + ".corrupt-1"));
    }
}

TEST_F(RegistryFileTest, AWriteThatWouldPassTheSizeLimitFailsAndKeepsTheFile)
{
    JsonFileRegistry store;
    ASSERT_EQ(setDword(store, globalKey, "DarkMode", 1), RegistryStatus::success);
    // The text is 307,200 bytes, past the limit, so the document is refused before it replaces the
    // one on disk.
    EXPECT_EQ(setBytes(store, globalKey, "Huge", RegistryValueType::text, std::string(300u << 10, 'x')),
              RegistryStatus::ioError);
    EXPECT_EQ(read(store, globalKey, "DarkMode").status, RegistryStatus::success);
    EXPECT_EQ(read(store, globalKey, "Huge").status, RegistryStatus::notFound);
    // The existing file was fine, so a refused write must not set it aside as damaged.
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
}

TEST_F(RegistryFileTest, OneByteThatIsNotUtf8CostsOnlyItsOwnValue)
{
    // The literal is split after the stray byte, since the b that follows is a hex digit and would
    // become part of the escape.
    writeDocument("{\"SOFTWARE\\\\Larkspire\": {\"DarkMode\": {\"type\": \"dword\", \"data\": 1}, "
                  "\"Other\": {\"type\": \"sz\", \"data\": \"a\xff"
                  "b\"}}}");
    JsonFileRegistry store;
    EXPECT_EQ(read(store, globalKey, "DarkMode").bytes, std::string("\1\0\0\0", 4));
    // Six bytes: a, the three of the replacement character, b and the NUL that is added for a text
    // stored as terminated.
    EXPECT_EQ(read(store, globalKey, "Other").bytes, std::string("a\xEF\xBF\xBD"
                                                                 "b\0",
                                                                 6));
    ASSERT_EQ(setDword(store, globalKey, "UIScale", 150), RegistryStatus::success);
    // The write saves the whole document again, so this shows that the neighbouring value
    // survived, and the check below that the file was repaired and not set aside.
    EXPECT_EQ(read(store, globalKey, "DarkMode").bytes, std::string("\1\0\0\0", 4));
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
}

TEST_F(RegistryFileTest, AWriteRemovesTheTemporariesAKilledWriterLeft)
{
    writeDocument("{}");
    // Stands for a temporary whose writer died before renaming it. The next successful write has
    // to clear it away, leaving only the document and its lock.
    std::ofstream(file.parent_path() / ".registry.json.Ab12Cd") << std::string(4096, 'x');
    JsonFileRegistry store;
    ASSERT_EQ(setDword(store, globalKey, "UIScale", 150), RegistryStatus::success);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"registry.json", "registry.json.lock"}));
}
