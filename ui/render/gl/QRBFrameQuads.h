#pragma once

#include "ui/render/gl/QRBTexture.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <vector>

// One quad of a composited frame as it is drawn into the frame's picture, in drawing order: a
// texture, or a place holder for what the frame's owner draws itself (its background, a pass of
// direct drawing). Two frames' lists tell which pixels of the picture can differ between them.
struct QRBFrameQuad
{
    enum class Kind : uint8_t
    {
        texture,    // source, drawn by SingleQuadRender
        background, // the owner's background, over the whole picture
        direct      // the owner's direct drawing: never a reason to draw, drawn where others are
    };

    Kind kind = Kind::texture;
    std::shared_ptr<QRBTexture> source; // kind texture; kept for the frame it is drawn in
    uint64_t serial = 0;                // the texture's serial, or the owner's id of what it draws
    uint64_t version = 0;               // its content version
    juce::Rectangle<float> area;        // target pixels, y down
    float sourceX = 0.0f, sourceY = 0.0f;
    uint8_t flipY = 0;
    float alpha = 1.0f;
    // Target pixels whose texels changed since the texture was last listed (same serial).
    juce::Rectangle<int> changed;

    // Same picture: everything but `source` and `changed` equal.
    bool drawsAsBefore(const QRBFrameQuad& other) const;
};

// Appends the quad of a texture as it stands (position, size, alpha, flip) and takes the texels
// changed since it was last listed. A released texture (id 0) is not listed.
void appendTextureQuad(std::vector<QRBFrameQuad>& quads, const std::shared_ptr<QRBTexture>& texture);

// The parts of a picture (target pixels, y down, inside the viewport) where a frame drawn from
// `current` can differ from the one drawn from `previous` over the same viewport: the areas of
// quads that came, went, moved or changed (only their changed texels when nothing else differs),
// the whole viewport when quads that both frames draw swapped their order, or when previous is
// empty. At most maxAreas rectangles; overlapping or nearby ones are joined.
class QRBFrameDamage
{
public:
    static constexpr std::size_t maxAreas = 4;

    void compute(const std::vector<QRBFrameQuad>& previous, const std::vector<QRBFrameQuad>& current,
                 juce::Rectangle<int> viewport);
    // Everything: a picture that must be drawn whole.
    void setWhole(juce::Rectangle<int> viewport);

    const std::vector<juce::Rectangle<int>>& areas() const { return rectangles; }
    bool isEmpty() const { return rectangles.empty(); }

private:
    void add(juce::Rectangle<int> area);
    void addQuad(const QRBFrameQuad& quad);
    void join();

    juce::Rectangle<int> bounds;
    std::vector<juce::Rectangle<int>> rectangles;
    std::vector<std::pair<uint64_t, std::size_t>> previousBySerial; // reused from frame to frame
    std::vector<uint8_t> matched;
};
