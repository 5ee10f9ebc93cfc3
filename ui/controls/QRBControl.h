#pragma once

#include "core/i18n/QRDrawingJSON.h"
#include "core/parameters/QRBAudioParameter.h"
#include "core/signals/QRBSignals.h"
#include "platform/skia/core/SkPath.h"
#include "records/LRKChecked.h"
#include "records/QRBParameterRecord.h"
#include "ui/controls/QRBControlOptions.h"
#include "ui/controls/QRBFocusRing.h"
#include "ui/controls/QRBKeyHandler.h"
#include "ui/controls/QRBTapTempo.h"
#include "ui/controls/QRBTooltipClient.h"
#include "ui/render/LRKDataMover.h"
#include "ui/render/QRBComponent.h"
#include "ui/render/QRBControlLookAndFeelMethods.h"
#include "ui/render/QRBControlValueText.h"
#include "ui/render/drawing/QRBVectorDrawing.h"
#include "ui/render/text/QRBRichText.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class SkCanvas;
struct QRBControlPainterData;

// The base of every control that edits one of the 69 parameters. It binds the control to its
// parameter and keeps a copy of the parameter's record; it holds the state every kind shares
// (dependency flags, dimming, host-driven state, MIDI-learn mode, the preferences, the shown value,
// typed entry, tap tempo), answers the mouse, the wheel and the keys, and owns the painter, which
// draws what every kind has in common and then the kind's own drawing (Painter::paintControl).
//
// Every value change goes one way: plain value, snapped and clamped (step mode 0), normalised,
// QRBAudioParameter::setValue, then the host notification, inside a gesture of its source (0 mouse
// and wheel, 1 keys, typed values and taps). The control counts the gestures it opened itself and
// closes them all when the focus leaves, the held keys are forgotten or the control goes away, so
// the host never sees an endless touch.
//
// Message thread, except the painter's drawing (render thread), which sees only its own data.
class QRBControl : public QRBComponent, public QRBFocusRing, public QRBTooltipClient, public QRBKeyHandler
{
public:
    enum ABAction : int32_t
    {
        switchAB = 0, // switch between the A and B settings
        copyAB = 1    // copy one to the other
    };

    // The fonts and colours controls ask of the shared look-and-feel.
    using LookAndFeelMethods = QRBControlLookAndFeelMethods;

    class Painter;
    class TypedText;
    struct EntryTextRequest;

    // What the editor pushes into every control when one of them changes.
    struct PainterState
    {
        int32_t language = 12; // QRBLanguage::Language
        int32_t theme = 2;     // 1 dark, otherwise light
        uint8_t hoverMarkers = 1;
    };

    ~QRBControl() override;

    // The last step of a kind's constructor (the blank control skips it).
    void completeSetup();

    // --- The editor's passes --------------------------------------------------------------------

    // Recomputes `dimmed` from the dependency flags (and watchers); a change starts the dim fade.
    void updateDimmedState();
    // Enables the component while the parameter is enabled and the value is not host-driven; with
    // force false an unchanged hostDriven does nothing.
    void setHostDriven(bool hostDriven, bool force);
    void setPresetBrowserMode(bool on);
    virtual void pushPainterState(const PainterState& state);
    // The per-frame update (the editor calls it with force false about every 16 ms). Allocates
    // nothing unless something changed.
    bool updateFrame(bool force) override;
    // A new normalised parameter value to show: stored, given to the painter, layer 0 restarted,
    // syncSelection, the painter and the value text marked for a refresh. False when unchanged.
    bool showValue(float normalised);

    // --- Values ---------------------------------------------------------------------------------

    // Sets the parameter from a plain value by the one path (snap mode 0, normalise, setValue,
    // notify); with markChanged also marks the painter, the value text and the next frame. Returns
    // the normalised value set.
    float setPlainValue(float plain, bool markChanged);
    // Rebuilds the painter's value text (the typed text while typing) and returns the bounds of its
    // first line.
    juce::Rectangle<float> updateValueText(float sizeOffset);

