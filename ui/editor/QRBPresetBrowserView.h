#pragma once

#include "core/presets/QRBPresetController.h"
#include "core/signals/QRBSignals.h"
#include "ui/editor/QRBPresetRows.h"
#include "ui/render/QRBComponent.h"
#include "ui/render/QRBViewport.h"
#include "ui/widgets/QRBModalViewer.h"
#include "ui/widgets/QRBTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>

class SkCanvas;

// The title bar of the preset browser: the shadowed bar and its title "Presets". Takes no clicks,
// so a click on it reaches the view.
class QRBPresetToolbar : public QRBComponent
{
public:
    class Painter;

    explicit QRBPresetToolbar(std::shared_ptr<QRBPresetController> store);
    ~QRBPresetToolbar() override;

    const std::shared_ptr<Painter> painter;

private:
    std::shared_ptr<QRBPresetController> store;
};

class QRBPresetToolbar::Painter : public QRBSkiaComponent::PainterBase
{
public:
    explicit Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold);
    void paint(SkCanvas* canvas) override;

private:
    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
};

// One glyph button of the browser's title bar.
struct QRBToolbarButtonSpec
{
    int side = 0; // 0 left group, 1 right group
    std::shared_ptr<QRBTextButton> button;
    juce::AttributedString label;
};

// The preset browser: the title bar with its three buttons (new preset, preset menu, close) over a
// scrolling list of the store's sections and presets. It changes preset data only through the
// store; whatever needs a dialog goes to the host as a request.
//
// What the host (the editor) provides: it places the view, connects
//   closeRequested  -> leave the browser (one step back in its modal history),
//   modalRequested  -> open the preset dialog the settings name (QRBPresetDialog.h),
//   popupMenuOpen   -> remember whether the preset menu is open,
// and shows the view only while the browser is its modal state. Keys the view does not use are
// reported not handled, for the host.
//
// A preset named by uuid or by the current index that is no longer in the store (an empty list,
// or deleted by another instance) makes the operation do nothing. Message thread.
class QRBPresetView : public QRBMetaComponentWithBackground, public QRBSignals::Trackable, private juce::AsyncUpdater
{
public:
    class Painter;

    // The menu of one preset, with the index it was built for; built by makeRowMenu.
    struct RowMenu
    {
        juce::PopupMenu menu;
        unsigned presetIndex = 0;
        juce::String uuid;
    };

    enum MenuItem
    {
        makeDefaultItem = 1,
        editItem = 2,
        updateItem = 3,
        deleteItem = 4,
    };

    explicit QRBPresetView(std::shared_ptr<QRBPresetController> store);
    ~QRBPresetView() override;

    // With async, schedules one rebuild for the message loop (any number of calls before it runs
    // give one rebuild).
    void rebuildRows(bool async);
    // Without a uuid: the current preset's menu at the menu button; with one, at the mouse.
    void showRowMenu(const std::optional<juce::String>& uuid);
    // Nothing when the uuid (or, without one, the current preset) is not in the list.
    std::optional<RowMenu> makeRowMenu(const std::optional<juce::String>& uuid) const;
    void onRowMenuResult(int result, const juce::String& uuid);
    void scrollToPreset(unsigned presetIndex);
    void makeDefault(const juce::String& uuid);
    void requestNewPreset();
    void clearButtonHighlights();
    void styleButtons();

    void resized() override;
    void setVisible(bool shouldBeVisible) override;
    void lookAndFeelChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool updateFrame(bool force) override;

    const QRBViewport& getViewport() const { return viewport; }
    QRBViewport& getViewport() { return viewport; }
    const std::shared_ptr<QRBPresetComponent>& getList() const { return list; }
    const std::array<QRBToolbarButtonSpec, 3>& getButtons() const { return buttons; }
    const std::shared_ptr<QRBPresetToolbar>& getToolbar() const { return toolbar; }
    // How many rebuilds ran (for the host's diagnostics and the tests).
    int rebuildCount() const { return rebuilds; }

    QRBSignals::Signal<void()> closeRequested;
    QRBSignals::Signal<void(QRBModalViewer::ModalSettings)> modalRequested;
    QRBSignals::Signal<void(bool)> popupMenuOpen;

    const std::shared_ptr<Painter> painter;

private:
    void handleAsyncUpdate() override;
    void requestDialog(int kind, const juce::String& uuid);
    void scrollToCurrent();

    QRBViewport viewport;
    std::shared_ptr<QRBPresetToolbar> toolbar;
    std::array<QRBToolbarButtonSpec, 3> buttons;
    std::shared_ptr<QRBPresetComponent> list;
    std::shared_ptr<QRBPresetController> store;
    const std::shared_ptr<QRBPresetRowTextCache> textCache = std::make_shared<QRBPresetRowTextCache>();
    QRBSignals::Connection scrollConnection;
    int rebuilds = 0;
};

class QRBPresetView::Painter : public QRBSkiaComponent::PainterBase
{
public:
    explicit Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold);
    void paint(SkCanvas* canvas) override;

private:
    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
};
