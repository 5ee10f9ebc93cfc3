#pragma once

#include "core/signals/QRBSignals.h"
#include "ui/render/QRBComponent.h"
#include "ui/render/QRBHelpers.h"
#include "ui/widgets/QRBTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>

// Task and toolbar button ids (the task-button layout table holds their places).
using QRTaskButtonId = int;

// The zoom steps around a UI scale: 80, 100, 120, 140 and 200 %.
struct QRBZoomSteps
{
    bool canZoomIn = false;
    bool canZoomOut = false;
    int nearest = 100; // the first step nearest to the percent (a tie keeps the lower)
    int below = 80;    // the step before the nearest, or 80
    int above = 200;   // the step after the nearest, or 200

    bool operator==(const QRBZoomSteps&) const = default;
};

QRBZoomSteps zoomSteps(int percent);

// A strip of text buttons: the entries of one group of the task-button layout table, built,
// styled, placed and updated here; the editor connects to the buttons' signals itself.
// Message thread.
class QRBToolbar : public QRBComponent, public QRBSignals::Trackable
{
public:
    // Adds the buttons of the group in ascending id.
    explicit QRBToolbar(int toolbarId);
    ~QRBToolbar() override;

    // Creates the button of id, or restyles it in place (its state and connections stay).
    void addTaskButton(QRTaskButtonId id);
    void setTooltipOnHover(bool on);
    // The menu buttons the toolbar holds go back to state 0.
    void resetModalButtons();
    // Nothing on a toolbar without both zoom buttons.
    void updateZoomButtons(int uiScalePercent);
    // Throws std::out_of_range on a toolbar without Undo and Redo.
    void setUndoRedoState(bool canUndo, bool canRedo);

    // The tooltip base name of a button; empty for ids without one.
    virtual juce::String getTaskButtonName(QRTaskButtonId id) const;

    // The button of id, or null.
    QRBTextButton* findButton(QRTaskButtonId id) const;

    void lookAndFeelChanged() override;
    // Every button at its layout entry, relative to the toolbar.
    void resized() override;
    bool updateFrame(bool force) override;

    const int toolbarId;
    std::map<QRTaskButtonId, std::unique_ptr<QRBTextButton>> buttons;

protected:
    // Throws std::out_of_range when the toolbar lacks the button.
    QRBTextButton& button(QRTaskButtonId id) const { return *buttons.at(id); }
    juce::Colour textColour() const;
};

class QRBBannerToolbar : public QRBToolbar
{
public:
    using QRBToolbar::QRBToolbar;
};

// The main toolbar: undo and redo, preset stepping, the preset name and the A/B pair.
class QRBMainToolbar : public QRBToolbar, public std::enable_shared_from_this<QRBMainToolbar>
{
public:
    QRBMainToolbar();
    ~QRBMainToolbar() override;

    // bActive: B is the active side.
    void setCopyDirection(bool bActive);
    // Setting the name it has already does nothing.
    void setPresetName(const juce::String& name, bool animate);
    // A change to modified while a name shows takes effect 300 ms later; back to unmodified at once.
    void setPresetModified(bool modified);
    // Shows the name (italic when modified) on the preset name button; nothing until both the
    // name and the modified state are known.
    void updatePresetNameButton(bool animate);

    void lookAndFeelChanged() override;

    const juce::String& getShownName() const { return shownName; }
    bool isShownModified() const { return shownModified; }
    bool isRefreshPending() const { return delayedRefresh.isTimerRunning(); }
    // The delay of the pending refresh, 0 when none is pending.
    int getPendingRefreshDelayMs() const { return isRefreshPending() ? delayedRefresh.getTimerInterval() : 0; }

private:
    juce::String presetName;
    bool hasName = false;
    bool modified = false;
    bool modifiedKnown = false;
    juce::String shownName;
    bool shownModified = false;
    bool shown = false;
    QRBHelpers::AsyncFunction delayedRefresh;
};
