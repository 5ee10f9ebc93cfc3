/*
 * Shows the preset browser: a title bar with three buttons above a scrolling list that is rebuilt
 * whenever the store reports a changed preset list. Clicks, keys and row menus end either in a
 * call on the store or in a signal to the host, which opens dialogs and closes the browser.
 * Changes from the store reach the rows through an asynchronous rebuild, while construction and
 * look changes rebuild at once. Menu actions carry a preset's uuid, since an index may point
 * elsewhere after a rebuild.
 */
#include "ui/editor/QRBPresetBrowserView.h"

#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkMaskFilter.h"
#include "platform/skia/core/SkPaint.h"
#include "ui/editor/QRBPresetDialog.h"
#include "ui/render/QRBPopupMenu.h"
#include "ui/render/text/QRBTextRun.h"

namespace
{
constexpr int32_t textColourId = 0x3000005;
constexpr int32_t panelColourId = 0x3000008;
constexpr int32_t titleBarColourId = 0x3000009;
constexpr const char* symbolFamily = "Lrk Symbols";
constexpr int barHeight = 24;
// A 20-pixel button sits in each 24-pixel cell, leaving a margin of 2 on every side.
constexpr int cell = 24;

// These values index the buttons array, and the array order also sets the order of buttons within
// each side group.
enum ButtonIndex
{
    newPresetButton = 0,
    menuButton = 1,
    closeButton = 2,
};

juce::AttributedString glyphLabel(juce::juce_wchar codePoint)
{
    juce::AttributedString label;
    label.append(juce::String::charToString(codePoint));
    return label;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Title bar

QRBPresetToolbar::QRBPresetToolbar(std::shared_ptr<QRBPresetController> s)
    : painter(std::make_shared<Painter>(scaffold)), store(std::move(s))
{
    setPainter(painter);
    setInterceptsMouseClicks(false, false);
}

QRBPresetToolbar::~QRBPresetToolbar() = default;

QRBPresetToolbar::Painter::Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> s) : scaffold(std::move(s)) {}

void QRBPresetToolbar::Painter::paint(SkCanvas* canvas)
{
    const auto owner = scaffold.lock();
    if (owner == nullptr)
        return;
    // The component is twice as tall as the bar, so the lower half must stay transparent for the
    // rows beneath to show through.
    canvas->clear(SK_ColorTRANSPARENT);
    const SkRect bar = SkRect::MakeXYWH(0, 0, static_cast<float>(owner->applied.bounds.getWidth()), barHeight);
    SkPaint shadow;
    shadow.setColor(SkColorSetARGB(0xBF, 0, 0, 0));
    shadow.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma(5.0f)));
    // Drawn before the fill, which covers all of it but the blur that spills past the bar's edge.
    canvas->drawRect(bar.makeInset(2.0f, 2.0f), shadow);
    SkPaint fill;
    // Forces full alpha, whatever alpha the colour scheme holds.
    fill.setColor(0xFF000000u | owner->getColour(titleBarColourId));
    canvas->drawRect(bar, fill);
    drawTextRun(canvas, bar, "Presets", {2, 15.0f, owner->getColour(textColourId), 1}, 1);
}

// ---------------------------------------------------------------------------------------------
// The view

QRBPresetView::QRBPresetView(std::shared_ptr<QRBPresetController> s)
    : painter(std::make_shared<Painter>(scaffold)), store(std::move(s))
{
    setInterceptsMouseClicks(true, true);
    setWantsKeyboardFocus(false);
    toolbar = std::make_shared<QRBPresetToolbar>(store);
    // The button pointers stay null here; styleButtons creates the buttons, so it has to run
    // before their signals are connected below.
    buttons[newPresetButton] = {0, nullptr, glyphLabel(0xE23B)};
    buttons[menuButton] = {0, nullptr, glyphLabel(0xE104)};
    buttons[closeButton] = {1, nullptr, glyphLabel(0xE906)};
    setPainter(painter);

    // Asynchronous, so the rows are not replaced while the store is still emitting the signal.
    store->presetListChanged.connect(*this, [this] { rebuildRows(true); });

    viewport.horizontalAllowed = 0;
    viewport.verticalAllowed = 1;
    addAndMakeVisible(viewport);

    styleButtons();
    buttons[newPresetButton].button->clicked.connect(*this, [this](unsigned, unsigned) { requestNewPreset(); });
    buttons[menuButton].button->clicked.connect(*this, [this](unsigned, unsigned) { showRowMenu(std::nullopt); });
    buttons[closeButton].button->clicked.connect(*this, [this](unsigned, unsigned) { closeRequested.emit(); });

    // The title bar reaches one bar height down over the viewport, so it is added after it, and
    // the buttons after the bar they sit on.
    addChild(toolbar, true);
    for (const auto& spec : buttons)
        addChild(spec.button, true);

    rebuildRows(false);
}

