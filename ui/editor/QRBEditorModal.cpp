/*
 * Handles the window's interaction: keyboard focus order, the modal layer with the preset browser
 * and its dialogs, clicks and file drops, menus, and the switches for theme, language and MIDI
 * learn. Modal changes go through setModalState, which can record the state being left so that the
 * restore methods step back through it. Menus are built against menuHost, and what the user picks
 * comes back through it into the editor. Much of the code walks the factory's control list, whose
 * slots may be null and are tested before use.
 */
#include "core/i18n/QRBLanguage.h"
#include "core/presets/QRBPresetController.h"
#include "core/processor/QRBAudioProcessor.h"
#include "core/settingsurl/QRBSettingsUrl.h"
#include "product/tables/LRK0047Layout.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBControl.h"
#include "ui/controls/QRBFocusRing.h"
#include "ui/controls/QRBHUDControl.h"
#include "ui/editor/QRBAudioProcessorEditor.h"
#include "ui/editor/QRBControlFactory.h"
#include "ui/editor/QRBDiagnosticsPopup.h"
#include "ui/editor/QRBEditorMenuHost.h"
#include "ui/editor/QRBMidiLearnMenu.h"
#include "ui/editor/QRBMidiLearnOverlay.h"
#include "ui/editor/QRBPreferencesMenu.h"
#include "ui/editor/QRBPresetBrowserView.h"
#include "ui/editor/QRBPresetDialog.h"
#include "ui/render/QRBHelpers.h"
#include "ui/render/QRBLayoutComponent.h"
#include "ui/render/QRBLookAndFeel.h"
#include "ui/render/sketch/QRBSketchPublic.h"
#include "ui/widgets/QRBTaskButtons.h"
#include "ui/widgets/QRBToolbar.h"

#include <algorithm>

namespace
{
constexpr QRTaskButtonId presetsButtonId = 7;
constexpr QRTaskButtonId preferencesButtonId = 12;
constexpr QRTaskButtonId diagnosticsButtonId = 13;
constexpr QRTaskButtonId languageButtonId = 15;
constexpr QRTaskButtonId midiLearnButtonId = 19;
constexpr std::size_t midiLearnAnimationLayer = 1;
constexpr float modalAlpha = 0.925f;
// Must agree with the parameter tables and with the 69 flags that applyLockStates takes; it sizes
// arrays and bounds indices below.
constexpr int parameterCount = 69;
constexpr int dismissButtonSize = 28;

// A quantize-grid cell's link ids: its note kind, its side and its note length group. Other
// records have none, and a momentary parameter takes no part in linked clicks.
struct LinkIds
{
    // Zero stands for no id, so a record with three zeros has no key and is left out of linked
    // clicks.
    int32_t first = 0, second = 0, third = 0;
    bool hasKey() const { return first != 0 || second != 0 || third != 0; }
};

LinkIds linkIdsOf(const QRBParameterSpec& record)
{
    if (record.momentary == 1)
        return {};
    return {record.gridNoteKind, record.gridSide, record.gridLength};
}

// Decides whether a modal request would change anything; a difference in either the dismiss flag
// or the values makes setModalState carry on.
bool sameSettings(const QRBModalViewer::ModalSettings& a, const QRBModalViewer::ModalSettings& b)
{
    return a.showDismiss == b.showDismiss && a.values == b.values;
}

// The diagnostics read-out as the Diagnostics menu's item: the item that hosts it closes the
// menus a while after a press and repaints it once a second.
class DiagnosticsPanel : public QRBDiagnostic::TextCaches
{
public:
    using TextCaches::TextCaches;

    // Runs when the panel gains or loses a parent. After removal the parent is null, the cast
    // fails and nothing happens. The settings go on the hosting item because that is what owns the
    // timer.
    void parentHierarchyChanged() override
    {
        if (auto* item = dynamic_cast<QRBPopupMenu::CustomComponent*>(getParentComponent()))
        {
            item->dismissDelayMs = QRBDiagnostic::dismissDelayMs;
            if (!item->isTimerRunning())
                item->startTimer(QRBDiagnostic::refreshPeriodMs);
        }
    }
};
} // namespace

