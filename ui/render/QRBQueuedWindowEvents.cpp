#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/render/QRBQueuedWindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// juce's own (internal) access to the message loop's socket handlers.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

void dispatchQueuedWindowEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    int queued = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        queued = juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready);
    }
    // juce's handler for the connection's socket takes every queued event in turn.
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(
            juce::X11Symbols::getInstance()->xConnectionNumber(display));
}
