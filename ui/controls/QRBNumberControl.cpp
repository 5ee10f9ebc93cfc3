/*
 * Shows a numeric parameter as a partly filled box with a marker, and lets the mouse drag its
 * value. A press stores an anchor, and drag events turn the pointer's distance from it into a
 * snapped normalised value or, with Ctrl alone, into whole display steps. The painter takes the
 * resulting value from the data it is handed and eases its own shownValue towards it, so the
 * picture may trail the parameter for some frames.
 */
#include "ui/controls/QRBNumberControl.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkRRect.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBTypedValue.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
constexpr std::size_t layerKind = 0;
// Floor for the drag distance that spans the whole range: a 60 by 20 box still needs 124 px, while
// a box 200 px wide needs 200.
constexpr float minimumDragScale = 124.0f;
constexpr float stepDistanceFactor = 3.0f; // pixels of drag per step, in step distances
constexpr uint32_t levelFillAlpha = 38;    // 0.15
constexpr uint32_t verticalMarkerAlpha = 178;
constexpr uint32_t horizontalMarkerAlpha = 204;

// Accepts 0 to 68. The constructor reaches this through optionsFor while preparing the base
// class's arguments, so a bad index throws before any of the control is built.
const QRBParameterSpec& recordOf(unsigned index)
{
    if (index > 68)
        throw std::out_of_range("QRBNumberControl: parameter index out of range");
    return LRK0047Params::parameterSpec(index);
}

QRBControlOptions optionsFor(unsigned index)
{
    const QRBParameterSpec& record = recordOf(index);
    QRBControlOptions options;
    options.mode = QRBTypedValue::numbers;
    options.wrap = 0;
    options.gestureOnPress = 1;
    options.invertWheel = 0;
    if (record.tapFactor != 0.0f)
    {
        options.suppressKeyRepeat = 1;
        options.tapTempo = 1;
        options.clickTaps = 1;
    }
    return options;
}

juce::Rectangle<float> boxOf(const QRBParameterSpec& record)
{
    const QRBSpecRect& d = record.dragArea;
    return {d.x, d.y, d.width, d.height};
}

// Replaces the top byte and keeps the colour: 0xFF204060 with alpha 38 gives 0x26204060. Alpha
// must stay within 0 to 255, as higher bits are shifted out.
uint32_t withAlpha(uint32_t argb, uint32_t alpha) { return (argb & 0x00FFFFFFu) | (alpha << 24); }

SkRect skRect(juce::Rectangle<float> r) { return SkRect::MakeXYWH(r.getX(), r.getY(), r.getWidth(), r.getHeight()); }
} // namespace

// --- Construction -------------------------------------------------------------------------------

QRBNumberControl::QRBNumberControl(QRBAudioParameter* parameterIn, unsigned indexIn)
    : QRBControl(parameterIn, indexIn, optionsFor(indexIn)), boxRect(boxOf(recordOf(indexIn))),
      dragScale(std::max({boxRect.getWidth(), boxRect.getHeight(), minimumDragScale}))
{
    const QRBParameterSpec& record = getRecord();
    setRing(boxRect, record.focusRadius, themeColour(record, stagedPainterData().theme));
    // The control keeps its own typed pointer to the painter it installs, because
    // valueChangedVisual reaches the layers through it.
    numberPainter = std::make_shared<ControlPainter>(painterSetup(), boxRect, record.horizontal == 0);
    installPainter(numberPainter);
    completeSetup();
}

QRBNumberControl::~QRBNumberControl() = default;

// --- Mouse --------------------------------------------------------------------------------------

void QRBNumberControl::mouseDown(const juce::MouseEvent& event)
{
    if (dragPressPreamble(event))
        return;
    dragAnchor = event.getPosition();
}

