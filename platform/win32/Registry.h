#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A small registry: keys named by backslash-separated paths under a root, each holding named values
// of a type (a 32-bit DWORD or a text). The calls have the shape of the Windows registry calls that
// the preference code makes: open or create a key, query a value's type and size (then its data),
// set a value, close the key. They never throw; every outcome is a RegistryStatus.
//
// Where the values live is a RegistryStore. The process-wide store is the user's JSON file
// (JsonFileRegistry.h); tests put a RecordingRegistry (RecordingRegistry.h) in its place with
// ScopedRegistryStore. A key handle stays bound to the store that opened it.
//
// Message thread only (preferences, diagnostics); the file store itself is safe between processes.

namespace lrk::win32
{

enum class RegistryRoot
{
    currentUser,
    localMachine, // read-only and empty here: every open answers notFound
};

// Numbered as the Windows value types, so a stored type reads the same everywhere.
enum class RegistryValueType : std::uint32_t
{
    none = 0,
    text = 1,  // REG_SZ: narrow text, normally followed by one zero byte
    dword = 4, // REG_DWORD: 4 bytes, little-endian
};

enum class RegistryStatus
{
    success,
    notFound,         // no such key or value
    accessDenied,     // write on a read-only handle or root, or the store refused
    moreData,         // the caller's buffer is smaller than the value; *size holds the size needed
    invalidParameter, // a null handle, a DWORD that is not 4 bytes, text that is not UTF-8
    ioError,          // the store could not be read or written
};

enum class RegistryAccess
{
    read,
    write,
};

enum class RegistryDisposition
{
    createdNewKey,
    openedExistingKey,
};

class RegistryStore;

// What a key handle refers to. Handles are created by registryOpenKey / registryCreateKey and
// released by registryCloseKey.
struct RegistryKeyObject
{
    RegistryStore* store = nullptr;
    RegistryRoot root = RegistryRoot::currentUser;
    std::string path;
    RegistryAccess access = RegistryAccess::read;
};

using RegistryKey = RegistryKeyObject*;

// A place where registry values live. Implementations decide how keys exist and values persist;
// handles carry only the root, path and access they were opened with.
class RegistryStore
{
public:
    virtual ~RegistryStore() = default;

    // success when the key exists (created keys exist until the store is emptied).
    virtual RegistryStatus openKey(RegistryRoot root, std::string_view path) = 0;

    // Creates the key and every missing parent key on its path.
    virtual RegistryStatus createKey(RegistryRoot root, std::string_view path, RegistryDisposition* disposition) = 0;

    // As the registry's value query: with data null only *type and *size are filled in; with data
    // non-null and *size too small, moreData and *size := the size needed; otherwise the bytes are
    // copied and *size := their count. type and size may be null when not wanted (data needs size).
    virtual RegistryStatus queryValue(const RegistryKeyObject& key, std::string_view name, RegistryValueType* type,
                                      std::uint8_t* data, std::uint32_t* size) = 0;

    // Stores exactly size bytes of data as the value's content (a text's terminating zero is part
    // of them when the caller passes it).
    virtual RegistryStatus setValue(const RegistryKeyObject& key, std::string_view name, RegistryValueType type,
                                    const std::uint8_t* data, std::uint32_t size) = 0;
};

// The store the free functions below use for new handles: the one installed by the innermost
// ScopedRegistryStore, else the user's registry file.
RegistryStore& currentRegistryStore();

// Puts a store in place of the process-wide one for its lifetime (tests). Not for concurrent use.
class ScopedRegistryStore
{
public:
    explicit ScopedRegistryStore(RegistryStore& store);
    ~ScopedRegistryStore();
    ScopedRegistryStore(const ScopedRegistryStore&) = delete;
    ScopedRegistryStore& operator=(const ScopedRegistryStore&) = delete;

private:
    RegistryStore* previous;
};

// Opens an existing key. *key is null unless the result is success.
RegistryStatus registryOpenKey(RegistryRoot root, std::string_view path, RegistryAccess access, RegistryKey* key);

// Opens the key, creating it and its parents when missing. *key is null unless success.
RegistryStatus registryCreateKey(RegistryRoot root, std::string_view path, RegistryAccess access, RegistryKey* key,
                                 RegistryDisposition* disposition = nullptr);

RegistryStatus registryQueryValue(RegistryKey key, std::string_view name, RegistryValueType* type, std::uint8_t* data,
                                  std::uint32_t* size);

RegistryStatus registrySetValue(RegistryKey key, std::string_view name, RegistryValueType type,
                                const std::uint8_t* data, std::uint32_t size);

// Releases a handle; a null handle is ignored.
void registryCloseKey(RegistryKey key);

} // namespace lrk::win32
