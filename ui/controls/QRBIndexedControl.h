#pragma once

#include "ui/controls/QRBControl.h"
#include "ui/render/drawing/QRBVectorDrawing.h"
#include "ui/render/text/QRBParagraph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <set>

// The control of a parameter with a short list of values (control kinds 1, 2, 3 and 13): on/off
// switches, momentary buttons, mode buttons that step through their values, and selectors with a
// left and a right arrow zone and a popup of the choices. It has no drag; it changes value by
// clicks, arrow zones, keys, the wheel and its popup.
//
// A momentary record (Kill All, Kill Feedback, Infinite Hold, Spring Hold) is on while the mouse
// button or the Return key is held and returns to its default when released, unless Shift is held
// at the release, which latches it on.
//
// Message thread; the painter draws on the render thread from its own copies.
class QRBIndexedControl : public QRBControl
{
public:
    class ControlPainter;

    // Throws std::out_of_range for an index above 68.
    QRBIndexedControl(QRBAudioParameter* parameter, unsigned index);
    ~QRBIndexedControl() override;

    // The choices: every value from 0 to the record's maximum except the parameter's disabled
    // steps, id value + 1, disabled where the parameter refuses the value, the current one ticked.
    // Values with a drawn label of a plain-text record are drawn items, the others text items.
    juce::PopupMenu makeChoiceMenu() const;
    // Opens the choices below the anchor (after closing any open menu). The result arrives
    // asynchronously: a choice sets the value inside a mouse gesture; a dismissal within 500 ms of
    // the last press (single-click key entry only) resets the value to its default.
    void showChoicePopup();

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent& event) override;
    void stepUp(int modifiers) override;
    void stepDown(int modifiers) override;
    void valueChangedVisual() override {}
    void syncSelection() override;
    void arrowStep(const KeyRecord& key) override;

    // Return toggles a two-valued switch (the gesture lasts until the key's release) or opens the
    // choices; every other key is the base's. True only for keys acted on, so that the editor's
    // shortcuts (Ctrl+Z and the like) pass.
    bool keyAction(const KeyRecord& key) override;
    // The release of a key that opened a gesture here ends it (a momentary record returns to its
    // default unless Shift is down); others go to the base.
    bool keyReleased(const KeyRecord& key) override;
    // Forgotten keys never report their release: their gestures end, and a momentary record
    // returns to its default.
    void clearHeldKeys() override;

    // The tooltip for value x: the value label while the pointer is over the button, else the name.
    void updateTooltip(float plain);

    const std::shared_ptr<ControlPainter>& getIndexedPainter() const noexcept { return indexedPainter; }

    // The popup opens against this child's screen area: the drag area widened by 6 px up and down.
    juce::Component choiceAnchor;
    const juce::Rectangle<float> buttonRect;
    const juce::Rectangle<float> leftZone;
    const juce::Rectangle<float> rightZone;
    bool overButton = false;
    int32_t openPopups = 0;

private:
    static void choicePopupClosed(int result, QRBIndexedControl* control, uint32_t popupId);
    void applyChoiceResult(int result, uint32_t popupId);
    void beginKeyGesture(int keyCode);
    void setHoverZone(int32_t zone);
    void leaveButton();
    bool insideButton(juce::Point<float> point) const;

    std::shared_ptr<ControlPainter> indexedPainter;
    // Key codes whose press opened a key gesture that their release closes.
    std::set<int> keyGestureCodes;
    // Each popup's id; only the newest popup's result counts (a reopened popup's dismissal does not).
    uint32_t popupCount = 0;
};

class QRBIndexedControl::ControlPainter : public QRBControl::Painter
{
public:
    ControlPainter(const PainterSetup& setup, juce::Rectangle<float> button);

    // Render thread.
    void paintControl(SkCanvas* canvas, const Data& data) override;

    // 0 none, 1 the left zone, 2 the right zone.
    std::atomic<int32_t> hoverZone{0};
    const juce::Rectangle<float> buttonRect;

private:
    void rebuildLabel(int32_t valueIndex, const Data& data);
    void paintArrows(SkCanvas* canvas, uint32_t accent);
    void paintButton(SkCanvas* canvas, uint32_t accent, float pulse, float onness);
    void paintLabel(SkCanvas* canvas, const Data& data, float pulse);

    // Render thread.
    std::array<float, 2> zoneLevels{}; // eased hover level of the left and right zone
    QRBVectorDrawing valueDrawing;
    QRBParagraph valueParagraph;
    bool labelBuilt = false;
    int32_t builtIndex = -1;
    int32_t builtLanguage = -1;
    int32_t builtTheme = -1;
};
