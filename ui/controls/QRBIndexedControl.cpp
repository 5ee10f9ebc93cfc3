/*
 * Lets the user choose one of a parameter's numbered values with mouse, keys or a popup menu, and
 * paints the matching button. Presses and keys become steps inside a gesture that the release
 * closes; a popup answers later through a callback and opens its own gesture. Value changes from
 * elsewhere come back through syncSelection, which renews the tooltip and any open popup. The
 * painter takes its value from the data handed to it, and learns of hover and press flashes
 * through atomics and layer invalidation. The parameter's record decides the press zones, the
 * style and whether the value springs back.
 */
#include "ui/controls/QRBIndexedControl.h"

#include "core/parameters/QRBParameterText.h"
#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkMaskFilter.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkRRect.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBControlSeams.h"
#include "ui/controls/QRBTypedValue.h"
#include "ui/render/QRBPopupMenu.h"
#include "ui/render/drawing/QRBDrawingLookups.h"
#include "ui/render/text/QRBTextRun.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
// Indices into the painter's layers: the fade times are set by them, and the control invalidates
// by them, so both sides must agree.
constexpr std::size_t layerKind = 0;
constexpr std::size_t layerPressFlash = 2;
constexpr std::size_t layerArrowHover = 4;
constexpr int32_t kindSwitch = 1;
constexpr int32_t kindModeButton = 2;
constexpr int32_t kindSelector = 3;
constexpr int32_t kindArrowSelector = 13;
constexpr int32_t unitKindOnOff = 2;
constexpr int32_t drawnItemColourId = 0x3000005;
constexpr int64_t longPressMs = 250;               // a press held longer flashes again at its release
constexpr int64_t dismissResetMs = 500;            // a popup dismissed this soon after the press resets
constexpr const char* leftArrow = "\xEE\xA0\x8C";  // U+E80C
constexpr const char* rightArrow = "\xEE\xA0\x8D"; // U+E80D

// The first use is in the constructor's initialiser list, by way of optionsFor, so a bad index
// throws before the base class is built.
const QRBParameterSpec& recordOf(unsigned index)
{
    if (index > 68)
        throw std::out_of_range("QRBIndexedControl: parameter index out of range");
    return LRK0047Params::parameterSpec(index);
}

QRBControlOptions optionsFor(unsigned index)
{
    const QRBParameterSpec& record = recordOf(index);
    QRBControlOptions options;
    // A momentary parameter takes no typed digits, since it falls back to its default at the
    // release.
    options.mode = record.momentary == 1 ? QRBTypedValue::none : QRBTypedValue::choiceDigits;
    options.wrap = 1;
    options.gestureOnPress = 0;
    options.invertWheel = 1;
    options.suppressKeyRepeat = 1;
    // A non-zero tapFactor turns on both ways of tapping, the key and the click.
    if (record.tapFactor != 0.0f)
    {
        options.tapTempo = 1;
        options.clickTaps = 1;
    }
    return options;
}

juce::Rectangle<float> rectOf(const QRBSpecRect& r) { return {r.x, r.y, r.width, r.height}; }

bool isArrowSelector(int32_t kind) { return kind == kindSelector || kind == kindArrowSelector; }

float zoneWidth(const QRBParameterSpec& record) { return record.controlKind == kindArrowSelector ? 22.0f : 12.0f; }

// The zones reach from the control's outer edge to zoneWidth inside the drag area. With the drag
// area at x 14, 60 wide, and a zone width of 12, the left zone is 0 to 26. The right one starts at
// 14 + 60 - 12 = 62 and is also 26 wide, so it ends at 88, which takes the right margin to be as
// wide as the left.
juce::Rectangle<float> leftZoneOf(const QRBParameterSpec& record)
{
    return {0.0f, 0.0f, record.dragArea.x + zoneWidth(record), record.bounds.height};
}