    // White, except for the number controls (kind 6, styles 9 and 1) and sliders (kind 0, styles 6
    // and 1): the record's colour for the theme; alpha 1, or 0 when transparent. ARGB.
    static uint32_t accentColour(const QRBParameterSpec& record, int32_t theme, bool transparent);
    // The record's colour for the theme (colourDark for theme 1) with alpha 1. ARGB.
    static uint32_t themeColour(const QRBParameterSpec& record, int32_t theme);
    // For a record with watchDependents: every other parameter 1..68 whose dependents name index,
    // active. Empty otherwise. Throws std::out_of_range above 68.
    static std::map<uint32_t, std::atomic<bool>> collectDependentParameters(unsigned index);

    // --- Mouse, wheel and steps ---------------------------------------------------------------

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseDoubleClick(const juce::MouseEvent&) override {}
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool hitTest(int x, int y) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    virtual void updateCursor() {}
    virtual void stepUp(int modifiers);
    virtual void stepDown(int modifiers);
    virtual bool mayMove(float fromPlain, float toPlain, int mode);
    // Each kind moves its drawing to the current value here (every frame that refreshes).
    virtual void valueChangedVisual() {}
    virtual void syncSelection() {}
    virtual void arrowStep(const KeyRecord& key);
    // Every new typed text.
    virtual void textEntered(const juce::String& text) { (void)text; }
    // True inside the record's drag area.
    virtual bool hitTestControl(juce::Point<float> point);
    // Moves the normalised value x by a drag distance along the record's axis (the drag area's
    // extent is the whole range) and sets it snapped in mode; returns the value set.
    virtual float dragToValue(float normalised, juce::Point<float> delta, int mode);

    // The base's press handling; true when the kind must not go on with its own.
    bool mouseDownInternal(const juce::MouseEvent& event);
    // Alt resets to the table default; on a bipolar record Alt+Shift negates. True when handled.
    bool handleModifierClick(const juce::MouseEvent& event);
    // A dragging kind's press: the base's handling, the drag anchored at the value before it, then
    // the modifier clicks. True when the kind must not go on with its own.
    bool dragPressPreamble(const juce::MouseEvent& event);
    // At the start of every mouseDrag: true when this event must not move the value. A change of
    // modifiers during a drag re-anchors it at anchor, so the value never jumps.
    bool dragPreamble(const juce::MouseEvent& event, juce::Point<float> anchor);
    float setNormalisedSnapped(float normalised, int mode);
    float nextValueUp(float plain, int mode) const;
    float nextValueDown(float plain, int mode) const;
    float addDisplaySteps(float plain, int steps) const;
    // Snap mode of modifier flags: shift alone swaps normal (1) and coarse (2), ctrl alone is fine
    // (0); the coarse granularity preference swaps the default.
    int snapModeFor(int modifiers) const;

    // --- Keys -----------------------------------------------------------------------------------

    using QRBKeyHandler::keyPressed;
    using QRBKeyHandler::keyStateChanged;
    bool keyAction(const KeyRecord& record) override;
    bool keyReleased(const KeyRecord& record) override;
    bool isForMe(const juce::Component* component) const override;
    // Also ends the key gestures of the keys it forgets, whose releases will never come.
    void clearHeldKeys() override;

    // --- Typed entry and tap tempo --------------------------------------------------------------

    // One typed character; true when it was used.
    bool onTypedCharacter(juce::juce_wchar character);
    void appendTypedText(const juce::String& text);
    void cancelTypedEntry();
    // Parses and sets the typed value; false without typed text or in a mode without typed values.
    bool commitTypedValue();
    void tap(int source, int64_t timeMs);

    // --- Value text -----------------------------------------------------------------------------

    // One line of value text: value and unit, value only or unit only, or the typed text with its
    // blinking bar, in the control's fonts and accent colour. Throws std::runtime_error
    // "LRKChecked: value not valid" (leaving target unchanged) when the request lacks the typed
    // text (typing) or the value (not typing).
    static void buildEntryText(QRBControl& control, QRBRichText& target, const EntryTextRequest& request);

    // --- Gestures the control opened itself -----------------------------------------------------

    void beginOwnGesture(int source);
    // Ends one of this control's gestures of source, if it has one open.
    void endOwnGesture(int source);
    void endAllOwnGestures(int source);
    int getOwnGestureCount(int source) const;

    // --- Accessors ------------------------------------------------------------------------------

