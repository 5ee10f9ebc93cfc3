/*
 * Shows one component through a clipping holder and keeps three things in step: the content's
 * position, the two bars and visibleArea. The wheel and the bars' moved signal both turn a view
 * position into a clamped top-left and move the content. This class listens to that content, so a
 * move runs updateScrollBars again, which lays everything out from where the content now is. The
 * chain ends once a pass finds the content already at its clamped position.
 */
#include "ui/render/QRBViewport.h"

#include <algorithm>
#include <cmath>

namespace
{
int32_t roundHalfAway(double value) { return static_cast<int32_t>(std::round(value)); }

// A wheel delta in pixels: 224 per unit, rounded half away from zero, at least 1 px when not 0.
int32_t wheelPixels(float delta)
{
    if (delta == 0.0f)
        return 0;
    double pixels = static_cast<double>(delta) * 224.0;
    // A tiny delta still scrolls: 0.001 gives 0.224, raised to 1 px, while 0.05 gives 11.2,
    // rounded to 11.
    if (std::abs(pixels) < 1.0)
        pixels = pixels < 0.0 ? -1.0 : 1.0;
    return roundHalfAway(pixels);
}

// Touching edges count as inside, so content exactly as large as the area needs no bar.
bool liesInside(const juce::Rectangle<int>& bounds, int width, int height)
{
    return bounds.getX() >= 0 && bounds.getY() >= 0 && bounds.getRight() <= width && bounds.getBottom() <= height;
}
} // namespace

QRBViewport::QRBViewport()
{
    // The holder goes in before the bars, which therefore lie above it. Neither it nor the
    // viewport takes clicks itself; they reach the children.
    contentHolder.setVisible(true);
    addChildComponent(contentHolder);
    contentHolder.setInterceptsMouseClicks(false, true);
    setInterceptsMouseClicks(false, true);
    setWantsKeyboardFocus(true);

    verticalBar = std::make_unique<QRBScrollBar>(true);
    horizontalBar = std::make_unique<QRBScrollBar>(false);
    addChildComponent(*verticalBar);
    addChildComponent(*horizontalBar);
    verticalBar->moved.connect(this, &QRBViewport::scrollBarMoved);
    horizontalBar->moved.connect(this, &QRBViewport::scrollBarMoved);
    // Needs both bars to exist, because updateScrollBars dereferences them without a check.
    resized();
}

// The content may have other owners and outlive the viewport, so it must not keep this listener.
QRBViewport::~QRBViewport() { removeViewedComponent(); }

void QRBViewport::resized() { updateScrollBars(); }

void QRBViewport::componentMovedOrResized(juce::Component&, bool, bool) { updateScrollBars(); }

// Decides which bars show, sizes the holder and the bars, then corrects the content's position.
// The holder's bounds must be set before clampViewPosition, which reads them.
void QRBViewport::updateScrollBars()
{
    const int width = getWidth();
    const int height = getHeight();
    // From 9 px on, an 8 px bar still leaves at least 1 px for the content.
    const bool canShow = width >= 9 && height >= 9;
    const bool canH = horizontalAllowed != 0 && canShow;
    const bool canV = verticalAllowed != 0 && canShow;
    int visibleWidth = width;
    int visibleHeight = height;
    bool showH = false;
    bool showV = false;

    const juce::Rectangle<int> content =
        viewedComponent != nullptr ? viewedComponent->getBounds() : juce::Rectangle<int>();
    if (viewedComponent != nullptr && !liesInside(content, width, height))
    {
        // Content scrolled to a negative x asks for a bar even if it would now fit. The clamp
        // below then moves it back to 0, and the pass caused by that move hides the bar.
        showH = canH && !(content.getX() >= 0 && content.getRight() <= width);
        if (canV && (content.getY() < 0 || content.getBottom() > height))
        {
            visibleWidth = width - barThickness;
            showV = true;
        }
        if (showH)
            visibleHeight = height - barThickness;

        // A bar takes room from the other direction, which may now need its bar too.
        if (!liesInside(content, visibleWidth, visibleHeight))
        {
            showH = canH && (showH || content.getRight() > visibleWidth);
            if (canV && (showV || content.getBottom() > visibleHeight))
            {
                visibleWidth = width - barThickness;
                showV = true;
            }
            else
            {
                showV = false;
            }
        }
        if (showH)
            visibleHeight = height - barThickness;
    }

    contentHolder.setBounds(0, 0, visibleWidth, visibleHeight);

    int32_t viewX = viewedComponent != nullptr ? -viewedComponent->getX() : 0;
    int32_t viewY = viewedComponent != nullptr ? -viewedComponent->getY() : 0;

    horizontalBar->setBounds(0, visibleHeight, visibleWidth, barThickness);
    horizontalBar->setTotalRange(0.0, content.getWidth());
    horizontalBar->setVisibleRange(viewX, viewX + visibleWidth);
    horizontalBar->wheelStep = 16.0;
    // A direction that may have a bar but needs none goes back to its start. One whose bar is not
    // allowed keeps its offset, subject to the clamp.
    if (canH && !showH)
        viewX = 0;

    verticalBar->setBounds(visibleWidth, 0, barThickness, visibleHeight);
    verticalBar->setTotalRange(0.0, content.getHeight());
    verticalBar->setVisibleRange(viewY, viewY + visibleHeight);
    verticalBar->wheelStep = 16.0;
    if (canV && !showV)
        viewY = 0;

    horizontalBar->setVisible(showH);
    verticalBar->setVisible(showV);

    if (viewedComponent != nullptr)
    {
        const juce::Point<int> target = clampViewPosition(viewX, viewY);
        if (viewedComponent->getPosition() != target)
        {
            // The move comes back here through componentMovedOrResized.
            moveViewedComponent(target);
            // The nested call has finished the layout with the new position; going on would
            // overwrite its visibleArea with older values.
            return;
        }
        // A bar's clamp above may already have moved the content (and laid out again through the
        // listener): the visible area follows where the content is, not the position read before.
        viewX = -viewedComponent->getX();
        viewY = -viewedComponent->getY();
    }

    // Content smaller than the holder limits the area to its own size, and an empty viewport gets
    // a width and height of 0.
    const juce::Rectangle<int> area(viewX, viewY, std::min(content.getWidth() - viewX, visibleWidth),
                                    std::min(content.getHeight() - viewY, visibleHeight));
    if (area != visibleArea)
        visibleArea = area;

    // Brings the content to where the bars ended up. visibleArea has to be current here, since
    // each call takes the other direction's position from it. Setting an unchanged position
    // notifies no listener, so this does not loop.
    scrollBarMoved(horizontalBar.get(), horizontalBar->getVisibleRange().start);
    scrollBarMoved(verticalBar.get(), verticalBar->getVisibleRange().start);
}