juce::Rectangle<float> rightZoneOf(const QRBParameterSpec& record)
{
    const float z = zoneWidth(record);
    return {record.dragArea.x + record.dragArea.width - z, 0.0f, record.dragArea.x + z, record.bounds.height};
}

// Replaces the alpha of argb instead of scaling it: 0.5 gives round(127.5) = 128, whatever alpha
// was there. The clamp keeps the cast to 0..255 when a level runs past its ends.
uint32_t withAlpha(uint32_t argb, float alpha)
{
    const float a = std::clamp(std::round(alpha * 255.0f), 0.0f, 255.0f);
    return (argb & 0x00FFFFFFu) | (static_cast<uint32_t>(a) << 24);
}

SkRect skRect(juce::Rectangle<float> r) { return SkRect::MakeXYWH(r.getX(), r.getY(), r.getWidth(), r.getHeight()); }
} // namespace

// --- Construction -------------------------------------------------------------------------------

QRBIndexedControl::QRBIndexedControl(QRBAudioParameter* parameterIn, unsigned indexIn)
    : QRBControl(parameterIn, indexIn, optionsFor(indexIn)), buttonRect(rectOf(recordOf(indexIn).dragArea)),
      leftZone(leftZoneOf(recordOf(indexIn))), rightZone(rightZoneOf(recordOf(indexIn)))
{
    const QRBParameterSpec& record = getRecord();

    // The first matching case wins, and without a match the default outset of 3 stays. A 30 px
    // high control with a 24 px drag area leaves 6 px in all, 3 above and 3 below if centred, so
    // the ring moves in to 2.
    if (record.controlStyle == 5)
        ringData->outset = 0.0f;
    else if (record.controlStyle == 0 && record.unitKind == unitKindOnOff)
        ringData->outset = 1.0f;
    else if (record.bounds.height - record.dragArea.height < 10.0f)
        ringData->outset = 2.0f;
    // Gives the ring a place and colour at once, so that it can be shown before the first frame
    // update.
    setRing(buttonRect, record.focusRadius, themeColour(record, stagedPainterData().theme));

    const QRBSpecRect& d = record.dragArea;
    choiceAnchor.setInterceptsMouseClicks(false, false);
    // The popup opens against this invisible child, which is 6 px taller than the button at the
    // top and at the bottom, so the menu keeps clear of the button. It lets clicks through;
    // otherwise it would take the presses meant for the control.
    choiceAnchor.setBounds(static_cast<int>(d.x), static_cast<int>(d.y - 6.0f), std::max(static_cast<int>(d.width), 0),
                           static_cast<int>(d.height + 12.0f));
    addAndMakeVisible(choiceAnchor);

    indexedPainter = std::make_shared<ControlPainter>(painterSetup(), buttonRect);
    installPainter(indexedPainter);
    completeSetup();
}

// An open popup's callback holds a safe pointer, and juce closes a menu whose target component
// is gone.
QRBIndexedControl::~QRBIndexedControl() = default;

// --- Mouse --------------------------------------------------------------------------------------

bool QRBIndexedControl::insideButton(juce::Point<float> point) const
{
    // The rounded shape is tested, so a point in a cut-off corner counts as outside.
    juce::Path button;
    button.addRoundedRectangle(buttonRect, getRecord().focusRadius);
    return button.contains(point);
}

void QRBIndexedControl::setHoverZone(int32_t zone)
{
    // Zones are 0 for none, 1 for the left arrow and 2 for the right. The exchange returns the old
    // zone, so mouse moves within one zone do not restart the fade; the value is atomic because
    // the painter reads it while drawing.
    if (indexedPainter->hoverZone.exchange(zone) != zone)
    {
        indexedPainter->invalidateLayer(layerArrowHover);
        frameRequest.exchange(1);
    }
}

