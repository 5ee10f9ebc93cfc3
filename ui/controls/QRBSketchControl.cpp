/*
 * Stands in front of a sketch component as a parameter control: it hands the mouse events over and
 * paints a small text read-out. Two boxes in the painter steer it: the hit box decides in hitTest
 * which events arrive at all, and the drawing box decides where paintControl draws. They are set
 * independently, so the area that reacts can differ from the area that shows. Value changes arrive
 * through valueChangedVisual, which refreshes the text and the tooltip.
 */
#include "ui/controls/QRBSketchControl.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkRRect.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBControlSeams.h"
#include "ui/controls/QRBTypedValue.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace
{
constexpr int32_t unitKindChoice = 0;
constexpr int32_t unitKindHertz = 5;
constexpr float hitTolerancePx = 1.0f;
constexpr float secondLineOffset = 11.5f;

QRBControlOptions optionsFor(unsigned index)
{
    // The check comes before the table lookup, and the function runs while the base class's
    // arguments are evaluated, so a bad index stops construction at once.
    if (index > 68)
        throw std::out_of_range("QRBSketchControl: parameter index out of range");
    const QRBParameterSpec& record = LRK0047Params::parameterSpec(index);
    QRBControlOptions options;
    options.mode = record.unitKind == unitKindHertz    ? QRBTypedValue::numbersOrNotes
                   : record.unitKind == unitKindChoice ? QRBTypedValue::choiceDigits
                                                       : QRBTypedValue::numbers;
    options.wrap = record.unitKind == unitKindChoice ? 1 : 0;
    options.gestureOnPress = 1;
    // A tap factor other than 0 turns on tap tempo and suppresses key repeat together; clicks tap
    // as well unless the control kind is 0.
    if (record.tapFactor != 0.0f)
    {
        options.suppressKeyRepeat = 1;
        options.tapTempo = 1;
        options.clickTaps = record.controlKind != 0 ? 1 : 0;
    }
    return options;
}
} // namespace

// --- Construction -------------------------------------------------------------------------------

QRBSketchControl::QRBSketchControl(QRBAudioParameter* parameterIn, unsigned indexIn, juce::Component* sketchComponent)
    : QRBControl(parameterIn, indexIn, optionsFor(indexIn)), sketch(sketchComponent)
{
    setMouseClickGrabsKeyboardFocus(true);
    // The control takes the clicks itself, so that forward can pass them on, and lets none through
    // to child components.
    setInterceptsMouseClicks(true, false);
    ringData->outset = 2.0f;
    sketchPainter = std::make_shared<ControlPainter>(painterSetup());
    installPainter(sketchPainter);
    completeSetup();
}

QRBSketchControl::~QRBSketchControl() = default;

// --- Mouse --------------------------------------------------------------------------------------

void QRBSketchControl::forward(const juce::MouseEvent& event, void (juce::Component::*handler)(const juce::MouseEvent&))
{
    // The safe pointer reads as null once the sketch component is deleted. The call through the
    // member pointer is still virtual, so the target's own override runs.
    if (juce::Component* target = sketch.getComponent())
        (target->*handler)(event.getEventRelativeTo(target));
}

void QRBSketchControl::mouseDown(const juce::MouseEvent& event)
{
    hideTooltip(true);
    // With key entry mode at 0 every press asks for the focus; in any other mode just the second
    // click of a double click does. This comes before forward, so the sketch handles the press
    // after the request.
    if (keyEntryMode == 0 || event.getNumberOfClicks() == 2)
        QRBControlSeams::current().grabFocus(*this);
    forward(event, &juce::Component::mouseDown);
}

void QRBSketchControl::mouseEnter(const juce::MouseEvent& event)
{
    hovered = true;
    if (tooltipsEnabled)
        showTooltip();
    forward(event, &juce::Component::mouseEnter);
}

void QRBSketchControl::mouseExit(const juce::MouseEvent& event)
{
    hideTooltip(true);
    forward(event, &juce::Component::mouseExit);
}

void QRBSketchControl::mouseMove(const juce::MouseEvent& event) { forward(event, &juce::Component::mouseMove); }

void QRBSketchControl::mouseDrag(const juce::MouseEvent& event) { forward(event, &juce::Component::mouseDrag); }

void QRBSketchControl::mouseUp(const juce::MouseEvent& event) { forward(event, &juce::Component::mouseUp); }

