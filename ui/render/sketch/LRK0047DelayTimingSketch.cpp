/*
 * Keeps a copy of the normalised parameter values of one delay line and derives a diagram from
 * them. setParameter fills values, updateTimes turns them into time, quantisedTime and syncedTime,
 * and draw and markerPosition read those results. Reading a value that was never stored throws, so
 * the parameters have to be stored before draw and before updateTimes runs with changed set. Line
 * A is updated first, since its result is line B's syncSource.
 */
#include "ui/render/sketch/LRK0047DelayTimingSketch.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/effects/SkDashPathEffect.h"
#include "product/engine/LRK0047DelayTimes.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047DSPParams.h"
#include "product/tables/LRK0047Params.h"

#include <array>

namespace ids = LRK0047ParameterIds;

namespace
{
// Builds the set of parameters one line listens to. The entries start without a value; their keys
// alone decide what setParameter accepts. Only line B has ABTimeSync.
std::map<int32_t, LRKChecked<float>> valueKeys(bool sideB)
{
    std::map<int32_t, LRKChecked<float>> keys;
    const int32_t firstGrid = sideB ? ids::BQuantize32nd : ids::AQuantize32nd;
    // Relies on the grid parameters of a line having consecutive ids.
    for (int32_t k = firstGrid; k < firstGrid + static_cast<int32_t>(ids::gridSize); ++k)
        keys[k];
    const std::array<uint32_t, 5> sideBKeys{ids::BQuantization, ids::BTime, ids::MasterOnOff, ids::BOnOff,
                                            ids::ABTimeSync};
    const std::array<uint32_t, 4> sideAKeys{ids::AQuantization, ids::ATime, ids::MasterOnOff, ids::AOnOff};
    const uint32_t* first = sideB ? sideBKeys.data() : sideAKeys.data();
    const size_t count = sideB ? sideBKeys.size() : sideAKeys.size();
    for (size_t i = 0; i < count; ++i)
        keys[static_cast<int32_t>(first[i])];
    return keys;
}

// A division's length in thousandths of a beat, computed as the engine computes it.
float divisionTime(const LRK0047Params::NoteLength& length) { return static_cast<float>(length.beats() * 1000.0); }

const QRBParameterSpec& spec(int32_t index) { return LRK0047Params::parameterSpec(static_cast<unsigned>(index)); }
} // namespace

// The other members are chosen by sideB, which is declared before them and so initialised first.
// Any id other than DelayTimingB gives a line A diagram.
LRK0047DelayTimingSketch::LRK0047DelayTimingSketch(int32_t elementId)
    : LRKSketch(elementId, LRKSketchOptions{}), sideB(elementId == DelayTimingB ? 1 : 0),
      timeParameter(sideB != 0 ? ids::BTime : ids::ATime),
      quantizationParameter(sideB != 0 ? ids::BQuantization : ids::AQuantization),
      grid(sideB != 0 ? LRK0047Params::quantizeMapB() : LRK0047Params::quantizeMapA()), values(valueKeys(sideB != 0))
{
    layerKey = 5;
}

bool LRK0047DelayTimingSketch::setParameter(int32_t index, float normalised)
{
    const auto found = values.find(index);
    if (found == values.end())
        return false;
    // isValid is asked first because get throws on an entry without a value.
    if (found->second.isValid() && found->second.get() == normalised)
        return false;
    found->second = normalised;
    return true;
}

float LRK0047DelayTimingSketch::updateTimes(bool changed, float syncSource)
{
    // syncSource is ignored on this path, so line B also needs changed set when only line A's time
    // has moved.
    if (!changed)
        return quantisedTime;

    time = quantisedTime = controlDenormaliseParameter(static_cast<unsigned>(timeParameter), value(timeParameter));
    const float amountPercent =
        controlDenormaliseParameter(static_cast<unsigned>(quantizationParameter), value(quantizationParameter));

    std::array<float, ids::gridSize> enabled{};
    uint32_t count = 0;
    // Only divisions switched on take part, packed at the front of enabled in the order of grid;
    // the size check keeps the writes inside the array.
    for (const auto& [index, length] : grid)
        if (count < enabled.size() && value(index) > 0.0f)
            enabled[count++] = divisionTime(length);
    quantisedTime = LRK0047DelayTimes::quantize(time, amountPercent, enabled.data(), count);

    // With syncSource 500 and a quantised time of 250, an ABTimeSync value of 0 gives 500, 0.5
    // gives 375 and 1 gives 250. On line A syncedTime stays 0.
    if (sideB != 0)
        syncedTime = (syncSource - quantisedTime) * (1.0f - value(ids::ABTimeSync)) + quantisedTime;

    dirty = redrawOnMark;
    return quantisedTime;
}

float LRK0047DelayTimingSketch::markerHeight() const
{
    const QRBSpecRect& drag = spec(timeParameter).dragArea;
    const float centre = drag.y + 0.5f * drag.height;
    // Moves linearly from the slider's centre line at amount 0 to y = 20 at amount 1: with a
    // centre of 100, an amount of 0.25 gives 80.
    return centre + (20.0f - centre) * value(quantizationParameter);
}

