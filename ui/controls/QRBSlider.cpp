/*
 * Turns pointer, key and text input into parameter changes, and eases a thumb rectangle towards
 * the shown value. Input handlers go through the base control's setters; valueChangedVisual later
 * turns the shown value into thumbRect, hands a copy to the painter under a spin lock and updates
 * the focus ring. targetThumb gives the resting rectangle, centred on zero across the track when
 * horizontal or when vertical, and thumbTransform moves it into the control; painting, hit testing
 * and the ring share that transform, so a change to one of the two functions has to suit the
 * other. Dragging works from a pair of anchors, a position and a value, which have to be moved
 * together.
 */
#include "ui/controls/QRBSlider.h"

#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkMaskFilter.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkRRect.h"
#include "product/tables/LRK0047Params.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
constexpr int32_t styleBubble = 10;
constexpr int32_t styleHanging = 6;
constexpr int32_t styleOutlined = 1;
constexpr int32_t unitKindHertz = 5;
constexpr int32_t unitKindFraction = 10;
constexpr float tiltDegrees = 44.0f;
// The thumb eases over a shorter time while it is being dragged, so that it trails the pointer
// less.
constexpr float dragFadeMs = 50.0f;
constexpr float restFadeMs = 100.0f;
constexpr uint32_t paletteThumbFill = 0x300000B;
constexpr int shiftOrCtrl = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier;
constexpr int modifierMask = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier |
                             juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier;

// Drops the mouse button bits, which JUCE keeps in the same flags, so that a result can be
// compared for equality with a single modifier. Outside Apple platforms JUCE gives the command and
// ctrl modifiers the same bit.
int plainModifiers(const juce::ModifierKeys& mods) { return mods.getRawFlags() & modifierMask; }

QRBControlOptions sliderOptions(const QRBParameterSpec& record)
{
    QRBControlOptions options;
    if (record.unitKind == unitKindHertz && record.textStyle == 1)
        options.mode = 3;
    else if (record.unitKind == unitKindFraction)
        options.mode = 4;
    else
        options.mode = 1;
    options.gestureOnPress = 1;
    // A tapFactor of 0 means no tap tempo, and the three options below keep their defaults.
    if (record.tapFactor != 0.0f)
    {
        options.suppressKeyRepeat = 1;
        options.tapTempo = 1;
        options.clickTaps = record.controlKind != 0 ? 1 : 0;
    }
    return options;
}

QRBSlider::Geometry makeGeometry(const QRBParameterSpec& record, int placement, unsigned size)
{
    QRBSlider::Geometry g;
    g.placement = placement;
    g.thumbSize = static_cast<float>(size);
    g.thumbHeight = record.controlStyle == styleBubble ? g.thumbSize : 20.0f;
    g.dragArea = record.dragArea;
    // The bar height also acts as a dead zone: hitTest leaves the strip of the bar itself to
    // neither end of a range.
    g.barHeight = placement != 0 ? 11.0f : 0.0f;
    g.controlStyle = record.controlStyle;
    g.horizontal = record.horizontal != 0;
    return g;
}

SkMatrix toSkMatrix(const juce::AffineTransform& t)
{
    return SkMatrix::MakeAll(t.mat00, t.mat01, t.mat02, t.mat10, t.mat11, t.mat12, 0.0f, 0.0f, 1.0f);
}

SkRect toSkRect(juce::Rectangle<float> r) { return SkRect::MakeXYWH(r.getX(), r.getY(), r.getWidth(), r.getHeight()); }

// Replaces the alpha byte and keeps the colour: 0xFF102030 with alpha 76 becomes 0x4C102030. alpha
// has to be within 0 to 255, as higher bits are shifted out.
uint32_t withAlpha(uint32_t argb, uint32_t alpha) { return (argb & 0x00FFFFFFu) | (alpha << 24); }
} // namespace

// --- Construction -------------------------------------------------------------------------------

QRBSlider::QRBSlider(QRBAudioParameter* parameterIn, unsigned indexIn, int placement, unsigned size)
    : QRBSlider(parameterIn, indexIn, placement, size, LRK0047Params::parameterSpec(indexIn))
{}

