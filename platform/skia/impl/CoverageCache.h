#pragma once
// Anti-aliased coverage of filled and stroked paths, kept between paintings: an editor repaints the
// same shapes at the same device positions, and cairo's scan conversion is most of a fill's cost.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace lrk::skia
{
// What cairo is asked to rasterise, as the exact sequence of its path calls and their numbers (the
// fill or stroke parameters first), with the device box that holds every covered pixel.
class CoverageKey
{
public:
    enum Op : uint8_t
    {
        kMove,
        kLine,
        kCurve,
        kClose
    };

    void clear();
    void param(double v) { values.push_back(v); }
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void close() { ops.push_back(kClose); }

    // Replays the path calls into cr (after the parameters).
    void appendTo(cairo_t* cr, size_t firstValue) const;
    uint64_t hash() const;
    bool operator==(const CoverageKey& o) const { return ops == o.ops && values == o.values; }
    size_t bytes() const { return ops.size() + values.size() * sizeof(double); }

private:
    std::vector<uint8_t> ops;
    std::vector<double> values;
};

// An 8-bit coverage mask at (x, y) in device pixels, rows stride bytes apart.
struct Coverage
{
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
// budget is full.
std::shared_ptr<const Coverage> findCoverage(const CoverageKey& key, uint64_t hash);
void storeCoverage(const CoverageKey& key, uint64_t hash, std::shared_ptr<const Coverage> coverage);
} // namespace lrk::skia