SkPoint LRK0047DelayTimingSketch::markerPosition() const
{
    const float t = sideB != 0 ? syncedTime : quantisedTime;
    const float a = LRK0047Params::toNormalised(static_cast<unsigned>(timeParameter), t);
    const QRBSpecRect& drag = spec(timeParameter).dragArea;
    return {drag.x + a * drag.width, markerHeight()};
}

float LRK0047DelayTimingSketch::timeToX(float t) const
{
    // Line A's inset is used for both lines and on both sides, so equal normalised times line up
    // in the two diagrams. With a width of 600 and an inset of 20, a normalised 0.5 lands at 20 +
    // 0.5 * 560 = 300.
    const float left = spec(ids::ATime).dragArea.x;
    const float track = rectangle().width - 2.0f * left;
    return left + LRK0047Params::toNormalised(static_cast<unsigned>(timeParameter), t) * track;
}

void LRK0047DelayTimingSketch::draw(SkCanvas& canvas)
{
    // The line counts as silent when its own switch or the master switch is off; everything is
    // then drawn at alpha 0.1.
    const bool silent = value(sideB != 0 ? ids::BOnOff : ids::AOnOff) == 0.0f || value(ids::MasterOnOff) == 0.0f;
    const float h = rectangle().height;

    SkPaint tick;
    tick.setAntiAlias(true);
    tick.setStyle(SkPaint::kStroke_Style);
    tick.setStrokeWidth(2.0f);
    tick.setStrokeCap(SkPaint::kRound_Cap);
    size_t position = 0;
    for (const auto& [index, length] : grid)
    {
        const QRBParameterSpec& division = spec(index);
        // A division that is off keeps an alpha of 0.1 and one that is on reaches 1.0, so the
        // whole grid stays visible.
        tick.setColor4f(withAlpha(division.colour, silent ? 0.1f : value(index) * 0.9f + 0.1f));
        const float xs = timeToX(divisionTime(length));
        // Toward the centre of the grid button just below the element; the outer two stay straight.
        const bool outer = position == 0 || position + 1 == grid.size();
        // The button's bounds and this element's rectangle share one coordinate space; subtracting
        // rectangle().x makes the centre local to the canvas.
        const float xc = outer ? xs : division.bounds.x + division.bounds.width / 2.0f - rectangle().x;
        SkPath path;
        path.moveTo(xs, 0.0f);
        path.lineTo(xs, h - 30.0f);
        // Each control point lies straight above or below its end point, so the curve leaves and
        // arrives vertically. With xc equal to xs it is a straight line.
        path.cubicTo(xs, h - 10.0f, xc, h - 22.0f, xc, h - 2.0f);
        canvas.drawPath(path, tick);
        ++position;
    }

    SkPaint ring;
    ring.setAntiAlias(true);
    ring.setStyle(SkPaint::kStroke_Style);
    ring.setStrokeWidth(2.0f);
    SkPaint punch;
    punch.setAntiAlias(true);
    punch.setStyle(SkPaint::kFill_Style);
    punch.setColor(SK_ColorBLACK);
    // kClear erases to transparent whatever the paint's colour. Punching after the line and before
    // the ring removes the line's end from the ring's inside.
    punch.setBlendMode(SkBlendMode::kClear);

    const QRBSpecRect& drag = spec(timeParameter).dragArea;
    const float centre = drag.y + 0.5f * drag.height;
    const float markerY = markerHeight();
    const float xT = timeToX(time);

    if (sideB != 0 && syncedTime > 0.0f)
    {
        const float xS = timeToX(syncedTime);
        ring.setColor4f(withAlpha(spec(ids::BOnOff).colour, silent ? 0.1f : 0.7f));
        constexpr SkScalar dashes[2] = {3.0f, 2.0f};
        // Dashes of 3 with gaps of 2, for the connecting line only; the effect is removed again
        // before the circle.
        ring.setPathEffect(SkDashPathEffect::Make(dashes, 2, 0.0f));
        canvas.drawLine(xS, markerY, xT, centre, ring);
        ring.setPathEffect(nullptr);
        canvas.drawCircle(xS, markerY, 5.0f, punch);
        canvas.drawCircle(xS, markerY, 5.0f, ring);
    }
    // Drawn after the synced ring, so this ring lies on top where the two meet. A time of 0 means
    // nothing has been computed yet and draws nothing.
    if (quantisedTime > 0.0f)
    {
        const float xQ = timeToX(quantisedTime);
        ring.setColor4f(withAlpha(spec(timeParameter).colour, silent ? 0.1f : 1.0f));
        canvas.drawLine(xT, centre, xQ, markerY, ring);
        canvas.drawCircle(xQ, markerY, 5.0f, punch);
        canvas.drawCircle(xQ, markerY, 5.0f, ring);
    }
}