// The base is built first, so geometry can be made from getRecord(). The painter copies the
// geometry, which is const from then on, and gets a thumb before it is installed, so it has a
// rectangle and a height from the outset.
QRBSlider::QRBSlider(QRBAudioParameter* parameterIn, unsigned indexIn, int placement, unsigned size,
                     const QRBParameterSpec& recordIn)
    : QRBControl(parameterIn, indexIn, sliderOptions(recordIn), recordIn),
      geometry(makeGeometry(getRecord(), placement, size))
{
    thumbRect = {0.0f, 0.0f, geometry.thumbSize, geometry.thumbHeight};

    if (placement != 0)
        ringData->outset = 2.5f;
    // The style wins over the placement: a style 10 end of a range gets an outset of 2, not 2.5.
    // targetThumb also uses this outset to keep a wide bubble inside the control.
    if (geometry.controlStyle == styleHanging)
        ringData->outset = 1.0f;
    else if (geometry.controlStyle == styleBubble)
        ringData->outset = 2.0f;

    sliderPainter = std::make_shared<ControlPainter>(painterSetup(), geometry);
    sliderPainter->setThumb({thumbRect, static_cast<float>(getHeight())});
    installPainter(sliderPainter);
    completeSetup();
}

QRBSlider::~QRBSlider() = default;

// --- Geometry -----------------------------------------------------------------------------------

juce::AffineTransform QRBSlider::thumbTransform(const Geometry& g, juce::Rectangle<float> thumb, float componentHeight,
                                                bool rangeOffset)
{
    // The rectangle already carries the position along the track, so the cases below mostly add
    // the offset across it. Hanging thumbs are tested before the direction, and so is the single
    // slider before the range ends.
    const float x = thumb.getX();
    const float w = thumb.getWidth();
    const float h = thumb.getHeight();
    const QRBSpecRect& d = g.dragArea;

    if (g.placement == 0)
    {
        // For a thumb spanning -w/2 to w/2 this puts its right edge exactly on the right edge of
        // the drag area.
        if (g.controlStyle == styleHanging)
            return juce::AffineTransform::translation(d.x + d.width - w / 2.0f, 0.0f);
        if (g.horizontal)
        {
            // The pivot is the thumb's own centre, at y = 0, so tilting does not shift the thumb
            // along the track. The translation comes after the rotation; the other way round the
            // pivot would be off the thumb.
            const float degrees = g.controlStyle == styleBubble ? 0.0f : tiltDegrees;
            return juce::AffineTransform::rotation(-degrees * juce::MathConstants<float>::pi / 180.0f, x + w / 2.0f,
                                                   0.0f)
                .translated(0.0f, d.y + d.height / 2.0f);
        }
        return juce::AffineTransform::translation(d.x + d.width / 2.0f, 0.0f);
    }

    if (g.placement == 1 || g.placement == 2)
    {
        const float halfWidth = d.width / 2.0f;
        // lean runs from 1 at the left end through 0 in the middle to -1 at the right end, and a
        // thumb 14 wide is moved by at most about 2.3 pixels. A drag area without width gives 0
        // instead of a division by zero.
        const float lean = rangeOffset && halfWidth != 0.0f ? ((d.x + halfWidth) - (x + w / 2.0f)) / halfWidth : 0.0f;
        const float k = g.controlStyle == styleBubble ? 12.0f : 4.0f;
        // With a bar of 11 and a thumb 20 high the upper end sits at 5.5 + 5 + 5 = 15.5 from the
        // top, and the lower end the same distance from the bottom, which is why the component's
        // height is needed.
        const float ty =
            g.placement == 2 ? g.barHeight / 2.0f + 5.0f + h / k : componentHeight - g.barHeight / 2.0f - 5.0f - h / k;
        return juce::AffineTransform::translation(lean * w * 0.5f * 0.33f, ty);
    }
    return {};
}

juce::Point<float> QRBSlider::thumbCentre() const
{
    const auto t = thumbTransform(geometry, thumbRect, static_cast<float>(getHeight()), false);
    const juce::Point<float> local = thumbRect.getCentre().transformedBy(t);
    if (auto* parent = getParentComponent())
        return parent->getLocalPoint(this, local);
    // Without a parent the component's own position stands in for the conversion.
    return local + getPosition().toFloat();
}

