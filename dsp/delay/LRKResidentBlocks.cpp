#include "dsp/delay/LRKResidentBlocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

namespace
{
constexpr std::size_t hugePageBytes = std::size_t(2) << 20;

// Kept at the start of a cached block (the block is cleared again when it is handed out).
struct CachedBlock
{
    CachedBlock* next;
    std::size_t bytes;
};

// Trivially destructible: nothing is torn down while the process exits with blocks in use.
static_assert(std::is_trivially_destructible_v<std::mutex>);
std::mutex lock;
CachedBlock* cached = nullptr; // under lock
std::size_t cachedTotal = 0;   // under lock: bytes in the cache
std::size_t clearing = 0;      // under lock: bytes being cleared for the cache
std::size_t inUse = 0;         // under lock

std::size_t pageBytes()
{
    static const std::size_t bytes = std::size_t(::sysconf(_SC_PAGESIZE));
    return bytes;
}

std::size_t roundedBytes(std::size_t bytes) { return (bytes + pageBytes() - 1) & ~(pageBytes() - 1); }

// Faults every page in (writable, zeroed); false when the system has no memory for them.
bool populate(char* block, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (::madvise(block, bytes, MADV_POPULATE_WRITE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
#endif
    // Older kernels: one write per page.
    for (std::size_t offset = 0; offset < bytes; offset += pageBytes())
        reinterpret_cast<volatile char*>(block)[offset] = 0;
    return true;
}

void* mapFresh(std::size_t bytes)
{
    const bool spansHugePage = bytes >= hugePageBytes;
    const std::size_t reserved = spansHugePage ? bytes + hugePageBytes : bytes;
    void* mapped = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char* block = static_cast<char*>(mapped);
    if (spansHugePage)
    {
        // Only the 2 MiB-aligned part is kept; the rest of the reservation goes back at once.
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        char* aligned = block + ((hugePageBytes - start % hugePageBytes) % hugePageBytes);
        if (aligned != block)
            ::munmap(block, std::size_t(aligned - block));
        const std::size_t after = reserved - std::size_t(aligned - block) - bytes;
        if (after != 0)
            ::munmap(aligned + bytes, after);
        block = aligned;
        ::madvise(block, bytes, MADV_HUGEPAGE); // a hint: refused where huge pages are off
    }
    if (!populate(block, bytes))
    {
        ::munmap(block, bytes);
        throw std::bad_alloc();
    }
    return block;
}

void unmapAll(CachedBlock* list) noexcept
{
    while (list != nullptr)
    {
        CachedBlock* next = list->next;
        ::munmap(list, list->bytes);
        list = next;
    }
}

// Under lock: the cache, emptied when no block is in use any more.
CachedBlock* takeCacheIfUnused()
{
    if (inUse != 0)
        return nullptr;
    cachedTotal = 0;
    return std::exchange(cached, nullptr);
}
} // namespace

void* LRKResidentBlocks::acquire(std::size_t requested)
{
    const std::size_t bytes = roundedBytes(requested);
    {
        const std::lock_guard<std::mutex> held(lock);
        ++inUse;
        for (CachedBlock** link = &cached; *link != nullptr; link = &(*link)->next)
        {
            CachedBlock* block = *link;
            if (block->bytes != bytes)
                continue;
            *link = block->next;
            cachedTotal -= bytes;
            std::memset(block, 0, sizeof(CachedBlock));
            return block;
        }
    }
    try
    {
        return mapFresh(bytes);
    }
    catch (...)
    {
        CachedBlock* unused = nullptr;
        {
            const std::lock_guard<std::mutex> held(lock);
            --inUse;
            unused = takeCacheIfUnused();
        }
        unmapAll(unused);
        throw;
    }
}

void LRKResidentBlocks::release(void* block, std::size_t requested) noexcept
{
    if (block == nullptr)
        return;
    const std::size_t bytes = roundedBytes(requested);
    bool keep = false;
    CachedBlock* unused = nullptr;
    {
        const std::lock_guard<std::mutex> held(lock);
        --inUse;
        keep = inUse != 0 && cachedTotal + clearing + bytes <= cacheLimitBytes;
        if (keep)
            clearing += bytes;
        else
            unused = takeCacheIfUnused();
    }
    if (!keep)
    {
        ::munmap(block, bytes);
        unmapAll(unused);
        return;
    }
    // Cleared outside the lock: the pages stay resident, so the next user writes without faults.
    std::memset(block, 0, bytes);
    {
        const std::lock_guard<std::mutex> held(lock);
        auto* entry = static_cast<CachedBlock*>(block);
        entry->bytes = bytes;
        entry->next = cached;
        cached = entry;
        clearing -= bytes;
        cachedTotal += bytes;
        unused = takeCacheIfUnused();
    }
    unmapAll(unused);
}

std::size_t LRKResidentBlocks::blocksInUse()
{
    const std::lock_guard<std::mutex> held(lock);
    return inUse;
}

std::size_t LRKResidentBlocks::cachedBytes()
{
    const std::lock_guard<std::mutex> held(lock);
    return cachedTotal;
}
