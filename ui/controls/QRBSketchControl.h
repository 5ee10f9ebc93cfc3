#pragma once

#include "ui/controls/QRBControl.h"
#include "ui/render/QRBSpinLock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The control of a parameter that the product's sketch edits itself (control kind 12). It passes
// every mouse event on to the sketch component, in that component's coordinates, and draws only a
// rounded, possibly rotated read-out box; it keeps everything else a control has: keyboard focus,
// typed entry, tap tempo, the focus ring, the tooltip and the common painter. The box and the hit
// box are set from outside (by a sketch element); both start empty, so until then the control is
// never hit and the sketch beneath gets the mouse directly.
//
// Message thread; the painter draws on the render thread and reads the boxes under their locks.
class QRBSketchControl : public QRBControl
{
public:
    class ControlPainter;

    // Throws std::out_of_range for an index above 68, before anything is built. The sketch
    // component is not owned; once it is gone the events go nowhere.
    QRBSketchControl(QRBAudioParameter* parameter, unsigned index, juce::Component* sketchComponent);
    ~QRBSketchControl() override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    // Inside the hit box (a rounded rectangle, 1 px of tolerance), and not while the box is hidden
    // when hitOnlyWhenShown.
    bool hitTest(int x, int y) override;
    void valueChangedVisual() override;

    const std::shared_ptr<ControlPainter>& getSketchPainter() const noexcept { return sketchPainter; }

    bool valueInTooltip = false; // the tooltip shows the value after the name
    bool hitOnlyWhenShown = true;

private:
    void forward(const juce::MouseEvent& event, void (juce::Component::*handler)(const juce::MouseEvent&));

    std::shared_ptr<ControlPainter> sketchPainter;
    juce::Component::SafePointer<juce::Component> sketch;
};

class QRBSketchControl::ControlPainter : public QRBControl::Painter
{
public:
    struct Box
    {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    };

    explicit ControlPainter(const PainterSetup& setup);

    // Any thread.
    void setDrawingBox(Box box);
    Box getDrawingBox() const;
    void setHitBox(Box box);
    Box getHitBox() const;

    // Render thread: the read-out's two text lines inside the box, rotated by angle about its centre
    // and clipped to its rounded shape; nothing while hidden or with an empty box.
    void paintControl(SkCanvas* canvas, const Data& data) override;

    std::atomic<bool> hidden{false};
    std::atomic<float> cornerRadius{0.0f};
    std::atomic<float> angle{0.0f}; // radians

private:
    mutable QRBSpinLock drawingBoxLock;
    Box drawingBox;
    mutable QRBSpinLock hitBoxLock;
    Box hitBox;
};
