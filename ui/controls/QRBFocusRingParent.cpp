/*
 * Places an overlay on the focused component and paints a moving dashed outline there. A focus
 * change stores a shared pointer to the component's ring data and sets the overlay's bounds; each
 * frame update then asks for a redraw while such a pointer is held. The ring data goes to the
 * painter as a copy, made by snapshotRing and applied by setRingStyle, because the owner goes on
 * changing the original. Bounds and painter use the same margin, so ring coordinates are those of
 * the focused component.
 */
#include "ui/controls/QRBFocusRingParent.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkMatrix.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkPathMeasure.h"
#include "platform/skia/core/SkRRect.h"
#include "platform/skia/effects/SkDashPathEffect.h"

#include <cmath>

namespace
{
constexpr float ringMargin = 8.0f; // px between the ring parent's edge and the focused component

// The default ring of the parent and its painter.
QRBFocusRing::Data makeNoRing()
{
    QRBFocusRing::Data data;
    data.id = -1;
    return data;
}
} // namespace

QRBFocusRingParent::QRBFocusRingParent() : appliedRing(makeNoRing()), painter(std::make_shared<Painter>())
{
    painter->ring = makeNoRing();
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    setPainter(painter);
}

QRBFocusRingParent::~QRBFocusRingParent() = default;

const QRBFocusRing::Data& QRBFocusRingParent::noRing()
{
    static const QRBFocusRing::Data none = makeNoRing();
    return none;
}

void QRBFocusRingParent::setFocusedComponent(juce::Component* component)
{
    auto* ringOwner = dynamic_cast<QRBFocusRing*>(component);
    std::shared_ptr<QRBFocusRing::Data> data = ringOwner != nullptr ? ringOwner->getRingData() : nullptr;
    const std::shared_ptr<QRBFocusRing::Data> previous = focusedRing.exchange(data);
    // Moving between two components without a ring compares null with null and ends here, so no
    // redraw is asked for.
    if (data == previous)
        return;

    // Set also when the focus leaves for a component without a ring: updateFrame then asks for one
    // more redraw although focusedRing is null.
    changed = true;
    if (ringOwner == nullptr || component == nullptr)
        return;

    const juce::Component* space =
        getParentComponent() != nullptr ? getParentComponent() : component->getTopLevelComponent();
    const juce::Rectangle<float> area = space->getLocalArea(component, component->getLocalBounds().toFloat());
    // The margin leaves room for the outset and the stroke, and rounding outwards to whole pixels
    // cuts nothing off. The painter moves its origin by the same margin, so the two must change
    // together.
    setBounds(area.expanded(ringMargin).getSmallestIntegerContainer());
}

bool QRBFocusRingParent::updateFrame(bool force)
{
    if (focusedRing.load() == nullptr && !changed && !force)
        return false;
    markNeedsRedraw();
    changed = false;
    return true;
}

std::shared_ptr<const QRBFocusRing::Data> QRBFocusRingParent::snapshotRing() const
{
    const auto data = focusedRing.load();
    if (data == nullptr)
        return nullptr;
    return std::make_shared<const QRBFocusRing::Data>(*data);
}

void QRBFocusRingParent::setRingStyle(const QRBFocusRing::Data& description)
{
    if (description == appliedRing)
        return;
    appliedRing = description;
    painter->ring = description;
    markNeedsRedraw();
}

SkPath QRBFocusRingParent::Painter::ringPath(const QRBFocusRing::Data& r)
{
    SkPath path;
    const float o = r.outset;
    if (r.shape == 0)
    {
        SkRRect rounded =
            SkRRect::MakeRectXY(SkRect::MakeXYWH(r.x, r.y, r.width, r.height), r.cornerRadius, r.cornerRadius);
        // A negative inset enlarges the rectangle: an outset of 3 moves each side out by 3 px.
        rounded.inset(-o, -o);
        path.addRRect(rounded);
    }
    else if (r.shape == 2)
    {
        // Along the top, down the right edge, back along the bottom; quarter-circle corners.
        const float right = r.x + r.width + o;
        const float top = r.y - o;
        const float bottom = r.y + r.height + o;
        const float c = r.cornerRadius;
        path.moveTo(r.x, top);
        path.lineTo(right - c, top);
        path.conicTo(right, top, right, top + c, 0.5f);
        path.lineTo(right, bottom - c);
        path.conicTo(right, bottom, right - c, bottom, 0.5f);
        path.lineTo(r.x, bottom);
    }
    else
    {
        path.moveTo(r.x, r.y);
        path.lineTo(r.x + r.width, r.y + r.height);
    }
    return path;
}

QRBFocusRingParent::Painter::DashFit QRBFocusRingParent::Painter::fitDashes(float pathLength, float dash, float gap,
                                                                            float phase)
{
    const float period = dash + gap;
    // The comparisons are negated so that NaN is turned away as well as zero and negative lengths.
    if (!(period > 0.0f) || !(pathLength > 0.0f) || !std::isfinite(pathLength) || !std::isfinite(period))
        return {};
    const float n = std::round(pathLength / period);
    if (n < 1.0f)
        return {};
    // A path of 100 px with dash 4 and gap 3 has 100 / 7 = 14.3 periods, so n is 14 and the
    // stretch 100 / 98. Dash and gap become about 4.08 and 3.06 px, and the pattern meets itself
    // without a cut dash on a closed ring.
    const float stretch = pathLength / (n * period);
    DashFit fit;
    fit.dashed = true;
    fit.dash = dash * stretch;
    fit.gap = gap * stretch;
    fit.phase = (fit.dash + fit.gap) * phase;
    return fit;
}

void QRBFocusRingParent::Painter::paint(SkCanvas* canvas)
{
    if (!ring.visible)
        return;

    canvas->save();
    canvas->translate(ringMargin, ringMargin);

    // fmod keeps the sign of its first argument, so the phase runs from 0 down towards -1 and then
    // starts over at 0, a whole period on, where the pattern looks the same.
    phase = std::fmod(phase - 1.0f / 90.0f, 1.0f); // one dash period per 90 frames

    SkPaint stroke;
    stroke.setAntiAlias(true);
    stroke.setStyle(SkPaint::kStroke_Style);
    stroke.setStrokeWidth(ring.strokeWidth);
    stroke.setColor4f({ring.colour.red, ring.colour.green, ring.colour.blue, ring.colour.alpha * 0.65f});

    const SkPath path = ringPath(ring);
    SkPathMeasure measure(path, false);
    const DashFit fit = fitDashes(measure.getLength(), ring.dashLength, ring.gapLength, phase);
    if (fit.dashed)
    {
        const SkScalar intervals[] = {fit.dash, fit.gap};
        stroke.setPathEffect(SkDashPathEffect::Make(intervals, 2, fit.phase));
    }

    const juce::AffineTransform& t = ring.transform;
    // The transform is applied to the canvas after the dashes were fitted, so dash and gap lengths
    // are measured on the untransformed path.
    canvas->concat(SkMatrix::MakeAll(t.mat00, t.mat01, t.mat02, t.mat10, t.mat11, t.mat12, 0.0f, 0.0f, 1.0f));
    canvas->drawPath(path, stroke);
    canvas->restore();
}
