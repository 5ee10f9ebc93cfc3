#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>

// The focus ring a focusable component publishes: where its ring lies and how it looks. The ring
// itself is drawn by the one QRBFocusRingParent of the editor.
class QRBFocusRing
{
public:
    struct Colour
    {
        float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f; // 0..1

        friend bool operator==(const Colour&, const Colour&) = default;
    };

    // Plain values, copied freely; compared field by field (the transform as a whole).
    struct Data
    {
        int32_t id = -1; // the owner: a parameter control's parameter index
        Colour colour;
        float dashLength = 4.0f; // px
        float gapLength = 3.0f;  // px
        float outset = 3.0f;     // how far the ring lies outside the rectangle, px
        bool visible = false;
        float x = 0.0f, y = 0.0f;
        float cornerRadius = 0.0f;
        float width = 0.0f, height = 0.0f;
        float strokeWidth = 2.0f;
        int32_t shape = 0; // 0 rounded rectangle, 2 bracket open to the left, other values a line
        juce::AffineTransform transform;

        friend bool operator==(const Data& a, const Data& b)
        {
            return a.id == b.id && a.colour == b.colour && a.dashLength == b.dashLength && a.gapLength == b.gapLength &&
                   a.outset == b.outset && a.visible == b.visible && a.x == b.x && a.y == b.y &&
                   a.cornerRadius == b.cornerRadius && a.width == b.width && a.height == b.height &&
                   a.strokeWidth == b.strokeWidth && a.shape == b.shape && a.transform == b.transform;
        }
    };

    explicit QRBFocusRing(std::shared_ptr<Data> data) : ringData(std::move(data)) {}
    virtual ~QRBFocusRing() = default;

    // New ring data with the defaults and the owner's id.
    static std::shared_ptr<Data> makeData(int32_t id);

    // Message thread, by the control kinds every frame: the ring's rectangle (raised by 1 px for the
    // line shapes), corner radius and colour (0xAARRGGBB); the ring becomes visible.
    void setRing(juce::Rectangle<float> rectangle, float cornerRadius, uint32_t argb);

    const std::shared_ptr<Data>& getRingData() const noexcept { return ringData; }

protected:
    // Message thread only: the ring parent copies it on the message thread before the render thread
    // sees it (QRBFocusRingParent::snapshotRing).
    std::shared_ptr<Data> ringData;
};