bool QRBSketchControl::hitTest(int x, int y)
{
    if (hitOnlyWhenShown && sketchPainter->hidden.load())
        return false;
    const ControlPainter::Box box = sketchPainter->getHitBox();
    // Written as a negated comparison so that a NaN size counts as empty too.
    if (!(box.width > 0.0f && box.height > 0.0f))
        return false;
    // The rounded box grown by the tolerance on every side, its corners with it.
    const float radius = std::max(sketchPainter->cornerRadius.load(), 0.0f) + hitTolerancePx;
    // A box at 10, 20 of 40 x 12 with radius 3 is tested as 9, 19 of 42 x 14 with radius 4.
    juce::Path shape;
    shape.addRoundedRectangle(box.x - hitTolerancePx, box.y - hitTolerancePx, box.width + 2.0f * hitTolerancePx,
                              box.height + 2.0f * hitTolerancePx, radius);
    return shape.contains(static_cast<float>(x), static_cast<float>(y));
}

void QRBSketchControl::valueChangedVisual()
{
    // The exchange comes first so that the stale mark is cleared even while typed text is present.
    // Typed text forces a rebuild on every call.
    if (valueTextStale.exchange(0) != 0 || !getTypedText().isEmpty())
        updateValueText(0.0f);

    const QRBParameterSpec& record = getRecord();
    juce::String text = juce::String::fromUTF8(record.name);
    // The stored value is normalised, so it is converted to the parameter's own range before it is
    // turned into text.
    if (valueInTooltip)
        text << ": " << getParameter().getTextWithUnit(LRK0047Params::fromNormalised(getIndex(), value.load()));
    setTooltip(text);
}

// --- Painter ------------------------------------------------------------------------------------

QRBSketchControl::ControlPainter::ControlPainter(const PainterSetup& setup) : Painter(setup) {}

// The lock keeps the four numbers together, so a reader cannot get a new x with an old width. The
// hit box has a lock of its own, so hit tests do not wait for the drawing box.
void QRBSketchControl::ControlPainter::setDrawingBox(Box box)
{
    const std::lock_guard<QRBSpinLock> lock(drawingBoxLock);
    drawingBox = box;
}

QRBSketchControl::ControlPainter::Box QRBSketchControl::ControlPainter::getDrawingBox() const
{
    const std::lock_guard<QRBSpinLock> lock(drawingBoxLock);
    return drawingBox;
}

void QRBSketchControl::ControlPainter::setHitBox(Box box)
{
    const std::lock_guard<QRBSpinLock> lock(hitBoxLock);
    hitBox = box;
}

QRBSketchControl::ControlPainter::Box QRBSketchControl::ControlPainter::getHitBox() const
{
    const std::lock_guard<QRBSpinLock> lock(hitBoxLock);
    return hitBox;
}

void QRBSketchControl::ControlPainter::paintControl(SkCanvas* canvas, const Data& data)
{
    // One read: the box cannot change between the rotation and the clip.
    const Box box = getDrawingBox();
    // Leaves before the canvas is saved, so save and restore stay paired.
    if (hidden.load() || !(box.width > 0.0f) || !(box.height > 0.0f))
        return;

    canvas->save();
    const float radians = angle.load();
    // Skia expects degrees, while the angle is kept in radians. Rotating before the clip is set
    // turns the clip with the box.
    if (radians != 0.0f)
        canvas->rotate(juce::radiansToDegrees(radians), box.x + box.width / 2.0f, box.y + box.height / 2.0f);
    const float radius = cornerRadius.load();
    canvas->clipRRect(SkRRect::MakeRectXY(SkRect::MakeXYWH(box.x, box.y, box.width, box.height), radius, radius),
                      SkClipOp::kIntersect, true);

    if (data.textData)
    {
        // A box at 10, 20 and 100 wide gives text from x = 14, 92 wide, with line tops at 16 and
        // 27.5. The clamp keeps a box narrower than 8 from giving a negative width.
        const juce::Rectangle<float> first(box.x + 4.0f, box.y - 4.0f, std::max(box.width - 8.0f, 0.0f),
                                           std::max(box.height, 0.0f));
        data.textData->lines[0].draw(canvas, first, 1.0f);
        data.textData->lines[1].draw(canvas, first.translated(0.0f, secondLineOffset), 1.0f);
    }
    canvas->restore();
}
