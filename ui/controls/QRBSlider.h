#pragma once

#include "ui/controls/QRBControl.h"
#include "ui/render/QRBSpinLock.h"

#include <atomic>
#include <cstdint>
#include <memory>

class SkCanvas;

// The parameter control with a thumb that travels along a straight track: a single slider
// (placement 0), or one end of a range control (1 the lower end above the bar, 2 the upper end
// below it). It adds to the control base the thumb geometry and its easing, the jump of the thumb
// to a click on the track and to a scale mark, stepped dragging, and for style 10 the value bubble
// (the 14 x 14 thumb grows into a rounded box showing the value text while it is dragged with
// Shift or Ctrl, stepped with the arrow keys or typed into), and the focus ring that follows the
// thumb. Message thread, except the painter.
class QRBSlider : public QRBControl
{
public:
    class ControlPainter;

    // What the thumb's placement depends on; plain values, copied into the painter.
    struct Geometry
    {
        int32_t placement = 0;
        float thumbSize = 14.0f;
        float thumbHeight = 14.0f; // thumbSize for style 10, else 20
        QRBSpecRect dragArea;      // the area the thumb travels over, control coordinates
        float barHeight = 0.0f;    // 11 for the ends of a range control
        int32_t controlStyle = 0;
        bool horizontal = true;
    };

    // The factory passes placement 0 and the record's widthHint as size. An index above 68 throws
    // std::out_of_range before anything is built.
    QRBSlider(QRBAudioParameter* parameter, unsigned index, int placement, unsigned size);
    // With a record of the caller's in place of the table's.
    QRBSlider(QRBAudioParameter* parameter, unsigned index, int placement, unsigned size,
              const QRBParameterSpec& record);
    ~QRBSlider() override;

    // The affine transform from the thumb's coordinates into the control's. rangeOffset leans the
    // ends of a range control towards its middle.
    static juce::AffineTransform thumbTransform(const Geometry& geometry, juce::Rectangle<float> thumb,
                                                float componentHeight, bool rangeOffset);

    // The thumb's centre (without the range offset) in the parent's coordinates.
    juce::Point<float> thumbCentre() const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void focusLost(FocusChangeType cause) override;
    void valueChangedVisual() override;
    void arrowStep(const KeyRecord& key) override;
    void textEntered(const juce::String& text) override;
    bool hitTestControl(juce::Point<float> point) override;

    const Geometry& getGeometry() const noexcept { return geometry; }
    const std::shared_ptr<ControlPainter>& getSliderPainter() const noexcept { return sliderPainter; }
    // The painter data last written (theme, dim level, ...).
    const QRBControlPainterData& getPainterState() const { return stagedPainterData(); }

    // Emitted whenever the thumb rectangle is recomputed.
    QRBSignals::Signal<void()> thumbMoved;

    uint8_t typing = 0;   // typed text is present (style 10)
    uint8_t expanded = 0; // the value bubble is open (style 10)
    juce::Rectangle<float> thumbRect;
    juce::Rectangle<float> valueTextBounds;

private:
    void openBubble();
    void closeBubble();
    juce::Point<int> alongAxis(juce::Point<float> point) const;
    float thumbCentreAlongAxis() const;
    // Where a thumb of that size rests at a normalised value.
    juce::Rectangle<float> targetThumb(juce::Rectangle<float> size, float normalised) const;

    const Geometry geometry;
    std::shared_ptr<ControlPainter> sliderPainter;
};

// Draws the thumb: its shadow, its body and the value text, in the coordinates of the thumb
// transform. Owns its copy of the geometry; the thumb rectangle arrives under its spin lock.
class QRBSlider::ControlPainter : public QRBControl::Painter
{
public:
    struct Thumb
    {
        juce::Rectangle<float> rect;
        float componentHeight = 0.0f;
    };

    ControlPainter(const PainterSetup& setup, const Geometry& geometry);

    // Message thread.
    void setThumb(const Thumb& thumb);
    // Any thread.
    Thumb getThumb();

    void paintControl(SkCanvas* canvas, const Data& data) override;

    const Geometry geometry;
    std::atomic<uint8_t> expanded{0}; // a style-10 thumb shows the value text

private:
    QRBSpinLock thumbLock;
    Thumb thumb;
};
