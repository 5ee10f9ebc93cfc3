#pragma once

#include "platform/skia/core/SkColor.h"

// Colour arithmetic of the sketch elements in hue, saturation and lightness. Colours are RGBA
// floats in 0..1, hue in degrees. Pure functions, any thread.

struct LRKHslColour
{
    float hue = 0.0f;        // 0..360
    float saturation = 0.0f; // 0..1
    float lightness = 0.0f;  // 0..1
};

LRKHslColour colourToHsl(float red, float green, float blue);

// An alpha of 1. A hue outside 0..360 gives the grey of the lightness; 360 counts as 0.
SkColor4f hslToColour(float hue, float saturation, float lightness);

// From a at t = 0 to b at t = 1: hue along the shorter arc (a grey takes the other colour's hue),
// saturation, lightness and alpha linearly.
SkColor4f blendColoursHsl(const SkColor4f& a, const SkColor4f& b, float t);

// Lightness moved by amount; a result not strictly inside 0..1 becomes 1 when positive, else 0.
// The alpha is kept.
SkColor4f lightenColour(const SkColor4f& colour, float amount);
