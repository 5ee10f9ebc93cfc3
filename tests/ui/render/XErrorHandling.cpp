// No juce header here: Xlib's macros (None, Bool, Status) clash with juce names.
#include <X11/Xlib.h>

#include <dlfcn.h>

namespace lrk::test
{
namespace
{
int ignoreError(Display*, XErrorEvent*) { return 0; }
} // namespace

// juce installs an X error handler only in stand-alone applications; in a plug-in the host's
// handler rules. Without a window manager Xvfb has not interned WM_PROTOCOLS and the like, juce
// sets properties with atom 0, and Xlib's default handler would end the program. libX11 is not
// linked into the tests (juce loads it at run time), so the handler is set through the loaded
// library.
void ignoreXErrors()
{
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
    if (library == nullptr)
        return;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "XSetErrorHandler")))
        set(ignoreError);
}
} // namespace lrk::test
