#pragma once

#include "platform/win32/Registry.h"

#include <filesystem>
#include <optional>

namespace lrk::win32
{

// The user's registry kept in one JSON file, by default $XDG_CONFIG_HOME/Larkspire/registry.json
// (~/.config when XDG_CONFIG_HOME is unset or not absolute). The document maps each key path to an
// object of values, each value {"type": "dword" | "sz", "data": ...}:
//
//   { "SOFTWARE\\Larkspire\\0047": { "UIScale": { "type": "dword", "data": 100 } } }
//
// A text's "data" is its bytes without the terminating zero; a text stored without one carries
// "terminated": false. A value of another type, or whose data does not fit its type, reads as
// missing. Only the current user's root is kept: local-machine keys are always absent and cannot
// be created.
//
// Every call reads the file again (no cache). Writes hold an exclusive flock on a lock file next to
// the document for the read-modify-write, write a temporary file in the same folder and rename it
// over the document, so readers and other processes never see a half-written file and concurrent
// writers never lose each other's values. A document that is a symbolic link is read and written
// through it, as the file it names; a folder, FIFO or device in its place is never opened, reads
// fail and writes leave it alone. A document that is not a JSON object (damaged by hand), is nested
// more than 16 deep or is over 256 KiB reads as empty; the next write moves it aside to
// "registry.json.corrupt" (or ".corrupt-N") before it writes a new one, and a write that would
// make the document larger than that limit fails. A byte that is not UTF-8 reads as U+FFFD.
class JsonFileRegistry final : public RegistryStore
{
public:
    // The user's file, located from the environment at every call.
    JsonFileRegistry() = default;

    // A file at a fixed place.
    explicit JsonFileRegistry(std::filesystem::path file);

    // $XDG_CONFIG_HOME/Larkspire/registry.json, or ~/.config/...; nothing when neither
    // XDG_CONFIG_HOME nor HOME is an absolute path.
    static std::optional<std::filesystem::path> userRegistryFile();

    RegistryStatus openKey(RegistryRoot root, std::string_view path) override;
    RegistryStatus createKey(RegistryRoot root, std::string_view path, RegistryDisposition* disposition) override;
    RegistryStatus queryValue(const RegistryKeyObject& key, std::string_view name, RegistryValueType* type,
                              std::uint8_t* data, std::uint32_t* size) override;
    RegistryStatus setValue(const RegistryKeyObject& key, std::string_view name, RegistryValueType type,
                            const std::uint8_t* data, std::uint32_t size) override;

private:
    std::optional<std::filesystem::path> file() const;

    std::optional<std::filesystem::path> fixedFile;
};

} // namespace lrk::win32
