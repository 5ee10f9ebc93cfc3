/*
 * Works out the window's size and keeps it in step with the host's scale, the user's scale and the
 * advanced pane. Width is the canvas width times both scales, and height follows from width. A new
 * host scale, a chosen percentage and a drag of the window edge all end in applyScale, while
 * opening or closing the pane keeps the scale and changes the width. The resulting editorWidth and
 * editorHeight are authoritative: resized puts the window back to them.
 */
#include "ui/editor/QRBAudioProcessorEditor.h"

#include "core/processor/QRBAudioProcessor.h"
#include "product/tables/LRK0047Params.h"
#include "ui/editor/QRBControlFactory.h"
#include "ui/editor/QRBMidiLearnOverlay.h"
#include "ui/render/QRBComponent.h"
#include "ui/render/QRBLookAndFeel.h"
#include "ui/render/sketch/QRBSketchPublic.h"
#include "ui/widgets/QRBTaskButtons.h"
#include "ui/widgets/QRBToolbar.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int advancedControlsButton = 0;

bool inAdvancedPane(const QRBParameterSpec& record) { return record.pane == 2 || record.pane == 3; }

// A factor that is not a positive number counts as 0.
float positiveOrZero(float value) { return value > 0.0f ? value : 0.0f; }

// Rounds down and then applies the minimum. A factor of 1.25 on a base of 801 gives 1001.25, so
// 1001; a NaN or negative factor counts as 0 and gives the minimum width.
int widthFor(float factor, int base, bool aax)
{
    const int floorWidth = aax ? QRBAudioProcessorEditor::aaxMinimumWidth : QRBAudioProcessorEditor::minimumWidth;
    // Held to an int's range before the conversion; the framework bounds the window long before.
    const float width = std::min(std::floor(positiveOrZero(factor) * static_cast<float>(base)), 1.0e6f);
    return std::max(floorWidth, static_cast<int>(width));
}

// Derived from the final width, so the proportions hold even when the minimum width took over.
int heightFor(int width, int base)
{
    return static_cast<int>(std::floor(static_cast<float>(width) / static_cast<float>(base) *
                                       static_cast<float>(QRBAudioProcessorEditor::canvasHeight)));
}
} // namespace

juce::Rectangle<int> QRBAudioProcessorEditor::computeEditorSize(float scale, bool paneOpen, float host, bool aax)
{
    const int base = paneOpen ? canvasWidthOpen : canvasWidthClosed;
    // The user's scale is capped here, the host's factor is not.
    const float ui = std::min(positiveOrZero(scale), largestScale);
    const int width = widthFor(positiveOrZero(host) * ui, base, aax);
    return {0, 0, width, heightFor(width, base)};
}

juce::Rectangle<int> QRBAudioProcessorEditor::computeEditorSize(float scale, bool paneOpen) const
{
    return computeEditorSize(scale, paneOpen, hostScale.load(), isAAX());
}

void QRBAudioProcessorEditor::applyScale(float scale)
{
    const int base = advancedPaneOpen ? canvasWidthOpen : canvasWidthClosed;
    const auto r = computeEditorSize(scale, advancedPaneOpen);
    // Recomputed from the whole-pixel width so the drawing fits the window. With base 1000, host
    // scale 2 and scale 0.3333, the width is 666 and the stored scale 0.333, provided the minimum
    // width is lower.
    uiScale.store(static_cast<float>(r.getWidth()) / static_cast<float>(base) / hostScale.load());
    // Both must be set before setSize, because resized compares the window against them.
    editorWidth = r.getWidth();
    editorHeight = r.getHeight();
    setSize(editorWidth, editorHeight);
}

// Takes the base as an argument because the pane's flag still has its old value when this runs.
// The stored scale is not changed.
void QRBAudioProcessorEditor::sizeWindowKeepingScale(int base)
{
    editorWidth = widthFor(hostScale.load() * uiScale.load(), base, isAAX());
    editorHeight = heightFor(editorWidth, base);
    setSize(editorWidth, editorHeight);
}

void QRBAudioProcessorEditor::resized()
{
    // A size from elsewhere is overridden. The nested call arrives with matching sizes, so it goes
    // no deeper.
    if (getWidth() != editorWidth || getHeight() != editorHeight)
        setSize(editorWidth, editorHeight);
    const float factor = hostScale.load() * uiScale.load();
    // Children keep their canvas coordinates; the transform alone carries the scale.
    contentComponent->setTransform(juce::AffineTransform::scale(factor, factor));
    placeMidiLearnOverlay();
}

void QRBAudioProcessorEditor::placeMidiLearnOverlay()
{
    if (midiLearnOverlay != nullptr)
        midiLearnOverlay->setBounds(contentComponent->getLocalBounds());
}

void QRBAudioProcessorEditor::setScaleFactor(float newScale)
{
    // A scale that is not a positive number would leave no usable UI scale; it is not taken.
    if (!(newScale > 0.0f) || !std::isfinite(newScale) || newScale == hostScale.load())
        return;
    // Stored first because applyScale reads it. The scale restarts from the preference, so 150
    // gives 1.5 whatever an earlier minimum width had made of it.
    hostScale.store(newScale);
    applyScale(static_cast<float>(prefs.uiScale.value) / 100.0f);
}

