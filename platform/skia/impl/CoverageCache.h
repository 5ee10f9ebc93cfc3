#pragma once
// Anti-aliased coverage of filled and stroked paths, kept between paintings: an editor repaints the
// same shapes at the same device positions, and cairo's scan conversion is most of a fill's cost.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/skia/core/SkPath.h"

namespace lrk::skia
{
// What is rasterised: the drawing's parameters (style, anti-aliasing, stroke, matrix, ...) and the
// path's own points, verbs and weights, which determine every call cairo receives.
class CoverageKey
{
public:
    void clear() { words.clear(); }
    void param(double v);
    void path(const SkPath& path);
    uint64_t hash() const;
    bool operator==(const CoverageKey& o) const { return words == o.words; }
    size_t bytes() const { return words.size() * sizeof(uint64_t); }

private:
    std::vector<uint64_t> words;
};

// An 8-bit coverage mask at (x, y) in device pixels, rows stride bytes apart; or, when not
// drawable, the note that the shape is one cairo draws itself, or (seenOnce) that it was drawn
// once: a shape is rasterised for keeping when it comes again, so shapes that change with every
// painting cost nothing more than cairo's own drawing.
struct Coverage
{
    bool drawable = true;
    bool seenOnce = false;
    int x = 0, y = 0, width = 0, height = 0, stride = 0;
    std::vector<uint8_t> alpha;
    // Runs of covered columns (relative to x), row after row: spans[rowStart[r] .. rowStart[r + 1]).
    struct Span
    {
        int32_t begin, end;
        bool full; // every pixel 255; else every pixel 1..254
    };
    std::vector<Span> spans;
    std::vector<uint32_t> rowStart;
};

// The shared cache (any thread; the masks it hands out are never changed). Dropped whole when its
// budget is full. Storing replaces only a seen-once note.
std::shared_ptr<const Coverage> findCoverage(const CoverageKey& key, uint64_t hash);
void storeCoverage(const CoverageKey& key, uint64_t hash, std::shared_ptr<const Coverage> coverage);
// The shared seen-once note.
const std::shared_ptr<const Coverage>& seenOnceCoverage();
// Drops every kept mask (benchmarks of first paintings).
void purgeCoverageCache();
} // namespace lrk::skia
