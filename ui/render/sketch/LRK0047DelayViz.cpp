/*
 * Animates a ring at the current delay time whose size and glow follow the output level.
 * onDelayInfo and onOutputBlock take in the time scale and the audio; each update drains a frame's
 * worth of samples through measure, places the ring and stores the result in shown. draw works
 * from that snapshot and composes the rings in an offscreen surface so that they fade as one.
 * Nothing appears until valid delay information and an output block have arrived.
 */
#include "ui/render/sketch/LRK0047DelayViz.h"

#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkMaskFilter.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047DSPParams.h"
#include "product/tables/LRK0047Params.h"
#include "ui/render/sketch/LRKSketchColour.h"
#include "vector/LRKBackends.h"

#include <algorithm>
#include <cmath>

namespace ids = LRK0047ParameterIds;

namespace
{
constexpr float timeLawExponent = 0.8180679f; // the time sliders' law: ((t - 125) / 875)^0.8180679
constexpr float decibelsPerNeper = 8.685889f; // 20 / ln 10

// Whole engine blocks covering at least 1/30 s: 48000 Hz with blocks of 512 needs 1600 samples, so
// 4 blocks or 2048 samples. Unusable settings give 0, and measure then finds nothing to read.
uint32_t historyCapacity(const QRBAudioSettings& s)
{
    if (s.engineBlockSize <= 0 || !(s.engineSampleRate > 0.0))
        return 0;
    const double blocks = std::ceil(s.engineSampleRate * (1.0 / 30.0) / s.engineBlockSize);
    return static_cast<uint32_t>(s.engineBlockSize) * static_cast<uint32_t>(blocks);
}

const SharedMeterTypes::DataArray<float>* asBlock(const MeterData& item)
{
    return dynamic_cast<const SharedMeterTypes::DataArray<float>*>(&item);
}

const QRBParameterSpec& spec(uint32_t index) { return LRK0047Params::parameterSpec(index); }
} // namespace

// One-pole smoothing of sample powers, where a smaller coefficient moves faster: from 0 toward 1
// with coefficient 0.9, one step gives 0.1. The fast follower uses attack while rising, the other
// uses the release coefficient both ways.
void LRK0047DelayEnvelopes::follow(const float* powers, uint32_t count, float attack, float releaseCoefficient)
{
    float f = fast;
    float r = release;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float s = powers[i];
        f = s + (f - s) * (f < s ? attack : releaseCoefficient);
        r = s + (r - s) * releaseCoefficient;
    }
    // A non-finite sample would stay in the followers for good.
    fast = std::isfinite(f) ? f : 0.0f;
    release = std::isfinite(r) ? r : 0.0f;
}

LRK0047DelayViz::LRK0047DelayViz(int32_t elementId, const QRBAudioSettings& settingsIn)
    : LRKSketch(elementId, LRKSketchOptions{}), settings(settingsIn), history(1, historyCapacity(settingsIn), false),
      scratch(historyCapacity(settingsIn))
{
    layerKey = -10000;
}

void LRK0047DelayViz::onDelayInfo(const MeterData& item)
{
    const auto* block = asBlock(item);
    if (block == nullptr || block->getCount() < 3)
        return;
    const float* v = block->getValues();
    shortestDivisionMs = v[0];
    beatMs = v[1];
    // Not checked for being finite here; update drops a position that comes out as NaN.
    currentTimeMs = v[2];
    // The time scale needs a beat longer than its shortest division.
    delayInfoValid = std::isfinite(shortestDivisionMs) && std::isfinite(beatMs) && beatMs > shortestDivisionMs ? 1 : 0;
}

void LRK0047DelayViz::onOutputBlock(const MeterData& item)
{
    const auto* block = asBlock(item);
    if (block == nullptr)
        return;
    const uint32_t capacity = history.getCapacity();
    uint32_t n = block->getCount();
    const float* samples = block->getValues();
    // A block larger than the history keeps only its newest samples.
    if (n > capacity)
    {
        samples += n - capacity;
        n = capacity;
    }
    // Makes room by dropping the oldest samples: with capacity 2048, fill 1800 and 512 new
    // samples, 264 are consumed and the history ends up full.
    if (capacity - history.getFill() < n)
        history.consume(n + history.getFill() - capacity);
    const float* channels[1] = {samples};
    history.write(channels, n);
    newData = 1;
}

