#pragma once

#include "core/i18n/QRBLanguage.h"
#include "core/i18n/QRDrawingJSON.h"
#include "core/signals/QRBSignals.h"
#include "ui/render/QRBComponent.h"
#include "ui/render/QRBSpinLock.h"
#include "ui/render/drawing/QRBVectorDrawing.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SkCanvas;

// A strip of read-out buttons over the editor's canvas: each shows one parameter through a few
// fixed states, each state with its own drawing. A click advances the button and the strip asks
// for the parameter value of the new state (valueRequested); when the parameter changes elsewhere
// the editor reports it (showParameterValue) and the button follows. A remembering entry returns
// from its special state (item 1) to the last other value it showed. The strip draws a faint
// rounded panel. Message thread, except the painter.
//
// The buttons are the widget layer's push buttons, made by the factory the editor passes in (this
// layer sits below the widgets).
class QRBHUDControl : public QRBComponent, public QRBSignals::Trackable
{
public:
    class Painter;

    struct Item
    {
        float value = 0.0f; // plain
        juce::String label;
    };

    struct Entry
    {
        bool remember = false; // remembers its last value other than item 1's
        int32_t parameterIndex = 0;
        juce::Rectangle<float> area; // editor coordinates
        std::vector<Item> items;     // one per button state
    };

    struct Description
    {
        juce::Rectangle<float> bounds; // editor coordinates
        std::vector<Entry> entries;
    };

    // One button of the strip: a component that steps through its states on a click and then
    // emits clicked (button id, new state).
    class Button
    {
    public:
        virtual ~Button() = default;
        virtual juce::Component& component() = 0;
        virtual void setState(unsigned state, bool animate) = 0;
        virtual void setDrawingForState(unsigned state, const QRBVectorDrawing& drawing) = 0;
        virtual void setTooltip(const juce::String& text) = 0;
        virtual void setTooltipOnHover(bool on) = 0;
        virtual bool updateFrame(bool force) = 0;
        virtual QRBSignals::Signal<void(unsigned, unsigned)>& clicked() = 0;
    };

    // A button with an id and a number of states, set up for the strip: advancing on a click, a
    // rounded-rectangle shape with a label shadow, no fill and no outline in the states after the
    // first.
    using ButtonFactory = std::function<std::unique_ptr<Button>(int id, unsigned stateCount)>;

    // Throws std::out_of_range for an entry whose parameter index is not 0..68.
    QRBHUDControl(Description description, const ButtonFactory& makeButton);
    ~QRBHUDControl() override;

    // The state drawings for a language, from the drawing document.
    void updateButtonDrawings(QRBLanguage::Language language);
    // The entry's parameter name, with " — " and the label of the item at state when it has one.
    void updateTooltip(unsigned state, std::size_t entry);
    // The editor's report of a new plain value of a parameter: the buttons of its entries follow.
    void showParameterValue(unsigned parameterIndex, float plain);
    void setTooltipsOnHover(bool on);

    void onButtonClicked(unsigned buttonId, unsigned state);

    void resized() override;
    // Every button's frame; the strip itself never needs one.
    bool updateFrame(bool force) override;

    const Description& getDescription() const noexcept { return description; }
    Button& getButton(std::size_t entry) const { return *buttons.at(entry); }
    float getRemembered(std::size_t entry) const { return remembered.at(entry); }
    const std::shared_ptr<Painter>& getStripPainter() const noexcept { return painter; }

    // (parameter index, normalised value)
    QRBSignals::Signal<void(unsigned, float)> valueRequested;

private:
    const Description description;
    std::vector<std::unique_ptr<Button>> buttons;
    std::vector<float> remembered;
    std::shared_ptr<QRDrawingJSON> drawing;
    std::shared_ptr<Painter> painter;
};

// The panel: a rounded rectangle filled in faint black with a soft outline.
class QRBHUDControl::Painter : public QRBSkiaComponent::PainterBase
{
public:
    // Message thread.
    void setSize(float width, float height);

    // Render thread.
    void paint(SkCanvas* canvas) override;

private:
    QRBSpinLock sizeLock;
    float width = 0.0f;
    float height = 0.0f;
};
