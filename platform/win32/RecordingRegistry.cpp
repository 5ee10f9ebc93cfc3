#include "platform/win32/RecordingRegistry.h"

#include <cstring>

namespace lrk::win32
{

RecordingRegistry::Values& RecordingRegistry::ensureKey(RegistryRoot root, std::string_view path)
{
    for (std::size_t end = path.find('\\'); end != std::string_view::npos; end = path.find('\\', end + 1))
        keys[{root, std::string(path.substr(0, end))}];
    return keys[{root, std::string(path)}];
}

void RecordingRegistry::putDword(RegistryRoot root, const std::string& path, const std::string& name,
                                 std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xffu);
    putRaw(root, path, name, RegistryValueType::dword, std::move(bytes));
}

void RecordingRegistry::putText(RegistryRoot root, const std::string& path, const std::string& name,
                                const std::string& text, bool withTerminatingZero)
{
    std::string bytes = text;
    if (withTerminatingZero)
        bytes.push_back('\0');
    putRaw(root, path, name, RegistryValueType::text, std::move(bytes));
}

void RecordingRegistry::putRaw(RegistryRoot root, const std::string& path, const std::string& name,
                               RegistryValueType type, std::string bytes)
{
    ensureKey(root, path)[name] = {type, std::move(bytes)};
}

bool RecordingRegistry::hasKey(RegistryRoot root, const std::string& path) const
{
    return keys.count({root, path}) != 0;
}

std::optional<std::tuple<RegistryValueType, std::string>>
RecordingRegistry::value(RegistryRoot root, const std::string& path, const std::string& name) const
{
    const auto key = keys.find({root, path});
    if (key == keys.end())
        return std::nullopt;
    const auto found = key->second.find(name);
    if (found == key->second.end())
        return std::nullopt;
    return std::tuple{found->second.first, found->second.second};
}

std::optional<std::uint32_t> RecordingRegistry::dword(const std::string& path, const std::string& name) const
{
    const auto stored = value(RegistryRoot::currentUser, path, name);
    if (!stored || std::get<0>(*stored) != RegistryValueType::dword || std::get<1>(*stored).size() != 4)
        return std::nullopt;
    const std::string& bytes = std::get<1>(*stored);
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    return word;
}

std::optional<std::string> RecordingRegistry::text(const std::string& path, const std::string& name) const
{
    const auto stored = value(RegistryRoot::currentUser, path, name);
    if (!stored || std::get<0>(*stored) != RegistryValueType::text)
        return std::nullopt;
    std::string bytes = std::get<1>(*stored);
    if (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    return bytes;
}

std::size_t RecordingRegistry::valueCount(RegistryRoot root, const std::string& path) const
{
    const auto key = keys.find({root, path});
    return key == keys.end() ? 0 : key->second.size();
}

RegistryStatus RecordingRegistry::openKey(RegistryRoot root, std::string_view path)
{
    return path.empty() || keys.count({root, std::string(path)}) != 0 ? RegistryStatus::success
                                                                      : RegistryStatus::notFound;
}

RegistryStatus RecordingRegistry::createKey(RegistryRoot root, std::string_view path, RegistryDisposition* disposition)
{
    if (refuseWrites)
    {
        ++refusedWrites;
        return RegistryStatus::accessDenied;
    }
    const bool existed = path.empty() || keys.count({root, std::string(path)}) != 0;
    if (!path.empty())
        ensureKey(root, path);
    if (disposition != nullptr)
        *disposition = existed ? RegistryDisposition::openedExistingKey : RegistryDisposition::createdNewKey;
    return RegistryStatus::success;
}

RegistryStatus RecordingRegistry::queryValue(const RegistryKeyObject& key, std::string_view name,
                                             RegistryValueType* type, std::uint8_t* data, std::uint32_t* size)
{
    const auto values = keys.find({key.root, key.path});
    if (values == keys.end())
        return RegistryStatus::notFound;
    const auto found = values->second.find(name);
    if (found == values->second.end())
        return RegistryStatus::notFound;

    const auto& [storedType, bytes] = found->second;
    const auto needed = static_cast<std::uint32_t>(bytes.size());
    if (type != nullptr)
        *type = storedType;
    if (data == nullptr)
    {
        if (size != nullptr)
            *size = needed;
        return RegistryStatus::success;
    }
    if (*size < needed)
    {
        *size = needed;
        return RegistryStatus::moreData;
    }
    std::memcpy(data, bytes.data(), needed);
    *size = needed;
    return RegistryStatus::success;
}

RegistryStatus RecordingRegistry::setValue(const RegistryKeyObject& key, std::string_view name, RegistryValueType type,
                                           const std::uint8_t* data, std::uint32_t size)
{
    if (refuseWrites)
    {
        ++refusedWrites;
        return RegistryStatus::accessDenied;
    }
    std::string bytes = size != 0 ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    recordedWrites.push_back({key.root, key.path, std::string(name), type, bytes});
    ensureKey(key.root, key.path)[std::string(name)] = {type, std::move(bytes)};
    return RegistryStatus::success;
}

} // namespace lrk::win32