float QRBSlider::thumbCentreAlongAxis() const
{
    // Where the thumb rests at the parameter's value, not where its easing has got to nor at the
    // value shown (a tick old at most), so that an anchor taken meanwhile does not lag the value.
    const juce::Rectangle<float> resting = targetThumb(thumbRect, parameterValue());
    const auto t = thumbTransform(geometry, resting, static_cast<float>(getHeight()), true);
    const juce::Point<float> c = resting.getCentre().transformedBy(t);
    return geometry.horizontal ? c.x : c.y;
}

// Zeroes the coordinate across the track and cuts the other to a whole pixel, 37.8 to 37. Two
// results can therefore be compared or subtracted without sideways movement counting.
juce::Point<int> QRBSlider::alongAxis(juce::Point<float> point) const
{
    return geometry.horizontal ? juce::Point<int>(static_cast<int>(point.x), 0)
                               : juce::Point<int>(0, static_cast<int>(point.y));
}

// Horizontally, with the drag area starting at 20 and 200 wide, a thumb 14 wide at 0.25 gets x =
// 50 + 20 - 7 = 63. Vertically the value 1 is at the top, hence 1 - v.
juce::Rectangle<float> QRBSlider::targetThumb(juce::Rectangle<float> size, float v) const
{
    const float width = size.getWidth();
    const float height = size.getHeight();
    const QRBSpecRect& d = geometry.dragArea;
    const QRBParameterSpec& record = getRecord();

    if (geometry.horizontal)
    {
        const float position = record.inverted != 0 ? 1.0f - v : v;
        float x = position * d.width + d.x - width / 2.0f;
        if (geometry.controlStyle == styleBubble)
        {
            // A wide bubble near either end is pushed inwards so it stays inside the control.
            const float margin = std::min(d.x, record.bounds.width - (d.x + d.width));
            const float reach = width / 2.0f + ringData->outset;
            // The push is strongest at the ends and zero in the middle. With a margin of 10 and a
            // reach of 22 it is +12 at position 0 and -12 at position 1, which leaves exactly the
            // ring's outset between bubble and edge.
            if (reach > margin)
                x += (reach - margin) * (position - 0.5f) * -2.0f;
        }
        return {x, -height / 2.0f, width, height};
    }
    return {-width / 2.0f, (1.0f - v) * d.height + d.y - height / 2.0f, width, height};
}

// --- Per frame ----------------------------------------------------------------------------------