// --- Keyboard focus ---------------------------------------------------------------------------

// Tab order: the product's control order, skipping controls that cannot take focus (the
// advanced pane's while it is closed, those under the modal layer, hidden and disabled ones).
class QRBAudioProcessorEditor::FocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    // The control pointers and the pane flag are snapshots taken here. A traverser kept across a
    // pane change would judge by the old flag, but createKeyboardFocusTraverser builds a new one
    // per call.
    FocusTraverser(QRBAudioProcessorEditor& owner)
        : editor(owner), controls(owner.factory->controlArray()), paneOpen(owner.advancedPaneOpen)
    {}

    juce::Component* getDefaultComponent(juce::Component*) override
    {
        return editor.getWantsKeyboardFocus() ? &editor : nullptr;
    }
    juce::Component* getNextComponent(juce::Component* current) override { return search(current, 1); }
    juce::Component* getPreviousComponent(juce::Component* current) override { return search(current, -1); }

private:
    // Gives a component's place in the tab order, or nothing when it is not a control or its index
    // lies outside the parameter table.
    std::optional<int> rowOf(juce::Component* component) const
    {
        const auto* control = dynamic_cast<QRBControl*>(component);
        if (control == nullptr || control->getIndex() >= static_cast<unsigned>(parameterCount))
            return std::nullopt;
        return control->getRecord().focusPosition;
    }

    // Turns a row of the tab order into its control, or null when that control must be skipped.
    // The row has to be within 0 to 68, which search ensures by its modulo.
    QRBControl* focusable(int row) const
    {
        const int32_t parameter = LRK0047Params::controlOrder()[static_cast<std::size_t>(row)];
        if (parameter < 0 || parameter >= parameterCount)
            return nullptr;
        QRBControl* control = controls[static_cast<std::size_t>(parameter)];
        if (control == nullptr)
            return nullptr;
        // Panes 2 and 3 make up the advanced pane.
        const int32_t pane = LRK0047Params::parameterSpec(static_cast<unsigned>(parameter)).pane;
        if ((pane == 2 || pane == 3) && !paneOpen)
            return nullptr;
        // isShowing also covers hidden parents, which isVisible does not. Preset browser mode
        // marks the controls lying under the modal layer.
        if (!control->isEnabled() || !control->isVisible() || !control->isShowing() ||
            !control->getWantsKeyboardFocus() || control->isInPresetBrowserMode())
            return nullptr;
        return control;
    }

    juce::Component* search(juce::Component* current, int direction)
    {
        // Adding parameterCount before the modulo keeps the sum from going negative, since % keeps
        // the sign of its left operand. Forward from row 68 gives 138 % 69 = 0; backward from row
        // 0 gives 68 % 69 = 68.
        std::optional<int> row = rowOf(current);
        int next =
            row ? (*row + parameterCount + direction) % parameterCount : (direction > 0 ? 0 : parameterCount - 1);
        // When focus is not on a control, one row is tried, the first going forward or the last
        // going backward, and the result may be null.
        if (!row)
            return focusable(next);
        // After 69 steps the search is back at its starting row, so a lone focusable control finds
        // itself and the loop ends even when none qualifies.
        for (int tried = 0; tried < parameterCount; ++tried)
        {
            if (QRBControl* control = focusable(next))
                return control;
            next = (next + parameterCount + direction) % parameterCount;
        }
        return nullptr;
    }

    QRBAudioProcessorEditor& editor;
    std::array<QRBControl*, parameterCount> controls;
    bool paneOpen;
};

std::unique_ptr<juce::ComponentTraverser> QRBAudioProcessorEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusTraverser>(*this);
}

void QRBAudioProcessorEditor::globalFocusChanged(juce::Component* focused)
{
    guarded([&] {
        // Every editor of the process hears every focus change; another window's control is no
        // target of this one.
        int32_t id = -1;
        // isParentOf is false for the editor itself, so focus on the bare window also yields -1,
        // the value for no control.
        if (focused != nullptr && isParentOf(focused))
            if (const auto* ring = dynamic_cast<QRBFocusRing*>(focused); ring != nullptr && ring->getRingData())
                id = ring->getRingData()->id;
        sketchHost->setFocusedControl(id);
        // The same id goes to the processor as the MIDI-learn target; the release store lets
        // another thread that reads it with acquire see the writes made before it.
        processor.getMidiLearnTarget().store(id, std::memory_order_release);
    });
}

