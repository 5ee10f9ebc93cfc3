#pragma once

#include "core/signals/QRBSignals.h"
#include "records/QRBParameterRecord.h"
#include "ui/controls/QRBControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QRBAudioProcessor;
class QRBHUDControl;
class QRBMetaComponent;
class QRBSketchPublic;
class QRBUserPrefs;

// The control classes a record's controlKind selects.
enum class QRBControlClass : int32_t
{
    none,         // kinds 4, 5, 9, 10
    slider,       // kind 0 without a partner
    rangeControl, // kind 0 with partnerIndex 0 or above
    indexed,      // kinds 1, 2, 3, 13
    number,       // kind 6
    toggle,       // kinds 7, 8
    blank,        // kind 11
    sketch        // kind 12
};

// The class of a record (kinds outside 0..13 make none).
QRBControlClass controlClassOf(const QRBParameterSpec& record);

// What one creator is given.
struct QRBControlCreation
{
    QRBAudioProcessor& processor;
    unsigned index;
    const QRBParameterSpec& record;
    QRBSketchPublic& sketchHost;
};

// What one creator makes: the component that goes into a container (a range control, or the
// control itself) and the parameter controls it holds, in parameter order (two for a range
// control, else one).
struct QRBCreatedControl
{
    std::shared_ptr<juce::Component> component;
    std::vector<std::shared_ptr<QRBControl>> controls;
};

using QRBControlCreator = std::function<QRBCreatedControl(const QRBControlCreation&)>;

// The creator of every control class; the one table through which all controls are made.
const std::map<QRBControlClass, QRBControlCreator>& controlCreators();

// The editor's side of its 69 parameter controls: creates them from their records into the
// editor's containers, and runs the passes that keep them in step with the parameters, the lock
// states and the preferences. The editor owns one for its lifetime; the containers, the sketch host,
// the processor and the preferences outlive it. Message thread only.
class QRBControlFactory : public QRBSignals::Trackable
{
public:
    static constexpr unsigned parameterCount = 69;

    // The editor's parts the controls live in and the hooks into the editor's own state. A hook
    // left empty takes the default its comment names.
    struct Context
    {
        QRBAudioProcessor& processor;
        QRBUserPrefs& prefs;
        QRBMetaComponent& mainArea;     // pane 0
        QRBMetaComponent& sideColumn;   // pane 1
        QRBMetaComponent& advancedPane; // panes 2 and 3
        QRBSketchPublic& sketchHost;

        // Every control's popup-open signal (default: nothing).
        std::function<void(bool)> setPopupMenuOpen{};
        // Every control's A/B signal (default: nothing).
        std::function<void(QRBControl::ABAction)> onABAction{};
        // QRBLanguage::Language of the texts (default: the Language preference).
        std::function<int32_t()> effectiveLanguage{};
        // 1 dark, 0 light (default: the DarkMode preference, Auto read from juce::Desktop).
        std::function<int32_t()> effectiveDarkMode{};
        // Default: closed.
        std::function<bool()> isAdvancedPaneOpen{};
        // Default: off.
        std::function<bool()> isMidiLearnActive{};
        // A value changed in the closed advanced pane: flash the "Advanced Controls" task button
        // (its painter's layer 1). Default: nothing.
        std::function<void()> flashAdvancedButton{};
        // The Tooltips preference changed: the toolbars, task buttons, read-out buttons and the
        // modal layer's dismiss button follow (the controls are done here). Default: nothing.
        std::function<void(bool)> setTooltipsOnHover{};
        // The records the factory and the passes read (default: the product's table, which
        // throws std::out_of_range above 68). The controls keep their own copies of the table's.
        std::function<const QRBParameterSpec&(unsigned index)> records{};
        // The read-out strip, told every new plain value (none: nothing).
        QRBHUDControl* hud = nullptr;
    };

    explicit QRBControlFactory(Context context);
    ~QRBControlFactory() override;

    QRBControlFactory(const QRBControlFactory&) = delete;
    QRBControlFactory& operator=(const QRBControlFactory&) = delete;

    // Builds every control once: creates them in parameter order, places them in ascending
    // focusPosition (a position already taken leaves the later control unplaced), copies the
    // preferences in and pushes the display settings. A blank control is never placed.
    void createControls();

    // The control's component into the container of its record's pane at its record's bounds
    // (container-relative, truncated), made visible. A pane without a container places nothing.
    void placeControl(const std::shared_ptr<juce::Component>& component, const QRBParameterSpec& record);

    // A new normalised value for control i (second goes to the sketch host only): shown, the
    // dependent visibility and dimming updated, the preset store's modified flag re-evaluated.
    // Throws std::out_of_range for an index beyond the controls.
    void updateControlValue(unsigned index, float value, float second);
    // Shows and hides the controls the choice of parameter i names.
    void updateDependentVisibility(unsigned index, float normalised);
    // The dependency flags that parameter i's value sets on the controls it dims.
    void updateDependentDimming(unsigned index, float normalised);

    // The enable pass: every control follows its parameter's enable flags.
    void updateControlEnablement();

    // Shows the lock flags on the controls that can be locked; the flags of the others are cleared.
    // Stores the result in the plug-in state when it differs from what was passed.
    void applyLockStates(const std::array<bool, parameterCount>& flags);
    // Inverts the stored lock flag of control i (when it can be locked and is not host-driven) and
    // applies the stored flags. Always false.
    bool toggleLockState(unsigned index);
    // The master switch (index 0) and the momentary parameters cannot be locked.
    static bool canBeLocked(const QRBParameterSpec& record);

    // Every control gets {effective language, effective dark mode, HoverMarkers preference}.
    void pushDisplaySettings();

    // Menu actions 11 (AlwaysOpenAdvPane), 13 (Metering), 14 (Scrolling), 15 (Tooltips) and
    // 17 (HoverMarkers): inverts the preference, stores it, and applies it. Other actions do nothing.
    void togglePreference(int action);

    // Parameter i (none beyond the list) set to v and the host notified; no gesture.
    void setParameterAndNotify(int index, float value);

    // Copies the key-entry mode, scroll input, tooltips and granularity preferences into one
    // control, and whether a click gives it the keyboard focus.
    void applyPreferences(QRBControl& control);
    // Whether a click gives the control keyboard focus: not in double-click key entry, nor for
    // HQMode (48) while MIDI-learn mode is on.
    bool clickTakesFocus(const QRBControl& control) const;

    // One per parameter index, in index order; fixed after createControls.
    const std::vector<std::shared_ptr<QRBControl>>& getControls() const noexcept { return controls; }
    // The controls by parameter index (null where there is none), for the focus traverser.
    std::array<QRBControl*, parameterCount> controlArray() const;
    // What was placed, in placing order (ascending focusPosition).
    const std::vector<std::shared_ptr<juce::Component>>& getPlacedComponents() const noexcept { return placed; }

    // The record of parameter i, from the context's source.
    const QRBParameterSpec& recordOf(unsigned index) const;

private:
    QRBMetaComponent* containerFor(const QRBParameterSpec& record) const;
    QRBControl::PainterState displaySettings() const;

    Context context;
    std::vector<std::shared_ptr<QRBControl>> controls;
    std::vector<std::shared_ptr<juce::Component>> placed;
};