void QRBSlider::valueChangedVisual()
{
    const QRBParameterSpec& record = getRecord();
    const bool bubbleStyle = geometry.controlStyle == styleBubble;

    bool textRebuilt = false;
    // The exchange comes first so that the stale flag is consumed even when typed text would force
    // the rebuild anyway. Typed text makes this run on every call until it is gone.
    if (valueTextStale.exchange(0) != 0 || !getTypedText().isEmpty())
    {
        valueTextBounds = updateValueText(0.0f);
        textRebuilt = true;
        // A closed bubble paints no value text, so for this style the tooltip carries the value.
        if (bubbleStyle)
        {
            const float plain = controlDenormaliseParameter(getIndex(), value.load());
            setTooltip(juce::String::fromUTF8(record.name) + ": " + getParameter().getTextWithUnit(plain));
        }
    }

    auto& layer = sliderPainter->layers[0];
    // With the layer at rest the rectangle is left alone, except that a bubble has to follow the
    // size of its new text at once.
    if (layer.running.load() != 0 || (bubbleStyle && textRebuilt))
    {
        juce::Rectangle<float> size(geometry.thumbSize, geometry.thumbHeight);
        // Uses the bounds measured above, so the text has to be rebuilt first. Typed text keeps
        // the bubble size even after expanded has been cleared.
        if (bubbleStyle && (expanded != 0 || typing != 0))
            size = {valueTextBounds.getWidth() + std::max(record.focusRadius + 2.0f, 6.0f),
                    std::max(valueTextBounds.getHeight() + 6.0f, 19.0f)};
        const juce::Rectangle<float> target = targetThumb(size, value.load());

        layer.setFadeTime(dragMoved ? dragFadeMs : restFadeMs);
        // While the layer is under way the thumb covers part of the distance per call; at level 1
        // the other branch puts it exactly on the target, so no remainder of the easing is left.
        if (layer.running.load() != 0 && layer.level.load() != 1.0f)
        {
            const float c = layer.coefficient.load();
            // c is the share of the old distance that remains: from 100 to 200 with c = 0.8 gives
            // 200 - 80 = 120.
            auto ease = [c](float to, float from) { return to + (from - to) * c; };
            const float w = ease(target.getWidth(), thumbRect.getWidth());
            const float h = ease(target.getHeight(), thumbRect.getHeight());
            float cx = target.getCentreX();
            float cy = target.getCentreY();
            // Size and the centre along the track are eased; the centre across the track is taken
            // straight from the target.
            if (geometry.horizontal)
                cx = ease(cx, thumbRect.getCentreX());
            else
                cy = ease(cy, thumbRect.getCentreY());
            thumbRect = juce::Rectangle<float>(w, h).withCentre({cx, cy});
        }
        else
        {
            thumbRect = target;
        }
        // Rectangle and height travel together, since the painter needs a matching pair for
        // thumbTransform. The signal comes last, so listeners find the new thumbRect.
        sliderPainter->setThumb({thumbRect, static_cast<float>(getHeight())});
        thumbMoved.emit();
    }

    // Set on every call, also when the thumb did not move, because the transform depends on the
    // control's height too.
    ringData->transform = thumbTransform(geometry, thumbRect, static_cast<float>(getHeight()), true);
    if (geometry.controlStyle == styleHanging)
    {
        ringData->shape = 2;
        const uint32_t colour = accentColour(record, stagedPainterData().theme, isInPresetBrowserMode());
        // The painted shape of this style ends 6 short of the rectangle on the right, so the ring
        // is narrowed to match. The minimum keeps the width from going negative for a thumb
        // narrower than 6.
        setRing(thumbRect.withWidth(thumbRect.getWidth() - std::min(thumbRect.getWidth(), 6.0f)), record.focusRadius,
                colour);
    }
    else
    {
        setRing(thumbRect, record.focusRadius, themeColour(record, stagedPainterData().theme));
    }
}

// --- Bubble -------------------------------------------------------------------------------------

void QRBSlider::openBubble()
{
    expanded = 1;
    sliderPainter->expanded.store(1);
    sliderPainter->invalidateLayer(0);
    frameRequest.exchange(1);
}

void QRBSlider::closeBubble()
{
    expanded = 0;
    // Stores typing rather than 0, so that typed text stays visible when the bubble is closed
    // around it.
    sliderPainter->expanded.store(typing);
    sliderPainter->invalidateLayer(0);
    frameRequest.exchange(1);
}

// --- Mouse --------------------------------------------------------------------------------------

void QRBSlider::mouseDown(const juce::MouseEvent& event)
{
    if (dragPressPreamble(event))
        return;

    const int m = plainModifiers(event.mods);
    // Shift or Ctrl opens the bubble at the press already; mouseDrag does the same for a modifier
    // that is pressed later.
    if (geometry.controlStyle == styleBubble && (m & shiftOrCtrl) != 0 && expanded == 0)
        openBubble();

    const juce::Point<float> mouse = event.position;
    // A press on the thumb only takes the anchor, so the value does not jump to the pointer. For
    // an end of a range the same holds for a press that came in through another component.
    if (hitTestControl(mouse) || (event.originalComponent != this && geometry.placement != 0))
    {
        dragAnchor = alongAxis(mouse);
        return;
    }

    const QRBParameterSpec& record = getRecord();
    // Ctrl alone skips the marks and goes on to the jump; Ctrl together with Shift still tries
    // them.
    if (m != juce::ModifierKeys::ctrlModifier)
    {
        const float along = geometry.horizontal ? mouse.x : mouse.y;
        for (const QRBScaleMark& mark : record.scaleMarks)
            if (mark.start < along && along < mark.end)
            {
                // The anchor takes the value that setPlainValue returns, so a drag that follows
                // starts from the mark.
                dragAnchorValue = setPlainValue(mark.value, true);
                dragAnchor = alongAxis(mouse);
                return;
            }
    }

    // The thumb jumps under the pointer.
    const juce::Point<int> centre = alongAxis({thumbCentreAlongAxis(), thumbCentreAlongAxis()});
    dragAnchor = centre;
    const juce::Point<int> pointer = alongAxis(mouse);
    if (pointer != centre)
    {
        // The distance from the resting centre to the pointer is applied as if it had been
        // dragged. Then the anchor moves to the pointer; left at the centre, it would make the
        // next drag event count that distance twice.
        dragAnchorValue = dragToValue(dragAnchorValue.get(), (pointer - centre).toFloat(), snapModeFor(m));
        dragAnchor = pointer;
    }
}

