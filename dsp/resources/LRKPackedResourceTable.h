#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// One embedded resource: its table name (the file name with the dot as an underscore, as in
// "s06_short_441_flac") and its read-only bytes, which must outlive every table holding them.
struct LRKPackedResource
{
    const char* name = "";
    const void* data = nullptr;
    std::size_t sizeBytes = 0;
};

// Name lookup over embedded resources. An entry is chosen by the 32-bit hash of the name alone,
// so no two entries may share a hash. Building allocates; lookups do not and may run on any
// thread.
class LRKPackedResourceTable
{
public:
    LRKPackedResourceTable() = default;
    // Throws std::invalid_argument "LRKPackedResourceTable: two resource names share a hash".
    explicit LRKPackedResourceTable(std::span<const LRKPackedResource> resources);

    // h := 31 h + c over the name's bytes, c read as a signed byte, in 32-bit wrap-around.
    static int32_t hashName(std::string_view name);

    // The entry whose name hashes like key, or null.
    const LRKPackedResource* find(std::string_view key) const;

    std::size_t size() const { return entries.size(); }

private:
    struct Entry
    {
        int32_t hash;
        LRKPackedResource resource;
    };
    std::vector<Entry> entries; // sorted by hash
};

namespace LRKStaticData
{
// The process-wide table that GetPackedAudio reads. The layer that links the embedded data
// installs it once at start-up, before any engine loads audio; the table must stay alive for
// the rest of the process. Until then every lookup finds nothing.
void setPackedResourceTable(const LRKPackedResourceTable* table);
const LRKPackedResourceTable* getPackedResourceTable();
} // namespace LRKStaticData
