#pragma once

#include "platform/skia/core/SkRect.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>

// Small value types shared by the sketch host, its canvas and the elements.

// Options of an element.
struct LRKSketchOptions
{
    uint8_t redrawOnMark = 1;  // marking the element (settings, updates) makes it dirty
    uint8_t second = 0;        // kept, not read
    uint8_t oncePerSecond = 0; // update runs only on the sketch's one-second ticks
};

// Mouse actions the canvas routes to its elements.
enum QRBSketchMouseAction : int32_t
{
    sketchMouseEnter = 0,
    sketchMouseExit = 1,
    sketchMouseDown = 2,
    sketchMouseUp = 3,
    sketchMouseMove = 4,
    sketchMouseDrag = 5,
};

// A mouse event in the coordinates of whoever receives it (canvas units for the canvas, element
// units for an element).
struct LRKSketchMouseEvent
{
    juce::Point<float> position;
    juce::Point<int> integerPosition; // position rounded
    juce::Point<float> mouseDownPosition;
    juce::ModifierKeys modifiers;
    int numberOfClicks = 0;
    bool mouseWasDragged = false;

    // The same event with every position moved by (dx, dy).
    LRKSketchMouseEvent movedBy(float dx, float dy) const
    {
        LRKSketchMouseEvent moved = *this;
        moved.position += juce::Point<float>(dx, dy);
        moved.integerPosition = moved.position.roundToInt();
        moved.mouseDownPosition += juce::Point<float>(dx, dy);
        return moved;
    }
};

// A parameter value an element asks for: index 0..68, normalised value.
struct QRBSketchValueEdit
{
    int32_t index = 0;
    float value = 0.0f;
};

// The begin or end of a parameter's UI gesture.
struct QRBSketchGestureEdit
{
    int32_t index = 0;
    uint8_t begin = 0; // 1 begin, 0 end
};

// Where an element wants its focus ring: in element units (the host moves it to the canvas).
struct LRKSketchFocusRect
{
    int32_t style = 0;
    SkRect rectangle = SkRect::MakeEmpty();
    float cornerRadius = 0.0f;
    uint32_t colour = 0; // ARGB
};

// The steady clock of the sketch's frame timing and its one-second tick, in nanoseconds. Tests
// replace the source to measure with frames instead of wall time. Any thread.
namespace LRKSketchClock
{
using Source = int64_t (*)();
int64_t now();
// nullptr restores the steady clock.
void setSource(Source source);
} // namespace LRKSketchClock
