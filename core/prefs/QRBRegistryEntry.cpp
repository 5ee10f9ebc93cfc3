#include "core/prefs/QRBRegistryEntry.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace lrk::win32;

namespace
{
// Opens (creating when missing) the entry's key and stores one value.
bool writeValue(const QRBRegistryEntry& entry, RegistryValueType type, const std::uint8_t* data, std::uint32_t size)
{
    RegistryKey key = nullptr;
    if (registryCreateKey(RegistryRoot::currentUser, entry.keyPath, RegistryAccess::write, &key) !=
        RegistryStatus::success)
    {
        closeRegistryKey(key);
        return false;
    }
    const bool written = registrySetValue(key, entry.valueName, type, data, size) == RegistryStatus::success;
    closeRegistryKey(key);
    return written;
}

// The value's bytes when it exists with the expected type and a size above 0. The buffer has one
// zero byte more than the value, so a text stored without its terminating zero still ends in one.
bool readValue(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
               RegistryValueType expectedType, std::vector<std::uint8_t>& bytes, std::uint32_t& size)
{
    RegistryKey key = nullptr;
    if (registryOpenKey(root, keyPath, RegistryAccess::read, &key) != RegistryStatus::success)
        return false;

    RegistryValueType type = RegistryValueType::none;
    size = 0;
    if (registryQueryValue(key, valueName, &type, nullptr, &size) != RegistryStatus::success || size == 0 ||
        type != expectedType)
    {
        closeRegistryKey(key);
        return false;
    }

    bytes.assign(std::size_t{size} + 1, 0);
    const bool read = registryQueryValue(key, valueName, &type, bytes.data(), &size) == RegistryStatus::success &&
                      type == expectedType;
    closeRegistryKey(key);
    return read;
}
} // namespace

std::string registryKeyPath(const std::string& subKey)
{
    std::string path = "SOFTWARE\\Larkspire";
    if (!subKey.empty())
        path += "\\" + subKey;
    return path;
}

void closeRegistryKey(RegistryKey key)
{
    if (key != nullptr)
        registryCloseKey(key);
}

bool readRegistryString(const std::string& keyPath, const std::string& valueName, std::string& output,
                        RegistryRoot root)
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t size = 0;
    if (!readValue(root, keyPath, valueName, RegistryValueType::text, bytes, size))
        return false;
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    output.assign(text, ::strnlen(text, size));
    return true;
}

void QRBRegistryEntry::writeInt(int value)
{
    const auto word = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                   static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
    ok = writeValue(*this, RegistryValueType::dword, bytes, 4);
}

void QRBRegistryEntry::writeString(const std::string& value)
{
    // The text's bytes and its terminating zero (c_str guarantees the zero).
    ok = writeValue(*this, RegistryValueType::text, reinterpret_cast<const std::uint8_t*>(value.c_str()),
                    static_cast<std::uint32_t>(value.size() + 1));
}

unsigned QRBRegistryEntry::readInt()
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t size = 0;
    // A DWORD of another size than 4 is not one this code wrote; it reads as missing.
    ok = readValue(RegistryRoot::currentUser, keyPath, valueName, RegistryValueType::dword, bytes, size) && size == 4;
    if (!ok)
        return 0;
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

std::string QRBRegistryEntry::readString()
{
    std::string text;
    ok = readRegistryString(keyPath, valueName, text, RegistryRoot::currentUser);
    return text;
}
