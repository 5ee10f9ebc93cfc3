#pragma once

#include "core/signals/QRBSignals.h"
#include "ui/render/QRBComponent.h"
#include "ui/render/QRBSpinLock.h"

#include <atomic>
#include <cstdint>
#include <memory>

// A scroll bar drawn by its painter on the render thread from geometry the message thread
// publishes: a one-pixel track line and a thumb with 4 px corners. Ranges are in content units
// (pixels inside a viewport); the thumb is at least twice the bar's thickness long. It shows only
// while its owner wants it and there is something to scroll. Message thread, except the painter.
class QRBScrollBar : public QRBComponent
{
public:
    class Painter;

    struct Range
    {
        double start = 0.0;
        double end = 1.0;
        double length() const { return end - start; }
        friend bool operator==(const Range&, const Range&) = default;
    };

    explicit QRBScrollBar(bool vertical);
    ~QRBScrollBar() override;

    // end is raised to start when below it; the visible range is clamped into the new total.
    void setTotalRange(double start, double end);
    // Clamped into the total range (a range at least as long becomes the total range). False when
    // nothing changed; otherwise moved is emitted with the new visible start.
    bool setVisibleRange(double start, double end);

    Range getTotalRange() const { return totalRange; }
    Range getVisibleRange() const { return visibleRange; }
    bool isVertical() const { return vertical != 0; }

    // Thumb geometry along the bar, in pixels.
    int32_t getTrackStart() const { return trackStart; }
    int32_t getTrackLength() const { return trackLength; }
    int32_t getThumbStart() const { return thumbStart; }
    int32_t getThumbSize() const { return thumbSize; }

    void resized() override;
    // Stores what the owner wants; the bar is shown only while it also has something to scroll.
    void setVisible(bool shouldBeVisible) override;

    // A press before or after the thumb pages by the visible length; on the thumb it starts a drag.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    // Moves by 10 x wheelStep per wheel unit along the bar (at least one wheelStep); not passed on.
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    QRBSignals::Signal<void(QRBScrollBar*, double)> moved;
    double wheelStep = 0.1;

private:
    int32_t thickness() const { return std::min(getWidth(), getHeight()); }
    int32_t positionAlong(const juce::MouseEvent& event) const;
    void updateThumb();
    void publishGeometry();
    void updateHover();

    std::shared_ptr<Painter> painter;
    Range totalRange;
    Range visibleRange;
    double dragStartVisibleStart = 0.0;
    int32_t dragStartPosition = 0;
    int32_t lastPosition = 0;
    int32_t trackStart = 0;
    int32_t trackLength = 0;
    int32_t thumbStart = 0;
    int32_t thumbSize = 0;
    uint8_t vertical;
    uint8_t dragging = 0;
    uint8_t wantedVisible = 0;
};

// Render thread: reads only the published geometry, the hover byte and its Scaffold's recorded size
// (held weakly: the Scaffold owns the painter).
class QRBScrollBar::Painter : public QRBSkiaComponent::PainterBase
{
public:
    struct Geometry
    {
        int32_t trackLength = 0;
        int32_t thumbStart = 0;
        int32_t thumbSize = 0;
        int32_t twiceThickness = 0;
    };

    Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold, bool vertical);

    // Message thread.
    void publish(const Geometry& geometry);
    Geometry read() const;

    // The track along the left edge in ScrollBar::trackColourId, the thumb in
    // ScrollBar::thumbColourId, lightened while hovered. Nothing without a track.
    void paint(SkCanvas* canvas) override;

    std::atomic<uint8_t> hovered{0};

private:
    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
    const bool vertical;
    mutable QRBSpinLock lock;
    Geometry geometry;
};
