/*
 * Builds a hash-sorted array once, then answers each lookup by binary search over it. Construction
 * and lookup share one hash function, so stored and requested names agree. A separate atomic
 * pointer publishes one table without owning it.
 */
#include "dsp/resources/LRKPackedResourceTable.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

LRKPackedResourceTable::LRKPackedResourceTable(std::span<const LRKPackedResource> resources)
{
    entries.reserve(resources.size());
    for (const LRKPackedResource& r : resources)
        entries.push_back({hashName(r.name != nullptr ? r.name : ""), r});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    // Sorting has put equal hashes side by side, so checking neighbours finds any clash, including
    // a repeated name.
    const auto same = std::adjacent_find(entries.begin(), entries.end(),
                                         [](const Entry& a, const Entry& b) { return a.hash == b.hash; });
    if (same != entries.end())
        throw std::invalid_argument("LRKPackedResourceTable: two resource names share a hash");
}

int32_t LRKPackedResourceTable::hashName(std::string_view name)
{
    uint32_t h = 0;
    // Unsigned arithmetic keeps the wrap-around defined: "ab" gives 31 * 97 + 98 = 3105.
    for (const char c : name)
        h = 31u * h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return static_cast<int32_t>(h);
}

const LRKPackedResource* LRKPackedResourceTable::find(std::string_view key) const
{
    const int32_t h = hashName(key);
    const auto it = std::lower_bound(entries.begin(), entries.end(), h,
                                     [](const Entry& e, int32_t value) { return e.hash < value; });
    // The search may stop at a larger hash, hence the equality test.
    if (it == entries.end() || it->hash != h)
        return nullptr;
    return &it->resource;
}

namespace LRKStaticData
{
namespace
{
std::atomic<const LRKPackedResourceTable*> installedTable{nullptr};
}

void setPackedResourceTable(const LRKPackedResourceTable* table)
{
    // Pairs with the acquire load, so a thread that sees the pointer also sees the finished
    // entries.
    installedTable.store(table, std::memory_order_release);
}

const LRKPackedResourceTable* getPackedResourceTable() { return installedTable.load(std::memory_order_acquire); }
} // namespace LRKStaticData