// --- Modal states -------------------------------------------------------------------------------

void QRBAudioProcessorEditor::buildModalChildren()
{
    // Creates the preset view once and keeps it hidden; setModalState later just shows or hides
    // it. Closing the view and dismissing the modal layer both step back one state, while a dialog
    // asked for by the view is recorded as a new one.
    presetView = std::make_shared<QRBPresetView>(presetController);
    presetView->setBounds(0, 0, 500, 288);
    presetView->setWantsKeyboardFocus(false);
    presetView->closeRequested.connect(*this, [this] { guarded([this] { restorePreviousModalState(); }); });
    presetView->modalRequested.connect(*this, [this](QRBModalViewer::ModalSettings request) {
        guarded([&] { requestModalState(modalPresetDialog, request); });
    });
    presetView->popupMenuOpen.connect(*this, [this](bool open) { setPopupMenuOpen(open); });
    presetView->setVisible(false);
    modalViewer->dismissed.connect(*this, [this] { guarded([this] { restorePreviousModalState(); }); });
}

// Switches the modal layer to a state and, if record is set, pushes the state being left onto the
// history. Asking for the current state with equal settings does nothing, so repeated requests do
// not pile up entries. An unknown state returns before the history or the current state is
// touched.
void QRBAudioProcessorEditor::setModalState(int32_t state, bool record, const QRBModalViewer::ModalSettings& settings)
{
    if (state == getModalState() && sameSettings(settings, modalSettings))
        return;
    switch (state)
    {
        case modalNone:
            presetView->setVisible(false);
            // This also takes the controls out of preset browser mode, so the main view accepts
            // focus again.
            hideModal();
            if (const auto found = mainToolbar->buttons.find(presetsButtonId); found != mainToolbar->buttons.end())
                found->second->setState(0, false);
            break;
        case modalPresetBrowser:
            // Must come before setPresetBrowserMode below, because hiding the modal layer switches
            // that mode off for all controls.
            hideModal();
            presetView->setVisible(true);
            // The browser puts just the pane 0 controls in this mode; a dialog does so for the
            // controls of every pane.
            setPresetBrowserMode(true, true);
            break;
        case modalPresetDialog:
        {
            // Collects the current settings in parameter index order; the dialog receives both
            // these values and the settings URL built from them.
            QRBPresetController::PlainValues values{};
            for (int i = 0; i < parameterCount; ++i)
            {
                const QRBAudioParameter& parameter = processor.getParameterByIndex(i);
                values[static_cast<std::size_t>(i)] = parameter.convertValue(parameter.getPlainValue(), 0);
            }
            const juce::String url = QRBSettingsUrl::buildSettingsUrl(values);
            auto dialog = QRBPresetModal::create(presetController, values, url, settings);
            // A request that names no dialog leaves everything as it is.
            if (dialog == nullptr)
                return;
            presetView->setVisible(false);
            // The dialog reports how many states to step back. Opened from the browser over the
            // plain window, a count of 1 returns to the browser and 2 to the plain window.
            dialog->finished.connect(*this, [this](unsigned count) { guarded([&] { restoreModalStates(count); }); });
            dialog->modalRequested.connect(*this, [this](QRBModalViewer::ModalSettings request) {
                guarded([&] { requestModalState(modalPresetDialog, request); });
            });
            // The dialog is moved in, so the signal connections above have to be made first.
            showModal(std::move(dialog), modalAlpha, settings);
            break;
        }
        default: return;
    }
    // Has to run before the two assignments below, which overwrite the state and settings it
    // saves.
    if (record)
        modalHistory.emplace_back(getModalState(), modalSettings);
    modalState.store(state, std::memory_order_release);
    modalSettings = settings;
}

void QRBAudioProcessorEditor::requestModalState(int32_t state, const QRBModalViewer::ModalSettings& settings)
{
    setModalState(state, true, settings);
}

