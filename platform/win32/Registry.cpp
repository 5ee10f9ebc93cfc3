/*
 * Checks the arguments of registry calls and passes them on to the store that applies. Opening or
 * creating a key asks the current store first and makes a handle only on success. The handle
 * records that store, so later queries and writes go to it even if another has been installed
 * since. The shared state is the installed-store pointer, which scopes swap and restore in nested
 * order.
 */
#include "platform/win32/Registry.h"

#include "platform/win32/JsonFileRegistry.h"

#include <atomic>
#include <new>

namespace lrk::win32
{

namespace
{
std::atomic<RegistryStore*> installedStore{nullptr};

RegistryStatus makeHandle(RegistryRoot root, std::string_view path, RegistryAccess access, RegistryStore& store,
                          RegistryKey* key)
{
    auto* object = new (std::nothrow) RegistryKeyObject{&store, root, std::string(path), access};
    // A failed allocation becomes a status; after a create, the key already exists in the store by
    // then.
    if (object == nullptr)
        return RegistryStatus::ioError;
    *key = object;
    return RegistryStatus::success;
}
} // namespace

RegistryStore& currentRegistryStore()
{
    if (RegistryStore* store = installedStore.load(std::memory_order_acquire))
        return *store;
    // Built on the first call that finds no installed store, so a run that keeps one installed
    // throughout never constructs the file store.
    static JsonFileRegistry userStore;
    return userStore;
}

// Scopes must end in reverse order. With A installed and then B, B remembers A; if A ended first
// it would put back null, and B would later reinstate the pointer to A's store.
ScopedRegistryStore::ScopedRegistryStore(RegistryStore& store)
    : previous(installedStore.exchange(&store, std::memory_order_acq_rel))
{}

ScopedRegistryStore::~ScopedRegistryStore() { installedStore.store(previous, std::memory_order_release); }

RegistryStatus registryOpenKey(RegistryRoot root, std::string_view path, RegistryAccess access, RegistryKey* key)
{
    if (key == nullptr)
        return RegistryStatus::invalidParameter;
    *key = nullptr;
    RegistryStore& store = currentRegistryStore();
    const RegistryStatus status = store.openKey(root, path);
    if (status != RegistryStatus::success)
        return status;
    return makeHandle(root, path, access, store, key);
}

RegistryStatus registryCreateKey(RegistryRoot root, std::string_view path, RegistryAccess access, RegistryKey* key,
                                 RegistryDisposition* disposition)
{
    if (key == nullptr)
        return RegistryStatus::invalidParameter;
    *key = nullptr;
    RegistryStore& store = currentRegistryStore();
    const RegistryStatus status = store.createKey(root, path, disposition);
    if (status != RegistryStatus::success)
        return status;
    return makeHandle(root, path, access, store, key);
}

RegistryStatus registryQueryValue(RegistryKey key, std::string_view name, RegistryValueType* type, std::uint8_t* data,
                                  std::uint32_t* size)
{
    if (key == nullptr || key->store == nullptr || (data != nullptr && size == nullptr))
        return RegistryStatus::invalidParameter;
    return key->store->queryValue(*key, name, type, data, size);
}

RegistryStatus registrySetValue(RegistryKey key, std::string_view name, RegistryValueType type,
                                const std::uint8_t* data, std::uint32_t size)
{
    if (key == nullptr || key->store == nullptr || (data == nullptr && size != 0))
        return RegistryStatus::invalidParameter;
    if (key->access != RegistryAccess::write)
        return RegistryStatus::accessDenied;
    // A text may have size 0, even with null data, but a DWORD of 0, 2 or 8 bytes is refused
    // before the store sees it.
    if (type == RegistryValueType::dword && size != 4)
        return RegistryStatus::invalidParameter;
    if (type != RegistryValueType::dword && type != RegistryValueType::text)
        return RegistryStatus::invalidParameter;
    return key->store->setValue(*key, name, type, data, size);
}

// The handle is deleted here, so it must be closed once and not used afterwards.
void registryCloseKey(RegistryKey key) { delete key; }

} // namespace lrk::win32