void QRBIndexedControl::mouseDown(const juce::MouseEvent& event)
{
    // A press that the base or the modifier handling has taken must not step the value as well.
    if (mouseDownInternal(event) || handleModifierClick(event))
        return;

    const QRBParameterSpec& record = getRecord();
    const int mods = event.mods.getRawFlags();
    const juce::Point<float> p = event.position;
    const int32_t kind = record.controlKind;

    // Every step of a press belongs to one mouse gesture, closed at the release.
    auto stepInGesture = [&](bool up) {
        // The gesture opens before the step so that the host sees the change inside it. It stays
        // open after mouseDown; mouseUp ends it.
        beginOwnGesture(QRBAudioParameter::sourceMouse);
        if (up)
            stepUp(mods);
        else
            stepDown(mods);
    };

    if (isArrowSelector(kind))
    {
        // The right zone is tested first, which matters when the zones overlap, as they do once
        // the drag area is narrower than two zone widths (24 px, or 44 px for the wider arrow
        // kind). A press in the overlap steps up.
        if (rightZone.contains(p))
            stepInGesture(true);
        else if (leftZone.contains(p))
            stepInGesture(false);
        else
        {
            setHoverZone(0);
            showChoicePopup();
        }
    }
    else if (kind == kindModeButton && (record.controlStyle == 0 || insideButton(p)))
    {
        stepInGesture(true);
    }
    else
    {
        const QRBSpecRect& d = record.dragArea;
        // The right half steps up and the left half down, with the middle cut to a whole pixel:
        // for x 10 and width 25 it is 22, so a press at 22.5 goes up. A mode button pressed
        // outside its rounded shape also ends up here, unless its style is 0.
        stepInGesture(p.x > static_cast<float>(static_cast<int>(d.x + d.width / 2.0f)));
    }

    // Shift and Ctrl clicks on a quantize-grid cell also reach the editor, which sets its
    // neighbours. The event stays this control's: the editor finds the cell by it.
    const bool gridCell =
        record.gridNoteKind != 0 || record.gridSide != 0 || record.gridLength != 0 || record.timeSlider != 0;
    const auto current = juce::ModifierKeys::currentModifiers;
    if (gridCell && record.momentary == 0 && (current.isShiftDown() || current.isCtrlDown()))
        if (auto* parent = getParentComponent())
            parent->mouseDown(event);
}

void QRBIndexedControl::mouseUp(const juce::MouseEvent& event)
{
    if (dragging)
    {
        const QRBParameterSpec& record = getRecord();
        // A momentary value goes back to its default unless Shift is held at the release, which
        // leaves it on. The return comes before endAllOwnGestures, so press and return form one
        // gesture for the host.
        if (record.momentary == 1 && !event.mods.isShiftDown())
        {
            if (event.eventTime.toMilliseconds() - mouseDownTime > longPressMs)
                indexedPainter->invalidateLayer(layerPressFlash);
            GestureScope gesture(*this, QRBAudioParameter::sourceMouse);
            setPlainValue(record.defaultValue, true);
        }
        endAllOwnGestures(QRBAudioParameter::sourceMouse);
    }
    QRBControl::mouseUp(event);
}

void QRBIndexedControl::leaveButton()
{
    if (!overButton)
        return;
    overButton = false;
    if (!getRecord().valueLabels.empty())
        setTooltip(juce::String::fromUTF8(getRecord().name));
}

void QRBIndexedControl::mouseMove(const juce::MouseEvent& event)
{
    const juce::Point<float> p = event.position;
    if (isArrowSelector(getRecord().controlKind))
        setHoverZone(rightZone.contains(p) ? 2 : leftZone.contains(p) ? 1 : 0);

    // This tests the plain rectangle, so the tooltip already shows the value in the corners that
    // insideButton leaves out.
    if (buttonRect.contains(p))
    {
        if (!overButton)
        {
            overButton = true;
            // Needed just on entry: while the pointer stays on the button, syncSelection keeps the
            // text up to date.
            updateTooltip(LRK0047Params::fromNormalised(getIndex(), value.load()));
        }
    }
    else
    {
        leaveButton();
    }
    QRBControl::mouseMove(event);
}

