/*
 * Joins two sliders into one range control: the sliders keep the values and the gestures, and the
 * code here adds the bar between them, shared key handling and a focus order. A moved thumb or a
 * press raises needsUpdate, and the next updateFrame collects both thumb centres, commits them to
 * the painter's data and places the focus ring. The painter works from that data on the render
 * thread and asks neither slider for its position. An arrow key goes to both sliders, and its
 * release, or clearHeldKeys, ends the gestures it opened.
 */
#include "ui/controls/QRBRangeControl.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBControlSeams.h"
#include "ui/render/drawing/QRBDrawingLookups.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t noLanguage = 12;
constexpr int32_t lightTheme = 2;

bool isArrowKey(int keyCode)
{
    return keyCode == juce::KeyPress::leftKey || keyCode == juce::KeyPress::rightKey ||
           keyCode == juce::KeyPress::upKey || keyCode == juce::KeyPress::downKey;
}

const QRBParameterSpec& recordOf(unsigned index) { return LRK0047Params::parameterSpec(index); }

std::shared_ptr<QRBSlider> makeEnd(QRBAudioParameter* parameter, unsigned index, const QRBParameterSpec& record,
                                   int placement)
{
    return std::make_shared<QRBSlider>(parameter, index, placement, static_cast<unsigned>(record.widthHint), record);
}

SkColor colourOf(const juce::Colour& c) { return c.getARGB(); }
} // namespace

// --- Construction -------------------------------------------------------------------------------

QRBRangeControl::QRBRangeControl(QRBAudioParameter* firstParameter, unsigned firstIndex,
                                 QRBAudioParameter* secondParameter, unsigned secondIndex)
    : QRBRangeControl(firstParameter, firstIndex, recordOf(firstIndex), secondParameter, secondIndex,
                      recordOf(secondIndex))
{}

// The focus ring takes its index from the table even when the caller brings its own records, so
// firstIndex must be valid there in both cases. QRBComponent is the first base, so the component
// handed to QRBKeyHandler is already built.
QRBRangeControl::QRBRangeControl(QRBAudioParameter* firstParameter, unsigned firstIndex,
                                 const QRBParameterSpec& firstRecord, QRBAudioParameter* secondParameter,
                                 unsigned secondIndex, const QRBParameterSpec& secondRecord)
    : QRBFocusRing(QRBFocusRing::makeData(static_cast<int32_t>(recordOf(firstIndex).index))),
      QRBKeyHandler(static_cast<juce::Component&>(*this)), first(makeEnd(firstParameter, firstIndex, firstRecord, 1)),
      second(makeEnd(secondParameter, secondIndex, secondRecord, 2))
{
    ringData->outset = 2.5f;

    addKeyListener(this);
    suppressKeyRepeat = first->getOptions().suppressKeyRepeat != 0;

    addAndMakeVisible(*first);
    addAndMakeVisible(*second);

    for (QRBSlider* end : {first.get(), second.get()})
    {
        // The handler just sets a flag, so several thumb moves between two frames end in one
        // update.
        end->thumbMoved.connect(*this, [this] { needsUpdate.exchange(1); });
        end->enablementSignal.connect(*this, [this] { updateMouseHandling(); });
        // The ends also hear the range control's own presses: a press on the bar drags both.
        addMouseListener(end, false);
    }
    updateMouseHandling();
    setWantsKeyboardFocus(true);

    // updateFrame writes through painter, so the painter has to exist before the forced call,
    // which gives it a first bar in place of the zeros in Data.
    painter = std::make_shared<Painter>(first->getRecord(), first->drawing);
    setPainter(painter);
    updateFrame(true);
}

QRBRangeControl::~QRBRangeControl()
{
    // The listener list holds raw pointers, so the sliders leave it here, while the shared
    // pointers still keep them alive.
    removeMouseListener(first.get());
    removeMouseListener(second.get());
    removeKeyListener(this);
}

// The second argument covers the children: with either end disabled, the bar and both sliders stop
// taking clicks, so the mouse cannot move one end alone.
void QRBRangeControl::updateMouseHandling()
{
    const bool both = first->isEnabled() && second->isEnabled();
    setInterceptsMouseClicks(both, both);
}

// --- Layout and frames --------------------------------------------------------------------------

void QRBRangeControl::resized()
{
    // The control is split at the middle of the drag area. With y = 10 and height 20 in a control
    // 50 high, the first slider gets rows 0 to 19 and the second rows 20 to 49. The clamps keep a
    // very low control from giving a negative height.
    const QRBSpecRect& d = first->getRecord().dragArea;
    const float centre = d.y + d.height / 2.0f;
    first->setBounds(0, 0, getWidth(), std::max(static_cast<int>(centre), 0));
    second->setBounds(0, static_cast<int>(centre), getWidth(),
                      std::max(static_cast<int>(static_cast<float>(getHeight()) - centre), 0));
}

