/*
 * Keeps rasterised path coverage in sixteen maps, each with its own mutex and byte count. The
 * caller fills a CoverageKey, hashes it and passes both to lookup and store; the hash picks the
 * shard and bucket, and the full key comparison decides, so colliding hashes cannot return another
 * shape's mask. Masks are handed out as shared pointers to const, so they outlive a shard being
 * emptied.
 */
#include "platform/skia/impl/CoverageCache.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace lrk::skia
{
// Stores the exact bit pattern, so 0.0 and -0.0 give different keys while a NaN matches an
// identical NaN.
void CoverageKey::param(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    words.push_back(bits);
}

void CoverageKey::path(const SkPath& path)
{
    const auto& points = path.points();
    const auto& verbs = path.verbs();
    const auto& weights = path.conicWeights();
    // The lengths precede the data so that the array boundaries are part of the key. Five points
    // and four verbs give 0x0000000400000005.
    words.push_back(uint64_t(points.size()) | uint64_t(verbs.size()) << 32);
    words.push_back(weights.size());
    // Whole words of each array, its last one padded with zeros.
    auto append = [this](const void* data, size_t size) {
        const size_t start = words.size();
        // Zero filling makes the spare bytes of the last word equal for equal data: 13 bytes take
        // (13 + 7) / 8 = 2 words, three bytes staying zero.
        words.resize(start + (size + 7) / 8, 0);
        if (size > 0)
            std::memcpy(words.data() + start, data, size);
    };
    append(points.data(), points.size() * sizeof(SkPoint));
    append(verbs.data(), verbs.size() * sizeof(SkPathVerb));
    append(weights.data(), weights.size() * sizeof(SkScalar));
}

uint64_t CoverageKey::hash() const
{
    // Four independent lanes (the multiplications overlap), folded at the end.
    constexpr uint64_t k = 0xff51afd7ed558ccdull;
    uint64_t lanes[4] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull, 0x27d4eb2f165667c5ull};
    const size_t n = words.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (size_t l = 0; l < 4; ++l)
        {
            lanes[l] = (lanes[l] ^ words[i + l]) * k;
            // Multiplication carries bits only upwards; the shift brings the high half back down.
            lanes[l] ^= lanes[l] >> 32;
        }
    // Up to three leftover words go to lane 0: of ten words, the last two.
    for (; i < n; ++i)
    {
        lanes[0] = (lanes[0] ^ words[i]) * k;
        lanes[0] ^= lanes[0] >> 32;
    }
    uint64_t h = n;
    for (const uint64_t lane : lanes)
    {
        h = (h ^ lane) * k;
        h ^= h >> 29;
    }
    return h;
}

namespace
{
struct Entry
{
    CoverageKey key;
    std::shared_ptr<const Coverage> coverage;
};

// Sixteen shards chosen by the hash's top bits, so that canvases painting on several threads
// seldom wait for one another.
struct Shard
{
    std::mutex mutex;
    // A multimap, because different keys may share a hash.
    std::unordered_multimap<uint64_t, Entry> entries;
    size_t bytes = 0;
};

struct Cache
{
    static constexpr size_t kShards = 16;
    static constexpr size_t kShardBudgetBytes = (16u << 20) / kShards; // an editor's shapes at two scales fit
    Shard shards[kShards];

    static Shard& shardFor(uint64_t hash)
    {
        static Cache cache;
        // The top four bits give 0..15, so this shift and kShards must change together.
        return cache.shards[hash >> 60];
    }
};
} // namespace

std::shared_ptr<const Coverage> findCoverage(const CoverageKey& key, uint64_t hash)
{
    Shard& shard = Cache::shardFor(hash);
    const std::lock_guard lock(shard.mutex);
    const auto [first, last] = shard.entries.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (it->second.key == key)
            return it->second.coverage;
    return nullptr;
}

void storeCoverage(const CoverageKey& key, uint64_t hash, std::shared_ptr<const Coverage> coverage)
{
    Shard& shard = Cache::shardFor(hash);
    // The size is taken before the coverage pointer is moved away; the pointer must not be null.
    const size_t size = key.bytes() + coverage->alpha.size() + sizeof(Entry) + 64;
    const std::lock_guard lock(shard.mutex);
    const auto [first, last] = shard.entries.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (it->second.key == key)
        {
            if (it->second.coverage->seenOnce)
            {
                // The note's key and overhead are already counted and its alpha is empty, so only
                // the new mask's bytes are added.
                shard.bytes += coverage->alpha.size();
                it->second.coverage = std::move(coverage);
            }
            return;
        }
    // An entry bigger than the whole budget is still stored, alone, and the next new key clears
    // it.
    if (shard.bytes + size > Cache::kShardBudgetBytes)
    {
        shard.entries.clear();
        shard.bytes = 0;
    }
    shard.entries.emplace(hash, Entry{key, std::move(coverage)});
    shard.bytes += size;
}

const std::shared_ptr<const Coverage>& seenOnceCoverage()
{
    static const std::shared_ptr<const Coverage> note = [] {
        auto made = std::make_shared<Coverage>();
        made->drawable = false;
        made->seenOnce = true;
        return made;
    }();
    return note;
}

void purgeCoverageCache()
{
    for (uint64_t i = 0; i < Cache::kShards; ++i)
    {
        // Undoes the shift in shardFor: i = 3 selects shard 3. Shards are locked one at a time, so
        // other threads may refill one already emptied.
        Shard& shard = Cache::shardFor(i << 60);
        const std::lock_guard lock(shard.mutex);
        shard.entries.clear();
        shard.bytes = 0;
    }
}
} // namespace lrk::skia
