/*
 * Converts between RGB and HSL so that colours can be mixed by hue instead of by channel. Blending
 * and lightening both convert to HSL, change the values there and convert back. The way back
 * yields an opaque colour, so each of them sets the alpha afterwards.
 */
#include "ui/render/sketch/LRKSketchColour.h"

#include <algorithm>
#include <cmath>

LRKHslColour colourToHsl(float red, float green, float blue)
{
    const float high = std::max({red, green, blue});
    const float low = std::min({red, green, blue});
    LRKHslColour hsl;
    hsl.lightness = (high + low) / 2.0f;
    // A grey keeps hue and saturation 0. Returning here also avoids dividing by a zero difference
    // below.
    if (high == low)
        return hsl;

    const float d = high - low;
    hsl.saturation = d / (1.0f - std::abs(2.0f * hsl.lightness - 1.0f));
    float sector;
    if (high == red)
        sector = std::fmod((green - blue) / d, 6.0f);
    else if (high == green)
        sector = (blue - red) / d + 2.0f;
    else
        sector = (red - green) / d + 4.0f;
    hsl.hue = 60.0f * sector;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives sector -0.5, hue -30, stored as
    // 330.
    if (hsl.hue < 0.0f)
        hsl.hue += 360.0f;
    return hsl;
}

SkColor4f hslToColour(float hue, float saturation, float lightness)
{
    // c is the spread between the strongest and weakest channel, x the middle channel and m the
    // offset added to all three. Hue 30, saturation 1, lightness 0.5 gives c = 1, x = 0.5, m = 0:
    // the orange (1, 0.5, 0).
    const float c = (1.0f - std::abs(2.0f * lightness - 1.0f)) * saturation;
    const float x = c * (1.0f - std::abs(std::fmod(hue / 60.0f, 2.0f) - 1.0f));
    const float m = lightness - c / 2.0f;

    // Hue 360 lands in the first sector, where x is then 0.
    float r = 0.0f, g = 0.0f, b = 0.0f;
    if ((hue >= 0.0f && hue < 60.0f) || hue == 360.0f)
        r = c, g = x;
    else if (hue >= 60.0f && hue < 120.0f)
        r = x, g = c;
    else if (hue >= 120.0f && hue < 180.0f)
        g = c, b = x;
    else if (hue >= 180.0f && hue < 240.0f)
        g = x, b = c;
    else if (hue >= 240.0f && hue < 300.0f)
        r = x, b = c;
    else if (hue >= 300.0f && hue < 360.0f)
        r = c, b = x;
    return {r + m, g + m, b + m, 1.0f};
}

SkColor4f blendColoursHsl(const SkColor4f& a, const SkColor4f& b, float t)
{
    LRKHslColour from = colourToHsl(a.fR, a.fG, a.fB);
    LRKHslColour to = colourToHsl(b.fR, b.fG, b.fB);
    // A grey's hue of 0 is only a placeholder. Kept, it would take a blend from grey to blue (240)
    // through green at the midpoint.
    if (from.saturation == 0.0f)
        from.hue = to.hue;
    else if (to.saturation == 0.0f)
        to.hue = from.hue;

    float hue;
    // Going from 350 to 10, the target becomes 370 and the midpoint 360, which fmod wraps to 0.
    // Unwrapped, a hue such as 365 would match no sector in hslToColour and turn grey.
    if (std::abs(from.hue - to.hue) > 180.0f)
    {
        if (from.hue < to.hue)
            from.hue += 360.0f;
        else
            to.hue += 360.0f;
        hue = std::fmod(from.hue + (to.hue - from.hue) * t, 360.0f);
    }
    else
    {
        hue = from.hue + (to.hue - from.hue) * t;
    }
    const float saturation = from.saturation + (to.saturation - from.saturation) * t;
    const float lightness = from.lightness + (to.lightness - from.lightness) * t;

    SkColor4f result = hslToColour(hue, saturation, lightness);
    result.fA = (1.0f - t) * a.fA + t * b.fA;
    return result;
}

SkColor4f lightenColour(const SkColor4f& colour, float amount)
{
    LRKHslColour hsl = colourToHsl(colour.fR, colour.fG, colour.fB);
    hsl.lightness += amount;
    // The negated test also catches NaN, which ends as 0.
    if (!(hsl.lightness > 0.0f && hsl.lightness < 1.0f))
        hsl.lightness = hsl.lightness > 0.0f ? 1.0f : 0.0f;
    SkColor4f result = hslToColour(hsl.hue, hsl.saturation, hsl.lightness);
    result.fA = colour.fA;
    return result;
}
