#pragma once

#include "core/signals/QRBSignals.h"
#include "platform/skia/core/SkRefCnt.h"
#include "platform/skia/core/SkSurface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

class SkCanvas;

// Skia drawing through juce's own painting: pop-up menus, tooltips and the background panels are
// painted into a juce::Graphics, the drawing itself done by our Skia layer into the pixels of a
// native juce image at the device's physical pixel scale, then drawn back scaled to logical units.
//
// Images are juce ARGB native images; Skia sees their pixels as BGRA premultiplied (the same bytes),
// so nothing is converted. Everything here runs on the thread that paints (the message thread for
// juce's windows, the GL render thread for the background panels painted into the editor's
// framebuffer image).

// Runs draw on a canvas over a transparent native image of ceil(ceil(width) x s) by
// ceil(ceil(height) x s) pixels, s being g's physical pixel scale, scaled by s so that draw works in
// logical units with the origin at area's top-left corner; then draws the image there with
// drawImageScaled. An area of zero width or height draws nothing. An empty draw throws
// std::bad_function_call.
void drawSkiaIntoJuceGraphics(juce::Graphics& g, juce::Rectangle<float> area,
                              const std::function<void(SkCanvas*)>& draw);

// Draws image, made at scale pixels per logical unit, with its top-left corner at position and its
// size divided by scale (a 2 x 2 pixel block per unit at scale 2), through g's low-level context with
// g's state saved. Nothing when g's clip is empty.
void drawImageScaled(float scale, const juce::Image& image, juce::Point<float> position, juce::Graphics& g);

// The base of components painted through juce with Skia: the per-frame hooks of QRBComponent on a
// plain juce::Component.
class QRBSkiaJuceComponent : public juce::Component
{
public:
    // Paints the component's look in logical units. Nothing by default.
    virtual void paintSkia(SkCanvas* canvas) { (void)canvas; }
    virtual void resetState() {}
    // The per-frame hook, as QRBComponent::updateFrame: true when something must be drawn.
    virtual bool updateFrame(bool force)
    {
        (void)force;
        return false;
    }
};

// A Skia-painted juce component that keeps its off-screen image between paints: the image is made
// again only when the component's size or the device scale changes, and dropped at size 0.
class QRBTempJuceSkiaComponent : public QRBSkiaJuceComponent
{
public:
    QRBTempJuceSkiaComponent() = default;
    // Drops the surface before the image whose pixels it draws into.
    ~QRBTempJuceSkiaComponent() override;

    // Passes the press to the parent, as QRBComponent does.
    void mouseDown(const juce::MouseEvent& event) override;
    // As QRBComponent: clicks follow the enabled state, then enablementSignal fires.
    void enablementChanged() override;

    // Clears the image, lets paintSkia draw into it and draws it into g at the component's origin.
    void paint(juce::Graphics& g) override;

    // The off-screen image and the scale it was made for (for tests and the editor's checks).
    const juce::Image& getCachedImage() const { return image; }
    float getCachedScale() const { return scale; }

    QRBSignals::Signal<void()> enablementSignal;

private:
    sk_sp<SkSurface> surface; // raster surface over image's pixels, scaled by `scale` once
    float scale = 1.0f;
    juce::Image image; // ceil(width x scale) x ceil(height x scale) pixels
    int32_t cachedWidth = 0, cachedHeight = 0;
};
