/*
 * Exercises the in-memory registry that stands in for the user's store while a ScopedRegistryStore
 * is alive. The tests go through the ordinary registry functions, then ask the fake what it holds,
 * which writes it recorded and how many it refused. Values seeded with the put functions do not
 * count as writes.
 */
#include "platform/win32/RecordingRegistry.h"
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <string>

using namespace lrk::win32;

namespace
{
// Creates the key and sets one text value, returning the first status that is not success. The
// size passed on is bytes.size(), so a terminator is stored only if the caller includes it.
RegistryStatus writeText(const std::string& path, const std::string& name, const std::string& bytes)
{
    RegistryKey key = nullptr;
    RegistryStatus status = registryCreateKey(RegistryRoot::currentUser, path, RegistryAccess::write, &key);
    if (status == RegistryStatus::success)
        status =
            registrySetValue(key, name, RegistryValueType::text, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             static_cast<std::uint32_t>(bytes.size()));
    registryCloseKey(key);
    return status;
}
} // namespace

TEST(RegistryFake, TakesThePlaceOfTheUserStoreAndRecordsWrites)
{
    RecordingRegistry fake;
    {
        ScopedRegistryStore scope(fake);
        EXPECT_EQ(&currentRegistryStore(), &fake);
        // The length 5 is given because a string built from the bare literal would stop at the
        // zero byte and hold 4 bytes.
        ASSERT_EQ(writeText("SOFTWARE\\Larkspire", "Diagnostic", std::string("test\0", 5)), RegistryStatus::success);
    }
    EXPECT_NE(&currentRegistryStore(), &fake);

    ASSERT_EQ(fake.writes().size(), 1u);
    EXPECT_EQ(fake.writes()[0],
              (RecordingRegistry::Write{RegistryRoot::currentUser, "SOFTWARE\\Larkspire", "Diagnostic",
                                        RegistryValueType::text, std::string("test\0", 5)}));
    // Only the deeper path was created, yet its parent must exist as well.
    EXPECT_TRUE(fake.hasKey(RegistryRoot::currentUser, "SOFTWARE"));
    // Five bytes were stored, and reading them as text drops the terminator.
    EXPECT_EQ(fake.text("SOFTWARE\\Larkspire", "Diagnostic"), "test");
}

TEST(RegistryFake, ARefusedWriteChangesNothing)
{
    RecordingRegistry fake;
    fake.putDword(RegistryRoot::currentUser, "SOFTWARE\\Larkspire", "DarkMode", 1);
    fake.setRefuseWrites(true);
    // Declared after fake, so it is destroyed first and the current store never refers to a dead
    // object.
    ScopedRegistryStore scope(fake);

    RegistryKey key = nullptr;
    EXPECT_EQ(registryCreateKey(RegistryRoot::currentUser, "SOFTWARE\\Larkspire\\0047", RegistryAccess::write, &key),
              RegistryStatus::accessDenied);
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(fake.hasKey(RegistryRoot::currentUser, "SOFTWARE\\Larkspire\\0047"));

    // A handle opened before the refusal cannot write either.
    ASSERT_EQ(registryOpenKey(RegistryRoot::currentUser, "SOFTWARE\\Larkspire", RegistryAccess::write, &key),
              RegistryStatus::success);
    const std::uint8_t zero[4] = {};
    EXPECT_EQ(registrySetValue(key, "DarkMode", RegistryValueType::dword, zero, 4), RegistryStatus::accessDenied);
    registryCloseKey(key);

    EXPECT_TRUE(fake.writes().empty());
    // The refused create and the refused set make two. Opening the existing key for write access
    // succeeded and is not counted.
    EXPECT_EQ(fake.refusedWriteCount(), 2);
    EXPECT_EQ(fake.dword("SOFTWARE\\Larkspire", "DarkMode"), 1u);
}

TEST(RegistryFake, HoldsLocalMachineValuesApartFromTheUsers)
{
    RecordingRegistry fake;
    fake.putText(RegistryRoot::localMachine, "SYSTEM\\Display", "DriverVersion", "31.0.15");
    ScopedRegistryStore scope(fake);

    RegistryKey key = nullptr;
    EXPECT_EQ(registryOpenKey(RegistryRoot::currentUser, "SYSTEM\\Display", RegistryAccess::read, &key),
              RegistryStatus::notFound);
    ASSERT_EQ(registryOpenKey(RegistryRoot::localMachine, "SYSTEM\\Display", RegistryAccess::read, &key),
              RegistryStatus::success);
    RegistryValueType type{};
    std::uint32_t size = 0;
    // With no data buffer the query still succeeds and reports the type and size: "31.0.15" has 7
    // characters, and the terminator makes 8.
    EXPECT_EQ(registryQueryValue(key, "DriverVersion", &type, nullptr, &size), RegistryStatus::success);
    EXPECT_EQ(type, RegistryValueType::text);
    EXPECT_EQ(size, 8u);
    registryCloseKey(key);
}