void QRBSlider::mouseDrag(const juce::MouseEvent& event)
{
    const float along = thumbCentreAlongAxis();
    if (dragPreamble(event, {along, along}))
        return;
    // A press that ended in a modifier click set no anchor: the drag starts here.
    if (!dragAnchor.isValid() || !dragAnchorValue.isValid())
    {
        dragAnchor = alongAxis(event.position);
        dragAnchorValue = parameterValue();
        return;
    }

    const int m = plainModifiers(event.mods);
    const juce::Point<int> anchor = dragAnchor.get();
    const float dx = event.position.x - static_cast<float>(anchor.x);
    const float dy = event.position.y - static_cast<float>(anchor.y);
    const int mode = snapModeFor(m);
    if (geometry.controlStyle == styleBubble && (m & shiftOrCtrl) != 0 && expanded == 0 && typing == 0)
        openBubble();

    // These modes compute from an anchor that stays put, so rounding does not pile up from event
    // to event. The stepping below moves its anchor with every change instead.
    if (mode != 0)
    {
        dragToValue(dragAnchorValue.get(), {dx, dy}, mode);
        return;
    }

    // Steps: one display step per two step widths of movement, none within a pixel.
    const float d = geometry.horizontal ? dx : dy;
    // The anchor is not touched here, so slow movement adds up over several events until it is
    // enough.
    if (std::abs(d) <= 1.0f)
        return;
    const unsigned index = getIndex();
    const float f = controlDenormaliseParameter(index, dragAnchorValue.get());
    const LRKParameterStep step = controlParameterStep(index, f, 0);
    const float stepValue = static_cast<float>(step.numerator) / static_cast<float>(step.denominator);
    // The neighbour is taken in the direction of the movement, as a step may have a different
    // width on either side of the value when the scale is not linear. Upward movement has a
    // negative d and raises the value.
    const bool raising = geometry.horizontal ? d > 0.0f : d < 0.0f;
    const float neighbour = controlNormaliseParameter(index, raising ? f + stepValue : f - stepValue);
    const float extent = geometry.horizontal ? geometry.dragArea.width : geometry.dragArea.height;
    const float stepPx = std::abs(neighbour - dragAnchorValue.get()) * extent;
    // On a track of 200 a step of 0.01 is 2 pixels wide, so 4 pixels make one step and a movement
    // of 9 gives round(2.25) = 2. The lower limit of 1 prevents a division by zero when the
    // neighbour normalises to the same value.
    int n = static_cast<int>(std::round(d / std::max(2.0f * stepPx, 1.0f)));
    if (!geometry.horizontal)
        n = -n;
    const float t = addDisplaySteps(f, n);
    if (t == f)
        return;
    // Value and position move on together, so the next event counts just the movement since this
    // step.
    dragAnchorValue = setPlainValue(t, true);
    dragAnchor = alongAxis(event.position);
}

void QRBSlider::mouseUp(const juce::MouseEvent& event)
{
    // With the keyboard focus still on this control the bubble stays open after the release;
    // focusLost closes it then.
    if (keyEntryMode == 1 && !hasKeyboardFocus(false) && geometry.controlStyle == styleBubble && expanded != 0)
        closeBubble();
    QRBControl::mouseUp(event);
}