// Steps back one entry without recording the step; recording it would make a second step return to
// where the first began. With no history the window goes to its plain state.
void QRBAudioProcessorEditor::restorePreviousModalState()
{
    if (modalHistory.empty())
    {
        setModalState(modalNone, false, {});
        return;
    }
    // A copy, since pop_back destroys the stored entry before its settings are used.
    const ModalEntry entry = modalHistory.back();
    modalHistory.pop_back();
    setModalState(entry.first, false, entry.second);
}

// Counts beyond the history's length do no harm to the state: the extra steps ask for modalNone,
// which setModalState ignores once it is current with default settings.
void QRBAudioProcessorEditor::restoreModalStates(unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        restorePreviousModalState();
}

// Hides the layer, empties it and frees the controls. It leaves presetView and the history alone,
// so callers deal with those themselves.
void QRBAudioProcessorEditor::hideModal()
{
    modalViewer->setVisible(false);
    modalLayerShown.store(false, std::memory_order_release);
    modalViewer->clear();
    setPresetBrowserMode(false, false);
}

// Replaces whatever the layer holds with the given component and covers the canvas at its present
// width, which depends on the advanced pane.
void QRBAudioProcessorEditor::showModal(std::shared_ptr<juce::Component> component, float alpha,
                                        const QRBModalViewer::ModalSettings& settings)
{
    modalViewer->clear();
    modalViewer->painter->alpha.store(alpha);
    modalViewer->markNeedsRedraw();
    modalViewer->setSettings(settings);
    modalViewer->showComponent(std::move(component));
    const int width = advancedPaneOpen ? canvasWidthOpen : canvasWidthClosed;
    modalViewer->setBounds(0, 0, width, canvasHeight);
    // The button is 28 wide and starts 32 from the right edge, leaving a margin of 4 there to
    // match the 4 above it.
    modalViewer->dismissButton->setBounds(width - 32, 4, dismissButtonSize, dismissButtonSize);
    modalViewer->setVisible(true);
    modalLayerShown.store(true, std::memory_order_release);
    // JUCE expects a component to be on screen before it grabs the focus, hence the test.
    if (modalViewer->isShowing())
        modalViewer->grabKeyboardFocus();
    setPresetBrowserMode(true, false);
}

// With mainOnly set, controls outside pane 0 keep the mode they had; they are not switched off.
// Callers that need a clean start call hideModal first.
void QRBAudioProcessorEditor::setPresetBrowserMode(bool on, bool mainOnly)
{
    for (const auto& control : factory->getControls())
        if (control != nullptr && (!mainOnly || control->getRecord().pane == 0))
            control->setPresetBrowserMode(on);
}

// Does nothing if the last recorded preset can no longer be found.
void QRBAudioProcessorEditor::backToLastRecordedPreset()
{
    if (const auto index = presetController->findPresetIndex(presetController->getLastPresetRecorded()))
        presetController->loadPreset(index.get(), true, true);
}

// --- Mouse and file drops -------------------------------------------------------------------------

