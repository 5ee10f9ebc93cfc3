#include "platform/skia/impl/CoverageCache.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace lrk::skia
{
void CoverageKey::clear()
{
    ops.clear();
    values.clear();
}

void CoverageKey::moveTo(double x, double y)
{
    ops.push_back(kMove);
    values.insert(values.end(), {x, y});
}

void CoverageKey::lineTo(double x, double y)
{
    ops.push_back(kLine);
    values.insert(values.end(), {x, y});
}

void CoverageKey::curveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    ops.push_back(kCurve);
    values.insert(values.end(), {x1, y1, x2, y2, x3, y3});
}

void CoverageKey::appendTo(cairo_t* cr, size_t firstValue) const
{
    const double* v = values.data() + firstValue;
    for (const uint8_t op : ops)
        switch (op)
        {
            case kMove:
                cairo_move_to(cr, v[0], v[1]);
                v += 2;
                break;
            case kLine:
                cairo_line_to(cr, v[0], v[1]);
                v += 2;
                break;
            case kCurve:
                cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
                v += 6;
                break;
            default: cairo_close_path(cr); break;
        }
}

uint64_t CoverageKey::hash() const
{
    // FNV-1a over the operations and the numbers' bits.
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](uint64_t word) { h = (h ^ word) * 1099511628211ull; };
    for (const uint8_t op : ops)
        mix(op);
    for (const double v : values)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        mix(bits);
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

struct Cache
{
    std::mutex mutex;
    std::unordered_multimap<uint64_t, Entry> entries;
    size_t bytes = 0;
    static constexpr size_t kBudgetBytes = 16u << 20; // an editor's shapes at two scales fit many times over

    static Cache& get()
    {
        static Cache cache;
        return cache;
    }
};
} // namespace

std::shared_ptr<const Coverage> findCoverage(const CoverageKey& key, uint64_t hash)
{
    Cache& cache = Cache::get();
    const std::lock_guard lock(cache.mutex);
    const auto [first, last] = cache.entries.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (it->second.key == key)
            return it->second.coverage;
    return nullptr;
}

void storeCoverage(const CoverageKey& key, uint64_t hash, std::shared_ptr<const Coverage> coverage)
{
    Cache& cache = Cache::get();
    const size_t size = key.bytes() + coverage->alpha.size() + sizeof(Entry) + 64;
    const std::lock_guard lock(cache.mutex);
    const auto [first, last] = cache.entries.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (it->second.key == key)
            return;
    if (cache.bytes + size > Cache::kBudgetBytes)
    {
        cache.entries.clear();
        cache.bytes = 0;
    }
    cache.entries.emplace(hash, Entry{key, std::move(coverage)});
    cache.bytes += size;
}
} // namespace lrk::skia