void QRBNumberControl::mouseDrag(const juce::MouseEvent& event)
{
    // A change of modifiers re-anchors the drag at the pointer, so the value goes on from where it
    // is instead of jumping by the pointer's distance from the box.
    if (dragPreamble(event, event.position))
        return;
    // A press that ended in a modifier click (Alt with Shift, say) set no anchor: the drag starts
    // here.
    if (!dragAnchor.isValid())
    {
        dragAnchor = event.getPosition();
        dragAnchorValue = parameterValue();
        return;
    }

    const juce::Point<float> delta = event.position - dragAnchor.get().toFloat();
    // The raw flags also carry the mouse buttons, which are down during a drag; without the mask
    // the comparisons with a single modifier would fail.
    const int m = event.mods.getRawFlags() & (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier |
                                              juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier);
    const bool coarse = granularity == 1;
    if (m == juce::ModifierKeys::ctrlModifier)
    {
        dragInSteps(event, delta);
        return;
    }
    // Shift alone swaps the two snapping modes, and granularity decides which is the plain one.
    // Another combination that gets this far, such as Ctrl with Shift, uses the plain mode.
    const int mode = m == juce::ModifierKeys::shiftModifier ? (coarse ? 1 : 2) : (coarse ? 2 : 1);
    dragToValue(dragAnchorValue.get(), delta, mode);
}

// Moves by whole display steps, three step distances of drag for one step. On a linear 0 to 100
// range with step 1 and a dragScale of 200, a step is 2 px wide, so one step takes 6 px and a 13
// px drag rounds to two.
void QRBNumberControl::dragInSteps(const juce::MouseEvent& event, juce::Point<float> delta)
{
    const bool horizontal = getRecord().horizontal != 0;
    const float d = horizontal ? delta.x : delta.y;
    // Saves work only: the divisor below is at least 3 px, so such a distance would round to no
    // steps.
    if (std::abs(d) <= 1.0f)
        return;

    const unsigned index = getIndex();
    const float anchorValue = dragAnchorValue.get();
    const float f = controlDenormaliseParameter(index, anchorValue);
    const LRKParameterStep step = controlParameterStep(index, f, 0);
    const float stepPlain = static_cast<float>(step.numerator) / static_cast<float>(step.denominator);
    // Screen y grows downwards, so an upward drag is negative and raises the value. The step is
    // measured on the side being dragged to, since on a curved range its two neighbours lie at
    // different normalised distances.
    const bool towardsMaximum = horizontal ? d > 0.0f : d < 0.0f;
    const float neighbour = towardsMaximum ? f + stepPlain : f - stepPlain;
    const float stepPx =
        std::abs(controlNormaliseParameter(index, neighbour) - controlNormaliseParameter(index, f)) * dragScale;
    int n = static_cast<int>(std::round(d / (std::max(stepPx, 1.0f) * stepDistanceFactor)));
    if (!horizontal)
        n = -n;

    const float t = addDisplaySteps(f, n);
    // The anchor stays put while the value is unchanged, so slow movement adds up until it rounds
    // to a step.
    if (t == f)
        return;
    dragAnchorValue = setPlainValue(t, true);
    dragAnchor = event.getPosition();
}

float QRBNumberControl::dragToValue(float normalised, juce::Point<float> delta, int mode)
{
    // Works from the anchor's value, not the current one, so snapping errors don't build up over a
    // drag. With a dragScale of 124, 31 px up from 0.5 gives 0.75. From 0.9 it gives 1.15, clamped
    // to 1, and the pointer must come back about 19 px before the value falls.
    float x = getRecord().horizontal != 0 ? normalised + delta.x / dragScale : normalised - delta.y / dragScale;
    x = std::clamp(x, 0.0f, 1.0f);
    return setNormalisedSnapped(x, mode);
}

void QRBNumberControl::updateCursor()
{
    if (midiLearn.load() != 0)
    {
        auto* parent = getParentComponent();
        setMouseCursor(parent != nullptr ? parent->getMouseCursor() : juce::MouseCursor::NormalCursor);
        return;
    }
    setMouseCursor(getRecord().horizontal != 0 ? juce::MouseCursor::LeftRightResizeCursor
                                               : juce::MouseCursor::UpDownResizeCursor);
}

void QRBNumberControl::valueChangedVisual()
{
    numberPainter->layers[layerKind].setFadeTime(150.0f);
    // The flag is cleared before the text is rebuilt, so a mark set during the rebuild survives
    // for the next call.
    if (valueTextStale.exchange(0) != 0)
        updateValueText(0.0f);
}

