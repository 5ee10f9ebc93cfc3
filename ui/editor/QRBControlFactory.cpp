/*
 * Turns parameter records into live controls and puts them into the editor's containers.
 * createControls reads one record after another, lets controlClassOf pick a class, makes the
 * control through the controlCreators table, and then runs two later passes: placing, and copying
 * in preferences and display settings. Two orders matter: the controls list follows parameter
 * indices, while placing follows focus positions, so creation has to finish before placing starts.
 * The preference and display passes work on the stored list and do nothing while it is empty.
 */
#include "ui/editor/QRBControlFactory.h"

#include "core/prefs/QRBUserPrefs.h"
#include "core/processor/QRBAudioProcessor.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBIndexedControl.h"
#include "ui/controls/QRBNumberControl.h"
#include "ui/controls/QRBRangeControl.h"
#include "ui/controls/QRBSketchControl.h"
#include "ui/controls/QRBSlider.h"
#include "ui/controls/QRBToggle.h"
#include "ui/editor/QRBBlankControl.h"
#include "ui/render/QRBComponent.h"
#include "ui/render/sketch/QRBSketchPublic.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace
{
constexpr unsigned hqModeIndex = 48;

enum Pane : int32_t
{
    mainPane = 0,
    sidePane = 1,
    advancedPaneA = 2,
    advancedPaneB = 3
};

// Creators run while the control is being built, so the processor has to hold a parameter at
// c.index. The control gets a plain pointer into the processor, which must therefore outlive it.
QRBAudioParameter* parameterOf(const QRBControlCreation& c)
{
    return &c.processor.getParameterByIndex(static_cast<int>(c.index));
}

QRBCreatedControl single(std::shared_ptr<QRBControl> control)
{
    QRBCreatedControl created;
    // Copied before the move on the next line, which empties control. Both pointers then share one
    // ownership count.
    created.component = control;
    created.controls.push_back(std::move(control));
    return created;
}

// A range control of parameters i and i + 1; its two sliders are the controls of both, owned by it.
QRBCreatedControl rangeControl(const QRBControlCreation& c)
{
    // The second parameter is the next index, whatever partnerIndex says: that field only selects
    // the class. A range at 10 uses 10 and 11, so a record table has to keep partners adjacent,
    // lower one first.
    const unsigned second = c.index + 1;
    auto range = std::make_shared<QRBRangeControl>(parameterOf(c), c.index,
                                                   &c.processor.getParameterByIndex(static_cast<int>(second)), second);
    QRBCreatedControl created;
    // These pointers aim at the sliders inside the range but share the range's ownership count, so
    // holding either slider keeps the whole range alive, and no slider is deleted by itself. They
    // have to be made before range is moved from below.
    created.controls = {std::shared_ptr<QRBControl>(range, &range->getFirst()),
                        std::shared_ptr<QRBControl>(range, &range->getSecond())};
    created.component = std::move(range);
    return created;
}

// Mode 0, a gesture from press to release; a tap-tempo record taps by key and by click.
QRBControlOptions blankOptions(const QRBParameterSpec& record)
{
    QRBControlOptions options;
    options.mode = 0;
    options.gestureOnPress = 1;
    if (record.tapFactor != 0.0f)
    {
        options.suppressKeyRepeat = 1;
        options.tapTempo = 1;
        // Through the creator table only kind 11 gets here, so there a tap-tempo record has
        // clickTaps at 1.
        options.clickTaps = record.controlKind != 0 ? 1 : 0;
    }
    return options;
}

// Tests the kind, not the class: kinds 1, 2, 3 and 13 all become indexed controls, yet only 13
// scrolls.
bool scrollKind(int32_t kind) { return kind == 0 || kind == 6 || kind == 13; }

// The controls emit their signals from their mouse and key handlers: what a hook throws stops
// there and never reaches the host.
template <typename Call>
void guarded(Call&& call)
{
    try
    {
        call();
    }
    catch (const std::exception& e)
    {
        // DBG expands to nothing in release builds, which would leave e unused there.
        juce::ignoreUnused(e);
        DBG("control signal: " << e.what());
    }
    catch (...)
    {
        DBG("control signal: unknown exception");
    }
}
} // namespace

QRBControlClass controlClassOf(const QRBParameterSpec& record)
{
    switch (record.controlKind)
    {
        // Zero is a valid partner index, so only a negative one means a plain slider.
        case 0: return record.partnerIndex >= 0 ? QRBControlClass::rangeControl : QRBControlClass::slider;
        case 1:
        case 2:
        case 3:
        case 13: return QRBControlClass::indexed;
        case 6: return QRBControlClass::number;
        case 7:
        case 8: return QRBControlClass::toggle;
        case 11: return QRBControlClass::blank;
        case 12: return QRBControlClass::sketch;
        default: return QRBControlClass::none;
    }
}

