#pragma once

#include "ui/controls/QRBControl.h"
#include "ui/render/QRBSpinLock.h"

#include <memory>
#include <vector>

class SkCanvas;

// The parameter control for a few values shown as positions: each value has its own rectangle, a
// knob glides to the rectangle of the current value, and a click on a position selects it. Style 7
// draws a power switch (knob, ring and bar); other styles draw each value's label drawing and an
// outline round the selected one. Message thread, except the painter.
//
// A value with no rectangle of its own (a list shorter than the value range) has no knob place:
// the knob stays where it was, presses select by position only and the arrow keys fall back to
// plain steps.
class QRBToggle : public QRBControl
{
public:
    class ControlPainter;

    // What the painter draws from; plain values, copied into it.
    struct Positions
    {
        bool drawsValueLabels = false;             // control kind 7 with a style other than 7
        std::vector<juce::Rectangle<float>> rects; // one per value, control coordinates
    };

    // positions: one rectangle per value in editor coordinates (the record's choiceAreas). An index
    // above 68 throws std::out_of_range.
    QRBToggle(QRBAudioParameter* parameter, unsigned index, const std::vector<QRBSpecRect>& positions);
    // With a record of the caller's in place of the table's.
    QRBToggle(QRBAudioParameter* parameter, unsigned index, const std::vector<QRBSpecRect>& positions,
              const QRBParameterSpec& record);
    ~QRBToggle() override;

    // The next value by the display step (mode 1), past the maximum the minimum; set and sent
    // without a gesture of its own.
    void advance();
    // The first position containing the point selects its value; false when none does.
    bool selectAt(juce::Point<float> point);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void resized() override;
    void valueChangedVisual() override;
    void arrowStep(const KeyRecord& key) override;
    bool keyAction(const KeyRecord& record) override;
    bool keyReleased(const KeyRecord& record) override;
    // Also ends the gesture of a held Return, whose release will never come.
    void clearHeldKeys() override;

    const Positions& getPositions() const noexcept { return positions; }
    const std::shared_ptr<ControlPainter>& getTogglePainter() const noexcept { return togglePainter; }

    juce::Rectangle<float> knobRect;

    // The rectangle of a plain value, none when the list has no such entry.
    const juce::Rectangle<float>* positionOf(float plain) const;

private:
    float currentPlain() const;
    int32_t valueCount() const;

    const Positions positions;
    std::shared_ptr<ControlPainter> togglePainter;
};

class QRBToggle::ControlPainter : public QRBControl::Painter
{
public:
    ControlPainter(const PainterSetup& setup, const Positions& positions);

    // Message thread.
    void setKnob(juce::Rectangle<float> knob);
    juce::Rectangle<float> getKnob();

    void paintControl(SkCanvas* canvas, const Data& data) override;

    const Positions positions;

private:
    void loadValueDrawings(const Data& data);

    std::shared_ptr<QRDrawingJSON> document;
    QRBSpinLock knobLock;
    juce::Rectangle<float> knob;
    // Render thread: the value drawings for the language, theme and preset-browser state they were
    // loaded for.
    std::vector<QRBVectorDrawing> valueDrawings;
    bool drawingsLoaded = false;
    int32_t loadedLanguage = -1;
    int32_t loadedTheme = -1;
    uint8_t loadedPresetBrowser = 0;
};
