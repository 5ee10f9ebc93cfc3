#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lrk::test
{
// Real pointer input through the X server's test extension, on a connection of its own (kept
// apart from the juce headers: Xlib's macros clash with our names).
class RealPointer
{
public:
    RealPointer();
    ~RealPointer();
    RealPointer(const RealPointer&) = delete;
    RealPointer& operator=(const RealPointer&) = delete;

    // An X display with the test extension.
    bool usable() const;
    void moveTo(juce::Point<int> screen);
    // Press and release the first button; when this returns, the server has sent both events.
    void click();

private:
    void* display = nullptr;
};

// What juce's own X connection holds: the events Xlib has read but nobody has taken yet, and the
// sequence number of the next request (the difference of two readings counts requests).
int eventsInJucesXlibQueue();
unsigned long nextJuceXRequest();
} // namespace lrk::test
