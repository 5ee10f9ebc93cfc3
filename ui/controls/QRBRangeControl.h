#pragma once

#include "core/signals/QRBSignals.h"
#include "ui/controls/QRBFocusRing.h"
#include "ui/controls/QRBKeyHandler.h"
#include "ui/controls/QRBSlider.h"
#include "ui/render/LRKDataMover.h"
#include "ui/render/QRBComponent.h"
#include "ui/render/drawing/QRBVectorDrawing.h"

#include <atomic>
#include <cstdint>
#include <memory>

class SkCanvas;

// Two parameters that form a range on one horizontal track: a slider for each end (the first
// above the centre line, the second below it), a shaded bar between the thumbs and one focus ring
// around the bar. A press on the bar drags both ends together; the arrow keys step both.
//
// The arrow-key gestures the range control opens on its sliders are closed by the key's release,
// and also when the held keys are forgotten or the focus leaves, so none stays open. Message
// thread, except the painter.
class QRBRangeControl : public QRBComponent, public QRBFocusRing, public QRBSignals::Trackable, public QRBKeyHandler
{
public:
    class Painter;
    class QRBKeyboardFocusTraverser;

    // An index above 68 throws std::out_of_range.
    QRBRangeControl(QRBAudioParameter* first, unsigned firstIndex, QRBAudioParameter* second, unsigned secondIndex);
    // With records of the caller's in place of the table's.
    QRBRangeControl(QRBAudioParameter* first, unsigned firstIndex, const QRBParameterSpec& firstRecord,
                    QRBAudioParameter* second, unsigned secondIndex, const QRBParameterSpec& secondRecord);
    ~QRBRangeControl() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;
    bool updateFrame(bool force) override;

    using QRBKeyHandler::keyPressed;
    using QRBKeyHandler::keyStateChanged;
    bool keyAction(const KeyRecord& record) override;
    bool keyReleased(const KeyRecord& record) override;
    // Also ends the sliders' key gestures, whose releases will never come.
    void clearHeldKeys() override;

    QRBSlider& getFirst() const noexcept { return *first; }
    QRBSlider& getSecond() const noexcept { return *second; }
    const std::shared_ptr<Painter>& getRangePainter() const noexcept { return painter; }

    std::atomic<uint8_t> pressed{0};
    std::atomic<uint8_t> needsUpdate{0};

private:
    void updateMouseHandling();

    std::shared_ptr<QRBSlider> first;
    std::shared_ptr<QRBSlider> second;
    std::shared_ptr<Painter> painter;
};

// The bar between the two thumbs, its edges and the connectors to the thumbs, over the first
// record's background and label drawings.
class QRBRangeControl::Painter : public QRBSkiaComponent::PainterBase
{
public:
    struct Data
    {
        juce::Point<float> firstCentre;
        juce::Point<float> secondCentre;
        // The bar from the first thumb's centre to the second's; right is left of left when they
        // have crossed.
        float barLeft = 0.0f, barTop = 0.0f, barRight = 0.0f, barBottom = 0.0f;
        uint32_t colour = 0; // ARGB
    };

    // The drawings are the first record's, for no language and the light theme.
    Painter(const QRBParameterSpec& firstRecord, std::shared_ptr<QRDrawingJSON> drawing);

    // Render thread.
    void paint(SkCanvas* canvas) override;

    LRKDataMover<Data> data;

private:
    const int32_t firstIndex;
    std::shared_ptr<QRDrawingJSON> drawing;
    bool drawingsLoaded = false; // render thread
    QRBVectorDrawing background;
    QRBVectorDrawing label;
};

// While the range control holds the focus: its first slider, then its second.
class QRBRangeControl::QRBKeyboardFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    QRBKeyboardFocusTraverser(QRBSlider& first, QRBSlider& second) : first(first), second(second) {}

    juce::Component* getDefaultComponent(juce::Component* parent) override;
    juce::Component* getNextComponent(juce::Component* current) override;
    juce::Component* getPreviousComponent(juce::Component* current) override;

private:
    static juce::Component* ifFocusable(QRBSlider& slider);

    QRBSlider& first;
    QRBSlider& second;
};