// The table is built on the first call and shared by later ones. It has no entry for
// QRBControlClass::none, and createControls relies on that failed lookup to leave a slot empty. A
// new class needs both a case in controlClassOf and an entry here.
const std::map<QRBControlClass, QRBControlCreator>& controlCreators()
{
    static const std::map<QRBControlClass, QRBControlCreator> table{
        {QRBControlClass::slider,
         [](const QRBControlCreation& c) {
             // The clamp comes before the unsigned cast because a negative hint would wrap: -1
             // would become 4294967295 instead of 0.
             return single(std::make_shared<QRBSlider>(parameterOf(c), c.index, 0,
                                                       static_cast<unsigned>(std::max(c.record.widthHint, 0))));
         }},
        {QRBControlClass::rangeControl, [](const QRBControlCreation& c) { return rangeControl(c); }},
        {QRBControlClass::indexed,
         [](const QRBControlCreation& c) {
             return single(std::make_shared<QRBIndexedControl>(parameterOf(c), c.index));
         }},
        {QRBControlClass::number,
         [](const QRBControlCreation& c) {
             return single(std::make_shared<QRBNumberControl>(parameterOf(c), c.index));
         }},
        {QRBControlClass::toggle,
         [](const QRBControlCreation& c) {
             return single(std::make_shared<QRBToggle>(parameterOf(c), c.index, c.record.choiceAreas));
         }},
        {QRBControlClass::blank,
         [](const QRBControlCreation& c) {
             return single(std::make_shared<QRBBlankControl>(parameterOf(c), c.index, blankOptions(c.record)));
         }},
        {QRBControlClass::sketch,
         [](const QRBControlCreation& c) {
             return single(std::make_shared<QRBSketchControl>(parameterOf(c), c.index, &c.sketchHost));
         }},
    };
    return table;
}

QRBControlFactory::QRBControlFactory(Context contextIn) : context(std::move(contextIn)) {}

// Returns a reference, not a copy. A records hook has to refer to storage that outlives the call,
// since createControls keeps the addresses of records until its placing pass is over.
const QRBParameterSpec& QRBControlFactory::recordOf(unsigned index) const
{
    return context.records ? context.records(index) : LRK0047Params::parameterSpec(index);
}

QRBControlFactory::~QRBControlFactory() = default;

void QRBControlFactory::createControls()
{
    struct Placement
    {
        std::shared_ptr<juce::Component> component;
        const QRBParameterSpec* record;
    };
    // Sorted by key, so walking it gives ascending focus order. emplace keeps the first entry for
    // a key: if parameters 5 and 9 both have position 12, 5 is placed, while 9 still exists in
    // controls but gets no container.
    std::map<int32_t, Placement> byFocusPosition;

    controls.clear();
    controls.reserve(parameterCount);
    for (unsigned i = 0; i < parameterCount; ++i)
    {
        const QRBParameterSpec& record = recordOf(i);
        const QRBControlClass kind = controlClassOf(record);
        const auto creator = controlCreators().find(kind);
        if (creator == controlCreators().end())
        {
            // No control of this kind: the slot stays empty so that controls[i] is parameter i's.
            controls.push_back(nullptr);
            continue;
        }

        QRBCreatedControl created = creator->second({context.processor, i, record, context.sketchHost});
        // Editor coordinates for now. A sketch control is handed to its host with these bounds,
        // and a blank one keeps them, as placeControl later makes them container-relative only for
        // what it places.
        created.component->setBounds(static_cast<int>(record.bounds.x), static_cast<int>(record.bounds.y),
                                     static_cast<int>(record.bounds.width), static_cast<int>(record.bounds.height));

        if (kind != QRBControlClass::blank && kind != QRBControlClass::sketch)
            for (const auto& control : created.controls)
            {
                // For a range control this runs for both sliders, so either one reports to the
                // editor.
                control->popupOpen.connect(*this, [this](bool open) {
                    if (context.setPopupMenuOpen)
                        guarded([&] { context.setPopupMenuOpen(open); });
                });
                control->abAction.connect(*this, [this](QRBControl::ABAction action) {
                    if (context.onABAction)
                        guarded([&] { context.onABAction(action); });
                });
            }

        if (kind == QRBControlClass::sketch)
            context.sketchHost.addSketchControl(created.component);
        // Leaving blanks out also keeps them from claiming a focus position that a visible control
        // needs. A range is entered once, under its first record's position.
        if (kind != QRBControlClass::blank)
            byFocusPosition.emplace(record.focusPosition, Placement{created.component, &record});

        // Moved last, as the signal connections above still needed the pointers. A range adds two
        // entries here.
        for (auto& control : created.controls)
            controls.push_back(std::move(control));
        // The partner's slot is already filled. After a range at 10, slots 10 and 11 exist and the
        // loop goes on at 12; without the skip, parameter 11 would get a second control and shift
        // the later slots.
        if (kind == QRBControlClass::rangeControl)
            ++i;
    }

    for (const auto& [position, placement] : byFocusPosition)
        placeControl(placement.component, *placement.record);

    for (const auto& control : controls)
        if (control != nullptr)
            applyPreferences(*control);

    pushDisplaySettings();
}