void QRBAudioProcessorEditor::mouseDown(const juce::MouseEvent& event)
{
    guarded([&] {
        // The event may come from a child component, so its position is converted to the content
        // component's coordinates for placing the menu.
        const juce::MouseEvent local = event.getEventRelativeTo(contentComponent.get());
        const auto mods = event.mods;
        // A right click with Shift, Ctrl or Alt held does not open the menu and falls through to
        // the handling below.
        if (mods.isRightButtonDown() && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
        {
            showSettingsMenu(local.getPosition(), dynamic_cast<QRBComponent*>(event.eventComponent));
            return;
        }
        // Reads the live modifier state, not the one stored in the event.
        const auto current = juce::ModifierKeys::getCurrentModifiers();
        if (current.isShiftDown() || current.isCtrlDown())
            if (auto* control = dynamic_cast<QRBControl*>(event.eventComponent))
                if (linkIdsOf(control->getRecord()).hasKey())
                {
                    // A linked click ends here, so it does not hand keyboard focus back to the
                    // editor as an ordinary click does.
                    copyLinkedValues(*control, current.isCtrlDown(), current.isShiftDown());
                    return;
                }
        returnKeyboardFocusToEditor(event.eventComponent);
    });
}

// Copies one cell's value to its linked cells. The source must have link ids, which mouseDown
// checks. The value is normalised, so a target takes the same position within its own range.
void QRBAudioProcessorEditor::copyLinkedValues(QRBControl& source, bool ctrl, bool shift)
{
    const LinkIds own = linkIdsOf(source.getRecord());
    const float value = source.getParameter().getNormalisedValue();
    for (const auto& other : factory->getControls())
    {
        if (other == nullptr || other->getIndex() == source.getIndex())
            continue;
        const LinkIds ids = linkIdsOf(other->getRecord());
        if (!ids.hasKey() || ids.first != own.first)
            continue;
        // The first id must match already. For a source with ids 2, 1, 3, Shift reaches 2, 1, x;
        // Ctrl reaches 2, x, 3; both together reach 2, x, x.
        const bool qualifies = ctrl ? (shift || ids.third == own.third) : ids.second == own.second;
        if (!qualifies)
            continue;
        // The host sees the change inside a touch: begin, set and notify, end.
        QRBAudioParameter& parameter = other->getParameter();
        // A gesture that is already open belongs to someone else, so it is neither begun again nor
        // ended here.
        const bool opened = !parameter.isInGesture();
        if (opened)
            parameter.beginGesture(QRBAudioParameter::sourceMouse);
        parameter.setValue(value);
        parameter.sendValueChangedMessageToListeners(value);
        if (opened)
            parameter.endGesture(QRBAudioParameter::sourceMouse);
    }
}

bool QRBAudioProcessorEditor::keyPressed(const juce::KeyPress& key)
{
    // The comparison with a key code matches Escape without modifiers. Returning false lets JUCE
    // offer the key elsewhere, so Escape is consumed just while a modal state is up.
    if (key != juce::KeyPress::escapeKey || getModalState() == modalNone)
        return false;
    guarded([this] { restorePreviousModalState(); });
    return true;
}

bool QRBAudioProcessorEditor::hitTest(int x, int y)
{
    // JUCE asks this before looking at child components, so returning false keeps the mouse from
    // the whole window while a menu is open.
    if (isPopupMenuOpen())
        return false;
    return juce::AudioProcessorEditor::hitTest(x, y);
}

// Tells the host which parameter lies under the mouse, with -1 for none.
int QRBAudioProcessorEditor::getControlParameterIndex(juce::Component& component)
{
    // Mouse buttons are removed so that Alt with a button down still equals plain Alt, which hides
    // the parameter from the host. Alt combined with another modifier does not.
    const auto mods = juce::ModifierKeys::getCurrentModifiers().withoutMouseButtons();
    if (mods == juce::ModifierKeys(juce::ModifierKeys::altModifier))
        return -1;
    if (const auto* control = dynamic_cast<QRBControl*>(&component))
        return static_cast<int>(control->getIndex());
    return -1;
}

bool QRBAudioProcessorEditor::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (files.size() != 1)
        return false;
    // Stays false unless the guarded call sets it, so a drag is refused by default.
    bool interested = false;
    guarded([&] { interested = sketchHost->isInterestedInFileDrag(files); });
    return interested;
}

void QRBAudioProcessorEditor::filesDropped(const juce::StringArray& files, int x, int y)
{
    if (files.isEmpty())
        return;
    guarded([&] { sketchHost->filesDropped(files, x, y); });
}

// --- Menus --------------------------------------------------------------------------------------

void QRBAudioProcessorEditor::showSettingsMenu(juce::Point<int> position, QRBComponent* component)
{
    ::showSettingsMenu(*menuHost, position, component != nullptr ? component : contentComponent.get());
}

