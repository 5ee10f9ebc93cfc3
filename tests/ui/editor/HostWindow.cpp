// Creates, maps, unmaps and destroys a bare X11 window on juce's own display connection. Each of
// these steps holds juce's X lock and ends with a sync, so the server has handled the request
// before the caller goes on. The define must stand before the juce include, which brings in the X
// types only when it is set.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/ui/editor/HostWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lrk::test
{
HostWindow::HostWindow(int width, int height)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XSetWindowAttributes attributes{};
    // The value mask is 0, so the attributes aren't read; depth and visual come from the root
    // window.
    window = x->xCreateWindow(display, x->xRootWindow(display, x->xDefaultScreen(display)), 0, 0,
                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent,
                              InputOutput, nullptr, 0, &attributes);
    x->xMapWindow(display, window);
    x->xSync(display, False);
}

HostWindow::~HostWindow()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xDestroyWindow(display, window);
    juce::X11Symbols::getInstance()->xSync(display, False);
}

// An X window id in pointer form, not an address: never dereference it.
void* HostWindow::handle() const { return reinterpret_cast<void*>(window); }

void HostWindow::setMapped(bool mapped)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    if (mapped)
        x->xMapWindow(display, window);
    else
        x->xUnmapWindow(display, window);
    x->xSync(display, False);
}
} // namespace lrk::test