void QRBIndexedControl::mouseExit(const juce::MouseEvent& event)
{
    leaveButton();
    setHoverZone(0);
    QRBControl::mouseExit(event);
}

// --- Steps, selection, tooltip ------------------------------------------------------------------

void QRBIndexedControl::stepUp(int modifiers)
{
    QRBControl::stepUp(modifiers);
    // Mouse presses, arrow keys and Return all step through here or stepDown, so each of them
    // starts the flash.
    indexedPainter->invalidateLayer(layerPressFlash);
}

void QRBIndexedControl::stepDown(int modifiers)
{
    QRBControl::stepDown(modifiers);
    indexedPainter->invalidateLayer(layerPressFlash);
}

void QRBIndexedControl::updateTooltip(float plain)
{
    const QRBParameterSpec& record = getRecord();
    if (record.valueLabels.empty())
        return;
    const auto x = static_cast<int64_t>(plain);
    // The value's label shows while the pointer is on the button. A value outside the label list,
    // such as 4 with four labels, falls back to the parameter's name.
    if (overButton && x >= 0 && x < static_cast<int64_t>(record.valueLabels.size()))
        setTooltip(juce::String::fromUTF8(record.valueLabels[static_cast<std::size_t>(x)]));
    else
        setTooltip(juce::String::fromUTF8(record.name));
}

void QRBIndexedControl::syncSelection()
{
    updateTooltip(LRK0047Params::fromNormalised(getIndex(), value.load()));
    // An open menu cannot move its tick, so it is replaced by a new one that has the current value
    // selected.
    if (openPopups > 0)
        showChoicePopup();
}

// --- Keys ---------------------------------------------------------------------------------------

void QRBIndexedControl::beginKeyGesture(int keyCode)
{
    // insert reports true just for a key not yet held, so a key opens one gesture however often
    // this is called. keyReleased and clearHeldKeys close one gesture for each code in the set.
    if (keyGestureCodes.insert(keyCode).second)
        beginOwnGesture(QRBAudioParameter::sourceKeys);
}

void QRBIndexedControl::arrowStep(const KeyRecord& key)
{
    const int code = key.key.getKeyCode();
    // Repeats step the value too, when they get here, but stay in the gesture of the first press.
    if (!key.isRepeat)
        beginKeyGesture(code);
    // The choices are listed top to bottom, so up goes back and down goes on.
    const int mods = key.key.getModifiers().getRawFlags();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey)
        stepDown(mods);
    else
        stepUp(mods);
}

bool QRBIndexedControl::keyAction(const KeyRecord& key)
{
    const int mode = getOptions().mode;
    // Return acts here when no text has been typed; with digits pending it goes to the base class,
    // as other keys do.
    if (key.key.getKeyCode() != juce::KeyPress::returnKey || !getTypedText().isEmpty() ||
        (mode != QRBTypedValue::none && mode != QRBTypedValue::choiceDigits))
        return QRBControl::keyAction(key);
    if (!hasFocusWithin(*this))
        return false;

    const QRBParameterSpec& record = getRecord();
    // With two choices a menu would be needless: stepping up wraps past the end, so 0 becomes 1
    // and 1 becomes 0. The gesture opened for Return ends when the key is released.
    if (!isArrowSelector(record.controlKind) && record.valueCount == 2.0f)
    {
        beginKeyGesture(juce::KeyPress::returnKey);
        stepUp(key.key.getModifiers().getRawFlags());
        return true;
    }
    // With a menu already open the key is reported as unhandled instead of opening a second one.
    if (openPopups > 0)
        return false;
    showChoicePopup();
    return true;
}

