#pragma once

#include "core/signals/QRBSignals.h"
#include "ui/render/QRBScrollBar.h"
#include "ui/render/QRBSkiaComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

// The scrolling container: one viewed component inside a content holder that clips it, and an
// 8 px horizontal and vertical QRBScrollBar that appear only while the content does not fit.
// Wheel steps are 224 px per wheel unit here, 160 px on a bar. The view position (visibleArea's
// x and y) is how far the content is scrolled, 0 or positive; the content's top-left in the holder
// is its negation, clamped so the content never scrolls past its edges. Message thread.
class QRBViewport : public QRBSkiaComponent, public QRBSignals::Trackable, public juce::ComponentListener
{
public:
    QRBViewport();
    ~QRBViewport() override;

    // Replaces the content (nothing when it is the current one); the new one is shown at the top
    // left. An empty pointer leaves the viewport empty.
    void setViewedComponent(std::shared_ptr<juce::Component> component);
    void removeViewedComponent();
    juce::Component* getViewedComponent() const { return viewedComponent.get(); }

    // Lays out the holder and the bars for the current sizes and keeps the content's position in
    // range. Runs on every resize of the viewport and every move or resize of the content.
    void updateScrollBars();

    // The content's top-left in the holder for view position (x, y): never past the content's
    // right or bottom edge, never before its top-left; through the content's transform when it has
    // one.
    juce::Point<int> clampViewPosition(int32_t x, int32_t y) const;

    // Slot of both bars' moved signal: scrolls the content to the bar's new start.
    void scrollBarMoved(QRBScrollBar* bar, double newStart);

    // Scrolls by the wheel (224 px per unit, at least 1 px) along the visible bars; shift turns a
    // vertical-only delta horizontal. False, scrolling nothing, with alt or ctrl held, without a
    // visible bar, or when the position would not change.
    bool scrollByWheel(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);

    void resized() override;
    // A wheel that scrolls nothing goes to the parent.
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

    const QRBScrollBar& getHorizontalScrollBar() const { return *horizontalBar; }
    const QRBScrollBar& getVerticalScrollBar() const { return *verticalBar; }
    QRBScrollBar& getHorizontalScrollBar() { return *horizontalBar; }
    QRBScrollBar& getVerticalScrollBar() { return *verticalBar; }
    const juce::Component& getContentHolder() const { return contentHolder; }

    // The view position and the visible size of the content.
    juce::Rectangle<int> visibleArea;
    uint8_t horizontalAllowed = 1;
    uint8_t verticalAllowed = 1;

    static constexpr int32_t barThickness = 8;

private:
    void moveViewedComponent(juce::Point<int> topLeft);

    std::unique_ptr<QRBScrollBar> verticalBar;
    std::unique_ptr<QRBScrollBar> horizontalBar;
    juce::Component contentHolder;
    std::shared_ptr<juce::Component> viewedComponent;
};