juce::Point<int> QRBViewport::clampViewPosition(int32_t x, int32_t y) const
{
    const int contentWidth = viewedComponent != nullptr ? viewedComponent->getWidth() : 0;
    const int contentHeight = viewedComponent != nullptr ? viewedComponent->getHeight() : 0;
    // With a holder 100 wide and content 250 wide, x = 200 gives max(-200, -150) = -150, the right
    // edge. Content narrower than the holder always gets 0, and so does a negative x.
    float left = static_cast<float>(std::max(-std::max(x, 0), std::min(contentHolder.getWidth() - contentWidth, 0)));
    float top = static_cast<float>(std::max(-std::max(y, 0), std::min(contentHolder.getHeight() - contentHeight, 0)));
    if (viewedComponent != nullptr && viewedComponent->isTransformed())
        viewedComponent->getTransform().transformPoint(left, top);
    return {static_cast<int>(left), static_cast<int>(top)};
}

void QRBViewport::moveViewedComponent(juce::Point<int> topLeft)
{
    if (viewedComponent != nullptr)
        viewedComponent->setTopLeftPosition(topLeft);
}

void QRBViewport::scrollBarMoved(QRBScrollBar* bar, double newStart)
{
    // The bar works in doubles and the content in whole pixels: a start of 10.5 becomes 11.
    const int32_t p = roundHalfAway(newStart);
    juce::Point<int> target;
    if (bar == horizontalBar.get())
        target = {p, visibleArea.getY()};
    else if (bar == verticalBar.get())
        target = {visibleArea.getX(), p};
    else
        return;
    moveViewedComponent(clampViewPosition(target.x, target.y));
}

bool QRBViewport::scrollByWheel(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (event.mods.isAltDown() || event.mods.isCtrlDown())
        return false;
    const bool hVisible = horizontalBar->isVisible();
    const bool vVisible = verticalBar->isVisible();
    if (!hVisible && !vVisible)
        return false;

    const int32_t ex = wheelPixels(wheel.deltaX);
    const int32_t ey = wheelPixels(wheel.deltaY);
    int32_t x = visibleArea.getX();
    int32_t y = visibleArea.getY();
    // A diagonal delta moves both directions only when both bars show; otherwise the part without
    // a bar is dropped.
    if (ex != 0 && ey != 0)
    {
        if (!hVisible)
            y -= ey;
        else if (vVisible)
        {
            x -= ex;
            y -= ey;
        }
        else
            x -= ex;
    }
    else if (hVisible && (ex != 0 || event.mods.isShiftDown() || !vVisible))
        x -= ex != 0 ? ex : ey;
    else if (vVisible && ey != 0)
        y -= ey;

    if (x == visibleArea.getX() && y == visibleArea.getY())
        return false;
    moveViewedComponent(clampViewPosition(x, y));
    return true;
}

void QRBViewport::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (!scrollByWheel(event, wheel))
        juce::Component::mouseWheelMove(event, wheel);
}

void QRBViewport::setViewedComponent(std::shared_ptr<juce::Component> component)
{
    if (component == viewedComponent)
        return;
    removeViewedComponent();
    viewedComponent = std::move(component);
    if (viewedComponent != nullptr)
    {
        viewedComponent->setVisible(true);
        contentHolder.addAndMakeVisible(*viewedComponent);
        // Positioned before the listener is added, so that this move starts no layout of its own;
        // updateScrollBars below does it once, and also runs for an empty pointer.
        moveViewedComponent(clampViewPosition(0, 0));
        viewedComponent->addComponentListener(this);
    }
    updateScrollBars();
}

void QRBViewport::removeViewedComponent()
{
    if (viewedComponent == nullptr)
        return;
    // The listener and the holder let go first, because the reset may destroy the component.
    viewedComponent->removeComponentListener(this);
    contentHolder.removeChildComponent(viewedComponent.get());
    viewedComponent.reset();
}