bool QRBIndexedControl::keyReleased(const KeyRecord& key)
{
    const auto it = keyGestureCodes.find(key.key.getKeyCode());
    // A key that opened no gesture here is left to the base class, so a gesture is not ended
    // twice.
    if (it == keyGestureCodes.end())
        return QRBControl::keyReleased(key);
    keyGestureCodes.erase(it);

    const QRBParameterSpec& record = getRecord();
    // The return to the default comes before endOwnGesture, so that it still belongs to the
    // gesture of the key press.
    if (record.momentary == 1 && !juce::ModifierKeys::currentModifiers.isShiftDown())
        setPlainValue(record.defaultValue, true);
    endOwnGesture(QRBAudioParameter::sourceKeys);
    // The press flash has run out by the time a long hold ends, so the release gets one of its
    // own; a short tap keeps the single flash.
    if (key.time - key.pressTime > longPressMs)
        indexedPainter->invalidateLayer(layerPressFlash);
    return true;
}

void QRBIndexedControl::clearHeldKeys()
{
    // Stands in for the releases of all held keys at once. A momentary value goes back first,
    // while the key gestures are still open.
    if (!keyGestureCodes.empty() && getRecord().momentary == 1)
    {
        GestureScope gesture(*this, QRBAudioParameter::sourceKeys);
        setPlainValue(getRecord().defaultValue, true);
    }
    // The count is taken before the set is emptied, because one gesture has to be ended for each
    // key: with two arrows held, two ends follow.
    const std::size_t open = keyGestureCodes.size();
    keyGestureCodes.clear();
    QRBControl::clearHeldKeys();
    for (std::size_t i = 0; i < open; ++i)
        endOwnGesture(QRBAudioParameter::sourceKeys);
}

// --- The popup of choices -----------------------------------------------------------------------

juce::PopupMenu QRBIndexedControl::makeChoiceMenu() const
{
    const QRBParameterSpec& record = getRecord();
    QRBAudioParameter& p = getParameter();
    const auto& disabledSteps = p.getDisabledSteps();
    const QRBControlPainterData& staged = stagedPainterData();
    const auto language = static_cast<QRBLanguage::Language>(staged.language);
    const int selected = static_cast<int>(LRK0047Params::fromNormalised(getIndex(), value.load())) + 1;
    const uint32_t drawnColour = getColour(drawnItemColourId);

    juce::PopupMenu menu;
    const int highest = static_cast<int>(record.maxValue);
    for (int i = 0; i <= highest; ++i)
    {
        // A disabled step is left out of the menu altogether, while a value that is not allowed
        // stays in the list but cannot be chosen.
        if (static_cast<std::size_t>(i) < disabledSteps.size() && disabledSteps[static_cast<std::size_t>(i)])
            continue;

        juce::PopupMenu::Item item;
        // juce reports 0 for a menu closed without a choice, so ids start at 1: choice 3 has id 4,
        // and applyChoiceResult subtracts the 1 again.
        item.itemID = i + 1;
        item.isEnabled = p.isValueAllowed(static_cast<float>(i));
        item.isTicked = i + 1 == selected;

        QRBVectorDrawing label;
        if (record.plainText != 0 && drawing)
            label = getParamStringTranslation(*drawing, static_cast<int32_t>(getIndex()), i, language, staged.theme);
        if (!label.shapes.empty())
        {
            // The copy's shapes all take the menu's colour in place of their own. A fill of 0
            // stays 0, so shapes without a fill do not turn solid.
            for (auto& shape : label.shapes)
            {
                if (shape.fillColour != 0)
                    shape.fillColour = drawnColour;
                if (shape.hasStroke)
                    shape.strokeColour = drawnColour;
                if (shape.hasShadow)
                    shape.shadowColour = drawnColour;
            }
            item.customComponent = new QRBDrawableCustomComponent(item, label, label);
        }
        else
        {
            item.text = parameterValueToText(getIndex(), static_cast<float>(i), true, language, false);
        }
        menu.addItem(std::move(item));
    }
    return menu;
}

