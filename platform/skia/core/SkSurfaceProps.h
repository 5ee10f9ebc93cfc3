/*
 * Carries flag bits and a pixel geometry as a small value without setters; by default the flags
 * are zero and the geometry unknown.
 */
#pragma once

enum SkPixelGeometry
{
    kUnknown_SkPixelGeometry,
    kRGB_H_SkPixelGeometry,
    kBGR_H_SkPixelGeometry
};

class SkSurfaceProps
{
public:
    SkSurfaceProps() = default;
    SkSurfaceProps(uint32_t flags, SkPixelGeometry geometry) : flagBits(flags), geometry(geometry) {}
    uint32_t flags() const { return flagBits; }
    SkPixelGeometry pixelGeometry() const { return geometry; }

private:
    uint32_t flagBits = 0;
    SkPixelGeometry geometry = kUnknown_SkPixelGeometry;
};