QRBPresetView::~QRBPresetView()
{
    // Drops a rebuild that is still scheduled, then detaches the list while the viewport and the
    // list both exist; members are destroyed in reverse order, which would release the list first.
    cancelPendingUpdate();
    viewport.removeViewedComponent();
}

void QRBPresetView::styleButtons()
{
    const juce::Colour text(getColour(textColourId));
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        QRBToolbarButtonSpec& spec = buttons[i];
        // Created on the first call only. Later calls restyle the same objects, so the click
        // connections made in the constructor stay valid.
        if (spec.button == nullptr)
            spec.button = std::make_shared<QRBTextButton>(static_cast<int>(i), 1);
        spec.label.setFont(juce::Font(symbolFamily, i == menuButton ? 20.0f : 18.0f, juce::Font::plain));
        spec.label.setColour(text);
        spec.button->setText(spec.label);
        spec.button->setShape(QRBTextButton::roundedRectangle);
        spec.button->autoAdvance = false;
        spec.button->markNeedsRedraw();
    }
}

void QRBPresetView::clearButtonHighlights()
{
    for (const auto& spec : buttons)
        if (spec.button != nullptr)
            spec.button->clearHighlight();
}

void QRBPresetView::resized()
{
    // The host places the view at its origin, so its children's cells start at (0, 0).
    const int x = 0;
    const int y = 0;
    const int w = getWidth();
    const int h = getHeight();
    // Twice the bar's height, to leave room for the shadow below it.
    toolbar->setBounds(x, y, w, 2 * barHeight);
    int left = 0;
    int right = 0;
    // Left cells count from the left edge and right cells from the right: at a width of 300 the
    // left buttons start at 2 and 26, and the close button at 300 - 24 + 2 = 278.
    for (const auto& spec : buttons)
    {
        if (spec.side == 0)
            spec.button->setBounds(x + cell * left++ + 2, y + 2, 20, 20);
        else
            spec.button->setBounds(x + w - cell - cell * right++ + 2, y + 2, 20, 20);
    }
    viewport.setBounds(x, y + barHeight, w, std::max(h - barHeight, 0));
    // The rows need their new positions before scrollToCurrent reads them.
    if (list != nullptr)
        list->relayout(w);
    scrollToCurrent();
}

void QRBPresetView::scrollToCurrent()
{
    if (store->getHasCurrent() && store->getCurrentIndex() < store->getPresets().size())
        scrollToPreset(store->getCurrentIndex());
}

void QRBPresetView::setVisible(bool shouldBeVisible)
{
    if (shouldBeVisible)
    {
        clearButtonHighlights();
        QRBMetaComponentWithBackground::setVisible(true);
        // Asks the store for a fresh list on every show, after the view has become visible.
        store->rebuildPresetList();
        return;
    }
    QRBMetaComponentWithBackground::setVisible(false);
}

void QRBPresetView::lookAndFeelChanged()
{
    // The cache is handed to the next list, so texts made under the old look must go before the
    // rebuild.
    textCache->clear();
    repaintTree();
    styleButtons();
    rebuildRows(false);
}

