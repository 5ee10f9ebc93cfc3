#pragma once

#include "ui/controls/QRBControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The control shown as a rounded box with its value as text and a level fill behind it (control
// kind 6: the tempo, the tape and filter amounts, the filter frequency, the pan amounts). Dragging
// anywhere on it moves the value relative to where the drag began (a click never moves it); Ctrl
// drags in whole display steps. The wheel, the keys and typed numbers work as on every control,
// and on a record with a tap factor a click without drag taps the tempo.
//
// Message thread; the painter draws on the render thread from its own copies.
class QRBNumberControl : public QRBControl
{
public:
    class ControlPainter;

    // Throws std::out_of_range for an index above 68, before anything is built.
    QRBNumberControl(QRBAudioParameter* parameter, unsigned index);
    ~QRBNumberControl() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void updateCursor() override;
    void valueChangedVisual() override;
    // The value moved by a drag distance: a whole-range drag is dragScale pixels, to the right or up.
    float dragToValue(float normalised, juce::Point<float> delta, int mode) override;

    const std::shared_ptr<ControlPainter>& getNumberPainter() const noexcept { return numberPainter; }

    const juce::Rectangle<float> boxRect;
    // Pixels of drag for the whole range: the box's longer side, at least 124.
    const float dragScale;

private:
    void dragInSteps(const juce::MouseEvent& event, juce::Point<float> delta);

    std::shared_ptr<ControlPainter> numberPainter;
};

class QRBNumberControl::ControlPainter : public QRBControl::Painter
{
public:
    ControlPainter(const PainterSetup& setup, juce::Rectangle<float> box, bool verticalRecord);

    // Render thread.
    void paintControl(SkCanvas* canvas, const Data& data) override;

    // The radius of the level marker's dot at a shown value: 2 px in the middle, 4 px at the ends.
    static float markerRadius(float shown);

    const juce::Rectangle<float> boxRect;
    const bool vertical;
    // Render thread: the value the level fill shows while it glides to the parameter's.
    float shownValue;
};