void QRBIndexedControl::showChoicePopup()
{
    juce::PopupMenu menu = makeChoiceMenu();
    const int selected = static_cast<int>(LRK0047Params::fromNormalised(getIndex(), value.load())) + 1;
    const juce::Rectangle<int> area = choiceAnchor.getScreenBounds();
    // Closing the old menu makes its callback arrive later, with a popup id that is out of date by
    // then.
    juce::PopupMenu::dismissAllActiveMenus();

    choicePopupOpen = true;
    popupOpen.emit(true);
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(this)
                             .withTargetScreenArea(area)
                             .withMinimumWidth(static_cast<int>(getRecord().dragArea.width))
                             .withMaximumNumColumns(1)
                             .withStandardItemHeight(22)
                             .withInitiallySelectedItem(selected);
    // A reopened popup raises the count to 2 until the old callback has run and brought it back to
    // 1. That is why the count, not a flag, tells when the last one has closed.
    ++openPopups;
    const uint32_t popupId = ++popupCount;
    frameRequest.exchange(1);
    menu.showMenuAsync(options, juce::ModalCallbackFunction::forComponent(&choicePopupClosed, this, popupId));
}

void QRBIndexedControl::choicePopupClosed(int result, QRBIndexedControl* control, uint32_t popupId)
{
    // juce passes null when the control was deleted while the menu was open.
    if (control != nullptr)
        control->applyChoiceResult(result, popupId);
}

void QRBIndexedControl::applyChoiceResult(int result, uint32_t popupId)
{
    // Counted down before the value is set: the value change must not reopen this very popup.
    openPopups = std::max(openPopups - 1, 0);
    const bool last = openPopups == 0;

    // A popup closed to be reopened with a new value has no say.
    if (popupId == popupCount)
    {
        QRBControlSeams& seams = QRBControlSeams::current();
        // A result above 0 is a choice. Zero means the menu was dismissed, which resets the
        // parameter if it happens within 500 ms of the mouse press and no key entry is active:
        // press at 1000 ms and dismissal at 1300 resets, dismissal at 1500 leaves the value. A
        // quick second click therefore acts like a double-click reset.
        if (result > 0)
        {
            GestureScope gesture(*this, QRBAudioParameter::sourceMouse);
            setPlainValue(static_cast<float>(result - 1), true);
        }
        else if (result == 0 && keyEntryMode == 0 && seams.wallClockMs() - mouseDownTime < dismissResetMs)
        {
            GestureScope gesture(*this, QRBAudioParameter::sourceMouse);
            setPlainValue(LRK0047Params::defaultValue(getIndex()), true);
        }
    }

    // Callbacks of replaced popups leave the count above 0, so listeners hear of the closing once,
    // after the last one.
    if (last)
    {
        choicePopupOpen = false;
        popupOpen.emit(false);
    }
}

// --- Painter ------------------------------------------------------------------------------------

QRBIndexedControl::ControlPainter::ControlPainter(const PainterSetup& setup, juce::Rectangle<float> button)
    : Painter(setup), buttonRect(button)
{
    layers[layerKind].setFadeTime(250.0f);
    layers[layerPressFlash].setFadeTime(125.0f);
    layers[layerArrowHover].setFadeTime(250.0f);
}

void QRBIndexedControl::ControlPainter::rebuildLabel(int32_t valueIndex, const Data& data)
{
    // Layout and lookup are repeated just when the value, language or theme differs from the last
    // build, since this runs on each paint.
    if (labelBuilt && valueIndex == builtIndex && data.language == builtLanguage && data.theme == builtTheme)
        return;
    labelBuilt = true;
    builtIndex = valueIndex;
    builtLanguage = data.language;
    builtTheme = data.theme;

    // Cleared first, so that with no drawing document the old value's drawing does not remain and
    // paintLabel turns to the text.
    valueDrawing = {};
    if (const auto document = getCurrentDrawingJson())
        valueDrawing = getParamStringTranslation(*document, record.index, valueIndex,
                                                 static_cast<QRBLanguage::Language>(data.language), data.theme);

    valueParagraph.begin(true);
    if (valueIndex >= 0 && static_cast<std::size_t>(valueIndex) < record.valueLabels.size())
    {
        const QRBParagraphStyle style{0, 14.0f, themeColour(record, data.theme), 1, 0xFF111111, 0.0f};
        valueParagraph.addText(record.valueLabels[static_cast<std::size_t>(valueIndex)], style);
        valueParagraph.layout(buttonRect.getWidth());
    }
}