    QRBAudioParameter& getParameter() const noexcept { return *parameter; }
    unsigned getIndex() const noexcept { return index; }
    const QRBParameterSpec& getRecord() const noexcept { return record; }
    const QRBControlOptions& getOptions() const noexcept { return options; }
    const std::shared_ptr<Painter>& getPainter() const noexcept { return painter; }
    const juce::String& getTypedText() const;
    bool isInPresetBrowserMode() const;
    QRBTapTempo* getTapTempo() const noexcept { return tapState.get(); }

    QRBSignals::Signal<void(bool)> popupOpen;
    QRBSignals::Signal<void(ABAction)> abAction;

protected:
    // Only the kinds construct it. An index above 68 throws std::out_of_range before the record is
    // read.
    QRBControl(QRBAudioParameter* parameter, unsigned index, QRBControlOptions options);
    // With a record of the kind's own in place of the table's (a control factory's variant of a
    // record, or a test's); the value laws stay those of index.
    QRBControl(QRBAudioParameter* parameter, unsigned index, QRBControlOptions options,
               const QRBParameterSpec& ownRecord);

    // Replaces the base painter with the kind's (kept as `painter` and installed in the Scaffold).
    void installPainter(std::shared_ptr<Painter> kindPainter);
    // What a kind's painter is built from.
    struct PainterSetup;
    PainterSetup painterSetup() const;

    // A gesture of this control for a scope: closed when the scope ends (also by an exception),
    // unless kept open for a later close (a momentary control's key gesture ends at the release).
    class GestureScope
    {
    public:
        GestureScope(QRBControl& owner, int gestureSource) : control(owner), source(gestureSource)
        {
            control.beginOwnGesture(source);
        }
        ~GestureScope()
        {
            if (open)
                control.endOwnGesture(source);
        }
        GestureScope(const GestureScope&) = delete;
        GestureScope& operator=(const GestureScope&) = delete;

        void keepOpen() noexcept { open = false; }

    private:
        QRBControl& control;
        int source;
        bool open = true;
    };

    // The painter's staging data; write through painterWriter and commit.
    const QRBControlPainterData& stagedPainterData() const;
    void markPainterForRepaint() { markNeedsRedraw(); }
    // The parameter's normalised value now: what input acts on. `value` is what the control shows;
    // the editor passes changes on once per tick, so it may be a tick old.
    float parameterValue() const;
    void resetToTableDefault();

public:
    std::shared_ptr<QRDrawingJSON> drawing;

    // Drag state.
    bool dragging = false;
    bool dragMoved = false;
    LRKChecked<juce::Point<int>> dragAnchor;
    LRKChecked<float> dragAnchorValue;
    LRKChecked<int32_t> dragModifiers;
    int64_t focusClickTime = 0;
    int64_t lastWheelTime = 0;
    int64_t lastWheelStepTime = 0;
    int64_t mouseDownTime = 0;

    const bool isSketch;
    const bool bipolar;
    std::atomic<uint8_t> midiLearn{0};
    std::array<std::atomic<uint8_t>, 69> disabledBy{};
    std::atomic<uint8_t> dimmed{0};
    std::atomic<uint8_t> hostDriven{0};
    std::atomic<uint8_t> frameRequest{0};

    // Preferences, copied in by the editor's factory.
    int32_t keyEntryMode = 0; // 0 single click, 1 double click
    bool scrollEnabled = false;
    bool tooltipsEnabled = false;
    int32_t granularity = 0; // 1 coarse

    std::atomic<float> caretPhase{0.0f};
    std::atomic<float> value; // shown; see parameterValue
    std::atomic<uint8_t> enabled{0};
    std::atomic<uint8_t> valueTextStale{0};
    std::map<uint32_t, std::atomic<bool>> watchers;
    bool digitEntryPending = false;
    std::chrono::steady_clock::time_point digitEntryStart{};
    bool choicePopupOpen = false;

private:
    void commitTypedText(const juce::String& text);
    float setAndSendPlain(float plain);
    void stepBy(int modifiers, bool up);