bool QRBRangeControl::updateFrame(bool force)
{
    const bool focused = force || isFocusedComponent(*this);
    // The exchange stands first so that the flag is cleared even while focused; the other way
    // round, the short circuit would leave it set.
    const bool update = needsUpdate.exchange(0) != 0 || focused;

    // Both calls are made before the test below, because joining them with || would skip the
    // second slider's frame whenever the first had changed.
    const bool firstChanged = first->updateFrame(focused);
    const bool secondChanged = second->updateFrame(focused);

    bool result = false;
    if (firstChanged || secondChanged || update)
    {
        const juce::Point<float> a = first->thumbCentre();
        const juce::Point<float> b = second->thumbCentre();
        const float h = first->getGeometry().barHeight;
        const QRBSpecRect& d = first->getRecord().dragArea;
        // Centres the bar on the drag area: y = 10, height 20 and a bar height of 6 give a top of
        // 17 and a bottom of 23.
        const float top = d.y + d.height / 2.0f - h / 2.0f;
        const uint32_t colour = QRBControl::themeColour(first->getRecord(), first->getPainterState().theme);

        auto writer = painter->data.makeWriter();
        writer.data->firstCentre = a;
        writer.data->secondCentre = b;
        writer.data->barLeft = a.x;
        writer.data->barTop = top;
        writer.data->barRight = b.x;
        writer.data->barBottom = top + h;
        writer.data->colour = colour;
        writer.commit();

        // A ring needs a positive width. Thumbs at 80 and 60 give -20 and thumbs at the same x
        // give 0, so the ring is hidden then, while the bar is still published.
        if (b.x - a.x > 0.0f)
            setRing({a.x, top, b.x - a.x, h}, 0.0f, colour);
        else
            ringData->visible = false;
        result = true;
    }

    // Runs on every call, changed or not, and follows the first slider's dim level alone. A level
    // of 0.25 gives 0.85, which rounds to 217 of 255; a level of 1 gives 102, or 0.4. The clamp
    // keeps the value in range for the cast to a byte.
    const float alpha = 1.0f - 0.6f * first->getPainterState().dimLevel;
    const auto alphaByte = static_cast<uint8_t>(std::clamp(std::round(alpha * 255.0f), 0.0f, 255.0f));
    setAlpha(static_cast<float>(alphaByte) / 255.0f);

    if (result)
        markNeedsRedraw();
    return result;
}

// --- Mouse and focus ----------------------------------------------------------------------------

void QRBRangeControl::mouseDown(const juce::MouseEvent& event)
{
    // A popup click leaves pressed at 0, so the mouseUp that follows it asks for no update.
    if (event.mods.isPopupMenu())
    {
        QRBComponent::mouseDown(event);
        return;
    }
    if (pressed.exchange(1) == 0)
        needsUpdate.exchange(1);
}

void QRBRangeControl::mouseUp(const juce::MouseEvent&)
{
    if (pressed.exchange(0) != 0)
        needsUpdate.exchange(1);
}

// With the focus on the range control itself, traversal goes down into its sliders; otherwise the
// parent's order applies, and JUCE's default when there is no parent.
std::unique_ptr<juce::ComponentTraverser> QRBRangeControl::createKeyboardFocusTraverser()
{
    if (isFocusedComponent(*this))
        return std::make_unique<QRBKeyboardFocusTraverser>(*first, *second);
    if (auto* parent = getParentComponent())
        return parent->createKeyboardFocusTraverser();
    return juce::Component::createKeyboardFocusTraverser();
}

void QRBRangeControl::focusGained(FocusChangeType cause)
{
    clearHeldKeys();
    // Focus that came neither from a click nor from the Tab key is handed back to the editor.
    if (cause == focusChangedDirectly)
        QRBControlSeams::current().returnFocusToEditor(*this);
}

void QRBRangeControl::focusLost(FocusChangeType)
{
    // The release of a held arrow key would now go to another component, so its gestures are
    // closed here. The flag gives one more update after updateFrame stops being forced by the
    // focus.
    clearHeldKeys();
    needsUpdate.exchange(1);
}

// --- Keys ---------------------------------------------------------------------------------------

bool QRBRangeControl::keyAction(const KeyRecord& record)
{
    QRBControlSeams& seams = QRBControlSeams::current();
    const int code = record.key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        seams.returnFocusToEditor(*this);
        return true;
    }
    if (isArrowKey(code))
    {
        // The key counts as handled whatever the two steps achieve, for instance with one end
        // already at its limit.
        first->arrowStep(record);
        second->arrowStep(record);
        return true;
    }
    if (code == juce::KeyPress::tabKey)
    {
        seams.moveFocusToSibling(*this, !record.key.getModifiers().isShiftDown());
        return true;
    }
    // The backtick moves backwards like Shift+Tab, with or without Shift's help.
    if (record.key.getTextCharacter() == '`')
    {
        seams.moveFocusToSibling(*this, false);
        return true;
    }
    return false;
}

