/*
 * Checks reading and writing of single registry values against a RecordingRegistry, which logs the
 * writes it accepts. The fixture installs that store before a test body runs, and the entries
 * reach it through the scope, not through an argument. An entry's ok flag speaks for its latest
 * read or write, so it has to be checked right after the call it belongs to.
 */
#include "core/prefs/QRBRegistryEntry.h"

#include "platform/win32/RecordingRegistry.h"

#include <gtest/gtest.h>

#include <string>

using namespace lrk::win32;

namespace
{
const std::string globalKey = "SOFTWARE\\Larkspire";
const std::string productKey = "SOFTWARE\\Larkspire\\0047";

class PrefsRegistryEntryTest : public ::testing::Test
{
protected:
    RecordingRegistry registry;
    // Declared after the registry it refers to, so it is destroyed first and does not outlive it.
    ScopedRegistryStore scope{registry};
};
} // namespace

TEST_F(PrefsRegistryEntryTest, KeyPathsAreTheMakerKeyAndItsSubKeys)
{
    EXPECT_EQ(registryKeyPath(""), globalKey);
    // 8 letters, a backslash and 9 letters: an empty sub-key adds no trailing backslash.
    EXPECT_EQ(registryKeyPath("").size(), 18u);
    EXPECT_EQ(registryKeyPath("0047"), productKey);
}

TEST_F(PrefsRegistryEntryTest, ReadingAValueNeverWrittenCreatesNothing)
{
    QRBRegistryEntry entry{"DarkMode", productKey};
    EXPECT_EQ(entry.readInt(), 0u);
    EXPECT_FALSE(entry.ok);
    EXPECT_EQ(entry.readString(), "");
    EXPECT_FALSE(entry.ok);
    // A lookup must not create the keys it looks for; not even the topmost one may appear.
    EXPECT_FALSE(registry.hasKey(RegistryRoot::currentUser, "SOFTWARE"));
    EXPECT_TRUE(registry.writes().empty());
}

TEST_F(PrefsRegistryEntryTest, WritingCreatesTheKeysOnTheWayAndReadsBack)
{
    QRBRegistryEntry entry{"UIScale", productKey};
    entry.writeInt(260);
    EXPECT_TRUE(entry.ok);
    EXPECT_TRUE(registry.hasKey(RegistryRoot::currentUser, "SOFTWARE"));
    EXPECT_TRUE(registry.hasKey(RegistryRoot::currentUser, globalKey));
    EXPECT_EQ(entry.readInt(), 260u);
    EXPECT_TRUE(entry.ok);

    // The int's bit pattern, as 4 little-endian bytes.
    entry.writeInt(-2);
    // -2 is 0xfffffffe, lowest byte first. readInt gives it back as an unsigned number, so a
    // caller that stored a negative value has to convert it.
    EXPECT_EQ(registry.writes().back().bytes, std::string("\xfe\xff\xff\xff", 4));
    EXPECT_EQ(entry.readInt(), 0xfffffffeu);
}

TEST_F(PrefsRegistryEntryTest, TextsAreWrittenWithOneTerminatingZero)
{
    QRBRegistryEntry entry{"Language", globalKey};
    entry.writeString("Korean");
    EXPECT_TRUE(entry.ok);
    // The length is given because a std::string built from a plain literal would stop at the zero:
    // 6 letters plus the zero make 7.
    EXPECT_EQ(registry.writes().back().bytes, std::string("Korean\0", 7));
    EXPECT_EQ(entry.readString(), "Korean");

    entry.writeString("");
    EXPECT_EQ(registry.writes().back().bytes, std::string("\0", 1));
    EXPECT_EQ(entry.readString(), "");
    EXPECT_TRUE(entry.ok);
}

TEST_F(PrefsRegistryEntryTest, StoredStatesReadAsTheirTypeAllows)
{
    struct Case
    {
        const char* name;
        RegistryValueType type;
        std::string bytes;
        bool intOk;
        unsigned intValue;
        bool textOk;
        std::string text;
    };
    // A number needs the dword type and exactly 4 bytes. A text ends at its first zero, or at the
    // end of its bytes if it has none, but a text of no bytes at all counts as unreadable, unlike
    // a lone zero.
    const Case cases[] = {
        {"Dword", RegistryValueType::dword, std::string("\x02\0\0\0", 4), true, 2, false, ""},
        {"TextForDword", RegistryValueType::text, std::string("2\0", 2), false, 0, true, "2"},
        {"ShortDword", RegistryValueType::dword, std::string("\x02\0", 2), false, 0, false, ""},
        {"LongDword", RegistryValueType::dword, std::string("\x02\0\0\0\0\0\0\0", 8), false, 0, false, ""},
        {"Unterminated", RegistryValueType::text, "Japanese", false, 0, true, "Japanese"},
        {"InnerZero", RegistryValueType::text, std::string("Ja\0panese\0", 10), false, 0, true, "Ja"},
        {"SizeZero", RegistryValueType::text, "", false, 0, false, ""},
        {"OtherType", RegistryValueType::none, "abcd", false, 0, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        registry.putRaw(RegistryRoot::currentUser, globalKey, c.name, c.type, c.bytes);
        QRBRegistryEntry entry{c.name, globalKey};
        EXPECT_EQ(entry.readInt(), c.intValue);
        EXPECT_EQ(entry.ok, c.intOk);
        EXPECT_EQ(entry.readString(), c.text);
        EXPECT_EQ(entry.ok, c.textOk);
    }
    // putRaw leaves no entry in the log, so this shows that reading bad data does not repair it.
    EXPECT_TRUE(registry.writes().empty());
}

TEST_F(PrefsRegistryEntryTest, ARefusedWriteOnlyClearsTheOkFlag)
{
    registry.putDword(RegistryRoot::currentUser, globalKey, "DarkMode", 1);
    registry.setRefuseWrites(true);
    QRBRegistryEntry entry{"DarkMode", globalKey};
    EXPECT_EQ(entry.readInt(), 1u);
    EXPECT_TRUE(entry.ok);
    entry.writeInt(0);
    EXPECT_FALSE(entry.ok);
    entry.writeString("x");
    EXPECT_FALSE(entry.ok);
    EXPECT_EQ(registry.dword(globalKey, "DarkMode"), 1u);
    EXPECT_EQ(registry.refusedWriteCount(), 2);
}

TEST_F(PrefsRegistryEntryTest, PlainStringReadsTakeTheirRoot)
{
    registry.putText(RegistryRoot::localMachine, "SYSTEM\\Display", "DriverVersion", "31.0.15.3623");
    // A failed read must leave the caller's string as it was.
    std::string version = "unchanged";
    EXPECT_FALSE(readRegistryString("SYSTEM\\Display", "DriverVersion", version, RegistryRoot::currentUser));
    EXPECT_EQ(version, "unchanged");
    EXPECT_TRUE(readRegistryString("SYSTEM\\Display", "DriverVersion", version, RegistryRoot::localMachine));
    EXPECT_EQ(version, "31.0.15.3623");
    closeRegistryKey(nullptr);
}