void QRBAudioProcessorEditor::showTaskButtonMenu(int id, juce::Point<int> anchor)
{
    // May be null if no toolbar has the button; the id still decides which menu is built.
    QRBComponent* button = findTaskButton(id);
    juce::PopupMenu menu;
    switch (id)
    {
        case preferencesButtonId: menu = buildPreferencesMenu(*menuHost); break;
        case diagnosticsButtonId: menu = buildDiagnosticsMenu(*menuHost); break;
        case languageButtonId: menu = buildLanguageMenu(*menuHost); break;
        case midiLearnButtonId: menu = createMidiLearnMenu(*menuHost); break;
        default: return;
    }
    ::showTaskButtonMenu(*menuHost, anchor, button, std::move(menu));
}

QRBMenuEditor& QRBAudioProcessorEditor::getMenuEditor() noexcept { return *menuHost; }

void QRBAudioProcessorEditor::setClipboard(std::function<juce::String()> read,
                                           std::function<void(const juce::String&)> write)
{
    // Passing empty functions restores the base class's clipboard, as the host tests them on each
    // use.
    menuHost->readClipboard = std::move(read);
    menuHost->writeClipboard = std::move(write);
}

juce::Component& QRBAudioProcessorEditor::MenuHost::getContentComponent() { return *editor.contentComponent; }

// Returns a borrowed pointer, null for an index out of range or an empty slot. The factory keeps
// ownership.
QRBControl* QRBAudioProcessorEditor::MenuHost::getControl(int32_t index)
{
    const auto& controls = editor.factory->getControls();
    if (index < 0 || static_cast<std::size_t>(index) >= controls.size())
        return nullptr;
    return controls[static_cast<std::size_t>(index)].get();
}

QRBLanguage::Language QRBAudioProcessorEditor::MenuHost::effectiveLanguage() const
{
    return static_cast<QRBLanguage::Language>(editor.effectiveLanguage());
}

std::unique_ptr<juce::Component> QRBAudioProcessorEditor::MenuHost::createDiagnosticsPopup()
{
    const QRBDiagnosticsSources sources = editor.diagnosticsSources();
    const auto info = QRBDiagnosticsReport::collectDiagnosticsInfo(editor.processor, sources, true);
    QRBDiagnosticsActions* actions = editor.diagnosticsActions.get();
    // The copy action can outlive the window with its menu. The raw actions pointer comes from the
    // editor, so it is used only while this safe pointer still finds the editor alive.
    juce::Component::SafePointer<juce::Component> owner(&editor);
    return std::make_unique<DiagnosticsPanel>(
        info, editor.processor.getCPUUsage(),
        [owner, actions] {
            if (owner != nullptr)
                actions->copyDiagnosticsToClipboard();
        },
        sources.gpuName);
}

void QRBAudioProcessorEditor::MenuHost::resetModalButtons()
{
    editor.mainToolbar->resetModalButtons();
    for (const auto& toolbar : editor.bannerToolbars)
        toolbar->resetModalButtons();
}

void QRBAudioProcessorEditor::MenuHost::applyLockStates(const std::array<bool, 69>& flags)
{
    editor.factory->applyLockStates(flags);
}

void QRBAudioProcessorEditor::MenuHost::toggleLockState(int32_t index)
{
    // Tested while still signed; a negative index converted to unsigned would become a huge one.
    if (index >= 0 && index < parameterCount)
        editor.factory->toggleLockState(static_cast<unsigned>(index));
}

void QRBAudioProcessorEditor::MenuHost::togglePreference(int32_t action) { editor.factory->togglePreference(action); }

// Applies a preference that has just changed. Language redraws the window by its own route and
// stops there; other ids end with the preferences being applied again to the controls.
void QRBAudioProcessorEditor::MenuHost::preferenceChanged(int32_t id)
{
    using Prefs = QRBUserPrefs::Prefs;
    if (id == static_cast<int32_t>(Prefs::Language))
    {
        editor.applyLanguage();
        return;
    }
    if (id == static_cast<int32_t>(Prefs::DoubleClickKeyEntry))
    {
        const bool singleClick =
            editor.prefs.doubleClickKeyEntry.value != QRBUserPrefs::DoubleClickKeyEntry::DoubleClick;
        // With double-click entry nothing of the window keeps the focus a click gave it.
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
            !singleClick && focused != nullptr && (focused == &editor || editor.isParentOf(focused)))
            focused->giveAwayKeyboardFocus();
        // Single-click entry needs the window to take keyboard focus on a click; with double-click
        // entry both settings go off.
        editor.setWantsKeyboardFocus(singleClick);
        editor.setMouseClickGrabsKeyboardFocus(singleClick);
    }
    for (const auto& control : editor.factory->getControls())
        if (control != nullptr)
            editor.factory->applyPreferences(*control);
}

