// Moves and clicks the X pointer with XTest over a display connection of its own, and reads the
// event queue and request number of JUCE's separate connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/ui/editor/RealPointer.h"

#include <X11/extensions/XTest.h>

namespace lrk::test
{
namespace
{
::Display* juceDisplay() { return juce::XWindowSystem::getInstance()->getDisplay(); }
} // namespace

RealPointer::RealPointer() : display(XOpenDisplay(nullptr)) {}

RealPointer::~RealPointer()
{
    if (display != nullptr)
        XCloseDisplay(static_cast<::Display*>(display));
}

bool RealPointer::usable() const
{
    int event = 0, error = 0, major = 0, minor = 0;
    // The null test comes first because the query needs an open display.
    return display != nullptr &&
           XTestQueryExtension(static_cast<::Display*>(display), &event, &error, &major, &minor) != 0;
}

void RealPointer::moveTo(juce::Point<int> screen)
{
    auto* d = static_cast<::Display*>(display);
    // Screen -1 means the one the pointer is on. XSync then waits until the server has handled the
    // request.
    XTestFakeMotionEvent(d, -1, screen.x, screen.y, CurrentTime);
    XSync(d, False);
}

void RealPointer::click()
{
    auto* d = static_cast<::Display*>(display);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

int eventsInJucesXlibQueue()
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // QueuedAlready counts only events already read, without touching the connection.
    return XEventsQueued(juceDisplay(), QueuedAlready);
}

unsigned long nextJuceXRequest()
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return XNextRequest(juceDisplay());
}
} // namespace lrk::test