void QRBPresetView::rebuildRows(bool async)
{
    if (async)
    {
        triggerAsyncUpdate();
        return;
    }
    ++rebuilds;
    // The list is replaced as a whole; the text cache is what successive lists share.
    auto fresh = std::make_shared<QRBPresetComponent>(store, textCache);
    fresh->setWantsKeyboardFocus(true);
    for (const auto& header : fresh->getHeaders())
        header->menuRequested.connect(*this, [this](juce::String uuid) { showRowMenu(uuid); });
    // The store outlives the individual lists, so the old connection is dropped first; otherwise
    // one index change would scroll once for every rebuild so far.
    scrollConnection.disconnect();
    scrollConnection = store->presetIndexChanged.connect(*this, [this](unsigned i) { scrollToPreset(i); });
    list = fresh;
    viewport.setViewedComponent(list);
    // Before the first layout the width is 0; resized() then does the layout and the scroll.
    if (getWidth() > 0)
    {
        list->relayout(getWidth());
        scrollToCurrent();
    }
    // JUCE expects a component to be showing when it takes the focus. Keys the focused list does
    // not use travel up through its parents to keyPressed here.
    if (list->isShowing())
        list->grabKeyboardFocus();
    markNeedsRedraw();
}

void QRBPresetView::handleAsyncUpdate()
{
    rebuildRows(false);
    // What the store found wrong with the user file is told once, while the browser shows.
    if (isVisible() && store->hasNewFileNotice())
    {
        store->acknowledgeFileNotice();
        modalRequested.emit(makePresetDialogRequest(fileNoticeDialog));
    }
}

// Scrolls by the least distance that brings the row fully into view. With the view at 100 and 200
// high, a row from 310 to 332 moves it to 132, a row starting at 60 moves it to 60, and a row
// already inside leaves it alone.
void QRBPresetView::scrollToPreset(unsigned presetIndex)
{
    if (list == nullptr || viewport.getViewedComponent() == nullptr)
        return;
    // If no row matches the index, both stay 0 and a scrolled list returns to the top.
    int top = 0;
    int bottom = 0;
    const auto& presets = store->getPresets();
    if (presetIndex < presets.size())
    {
        const int section = presets[presetIndex].sectionIndex;
        const auto& headers = list->getHeaders();
        if (section >= 0 && static_cast<std::size_t>(section) < headers.size())
        {
            const auto& header = headers[static_cast<std::size_t>(section)];
            for (const auto& row : header->getRows())
                if (row->getPresetIndex() == static_cast<int>(presetIndex))
                {
                    // A row's position is relative to its section header, so the two offsets are
                    // added.
                    top = header->getY() + row->getY();
                    bottom = top + row->getHeight();
                    break;
                }
        }
    }
    const int viewY = viewport.visibleArea.getY();
    const int visibleHeight = viewport.visibleArea.getHeight();
    int newY = viewY;
    if (bottom > viewY + visibleHeight)
        newY = bottom - visibleHeight;
    else if (top < viewY)
        newY = top;
    else
        return;
    viewport.getViewedComponent()->setTopLeftPosition(viewport.clampViewPosition(0, newY));
}

void QRBPresetView::requestNewPreset() { modalRequested.emit(makePresetDialogRequest(createDialog)); }

void QRBPresetView::requestDialog(int kind, const juce::String& uuid)
{
    auto request = makePresetDialogRequest(kind);
    request.values[QRBPresetDialogKey::uuid] = uuid;
    modalRequested.emit(request);
}

void QRBPresetView::makeDefault(const juce::String& uuid)
{
    // The uuid is looked up at the moment of use, because the store takes an index and the list
    // may have changed since a menu opened.
    const auto index = store->findPresetIndex(uuid);
    if (index.isValid())
        store->setFavoriteIndex(*index);
}

bool QRBPresetView::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        closeRequested.emit();
        return true;
    }
    const juce::String uuid = store->getLastPresetRecorded();
    // Compares the typed character, so a capital N or F does not match.
    const juce::juce_wchar c = key.getTextCharacter();
    if (c == 'n')
    {
        requestNewPreset();
        return true;
    }
    if (c == 'f')
    {
        makeDefault(uuid);
        return true;
    }
    // Without a current preset (an empty list) the dialog keys do nothing.
    if (!store->getHasCurrent() || store->getCurrentIndex() >= store->getPresets().size())
        return false;
    // Factory presets get none of the three dialogs below, though the new-preset and default keys
    // above still work on them.
    if (store->getPresets()[store->getCurrentIndex()].source == QRBPresetFile::factorySource)
        return false;
    // Negative means that no key matched, so the dialog kinds used here must not be negative.
    int kind = -1;
    if (c == 'e')
        kind = editDialog;
    else if (c == 'u')
        kind = updateDialog;
    else if (key.getKeyCode() == juce::KeyPress::backspaceKey || key.getKeyCode() == juce::KeyPress::deleteKey)
        kind = deleteDialog;
    if (kind < 0)
        return false;
    requestDialog(kind, uuid);
    return true;
}