bool QRBRangeControl::keyReleased(const KeyRecord& record)
{
    // Two separate calls, so that a release handled by the first slider still reaches the second
    // and ends its gesture too.
    const bool firstHandled = first->keyReleased(record);
    const bool secondHandled = second->keyReleased(record);
    return firstHandled || secondHandled;
}

void QRBRangeControl::clearHeldKeys()
{
    // Must be read before the base class clears the held keys, or no arrow would be found and the
    // gestures would stay open.
    const bool heldArrow = std::any_of(getHeldKeys().begin(), getHeldKeys().end(),
                                       [](const auto& entry) { return isArrowKey(entry.first); });
    QRBKeyHandler::clearHeldKeys();
    if (heldArrow)
    {
        first->endAllOwnGestures(QRBAudioParameter::sourceKeys);
        second->endAllOwnGestures(QRBAudioParameter::sourceKeys);
    }
}

// --- Focus traverser ----------------------------------------------------------------------------

juce::Component* QRBRangeControl::QRBKeyboardFocusTraverser::ifFocusable(QRBSlider& slider)
{
    // A null result tells the caller that there is nowhere to go: the slider is disabled or does
    // not want the focus.
    return slider.getWantsKeyboardFocus() && slider.isEnabled() ? &slider : nullptr;
}

juce::Component* QRBRangeControl::QRBKeyboardFocusTraverser::getDefaultComponent(juce::Component*)
{
    return ifFocusable(first);
}

// The current component is ignored. With two stops, forward means the second slider and backward
// the first, without wrapping round.
juce::Component* QRBRangeControl::QRBKeyboardFocusTraverser::getNextComponent(juce::Component*)
{
    return ifFocusable(second);
}

juce::Component* QRBRangeControl::QRBKeyboardFocusTraverser::getPreviousComponent(juce::Component*)
{
    return ifFocusable(first);
}

// --- Painter ------------------------------------------------------------------------------------

QRBRangeControl::Painter::Painter(const QRBParameterSpec& firstRecord, std::shared_ptr<QRDrawingJSON> drawingIn)
    : firstIndex(firstRecord.index), drawing(std::move(drawingIn))
{}

void QRBRangeControl::Painter::paint(SkCanvas* canvas)
{
    const Data& d = data.read();

    // The drawings are built at the first paint and then kept. Without a drawing source both stay
    // empty, and the bar is still painted.
    if (!drawingsLoaded && drawing)
    {
        background = getParamBackgrounds(*drawing, firstIndex, lightTheme);
        label = getParamLabels(*drawing, firstIndex, static_cast<QRBLanguage::Language>(noLanguage), lightTheme);
        drawingsLoaded = true;
    }
    background.draw(canvas);
    label.draw(canvas);

    const juce::Colour accent(d.colour);
    const SkRect bar = SkRect::MakeLTRB(d.barLeft, d.barTop, d.barRight, d.barBottom);

    SkPaint fill;
    fill.setAntiAlias(true);
    // The accent is lightened first and made translucent afterwards, since withAlpha replaces the
    // alpha that the overlay produced.
    fill.setColor(colourOf(accent.overlaidWith(juce::Colours::white.withAlpha(0.5f)).withAlpha(0.25f)));
    // Crossed thumbs put the left edge right of the right one; sorting turns 80 to 60 into 60 to
    // 80.
    canvas->drawRect(bar.makeSorted(), fill);

    SkPaint edge;
    edge.setAntiAlias(true);
    edge.setStyle(SkPaint::kStroke_Style);
    // In Skia a stroke width of 0 is a hairline, one device pixel wide at any canvas scale.
    edge.setStrokeWidth(0.0f);
    edge.setColor(colourOf(accent.overlaidWith(juce::Colours::white.withAlpha(0.25f)).withAlpha(0.35f)));
    canvas->drawLine(d.barLeft, d.barTop, d.barRight, d.barTop, edge);
    canvas->drawLine(d.barLeft, d.barBottom, d.barRight, d.barBottom, edge);

    SkPaint connector;
    connector.setAntiAlias(true);
    connector.setStyle(SkPaint::kStroke_Style);
    connector.setStrokeWidth(2.0f);
    connector.setColor(colourOf(accent.overlaidWith(juce::Colour(0xff808080).withAlpha(0.35f))));
    // Each connector starts at the bar's edge farther from its thumb and crosses the bar: from the
    // bottom up to the first thumb, from the top down to the second. The half pixel carries it
    // over the edge line.
    canvas->drawLine(d.barLeft, d.barBottom + 0.5f, d.firstCentre.x, d.firstCentre.y, connector);
    canvas->drawLine(d.barRight, d.barTop - 0.5f, d.secondCentre.x, d.secondCentre.y, connector);
}