QRBMetaComponent* QRBControlFactory::containerFor(const QRBParameterSpec& record) const
{
    switch (record.pane)
    {
        case mainPane: return &context.mainArea;
        case sidePane: return &context.sideColumn;
        case advancedPaneA:
        case advancedPaneB: return &context.advancedPane;
        default: return nullptr;
    }
}

void QRBControlFactory::placeControl(const std::shared_ptr<juce::Component>& component, const QRBParameterSpec& record)
{
    QRBMetaComponent* container = containerFor(record);
    if (container == nullptr || component == nullptr)
        return;
    // Each edge is truncated before the container's origin is taken off: x 412.7 in a container at
    // 400 gives 12. The container needs its final position by now, because the offset is not
    // recalculated when it moves.
    component->setBounds(static_cast<int>(record.bounds.x) - container->getX(),
                         static_cast<int>(record.bounds.y) - container->getY(), static_cast<int>(record.bounds.width),
                         static_cast<int>(record.bounds.height));
    container->addChild(component, true);
    placed.push_back(component);
}

bool QRBControlFactory::clickTakesFocus(const QRBControl& control) const
{
    // Reads the mode stored in the control, not the preference, so the answer is only as fresh as
    // the last applyPreferences.
    if (control.keyEntryMode == 1)
        return false;
    const bool midiLearn = context.isMidiLearnActive && context.isMidiLearnActive();
    return !(midiLearn && control.getIndex() == hqModeIndex);
}

void QRBControlFactory::applyPreferences(QRBControl& control)
{
    const QRBUserPrefs& prefs = context.prefs;
    control.keyEntryMode = prefs.doubleClickKeyEntry.value == QRBUserPrefs::DoubleClickKeyEntry::DoubleClick ? 1 : 0;
    // Both the preference and the kind must allow it. The kind comes from the control's own index,
    // so the second slider of a range is judged by its own record.
    control.scrollEnabled = prefs.scrolling.value == QRBUserPrefs::Scrolling::Enabled &&
                            scrollKind(recordOf(control.getIndex()).controlKind);
    control.tooltipsEnabled = prefs.tooltips.value == QRBUserPrefs::Tooltips::Enabled;
    control.granularity = prefs.granularity.value == QRBUserPrefs::Granularity::Coarse ? 1 : 0;
    // Has to follow the keyEntryMode assignment above, which clickTakesFocus reads. MIDI-learn
    // mode is sampled here too, so a change of that mode shows only after another call.
    control.setMouseClickGrabsKeyboardFocus(clickTakesFocus(control));
}

// Filled by each control's own index rather than its slot. The braces start every entry at null,
// so parameters without a control stay null. The pointers don't own anything and are valid only
// while controls holds them.
std::array<QRBControl*, QRBControlFactory::parameterCount> QRBControlFactory::controlArray() const
{
    std::array<QRBControl*, parameterCount> result{};
    for (const auto& control : controls)
        if (control != nullptr && control->getIndex() < parameterCount)
            result[control->getIndex()] = control.get();
    return result;
}

QRBControl::PainterState QRBControlFactory::displaySettings() const
{
    QRBControl::PainterState state;
    state.language =
        context.effectiveLanguage ? context.effectiveLanguage() : static_cast<int32_t>(context.prefs.language.value);
    // With the hook set, its value is used as it is and the preference is not consulted. Otherwise
    // Auto asks the desktop at this moment, so following a later system change takes another push.
    if (context.effectiveDarkMode)
        state.theme = context.effectiveDarkMode();
    else
    {
        const auto mode = context.prefs.darkMode.value;
        const bool dark = mode == QRBUserPrefs::DarkMode::Auto ? juce::Desktop::getInstance().isDarkModeActive()
                                                               : mode == QRBUserPrefs::DarkMode::On;
        state.theme = dark ? 1 : 0;
    }
    state.hoverMarkers = context.prefs.hoverMarkers.value == QRBUserPrefs::HoverMarkers::Enabled ? 1 : 0;
    return state;
}

void QRBControlFactory::pushDisplaySettings()
{
    // Worked out once before the loop, so the hooks run one time and the controls all get the same
    // state.
    const QRBControl::PainterState state = displaySettings();
    for (const auto& control : controls)
        if (control != nullptr)
            control->pushPainterState(state);
}