    QRBAudioParameter* const parameter;
    const unsigned index;
    const QRBControlOptions options;
    const QRBParameterSpec record;
    std::shared_ptr<Painter> painter;
    std::unique_ptr<TypedText> typedText;
    std::unique_ptr<QRBTapTempo> tapState;
    std::array<int, 3> ownGestures{};
    bool pressGestureOpen = false; // the gestureOnPress gesture of the current press
};

// The text typed so far; every change goes to the owner's callback (the control's textEntered).
class QRBControl::TypedText
{
public:
    explicit TypedText(std::function<void(const juce::String&)> onChange) : callback(std::move(onChange)) {}

    const juce::String& get() const noexcept { return text; }
    bool isEmpty() const noexcept { return text.isEmpty(); }
    void set(juce::String newText)
    {
        text = std::move(newText);
        if (callback)
            callback(text);
    }

private:
    juce::String text;
    std::function<void(const juce::String&)> callback;
};

// The snapshot the control painter draws, handed over through the painter's LRKDataMover.
struct QRBControlPainterData
{
    // The value text: two lines (the second only for sketch controls). A new object for every
    // rebuild; once published it belongs to the painter.
    struct TextData
    {
        std::array<QRBRichText, 2> lines;
    };

    int32_t language = 12; // QRBLanguage::Language of the label drawings
    int32_t theme = 2;     // 1 dark
    uint8_t hoverMarkers = 1;
    float value = 0.0f; // normalised
    float dimLevel = 0.0f;
    uint8_t locked = 0;
    uint8_t hovered = 0;
    uint8_t presetBrowserMode = 0;
    uint8_t interactive = 0;
    std::shared_ptr<TextData> textData;
};

struct QRBControl::PainterSetup
{
    const QRBParameterSpec* record = nullptr; // the control's record, copied by the painter
    float value = 0.0f;
    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
    std::shared_ptr<QRDrawingJSON> drawing;
};

// Draws what every kind has in common: the dim fade, the hover markers, the lock hatch, the
// parameter's background and label drawings; then the kind's own drawing (paintControl). It owns
// everything it reads: its data arrives through its own LRKDataMover, the record is its own copy,
// the drawing document is shared, and the Scaffold (for palette colours) is held weakly.
//
// Layers: 0 the kind's animation, 1 the dim fade, 2 the choice flash, 3 the preset-browser
// transition, 4 the kind's hover zone, 5 the hover markers (500 ms), 6 the tap flash (90 ms).
class QRBControl::Painter : public QRBSkiaComponent::PainterBase
{
public:
    using Data = QRBControlPainterData;
    using TextData = QRBControlPainterData::TextData;

    static constexpr std::size_t layerCount = 7;

    explicit Painter(const PainterSetup& setup);
    ~Painter() override;

    // Render thread.
    void paint(SkCanvas* canvas) override;
    // The kind's drawing, in the control's coordinates; nothing in the base.
    virtual void paintControl(SkCanvas* canvas, const Data& data)
    {
        (void)canvas;
        (void)data;
    }

    // A palette colour of the control (its own, else the look-and-feel's); 0 once the control is
    // gone.
    uint32_t getColour(int32_t colourId) const;

    // The hatched frame of a locked parameter, in the control's coordinates (empty for a sketch
    // record whose visual element belongs to another parameter).
    static SkPath makeLockPattern(const QRBParameterSpec& record);

    const QRBParameterSpec record;
    LRKDataMover<Data> data;

    // Render thread.
    float hoverAlpha = 0.0f;

private:
    void loadDrawings(const Data& current);

    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
    std::shared_ptr<QRDrawingJSON> drawing;
    // Render thread.
    int32_t loadedLanguage = 12;
    int32_t loadedTheme = 2;
    uint8_t loadedHoverMarkers = 1;
    bool drawingsLoaded = false;
    QRBVectorDrawing background;
    QRBVectorDrawing label;
    SkPath lockPattern;
    bool lockPatternBuilt = false;
};

// A request for one line of value text (buildEntryText).
struct QRBControl::EntryTextRequest
{
    int32_t part = 0; // 0 value and unit, 1 value only, 2 unit only
    bool typing = false;
    float sizeOffset = 0.0f; // added to every font height of the line
    std::optional<juce::String> typedText;
    std::optional<float> value; // plain
    bool typedEntryFlag = false;
};