void QRBIndexedControl::ControlPainter::paintArrows(SkCanvas* canvas, uint32_t accent)
{
    const bool arrows13 = record.controlKind == kindArrowSelector;
    const float bx = buttonRect.getX();
    // With the button at x 14 and 60 wide, the wide arrow kind has its 4 px boxes inside the
    // button, at 18 and 66, each 4 px from the edge. The other kind has them outside, at 4 and 80,
    // with a gap of 6 px.
    const float leftX = arrows13 ? bx + 4.0f : bx - 10.0f;
    const float rightX = bx + buttonRect.getWidth() + (arrows13 ? -8.0f : 6.0f);
    const int32_t zone = hoverZone.load();
    const Layer& hover = layers[layerArrowHover];
    const bool easing = hover.running.load() != 0;
    const float c = hover.coefficient.load();

    for (int i = 0; i < 2; ++i)
    {
        const float target = zone == i + 1 ? 1.0f : 0.0f;
        float& level = zoneLevels[static_cast<std::size_t>(i)];
        // While the hover layer runs, the distance to the target shrinks by the factor c on each
        // paint: from 0 towards 1 with c = 0.9 the level is 0.1, then 0.19. Once the layer stops,
        // the level jumps to the target, so no remainder is left.
        level = easing ? target + (level - target) * c : target;
        const SkRect box = SkRect::MakeXYWH(i == 0 ? leftX : rightX, buttonRect.getY(), 4.0f, buttonRect.getHeight());
        // An arrow that is not hovered keeps a quarter of the alpha and a hovered one has it all;
        // halfway, at level 0.5, it is 0.625.
        drawTextAsPath(canvas, box, i == 0 ? leftArrow : rightArrow, 18.0f, withAlpha(accent, 0.25f + 0.75f * level),
                       1.0f + 0.5f * level);
    }
}

void QRBIndexedControl::ControlPainter::paintButton(SkCanvas* canvas, uint32_t accent, float pulse, float onness)
{
    // At the height of a flash the button is 3 px larger on each side, and at pulse 0 it has its
    // plain size.
    const float grow = 3.0f * pulse;
    const juce::Rectangle<float> grown(buttonRect.getX() - grow, buttonRect.getY() - grow,
                                       std::max(buttonRect.getWidth() + 2.0f * grow, 0.0f),
                                       std::max(buttonRect.getHeight() + 2.0f * grow, 0.0f));
    const SkRRect r = SkRRect::MakeRectXY(skRect(grown), record.focusRadius, record.focusRadius);

    auto stroke = [&](uint32_t colour) {
        SkPaint paint;
        paint.setAntiAlias(true);
        paint.setStyle(SkPaint::kStroke_Style);
        paint.setStrokeWidth(1.0f);
        paint.setColor(colour);
        canvas->drawRRect(r, paint);
    };
    auto fill = [&](uint32_t colour) {
        SkPaint paint;
        paint.setAntiAlias(true);
        paint.setColor(colour);
        canvas->drawRRect(r, paint);
    };

    const bool switchKind = record.controlKind == kindSwitch;
    // Styles without a case, 0 among them, draw no button shape, so just the label and any arrows
    // are seen.
    switch (record.controlStyle)
    {
        case 1:
            if (record.momentary == 1)
            {
                stroke(withAlpha(accent, 0.5f));
                fill(withAlpha(accent, 0.3f * onness));
            }
            else
            {
                stroke(switchKind ? accent : withAlpha(accent, 0.5f));
            }
            break;
        case 2:
            if (switchKind)
            {
                // The outline fades out as the fill fades in: at onness 0.25 their alphas are
                // 0.375 and 0.25, and a switch that is fully on has no outline.
                stroke(withAlpha(accent, (1.0f - onness) * 0.5f));
                fill(withAlpha(accent, onness));
            }
            else
            {
                fill(accent);
            }
            break;
        case 3:
        {
            fill(accent);
            SkPaint edge;
            edge.setAntiAlias(true);
            edge.setStyle(SkPaint::kStroke_Style);
            edge.setStrokeWidth(1.0f);
            edge.setColor(0x2B000000u); // black at 43 of 255
            edge.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma(0.5f)));
            canvas->drawRRect(r, edge);
            break;
        }
        case 4:
            if (switchKind && onness != 0.0f)
                fill(withAlpha(accent, onness));
            break;
        default: break;
    }
}