// --- Theme, language, MIDI learn ----------------------------------------------------------------

void QRBAudioProcessorEditor::applyColourTheme(int32_t darkModeValue)
{
    // Out-of-range values are clamped before the cast, so 5 becomes 2 and -1 becomes 0. The
    // preference is stored first and the effective theme worked out afterwards.
    prefs.darkMode.set(static_cast<QRBUserPrefs::DarkMode>(std::clamp(darkModeValue, 0, 2)));
    const int32_t theme = effectiveDarkMode();
    sketchHost->setDarkMode(theme);
    mainBackground->setDarkMode(theme);
    advancedBackground->setDarkMode(theme);
    applyTheme();
    // JUCE passes this down the component tree, so it follows applyTheme.
    sendLookAndFeelChange();
    factory->pushDisplaySettings();
    contentComponent->repaintTree();
    backgroundDirty.store(true);
}

void QRBAudioProcessorEditor::applyLanguage()
{
    // The effective language is worked out once and the same value given to the backgrounds, the
    // sketch and the HUD, so they cannot disagree.
    const int32_t language = effectiveLanguage();
    mainBackground->setLanguage(language);
    advancedBackground->setLanguage(language);
    sketchHost->setLanguage(language);
    hudControl->updateButtonDrawings(static_cast<QRBLanguage::Language>(language));
    factory->pushDisplaySettings();
    contentComponent->repaintTree();
    backgroundDirty.store(true);
}

// Looks in the main toolbar first, so it wins if an id occurs twice. The pointer is borrowed from
// the toolbar, or null.
QRBTextButton* QRBAudioProcessorEditor::findTaskButton(int id) const
{
    if (const auto found = mainToolbar->buttons.find(id); found != mainToolbar->buttons.end())
        return found->second.get();
    for (const auto& toolbar : bannerToolbars)
        if (const auto found = toolbar->buttons.find(id); found != toolbar->buttons.end())
            return found->second.get();
    return nullptr;
}

void QRBAudioProcessorEditor::toggleMidiLearn()
{
    midiLearnActive = !midiLearnActive;
    processor.getMidiLearnActive().store(midiLearnActive, std::memory_order_release);

    // Layer 1 exists only if there are at least two layers. Turning learn on invalidates that
    // layer; turning it off sends it a stop request.
    if (QRBTextButton* button = findTaskButton(midiLearnButtonId))
        if (button->painter->layers.size() > midiLearnAnimationLayer)
        {
            if (midiLearnActive)
                button->painter->invalidateLayer(midiLearnAnimationLayer);
            else
                button->painter->layers[midiLearnAnimationLayer].stopRequest.store(1);
        }

    for (const auto& control : factory->getControls())
        if (control != nullptr)
        {
            // Set before the two calls below, so that they run with the new learn state in place.
            control->midiLearn.store(midiLearnActive ? 1 : 0);
            factory->applyPreferences(*control);
            control->updateMouseCursor();
        }
    sketchHost->setMidiLearnActive(midiLearnActive);

    if (midiLearnActive)
    {
        midiLearnOverlay = std::make_shared<QRBMidiLearnOverlay>();
        // Needs the member assigned just above, since placing does nothing while it is null.
        placeMidiLearnOverlay();
        contentComponent->addChild(midiLearnOverlay, true);
    }
    else if (midiLearnOverlay != nullptr)
    {
        contentComponent->removeChildComponent(midiLearnOverlay.get());
        // The content component also holds a shared pointer to the overlay. Removing the child
        // alone would keep it alive, so that entry is erased and then the member is reset.
        auto& owned = contentComponent->ownedChildren;
        owned.erase(std::remove(owned.begin(), owned.end(), midiLearnOverlay), owned.end());
        midiLearnOverlay.reset();
    }
}
