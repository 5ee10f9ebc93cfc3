/*
 * Turns a total and a visible range into a thumb, and mouse input back into a visible range.
 * Paging, dragging and the wheel all go through setVisibleRange, which clamps the request,
 * recomputes the thumb and emits moved. Geometry travels one way: the message thread copies it
 * into the painter under a spin lock, and paint works from that copy on the render thread. A new
 * track length or thickness therefore has no effect on screen until publishGeometry has run.
 */
#include "ui/render/QRBScrollBar.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
int32_t roundHalfAway(double value) { return static_cast<int32_t>(std::round(value)); }

// Each channel 20 % of the way to white, alpha kept.
uint32_t lightenTowardWhite(uint32_t argb)
{
    uint32_t result = argb & 0xFF000000u;
    for (const int shift : {16, 8, 0})
    {
        const auto channel = static_cast<float>((argb >> shift) & 0xFFu);
        // A channel of 100 becomes 255 - 155 * 0.8 = 131, and 255 stays 255.
        result |= static_cast<uint32_t>(255.0f - (255.0f - channel) * 0.8f) << shift;
    }
    return result;
}
} // namespace

QRBScrollBar::QRBScrollBar(bool verticalIn) : vertical(verticalIn ? 1 : 0)
{
    // The painter must exist before publishGeometry, which dereferences it.
    painter = std::make_shared<Painter>(scaffold, verticalIn);
    setPainter(painter);
    publishGeometry();
}

QRBScrollBar::~QRBScrollBar() = default;

void QRBScrollBar::publishGeometry() { painter->publish({trackLength, thumbStart, thumbSize, 2 * thickness()}); }

void QRBScrollBar::resized()
{
    const int32_t length = vertical != 0 ? getHeight() : getWidth();
    // A bar 10 px thick needs a length of 52 px. Below that the track collapses to a point in the
    // middle, its length of 0 makes the thumb 0 long, and paint draws nothing.
    if (length < 2 * thickness() + 32)
    {
        trackStart = length / 2;
        trackLength = 0;
    }
    else
    {
        trackStart = 0;
        trackLength = length;
    }
    // updateThumb publishes only when the thumb changes, so a new track length or thickness has to
    // be sent from here.
    publishGeometry();
    updateThumb();
}

void QRBScrollBar::updateThumb()
{
    const double total = totalRange.length();
    const double visible = visibleRange.length();
    const int32_t minimum = 2 * thickness();

    // The thumb takes the visible share of the track: with a total of 1000, 200 visible and a 300
    // px track it is 60 px long. Scrolled by 400 of the possible 800, it starts at 240 * 400 / 800
    // = 120.
    int32_t size = roundHalfAway(total > 0.0 ? visible * trackLength / total : trackLength);
    // A thumb raised to the minimum stays one pixel shorter than the track, which leaves it room
    // to travel.
    if (size < minimum)
        size = std::min(minimum, trackLength - 1);
    // Not below 0: a bar without a track has no thumb.
    size = std::max(std::min(size, trackLength), 0);

    int32_t start = trackStart;
    if (total > visible)
        start += roundHalfAway((trackLength - size) * (visibleRange.start - totalRange.start) / (total - visible));

    // Calls the base version because the override would overwrite wantedVisible. It comes before
    // the early return, since visibility can change while the thumb stays put.
    juce::Component::setVisible(wantedVisible != 0 && total > visible && visible > 0.0);

    if (start == thumbStart && size == thumbSize)
        return;
    thumbStart = start;
    thumbSize = size;
    publishGeometry();
    markNeedsRedraw();
}

void QRBScrollBar::setVisible(bool shouldBeVisible)
{
    wantedVisible = shouldBeVisible ? 1 : 0;
    const double total = totalRange.length();
    const double visible = visibleRange.length();
    juce::Component::setVisible(shouldBeVisible && total > visible && visible > 0.0);
}

void QRBScrollBar::setTotalRange(double start, double end)
{
    const Range range{start, std::max(end, start)};
    if (range == totalRange)
        return;
    totalRange = range;
    // Clamps the old visible range into the new total. A range shortened this way does not grow
    // back when the total grows again; it keeps its length until the owner sets a new one.
    setVisibleRange(visibleRange.start, visibleRange.end);
    // Needed even if the visible range did not change, because the thumb also depends on the
    // total.
    updateThumb();
}

bool QRBScrollBar::setVisibleRange(double start, double end)
{
    const double length = end - start;
    Range range = totalRange;
    if (length < totalRange.length())
    {
        // The length is kept and the start is moved: in a total of 0 to 100, a request for 90 to
        // 110 becomes 80 to 100.
        range.start = start < totalRange.start ? totalRange.start : std::min(totalRange.end - length, start);
        range.end = std::max(range.start, range.start + length);
    }
    // Also ends feedback: a listener that sets the same range again causes no further signal.
    if (range == visibleRange)
        return false;
    visibleRange = range;
    updateThumb();
    // Emitted last, so that listeners read the new range and thumb.
    moved.emit(this, visibleRange.start);
    return true;
}

int32_t QRBScrollBar::positionAlong(const juce::MouseEvent& event) const
{
    return vertical != 0 ? event.getPosition().y : event.getPosition().x;
}