// Splits the area between the ends of a range. With the middle of the drag area at 40, the lower
// end takes y below 34.5, and the upper end takes what is from 45.5 on, reduced by its own y
// position, so the two never claim the same point.
bool QRBSlider::hitTest(int x, int y)
{
    if (geometry.placement == 0)
        return QRBControl::hitTest(x, y);
    if (!QRBControl::hitTest(x, y))
        return false;
    const QRBSpecRect& d = geometry.dragArea;
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    if (geometry.placement == 1)
        return 0.0f <= px && px < width && 0.0f <= py && py < d.y + d.height / 2.0f - geometry.barHeight / 2.0f;
    return 0.0f <= px && px < width && py < height &&
           py >= d.y + d.height / 2.0f + geometry.barHeight / 2.0f - static_cast<float>(getY());
}

bool QRBSlider::hitTestControl(juce::Point<float> point)
{
    // Tests the outline as it is painted, tilt and lean included, so a corner of the bounding box
    // beside a tilted thumb is no hit. The 1.0 is JUCE's tolerance for flattening curves, not a
    // margin around the thumb.
    const auto t = thumbTransform(geometry, thumbRect, static_cast<float>(getHeight()), true);
    juce::Path shape;
    shape.addRoundedRectangle(thumbRect, getRecord().focusRadius);
    shape.applyTransform(t);
    return shape.contains(point, 1.0f);
}

// --- Keys, text and focus -----------------------------------------------------------------------

void QRBSlider::arrowStep(const KeyRecord& key)
{
    if (geometry.controlStyle == styleBubble && expanded == 0)
        openBubble();
    QRBControl::arrowStep(key);
}

void QRBSlider::textEntered(const juce::String& text)
{
    if (geometry.controlStyle != styleBubble)
        return;
    // No layer is invalidated here: while there is typed text, valueChangedVisual rebuilds the
    // text and resizes the bubble on every call.
    typing = text.isNotEmpty() ? 1 : 0;
    sliderPainter->expanded.store(expanded != 0 || typing != 0 ? 1 : 0);
}

void QRBSlider::focusLost(FocusChangeType cause)
{
    if (geometry.controlStyle == styleBubble && expanded != 0)
        closeBubble();
    QRBControl::focusLost(cause);
}

// --- Painter ------------------------------------------------------------------------------------

QRBSlider::ControlPainter::ControlPainter(const PainterSetup& setup, const Geometry& geometryIn)
    : Painter(setup), geometry(geometryIn)
{}

void QRBSlider::ControlPainter::setThumb(const Thumb& newThumb)
{
    std::lock_guard<QRBSpinLock> guard(thumbLock);
    thumb = newThumb;
}

QRBSlider::ControlPainter::Thumb QRBSlider::ControlPainter::getThumb()
{
    // Returns a copy, so the lock is held for a few loads and not while drawing.
    std::lock_guard<QRBSpinLock> guard(thumbLock);
    return thumb;
}

