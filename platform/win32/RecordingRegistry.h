#pragma once

#include "platform/win32/Registry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace lrk::win32
{

// An in-memory registry for tests: values are seeded directly (of any type, under either root),
// every write that reaches it is recorded in order, and writes can be refused as a locked or
// read-only registry would refuse them. Install it with ScopedRegistryStore.
class RecordingRegistry final : public RegistryStore
{
public:
    struct Write
    {
        RegistryRoot root;
        std::string path;
        std::string name;
        RegistryValueType type;
        std::string bytes; // exactly as passed, a text's terminating zero included

        bool operator==(const Write&) const = default;
    };

    // Seeding, without recording. The key and its parents are created.
    void putDword(RegistryRoot root, const std::string& path, const std::string& name, std::uint32_t value);
    void putText(RegistryRoot root, const std::string& path, const std::string& name, const std::string& text,
                 bool withTerminatingZero = true);
    void putRaw(RegistryRoot root, const std::string& path, const std::string& name, RegistryValueType type,
                std::string bytes);

    // Stored content, independent of type checks.
    bool hasKey(RegistryRoot root, const std::string& path) const;
    std::optional<std::tuple<RegistryValueType, std::string>> value(RegistryRoot root, const std::string& path,
                                                                    const std::string& name) const;
    std::optional<std::uint32_t> dword(const std::string& path, const std::string& name) const; // current user
    std::optional<std::string> text(const std::string& path, const std::string& name) const;    // without the zero
    std::size_t valueCount(RegistryRoot root, const std::string& path) const;

    // While set, key creation and value writes answer accessDenied and change nothing.
    void setRefuseWrites(bool refuse) { refuseWrites = refuse; }

    const std::vector<Write>& writes() const { return recordedWrites; }
    int refusedWriteCount() const { return refusedWrites; }
    void clearWrites()
    {
        recordedWrites.clear();
        refusedWrites = 0;
    }

    RegistryStatus openKey(RegistryRoot root, std::string_view path) override;
    RegistryStatus createKey(RegistryRoot root, std::string_view path, RegistryDisposition* disposition) override;
    RegistryStatus queryValue(const RegistryKeyObject& key, std::string_view name, RegistryValueType* type,
                              std::uint8_t* data, std::uint32_t* size) override;
    RegistryStatus setValue(const RegistryKeyObject& key, std::string_view name, RegistryValueType type,
                            const std::uint8_t* data, std::uint32_t size) override;

private:
    using KeyId = std::pair<RegistryRoot, std::string>;
    using Values = std::map<std::string, std::pair<RegistryValueType, std::string>, std::less<>>;

    Values& ensureKey(RegistryRoot root, std::string_view path);

    std::map<KeyId, Values> keys;
    std::vector<Write> recordedWrites;
    int refusedWrites = 0;
    bool refuseWrites = false;
};

} // namespace lrk::win32