void QRBScrollBar::mouseDown(const juce::MouseEvent& event)
{
    const int32_t p = positionAlong(event);
    dragging = 0;
    dragStartVisibleStart = visibleRange.start;
    dragStartPosition = lastPosition = p;
    const double length = visibleRange.length();
    // A drag starts only if the thumb has room to move and the bar passes the same thickness test
    // that paint uses to give the thumb a length.
    if (p < thumbStart)
        setVisibleRange(visibleRange.start - length, visibleRange.start);
    else if (p < thumbStart + thumbSize)
        dragging = (2 * thickness() < trackLength && thumbSize < trackLength) ? 1 : 0;
    else
        setVisibleRange(visibleRange.start + length, visibleRange.end + length);
}

void QRBScrollBar::mouseDrag(const juce::MouseEvent& event)
{
    const int32_t p = positionAlong(event);
    // The size test is repeated because the geometry can change during a drag, and the division
    // below needs a non-zero travel.
    if (dragging != 0 && p != lastPosition && thumbSize < trackLength)
    {
        const double visible = visibleRange.length();
        // The inverse of the thumb position: with 800 units to scroll and 240 px of travel, 24 px
        // move the range by 80. Measuring from the press instead of the last event keeps rounding
        // and clamping from adding up.
        const double start = dragStartVisibleStart + (totalRange.length() - visible) * (p - dragStartPosition) /
                                                         static_cast<double>(trackLength - thumbSize);
        setVisibleRange(start, start + visible);
    }
    lastPosition = p;
}

void QRBScrollBar::mouseUp(const juce::MouseEvent&)
{
    dragging = 0;
    markNeedsRedraw();
}

// Relaxed order is enough because no other data is handed over with this byte.
void QRBScrollBar::updateHover() { painter->hovered.store(isMouseOver(false) ? 1 : 0, std::memory_order_relaxed); }

void QRBScrollBar::mouseEnter(const juce::MouseEvent&)
{
    updateHover();
    markNeedsRedraw();
}

void QRBScrollBar::mouseExit(const juce::MouseEvent&)
{
    updateHover();
    markNeedsRedraw();
}

void QRBScrollBar::mouseMove(const juce::MouseEvent&) { updateHover(); }

void QRBScrollBar::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    double delta = 10.0 * (vertical != 0 ? wheel.deltaY : wheel.deltaX);
    // A small turn still moves one wheelStep: 0.05 gives 0.5, which is raised to 1. Zero is left
    // alone, so a turn along the other axis does not move the bar.
    if (delta != 0.0 && std::abs(delta) < 1.0)
        delta = delta < 0.0 ? -1.0 : 1.0;
    const double change = delta * wheelStep;
    // Positive deltas move towards the start; setVisibleRange stops the range at either end.
    setVisibleRange(visibleRange.start - change, visibleRange.end - change);
}

QRBScrollBar::Painter::Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> scaffoldIn, bool verticalIn)
    : scaffold(std::move(scaffoldIn)), vertical(verticalIn)
{}

void QRBScrollBar::Painter::publish(const Geometry& next)
{
    // The four values are replaced together, so paint cannot combine an old track length with a
    // new thumb.
    const std::lock_guard<QRBSpinLock> guard(lock);
    geometry = next;
}

QRBScrollBar::Painter::Geometry QRBScrollBar::Painter::read() const
{
    const std::lock_guard<QRBSpinLock> guard(lock);
    return geometry;
}

void QRBScrollBar::Painter::paint(SkCanvas* canvas)
{
    const Geometry g = read();
    // The shared pointer keeps the Scaffold alive until painting ends.
    const std::shared_ptr<QRBSkiaComponent::Scaffold> owner = scaffold.lock();
    if (g.trackLength <= 0 || owner == nullptr)
        return;
    const auto width = static_cast<float>(owner->applied.bounds.getWidth());
    const auto height = static_cast<float>(owner->applied.bounds.getHeight());

    SkPaint track;
    track.setAntiAlias(false);
    track.setColor(owner->getColour(juce::ScrollBar::trackColourId));
    canvas->drawRect(SkRect::MakeLTRB(0.0f, 0.0f, 1.0f, height), track);

    const auto size = static_cast<float>(g.twiceThickness < g.trackLength ? g.thumbSize : 0);
    const auto start = static_cast<float>(g.thumbStart);
    SkRect thumb =
        vertical ? SkRect::MakeXYWH(1.0f, start, width - 1.0f, size) : SkRect::MakeXYWH(start, 0.0f, size, height);
    // Insets the thumb by one pixel per side, without letting a zero-length thumb go negative. A
    // vertical bar 10 px wide with a 60 px thumb at 120 fills x 2 to 9 and y 121 to 179, clear of
    // the track line.
    thumb = SkRect::MakeXYWH(thumb.x() + 1.0f, thumb.y() + 1.0f, std::max(thumb.width() - 2.0f, 0.0f),
                             std::max(thumb.height() - 2.0f, 0.0f));

    uint32_t colour = owner->getColour(juce::ScrollBar::thumbColourId);
    if (hovered.load(std::memory_order_relaxed) != 0)
        colour = lightenTowardWhite(colour);
    SkPaint fill;
    fill.setAntiAlias(true);
    fill.setColor(colour);
    canvas->drawRoundRect(thumb, 4.0f, 4.0f, fill);
}
