/*
 * Supplies the behaviour the sketch elements share: marking for redraw, hit testing, theme colours
 * and rendering into an offscreen layer. Setters only mark the element dirty; renderLayer later
 * clears the layer, calls the element's draw and feeds the measured time to the frame timer, which
 * decides whether the next call may render. Time comes from a replaceable clock source.
 */
#include "ui/render/sketch/LRKSketch.h"

#include "platform/skia/core/SkCanvas.h"
#include "product/tables/LRK0047Layout.h"
#include "ui/render/gl/QRBTexture.h"

#include <atomic>
#include <chrono>

namespace
{
int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<LRKSketchClock::Source> clockSource{&steadyNanoseconds};

bool keepsLight(const QRBSpecRect& r)
{
    return r.x >= 500.0f && r.x + r.width <= 562.0f && r.y >= 0.0f && r.y + r.height <= 340.0f;
}

// Puts a canvas back to its save count however the drawing ends.
class CanvasDepth
{
public:
    CanvasDepth(SkCanvas& c, int count) : canvas(c), saveCount(count) {}
    ~CanvasDepth() { canvas.restoreToCount(saveCount); }
    CanvasDepth(const CanvasDepth&) = delete;
    CanvasDepth& operator=(const CanvasDepth&) = delete;

private:
    SkCanvas& canvas;
    int saveCount;
};
} // namespace

int64_t LRKSketchClock::now() { return clockSource.load(std::memory_order_acquire)(); }

// Passing null restores the steady clock, so now() has a function to call at any time.
void LRKSketchClock::setSource(Source source)
{
    clockSource.store(source != nullptr ? source : &steadyNanoseconds, std::memory_order_release);
}

LRKSketch::LRKSketch(int32_t elementId, LRKSketchOptions options)
    : id(elementId), redrawOnMark(options.redrawOnMark), secondOption(options.second),
      oncePerSecond(options.oncePerSecond), record(&LRK0047Params::visualElement(elementId)),
      keepsLightColours(keepsLight(record->bounds) ? 1 : 0)
{}

void LRKSketch::releaseLayer()
{
    if (layer != nullptr)
        layer->release();
}

void LRKSketch::setLanguage(int32_t languageId)
{
    dirty = redrawOnMark;
    language = languageId;
}

// The new theme is stored before darkModeChanged runs, so an override sees the current value.
void LRKSketch::setDarkMode(bool darkMode)
{
    dirty = redrawOnMark;
    dark = darkMode ? 1 : 0;
    darkModeChanged();
}

bool LRKSketch::hitTest(float x, float y) const
{
    const QRBSpecRect& r = record->bounds;
    return r.width > 0.0f && r.height > 0.0f && x >= 0.0f && x <= r.width && y >= 0.0f && y <= r.height;
}

bool LRKSketch::needsDrawing(bool flag) const
{
    (void)flag;
    return record->meteringOnly == 0 || metering != 0;
}

SkColor4f LRKSketch::themeColour(float alpha) const
{
    return withAlpha(dark != 0 && keepsLightColours == 0 ? record->colourDark : record->colour, alpha);
}

void LRKSketch::renderLayer()
{
    if (layer == nullptr || !layer->isReady())
        return;
    // Each refused call shrinks the estimate: 10 ms falls to 7.36, 5.41 and 3.98, so the fourth
    // call renders. The early return leaves dirty set, which keeps the element waiting for its
    // turn.
    if (!frameTimer.admits())
    {
        frameTimer.skipped();
        return;
    }

    SkCanvas& canvas = *layer->surface->getCanvas();
    // kSrc overwrites the old pixels; blending a transparent colour over them would change
    // nothing.
    canvas.drawColor(SK_ColorTRANSPARENT, SkBlendMode::kSrc);
    const int64_t start = LRKSketchClock::now();
    {
        // Skia caches GL state and must drop that cache when other GL code may have changed the
        // context.
        if (layer->gpu != 0)
            layer->gpuContext->resetContext();
        // Also undoes saves that draw left open. If draw throws, the lines after this block are
        // skipped and the element stays dirty.
        const CanvasDepth depth(canvas, canvas.save());
        draw(canvas);
        canvas.flush();
        if (layer->gpu == 0)
            layer->uploadChanges();
    }
    const int64_t end = LRKSketchClock::now();

    layer->hasContent = drawsNothing() ? 0 : 1;
    dirty = 0;
    frameTimer.rendered(static_cast<float>(static_cast<double>(end - start) * 1.0e-6));
}
