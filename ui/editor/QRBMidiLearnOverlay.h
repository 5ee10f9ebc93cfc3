#pragma once

#include "ui/render/QRBSkiaComponent.h"

#include <cstdint>
#include <memory>

// The pink glowing frame along the editor's edges while MIDI-learn mode is on. It takes no clicks
// and no keyboard focus, so everything beneath it stays usable. The editor creates it with the
// content's bounds as the content's topmost child when the mode turns on and drops it when the
// mode turns off.
class QRBMidiLearnOverlay : public QRBSkiaComponent
{
public:
    // Deep pink, 0xFFFF1493.
    static constexpr uint32_t frameColour = 0xFFFF1493u;

    class Painter;

    QRBMidiLearnOverlay();
    ~QRBMidiLearnOverlay() override;

    const std::shared_ptr<Painter> painter;
};

// A 4 px stroke of the frame colour round the component's rectangle, blurred by a 10 px radius;
// the outer half of the stroke is clipped away.
class QRBMidiLearnOverlay::Painter : public QRBSkiaComponent::PainterBase
{
public:
    explicit Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold);
    void paint(SkCanvas* canvas) override;

private:
    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
};
