/*
 * Creates the shared data of a ring and refreshes its place and colour, leaving dash lengths,
 * outset, stroke width and shape as the owner set them.
 */
#include "ui/controls/QRBFocusRing.h"

std::shared_ptr<QRBFocusRing::Data> QRBFocusRing::makeData(int32_t id)
{
    auto data = std::make_shared<Data>();
    data->id = id;
    return data;
}

void QRBFocusRing::setRing(juce::Rectangle<float> rectangle, float cornerRadius, uint32_t argb)
{
    Data& ring = *ringData;
    float y = rectangle.getY();
    if (ring.shape != 0 && ring.shape != 2)
        y -= 1.0f;
    ring.x = rectangle.getX();
    ring.y = y;
    ring.width = rectangle.getWidth();
    ring.height = rectangle.getHeight();
    ring.cornerRadius = cornerRadius;
    // 0x80FF0000 gives red 1, green and blue 0, and alpha 128/255, about 0.5.
    ring.colour = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
    ring.visible = true;
}