void QRBAudioProcessorEditor::setUIScalePercent(float percent)
{
    float rounded = std::round(percent);
    if (!std::isfinite(rounded))
        rounded = 100.0f;
    const int p = std::clamp(static_cast<int>(rounded), QRBUserPrefs::minScalePercent, QRBUserPrefs::maxScalePercent);
    // Drops a write still waiting from a drag, since the new percentage is set right below.
    scaleWrite.cancel();
    prefs.uiScale.set(p);
    lookAndFeel->uiScalePercent.store(p);
    applyScale(static_cast<float>(p) * 0.01f);
    updateZoomButtons();
}

void QRBAudioProcessorEditor::updateZoomButtons()
{
    for (const auto& toolbar : bannerToolbars)
        toolbar->updateZoomButtons(prefs.uiScale.value);
}

void QRBAudioProcessorEditor::resizeStart() { resizing.store(true); }

void QRBAudioProcessorEditor::resizeEnd()
{
    resizing.store(false);
    // Stores the dragged scale at once instead of waiting out the delay.
    guarded([this] { scaleWrite.flush(); });
}

void QRBAudioProcessorEditor::applyBoundsToComponent(juce::Component&, juce::Rectangle<int> bounds)
{
    guarded([&] {
        const int base = advancedPaneOpen ? canvasWidthOpen : canvasWidthClosed;
        // Only the width counts. With base 1000 and host scale 2, a width of 1501 gives 0.7505,
        // rounded to 0.75 and a preference of 75, if the limits allow it.
        float s = static_cast<float>(bounds.getWidth()) / static_cast<float>(base) / hostScale.load();
        if (!std::isfinite(s))
            s = smallestResizeScale;
        s = std::round(std::clamp(s, smallestResizeScale, largestScale) * 100.0f) / 100.0f;
        // Assigns the value directly while the drag goes on; the call to set is left to
        // scaleWrite.
        prefs.uiScale.value = static_cast<int>(std::round(s * 100.0f));
        scaleWrite.schedule();
        applyScale(s);
    });
}

// Without forced, a request for the present state is ignored. With it, the layout is applied
// regardless and the button is brought into line as well.
void QRBAudioProcessorEditor::setAdvancedPaneOpen(bool open, bool forced)
{
    if (!forced && open == advancedPaneOpen)
        return;
    sketchHost->setAdvancedPaneOpen(open);

    QRBTextButton* advancedButton = nullptr;
    if (taskButtons != nullptr)
        if (const auto found = taskButtons->buttons.find(advancedControlsButton); found != taskButtons->buttons.end())
            advancedButton = found->second.get();

    if (open)
    {
        for (const auto& control : factory->getControls())
            if (control != nullptr && inAdvancedPane(LRK0047Params::parameterSpec(control->getIndex())))
                control->markNeedsRedraw();
        advancedPane->setVisible(true);
        if (forced && advancedButton != nullptr)
            advancedButton->setState(1, false);
        bannerToolbarRight->setTopLeftPosition(840, 318);
        // The overlay copies the content's bounds, so these have to change before it is placed.
        contentComponent->setBounds(0, 0, canvasWidthOpen, canvasHeight);
        placeMidiLearnOverlay();
        sizeWindowKeepingScale(canvasWidthOpen);
        processor.getPluginState().setAdvancedPaneIsOpen(true);
        advancedPaneOpen = true;
        return;
    }

    if (forced && advancedButton != nullptr)
        advancedButton->setState(0, false);
    contentComponent->setBounds(0, 0, canvasWidthClosed, canvasHeight);
    placeMidiLearnOverlay();
    sizeWindowKeepingScale(canvasWidthClosed);
    bannerToolbarRight->setTopLeftPosition(438, 318);
    advancedPane->setVisible(false);
    processor.getPluginState().setAdvancedPaneIsOpen(false);
    advancedPaneOpen = false;

    // Focus must not stay on a control inside the hidden pane: the editor takes it if it can,
    // otherwise it is given up.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && advancedPane->isParentOf(focused))
    {
        if (getWantsKeyboardFocus() && isEnabled())
            grabKeyboardFocus();
        else
            focused->giveAwayKeyboardFocus();
    }
}

void QRBAudioProcessorEditor::DeferredScaleWrite::schedule()
{
    pending = true;
    // Starting a running timer restarts its countdown, so a stream of drag steps keeps pushing the
    // write back.
    startTimer(scaleWriteDelayMs);
}

void QRBAudioProcessorEditor::DeferredScaleWrite::cancel()
{
    pending = false;
    stopTimer();
}

void QRBAudioProcessorEditor::DeferredScaleWrite::flush()
{
    stopTimer();
    // With nothing pending there is nothing to store, which makes a second flush or one after
    // cancel harmless.
    if (!pending)
        return;
    pending = false;
    prefs.uiScale.set(prefs.uiScale.value);
}