// Stretches the range from shortestDivisionMs to beatMs onto the slider's 125 to 1000 and applies
// the slider's law. With 62.5 and 500 ms, a time of 281.25 ms becomes 562.5, half of the span, and
// a is about 0.567. Needs delayInfoValid, which keeps the divisor positive.
float LRK0047DelayViz::delayTimeToX(float t) const
{
    const float scaled = (t - shortestDivisionMs) * 875.0f / (beatMs - shortestDivisionMs) + 125.0f;
    const float b = std::max(scaled, 125.0f);
    float a = std::pow((b - 125.0f) / 875.0f, timeLawExponent);
    if (scaled < 125.0f)
    {
        // Below the scale: straight on with the slope of its first standard step.
        const float s = controlParameterStep(ids::ATime, 125.0f, LRK0047Params::stepModeStandard).value();
        a += (std::pow(s / 875.0f, timeLawExponent) / s) * (scaled - 125.0f);
    }
    const QRBSpecRect& drag = spec(ids::ATime).dragArea;
    return drag.x + a * drag.width;
}

void LRK0047DelayViz::measure(float dt)
{
    const double rate = settings.engineSampleRate;
    // Takes as many samples as the frame lasted, 800 for 1/60 s at 48 kHz, or fewer when less has
    // arrived. With none, the levels stay as they are.
    const auto n = static_cast<uint32_t>(std::floor(static_cast<double>(dt) * rate));
    const uint32_t count = std::min(n, history.getFill());
    if (count == 0)
        return;

    std::copy_n(history.channelData(0) + history.getReadPosition(), count, scratch.data);
    history.consume(count);

    // A fall of ln 100 (40 dB of power) in 100 ms and in 300 ms.
    const auto attack = static_cast<float>(std::exp(-4.605171 / (rate * 0.1)));
    const auto release = static_cast<float>(std::exp(-4.605171 / (rate * 0.3)));
    // The followers smooth squared samples; the square roots below turn the result back into
    // amplitudes.
    vLRK::activeSIMD->squareInPlaceF32(scratch.data, count);
    envelopes.follow(scratch.data, count, attack, release);

    const float t = std::sqrt(envelopes.fast);
    const float u = std::sqrt(envelopes.release);
    // Per frame: ln 100 over 30 frames while the level is more than 3 dB above the reference, else
    // over 300 frames.
    reference = reference < t / std::sqrt(2.0f) ? t + (reference - t) * std::exp(-0.15350571f)
                                                : t + (reference - t) * std::exp(-0.015350571f);
    // A reference of 0 has a logarithm of minus infinity, which the clamp turns into -48. With r =
    // -12 a fast level of -12 dB gives (-12 + 57) / 51, about 0.88.
    const float r = std::clamp(decibelsPerNeper * std::log(reference), -48.0f, 0.0f);
    // The fast level within a window from 45 dB below to 6 dB above the reference; the release
    // level on a fixed -45..-12 dB scale.
    innerPosition = std::clamp((decibelsPerNeper * std::log(t) - (r - 45.0f)) / 51.0f, 0.0f, 1.0f);
    // A release level of -28.5 dB gives 16.5 / 33 = 0.5; silence ends at 0.
    outerPosition = std::clamp((decibelsPerNeper * std::log(u) + 45.0f) / 33.0f, 0.0f, 1.0f);
}

void LRK0047DelayViz::update(float dt)
{
    // Runs before the early returns, so the history is drained and the levels keep moving while
    // there is no time scale.
    measure(dt);

    // No time scale before the first delay information: nothing to place.
    if (delayInfoValid == 0)
        return;
    const float w = rectangle().width;
    const float position = delayTimeToX(currentTimeMs);
    if (std::isnan(position))
        return;
    Shown next;
    next.x = std::min(std::max(position, -5.0f), w + 5.0f);
    next.innerSize = innerPosition * innerPosition;
    next.outerSize = outerPosition * outerPosition * outerPosition * outerPosition;
    // Fully opaque once the ring is at least one unit from the marker. On the marker the level
    // decides: innerPosition 0.5 gives 0.25 and an opacity of about 0.87, and silence gives 0,
    // which draw skips.
    next.opacity = std::max(std::clamp(std::abs(marker.fX - next.x), 0.0f, 1.0f), std::pow(next.innerSize, 0.1f));
    next.markerX = marker.fX;
    next.markerY = marker.fY;

    if (newData == 0)
        return;
    // An unchanged snapshot leaves the layer clean and saves a redraw.
    if (shown.isValid() && shown.get() == next)
        return;
    shown = next;
    dirty = 1;
}