std::optional<QRBPresetView::RowMenu> QRBPresetView::makeRowMenu(const std::optional<juce::String>& uuid) const
{
    RowMenu result;
    const auto& presets = store->getPresets();
    if (uuid.has_value())
    {
        const auto index = store->findPresetIndex(*uuid);
        if (!index.isValid())
            return std::nullopt;
        result.presetIndex = *index;
        result.uuid = *uuid;
    }
    else
    {
        // Without a uuid the menu is for the current preset, and there is none to build when
        // nothing is current.
        if (!store->getHasCurrent())
            return std::nullopt;
        result.presetIndex = store->getCurrentIndex();
        result.uuid = store->getLastPresetRecorded();
    }
    const bool inRange = result.presetIndex < presets.size();
    const juce::String name = inRange ? presets[result.presetIndex].name : juce::String();
    // The bytes are the UTF-8 forms of the opening and closing curly quotes around the name.
    QRBPopupMenu::addHeader(result.menu, juce::String(juce::CharPointer_UTF8("\xE2\x80\x9C")) + name +
                                             juce::String(juce::CharPointer_UTF8("\xE2\x80\x9D")));
    result.menu.addItem(makeDefaultItem, "Make Default", true, false);
    if (!inRange || presets[result.presetIndex].source == QRBPresetFile::userSource)
    {
        result.menu.addItem(editItem, "Edit");
        result.menu.addItem(updateItem, "Update");
        result.menu.addItem(deleteItem, "Delete");
    }
    return result;
}

void QRBPresetView::showRowMenu(const std::optional<juce::String>& uuid)
{
    auto built = makeRowMenu(uuid);
    if (!built.has_value())
        return;
    juce::PopupMenu::dismissAllActiveMenus();
    popupMenuOpen.emit(true);
    auto options = juce::PopupMenu::Options().withMaximumNumColumns(1).withStandardItemHeight(22);
    if (uuid.has_value())
        options = options.withTargetScreenArea(juce::Rectangle<int>{}.withPosition(juce::Desktop::getMousePosition()));
    else
        options = options.withTargetComponent(buttons[menuButton].button.get());
    // The menu returns its result later, when the view may be gone; the safe pointer then reads
    // null and the result is dropped.
    const juce::Component::SafePointer<QRBPresetView> self(this);
    const juce::String menuUuid = built->uuid;
    built->menu.showMenuAsync(options, [self, menuUuid](int result) {
        if (auto* view = self.getComponent())
            view->onRowMenuResult(result, menuUuid);
    });
}

void QRBPresetView::onRowMenuResult(int result, const juce::String& uuid)
{
    // Sent before the result is examined, so a menu dismissed with 0 also reports that it closed,
    // matching the true sent by showRowMenu.
    popupMenuOpen.emit(false);
    if (result <= 0)
        return;
    switch (result)
    {
        case makeDefaultItem: makeDefault(uuid); break;
        case editItem: requestDialog(editDialog, uuid); break;
        case updateItem: requestDialog(updateDialog, uuid); break;
        case deleteItem: requestDialog(deleteDialog, uuid); break;
        default: break;
    }
    clearButtonHighlights();
}

bool QRBPresetView::updateFrame(bool force)
{
    const bool children = QRBMetaComponentWithBackground::updateFrame(force);
    // The list sits inside the viewport and is updated here separately. Both results are computed
    // before they are combined, as a direct || would skip the rows whenever the children had
    // changed.
    const bool rows = list != nullptr && list->updateFrame(force);
    return children || rows;
}

QRBPresetView::Painter::Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> s) : scaffold(std::move(s)) {}

void QRBPresetView::Painter::paint(SkCanvas* canvas)
{
    const auto owner = scaffold.lock();
    if (owner == nullptr)
        return;
    // Keeps the panel's RGB and replaces its alpha with 0xF2, 242 of 255 or about 95 percent, so a
    // little of what lies behind shows through.
    canvas->clear((owner->getColour(panelColourId) & 0x00FFFFFFu) | 0xF2000000u);
}
