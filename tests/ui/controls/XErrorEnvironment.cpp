// gtest first and no juce header: Xlib's macros (None, Bool, Status) clash with their names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <dlfcn.h>

namespace
{
int ignoreError(Display*, XErrorEvent*) { return 0; }

// The popup cases open real menu windows. Without a window manager Xvfb has not interned
// WM_PROTOCOLS and the like, juce sets properties with atom 0, and Xlib's default handler would end
// the program; juce installs no handler of its own outside stand-alone applications. libX11 is
// loaded at run time (as juce loads it), so the handler is set through the loaded library.
class XErrorEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
        if (library == nullptr)
            return;
        using SetHandler = XErrorHandler (*)(XErrorHandler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "XSetErrorHandler")))
            set(ignoreError);
    }
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new XErrorEnvironment);
} // namespace
