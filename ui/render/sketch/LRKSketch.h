#pragma once

#include "records/QRBElementRecord.h"
#include "ui/render/sketch/LRKSketchLayer.h"
#include "ui/render/sketch/LRKSketchTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class SkCanvas;
struct QRBSketchRenderContext;

// The cost estimate that keeps a slow element from stalling the frame: an element renders only
// while its smoothed render time is below 1/240 s, and each frame it sits out lets the estimate
// decay.
struct LRKSketchFrameTimer
{
    static constexpr float limitMs = 1000.0f / 240.0f; // 4.1666665 ms
    // exp(-0.30701143): the weight of the old estimate.
    static constexpr float defaultSmoothing = 0.7356422f;

    bool admits() const { return frameTimeMs < limitMs; }
    void rendered(float elapsedMs) { frameTimeMs = elapsedMs + (frameTimeMs - elapsedMs) * smoothing; }
    void skipped() { frameTimeMs *= smoothing; }

    float smoothing = defaultSmoothing;
    float frameTimeMs = 0.0f;
};

// One drawable element of a sketch, laid out by its id in the product's visual-element table. It
// draws itself into its own offscreen layer (renderLayer) and may take part in hit testing, mouse
// and key handling. GL render thread, except the mouse and key operations (message thread, under
// the sketch host's mutex).
class LRKSketch
{
public:
    // Throws std::out_of_range for an id that is not in the element table.
    LRKSketch(int32_t id, LRKSketchOptions options);
    virtual ~LRKSketch() = default;

    LRKSketch(const LRKSketch&) = delete;
    LRKSketch& operator=(const LRKSketch&) = delete;

    // Once per frame (or per second with oncePerSecond); frameTime is the nominal 1/60 s.
    virtual void update(float frameTimeSeconds) { (void)frameTimeSeconds; }
    virtual void drawDirect(QRBSketchRenderContext& context) { (void)context; }
    virtual void releaseLayer();
    virtual void getFocusRect(LRKSketchFocusRect& out) { out = LRKSketchFocusRect{}; }
    // Appends the parameter values the event sets; true when the element used the event.
    virtual bool handleMouse(int32_t action, const LRKSketchMouseEvent& event, std::vector<QRBSketchValueEdit>& values)
    {
        (void)action, (void)event, (void)values;
        return false;
    }
    virtual bool keyPressed(const juce::KeyPress& key)
    {
        (void)key;
        return false;
    }
    virtual bool keyReleased(const juce::KeyPress& key)
    {
        (void)key;
        return false;
    }
    // Draws in element units (origin at the element rectangle's top-left corner).
    virtual void draw(SkCanvas& canvas) { (void)canvas; }
    virtual void reset() {}
    virtual void setLanguage(int32_t languageId);
    virtual void setDarkMode(bool darkMode);
    virtual void darkModeChanged() {}
    virtual void setElementIndex(int32_t index) { elementIndex = index; }
    // Element units, edges included; never for an empty rectangle.
    virtual bool hitTest(float x, float y) const;
    // True unless the record is metering-only and metering is off (the flag is not read).
    virtual bool needsDrawing(bool flag) const;
    // True when the element's last draw left its layer clear: the layer is then not composited.
    virtual bool drawsNothing() const { return false; }

    // Re-renders the layer when its cost estimate allows; otherwise the element stays dirty. Run by
    // the canvas's composite pass for a dirty element. Exceptions from draw propagate after the
    // canvas is restored. A layer left clear is marked so, and is not composited.
    void renderLayer();

    // The element's rectangle in canvas units.
    const QRBSpecRect& rectangle() const { return record->bounds; }
    // The element's own colour for the current theme (light while keepsLightColours).
    SkColor4f themeColour(float alpha) const;

    const int32_t id;
    const uint8_t redrawOnMark;
    const uint8_t secondOption;
    const uint8_t oncePerSecond;
    const QRBElementSpec* const record;
    const uint8_t keepsLightColours; // rectangle inside x 500..562, y 0..340: dark mode is ignored
    uint8_t dirty = 0;
    int32_t layerKey = 0; // compositing order, ascending
    int32_t language = 12;
    uint8_t dark = 0;
    uint8_t metering = 1;
    std::shared_ptr<LRKSketchLayer> layer;
    LRKSketchFrameTimer frameTimer;
    int32_t elementIndex = 0;
};

// The visual element's accent colour with an alpha.
inline SkColor4f withAlpha(const QRBSpecColour& colour, float alpha)
{
    return {colour.red, colour.green, colour.blue, alpha};
}