// --- Painter ------------------------------------------------------------------------------------

QRBNumberControl::ControlPainter::ControlPainter(const PainterSetup& setup, juce::Rectangle<float> box,
                                                 bool verticalRecord)
    : Painter(setup), boxRect(box), vertical(verticalRecord), shownValue(setup.value)
{}

// Largest at the ends and smallest in the middle: 4 px at 0 and 1, about 3.4 at 0.25, 2 at 0.5.
float QRBNumberControl::ControlPainter::markerRadius(float shown)
{
    return 2.0f * std::sqrt(std::abs(1.0f - 2.0f * shown)) + 2.0f;
}

void QRBNumberControl::ControlPainter::paintControl(SkCanvas* canvas, const Data& data)
{
    const float v = data.value;
    const Layer& glide = layers[layerKind];
    // While the layer runs, each paint keeps the coefficient's share of the remaining distance:
    // with 0.8, going from 0 to 1 shows 0.2, then 0.36. Once it stops, the value is taken over
    // exactly.
    shownValue = glide.running.load() != 0 ? v + (shownValue - v) * glide.coefficient.load() : v;
    shownValue = std::clamp(shownValue, 0.0f, 1.0f);

    const uint32_t accent = themeColour(record, data.theme);
    const float x = boxRect.getX(), y = boxRect.getY(), w = boxRect.getWidth(), h = boxRect.getHeight();
    const SkRRect box = SkRRect::MakeRectXY(skRect(boxRect), record.focusRadius, record.focusRadius);
    canvas->save();
    canvas->clipRRect(box, SkClipOp::kIntersect, true);

    SkPaint fill;
    fill.setAntiAlias(true);
    fill.setColor(withAlpha(accent, levelFillAlpha));
    const float levelY = y + (1.0f - shownValue) * h;
    const float levelX = x + shownValue * w;
    if (vertical)
        canvas->drawRect(SkRect::MakeLTRB(x, levelY, x + w, y + h), fill);
    else
        canvas->drawRect(SkRect::MakeLTRB(x, y, levelX, y + h), fill);

    const QRBRichText* text = data.textData ? &data.textData->lines[0] : nullptr;
    // This inner save confines the cut-out to the marker; without its restore before the text is
    // drawn, the text would be clipped away too.
    canvas->save();
    if (text != nullptr)
    {
        // The marker keeps off the value text: its fitted bounds, padded, are cut out.
        const juce::Rectangle<float> b = text->getBounds();
        // Uses the same box and factor as the draw call below, so that the gap lies where the text
        // lands.
        SkRect fitted = text->getFitTransform(boxRect, 1.0f)
                            .mapRect(SkRect::MakeXYWH(b.getX(), b.getY(), b.getWidth(), b.getHeight()));
        const float padY = vertical ? 3.0f : 2.0f;
        fitted.outset(4.0f, padY);
        canvas->clipRRect(SkRRect::MakeRectXY(fitted, 2.0f, 2.0f), SkClipOp::kDifference, true);
    }
    const float r = markerRadius(shownValue);
    SkPaint line;
    line.setAntiAlias(true);
    line.setStyle(SkPaint::kStroke_Style);
    line.setStrokeWidth(1.0f);
    SkPaint dot;
    dot.setAntiAlias(true);
    if (vertical)
    {
        line.setColor(withAlpha(accent, verticalMarkerAlpha));
        dot.setColor(withAlpha(accent, verticalMarkerAlpha));
        canvas->drawLine(x, levelY, x + w, levelY, line);
        canvas->drawCircle(x + w / 2.0f, levelY, r, dot);
    }
    else
    {
        line.setColor(withAlpha(accent, horizontalMarkerAlpha));
        dot.setColor(withAlpha(accent, horizontalMarkerAlpha));
        canvas->drawLine(levelX, y, levelX, y + h, line);
        canvas->drawCircle(levelX, y + h / 2.0f, r, dot);
    }
    canvas->restore();

    if (text != nullptr)
        text->draw(canvas, boxRect, 1.0f);
    canvas->restore();
}