void LRK0047DelayViz::reset()
{
    envelopes = {};
    innerPosition = outerPosition = 0.0f;
    reference = 0.0f;
    // Together with the cleared snapshot this hides the ring until a new output block arrives; the
    // delay information is kept.
    newData = 0;
    shown.reset();
}

void LRK0047DelayViz::releaseLayer()
{
    // The surface draws straight into pixels without owning them, so it has to go before the
    // memory does.
    offscreen.surface.reset();
    offscreen.pixels.release();
    LRKSketch::releaseLayer();
}

bool LRK0047DelayViz::makeOffscreen(SkCanvas& layerCanvas)
{
    const SkImageInfo layerInfo = layerCanvas.imageInfo();
    const int width = layerInfo.width();
    const int height = layerInfo.height();
    if (width <= 0 || height <= 0)
        return false;
    // Four bytes per pixel with no row padding, matching the row size passed to the surface.
    offscreen.pixels.resize(static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4u);
    offscreen.surface =
        SkSurface::MakeRasterDirect(SkImageInfo::Make(width, height, kBGRA_8888_SkColorType, kPremul_SkAlphaType),
                                    offscreen.pixels.data, static_cast<size_t>(width) * 4);
    if (offscreen.surface == nullptr)
    {
        offscreen.pixels.release();
        return false;
    }
    SkCanvas& canvas = *offscreen.surface->getCanvas();
    // Same size and matrix as the layer, so the rings are drawn in element units yet land on the
    // layer's own pixels. Both are taken once, when the surface is made, and hold until
    // releaseLayer drops it.
    canvas.setMatrix(layerCanvas.getLocalToDevice());
    canvas.drawColor(SK_ColorTRANSPARENT, SkBlendMode::kSrc);
    return true;
}

void LRK0047DelayViz::draw(SkCanvas& canvas)
{
    if (!shown.isValid() || shown.get().opacity == 0.0f)
        return;
    const Shown& s = shown.get();
    // The level ring reaches from radius 7 to 17, the release ring from 5 to 17; the minimum of 2
    // keeps the level ring visible in silence.
    const float r0 = std::max(12.0f * s.innerSize, 2.0f) + 5.0f;
    const float r1 = 12.0f * s.outerSize + 5.0f;

    if (offscreen.surface == nullptr && !makeOffscreen(canvas))
        return;
    SkCanvas& rings = *offscreen.surface->getCanvas();
    // The surface is kept between draws. kSrc overwrites the previous rings, where normal blending
    // of a transparent colour would leave them.
    rings.drawColor(SK_ColorTRANSPARENT, SkBlendMode::kSrc);

    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setStyle(SkPaint::kStroke_Style);
    // The glow blurs over a radius of 4, so it is skipped when it would stay hidden: r1 = 11 under
    // r0 = 17 reaches only 15.
    if (r1 + 4.0f > r0)
    {
        // The release ring shows outside the level ring: a soft glow.
        paint.setStrokeWidth(2.0f);
        SkColor4f glow = withAlpha(spec(ids::AQuantize8th).colour, s.outerSize);
        if (dark != 0)
            glow = lightenColour(glow, -0.15f);
        paint.setColor4f(glow);
        paint.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma(4.0f), true));
        rings.drawCircle(s.x, s.markerY, r1, paint);
        paint.setMaskFilter(nullptr);
    }
    // A stroke of width r0 - 5 on radius (r0 + 5) / 2 fills the annulus from 5 to r0.
    paint.setStrokeWidth(r0 - 5.0f);
    paint.setColor4f(themeColour(1.0f));
    rings.drawCircle(s.x, s.markerY, (r0 + 5.0f) / 2.0f, paint);
    paint.setStrokeWidth(0.5f);
    paint.setColor4f(withAlpha(spec(ids::AQuantizeDot8th).colour, 0.5f));
    rings.drawCircle(s.x, s.markerY, r0 - 0.5f, paint);

    // The group fades as one.
    SkPaint group;
    group.setAlphaf(s.opacity);
    canvas.save();
    // The offscreen surface already holds device pixels; with the layer's matrix still set they
    // would be transformed a second time.
    canvas.resetMatrix();
    offscreen.surface->draw(&canvas, 0.0f, 0.0f, &group);
    canvas.restore();
}