void QRBIndexedControl::ControlPainter::paintLabel(SkCanvas* canvas, const Data& data, float pulse)
{
    // A drawing takes precedence over the text, although rebuildLabel prepares both.
    if (!valueDrawing.shapes.empty())
    {
        const QRBDrawingRect b = valueDrawing.getBounds();
        const juce::Point<float> centre = buttonRect.getCentre();
        const float s = 1.0f + 0.15f * pulse;
        canvas->save();
        // Canvas transforms act on the drawing in reverse order: its centre is moved to the
        // origin, scaled there and then moved to the button's centre. It therefore grows evenly by
        // up to 15 % during a flash and stays centred.
        canvas->translate(centre.x, centre.y);
        canvas->scale(s, s);
        canvas->translate(-(b.x + b.width / 2.0f), -(b.y + b.height / 2.0f));
        // A fully dimmed control, at dimLevel 1, keeps 75 % of its label's opacity.
        valueDrawing.opacity = 1.0f - 0.25f * data.dimLevel;
        valueDrawing.draw(canvas);
        canvas->restore();
        return;
    }
    if (valueParagraph.isEmpty())
        return;
    const float height = valueParagraph.getHeight();
    const float top = buttonRect.getY() + (buttonRect.getHeight() - height) / 2.0f;
    valueParagraph.paint(canvas, valueParagraph.rectForTopLeft(buttonRect.getX(), top));
}

void QRBIndexedControl::ControlPainter::paintControl(SkCanvas* canvas, const Data& data)
{
    // The clamp keeps the normalised value in range, and rounding instead of cutting keeps a
    // choice that comes out as 2.9999 from showing as 2.
    const auto valueIndex = static_cast<int32_t>(std::lround(
        LRK0047Params::fromNormalised(static_cast<unsigned>(record.index), std::clamp(data.value, 0.0f, 1.0f))));
    rebuildLabel(valueIndex, data);

    const uint32_t accent = themeColour(record, data.theme);
    if (isArrowSelector(record.controlKind))
        paintArrows(canvas, accent);

    const Layer& flash = layers[layerPressFlash];
    const float e = flash.level.load();
    // The sine is 0 at levels 0 and 1 and reaches 1 at 0.5, so the button swells and shrinks back
    // within one flash and ends at its plain size.
    const float pulse = flash.running.load() != 0 ? std::sin(juce::MathConstants<float>::pi * e) : 0.0f;
    float onness = valueIndex != 0 ? 1.0f : 0.0f;
    // A momentary button fades with the flash level instead of switching at once: at e = 0.25 it
    // is at 0.5 on the way on and at about 0.87 on the way off. At e = 1 both reach their ends, 1
    // and 0.
    if (record.momentary == 1)
        onness = std::sqrt(valueIndex == 0 ? 1.0f - e : e);

    paintButton(canvas, accent, pulse, onness);
    paintLabel(canvas, data, pulse);
}
