/*
 * Draws a glowing frame over the editor, with a painter that reads the component's size from the
 * shared scaffold each time it paints.
 */
#include "ui/editor/QRBMidiLearnOverlay.h"

#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkMaskFilter.h"
#include "platform/skia/core/SkPaint.h"

QRBMidiLearnOverlay::QRBMidiLearnOverlay() : painter(std::make_shared<Painter>(scaffold))
{
    setOpaque(false);
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setPainter(painter);
}

QRBMidiLearnOverlay::~QRBMidiLearnOverlay() = default;

QRBMidiLearnOverlay::Painter::Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> owner) : scaffold(std::move(owner)) {}

void QRBMidiLearnOverlay::Painter::paint(SkCanvas* canvas)
{
    // The painter holds the scaffold weakly and draws nothing once the component has released it.
    const std::shared_ptr<QRBSkiaComponent::Scaffold> owner = scaffold.lock();
    if (owner == nullptr)
        return;
    const juce::Rectangle<int> bounds = owner->applied.bounds;

    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setStyle(SkPaint::kStroke_Style);
    paint.setStrokeWidth(4.0f);
    // These are the channels of frameColour (0x14 is 20, 0x93 is 147); change both together.
    paint.setColor4f({1.0f, 20.0f / 255.0f, 147.0f / 255.0f, 1.0f}, nullptr);
    // The last argument makes the blur scale with the canvas matrix.
    paint.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma(10.0f), true));
    canvas->drawRect(SkRect::MakeWH(static_cast<float>(bounds.getWidth()), static_cast<float>(bounds.getHeight())),
                     paint);
}