void QRBSlider::ControlPainter::paintControl(SkCanvas* canvas, const Data& state)
{
    // Taken once, so that transform, shadow, body and text of a frame agree even if the control
    // moves the thumb meanwhile.
    const Thumb current = getThumb();
    const juce::Rectangle<float> r = current.rect;
    const bool dark = state.theme == 1;
    const uint32_t accent = themeColour(record, state.theme);
    const float radius = record.focusRadius;
    const SkRect bounds = toSkRect(r);
    const SkRRect rounded = SkRRect::MakeRectXY(bounds, radius, radius);
    SkPath shape = SkPath::RRect(rounded);

    canvas->save();
    canvas->concat(toSkMatrix(thumbTransform(geometry, r, current.componentHeight, true)));

    // Shadow.
    canvas->save();
    uint32_t shadowColour = 0;
    float blur = 0.0f;
    switch (geometry.controlStyle)
    {
        case styleHanging:
        {
            const float left = r.getX() + 1.0f;
            const float top = r.getY();
            const float right = r.getRight() - 6.0f;
            const float bottom = r.getBottom();
            // Square on the left and rounded on the right. A conic weight of 0.5 is below the
            // 0.707 of a circular arc, so these corners are a little flatter than those of the
            // rounded rectangle.
            shape = SkPath();
            shape.moveTo(left, top);
            shape.lineTo(right - radius, top);
            shape.conicTo(right, top, right, top + radius, 0.5f);
            shape.lineTo(right, bottom - radius);
            shape.conicTo(right, bottom, right - radius, bottom, 0.5f);
            shape.lineTo(left, bottom);
            shape.close();
            // Keeps the shadow outside the shape, because the body is translucent and would let it
            // show through. The restore after the shadow has to come before the body, which this
            // clip would remove entirely.
            canvas->clipPath(shape, SkClipOp::kDifference, true);
            shadowColour = dark ? withAlpha(accent, 76) : 0x26000000u;
            blur = 9.0f;
            break;
        }
        case styleBubble:
            shadowColour = dark ? 0xB2000000u : 0x47000000u;
            blur = 4.0f;
            break;
        case styleOutlined:
            shadowColour = withAlpha(accent, 26);
            blur = 0.0f;
            break;
        default:
            shadowColour = 0x26000000u;
            blur = 12.0f;
            break;
    }
    {
        SkPaint paint;
        paint.setAntiAlias(true);
        paint.setColor(shadowColour);
        // The blur figure is halved to get the radius, 4.5 for 9. A blur of 0 draws a plain shape
        // without a filter.
        if (blur > 0.0f)
            paint.setMaskFilter(
                SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma(blur * 0.5f)));
        canvas->drawPath(shape, paint);
    }
    canvas->restore();

    // Body.
    SkPaint body;
    body.setAntiAlias(true);
    if (geometry.controlStyle == styleHanging)
    {
        body.setColor(withAlpha(getColour(paletteThumbFill), 89));
        canvas->drawPath(shape, body);
        // The diamond reaches 5 to each side of a centre 8.25 from the left edge, half a pixel
        // above the middle.
        const float cx = r.getX() + 8.25f;
        const float cy = (r.getY() + r.getBottom()) / 2.0f - 0.5f;
        SkPath diamond;
        diamond.moveTo(cx, cy - 5.0f);
        diamond.lineTo(cx + 5.0f, cy);
        diamond.lineTo(cx, cy + 5.0f);
        diamond.lineTo(cx - 5.0f, cy);
        diamond.close();
        body.setColor(accentColour(record, state.theme, state.presetBrowserMode != 0));
        canvas->drawPath(diamond, body);
    }
    else if (geometry.controlStyle == styleOutlined)
    {
        SkPaint clear;
        clear.setAntiAlias(true);
        // Erases what is below, so that the translucent fill does not mix with it. The fill is
        // drawn after the stroke and covers the stroke's inner half.
        clear.setBlendMode(SkBlendMode::kClear);
        canvas->drawRRect(rounded, clear);
        SkPaint stroke;
        stroke.setAntiAlias(true);
        stroke.setStyle(SkPaint::kStroke_Style);
        stroke.setStrokeWidth(1.0f);
        stroke.setColor(withAlpha(accent, 191));
        canvas->drawRRect(rounded, stroke);
        body.setColor(withAlpha(getColour(paletteThumbFill), 191));
        canvas->drawPath(shape, body);
    }
    else
    {
        body.setColor(accent);
        canvas->drawRRect(rounded, body);
    }

    // Value text.
    if (state.textData)
    {
        const QRBRichText& line = state.textData->lines[0];
        const float textWidth = line.getBounds().getWidth();
        if (geometry.controlStyle == styleHanging)
        {
            line.draw(canvas, r.withTrimmedLeft(std::min(r.getWidth(), 12.0f)), 1.0f); // right of the diamond
        }
        else if (geometry.controlStyle == styleBubble)
        {
            // While the bubble is still growing, its text waits until the thumb is wide enough for
            // it.
            if (expanded.load() != 0 && r.getWidth() >= textWidth)
                line.draw(canvas, r, 1.0f);
        }
        else if (textWidth > r.getWidth())
        {
            canvas->save();
            canvas->clipRRect(rounded, true);
            // Moved left by half of the excess, 5 for a text of 30 in a thumb of 20, and clipped
            // to the rounded body.
            line.draw(canvas, r.translated(-(textWidth - r.getWidth()) / 2.0f, 0.0f), 1.0f);
            canvas->restore();
        }
        else
        {
            line.draw(canvas, r, 1.0f);
        }
    }
    canvas->restore();
}
