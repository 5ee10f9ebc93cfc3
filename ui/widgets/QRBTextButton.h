#pragma once

#include "core/signals/QRBSignals.h"
#include "ui/controls/QRBTooltipClient.h"
#include "ui/render/LRKDataMover.h"
#include "ui/render/QRBComponent.h"
#include "ui/render/drawing/QRBVectorDrawing.h"
#include "ui/render/text/QRBParagraph.h"
#include "ui/render/text/QRBRichText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class SkCanvas;

// The framework's push button: a label (rich text, vector drawing or paragraph) over a background
// shape, a fixed number of states that a click or Return steps through, and signals for clicks.
// A state change with animation pops the label (layer 0, 125 ms); layer 1 blinks it.
//
// Own colour ids: 0 fill and 1 outline in state 0, 2 fill and 3 outline in every other state,
// 4 and 5 the overlays on fill and outline while highlighted.
class QRBTextButton : public QRBComponent, public QRBTooltipClient, public QRBSignals::Trackable
{
public:
    class Painter;

    // An immutable label, shared by the states that show it and by the painter; one of the three
    // is set.
    struct ButtonData
    {
        std::unique_ptr<QRBRichText> richText;
        std::unique_ptr<QRBVectorDrawing> drawing;
        std::unique_ptr<QRBParagraph> paragraph;
    };

    enum Shape : int32_t
    {
        circle = 0,
        roundedRectangle = 1,
        checkBox = 2, // and every value not listed
        rectangle = 3,
    };

    // A count of 0 makes one state.
    QRBTextButton(int id, unsigned stateCount);
    ~QRBTextButton() override;

    // The label of every state, centred.
    void setText(const juce::AttributedString& text);
    // Out-of-range states are ignored.
    void setTextForState(unsigned state, const juce::AttributedString& text);
    void setDrawingForState(unsigned state, const QRBVectorDrawing& drawing);
    // The paragraph becomes the label of every state.
    void setParagraph(std::unique_ptr<QRBParagraph> paragraph, bool animate);

    // Out-of-range states are ignored; animate replays the pop even when the state stays.
    void setState(unsigned state, bool animate);

    void setShape(int32_t shape);
    void setOutlined(bool outlined);
    void setShadow(bool shadow);
    // which 0: the fill overlay, 1: the outline overlay.
    void setHighlightColour(int which, uint32_t argb);
    // In state 0 the button takes no clicks.
    void setFirstStateInert();
    // Stops every animation and drops the hover highlight.
    void clearHighlight();

    unsigned getState() const { return currentState; }
    unsigned getStateCount() const { return stateCount; }
    int getId() const { return id; }
    std::shared_ptr<const ButtonData> getLabel(unsigned state) const;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;
    // Drops the tooltip and the highlight (also after a popup menu of the button closes).
    void resetState() override;
    bool updateFrame(bool force) override;

    QRBSignals::Signal<void(unsigned id, unsigned state)> clicked;
    QRBSignals::Signal<void(unsigned id)> altClicked;
    QRBSignals::Signal<void(unsigned id)> ctrlClicked;
    QRBSignals::Signal<void(unsigned id)> blinkFinished;

    bool tooltipOnHover = true;
    bool autoAdvance = true;
    bool handCursor = false;
    std::vector<int32_t> inertStates;

    const std::shared_ptr<Painter> painter;

private:
    void press();
    void applyClickRule();
    void showLabel();
    void setLabel(unsigned state, std::shared_ptr<const ButtonData> label);

    const int id;
    const unsigned stateCount;
    uint8_t dirty = 1;
    unsigned currentState = 0;
    std::vector<std::shared_ptr<const ButtonData>> labels;
};

class QRBTextButton::Painter : public QRBSkiaComponent::PainterBase
{
public:
    struct Data
    {
        float blinkLevel = 1.0f; // the label's opacity
        uint8_t outlined = 0;
        uint8_t shadow = 0;
        uint8_t active = 0; // the state is not 0
        int32_t shape = circle;
        uint8_t highlighted = 0;
        float popAmount = 0.0f; // how much the label grows at the top of a pop
    };

    explicit Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold);

    // Render thread.
    void paint(SkCanvas* canvas) override;

    LRKDataMover<Data> data;
    std::atomic<std::shared_ptr<const ButtonData>> label;
    float activeLevel = 0.0f; // render thread: eased towards active

private:
    void paintShape(SkCanvas* canvas, const QRBSkiaComponent::Scaffold& owner, const Data& d, float w, float h,
                    float mix);
    static void paintLabel(SkCanvas* canvas, const ButtonData& label, const Data& d, float w, float h, float scale);

    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
};
