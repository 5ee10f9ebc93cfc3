// No juce header here: the GLX headers bring Xlib's macros (None, Bool, Status).
#include "tests/ui/render/GLTestContext.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <dlfcn.h>

namespace lrk::test
{
namespace
{
// One connection for the whole program, opened on first use and never closed: connecting again
// for every case now and then fails on a loaded machine. libX11 is not linked into the tests (juce
// loads it at run time), so the two calls GLX needs from it come from the loaded library.
Display* testDisplay()
{
    static Display* const display = []() -> Display* {
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
        if (x11 == nullptr)
            return nullptr;
        const auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
        return openDisplay != nullptr ? openDisplay(nullptr) : nullptr;
    }();
    return display;
}

void freeX(void* data)
{
    static const auto xFree = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "XFree"));
    if (xFree != nullptr)
        xFree(data);
}
} // namespace

struct GLTestContext::Native
{
    Display* display = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;
    bool current = false;

    Native(int width, int height) : display(testDisplay())
    {
        if (display == nullptr)
            return;

        const int configAttributes[] = {GLX_DRAWABLE_TYPE,
                                        GLX_PBUFFER_BIT,
                                        GLX_RENDER_TYPE,
                                        GLX_RGBA_BIT,
                                        GLX_RED_SIZE,
                                        8,
                                        GLX_GREEN_SIZE,
                                        8,
                                        GLX_BLUE_SIZE,
                                        8,
                                        GLX_ALPHA_SIZE,
                                        8,
                                        0};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display, 0, configAttributes, &count);
        if (configs == nullptr || count == 0)
            return;
        const GLXFBConfig config = configs[0];
        freeX(configs);

        using CreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);
        const auto createContext = reinterpret_cast<CreateContextAttribs>(
            glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
        if (createContext == nullptr)
            return;
        const int contextAttributes[] = {
            GLX_CONTEXT_MAJOR_VERSION_ARB,    3, GLX_CONTEXT_MINOR_VERSION_ARB, 3, GLX_CONTEXT_PROFILE_MASK_ARB,
            GLX_CONTEXT_CORE_PROFILE_BIT_ARB, 0};
        context = createContext(display, config, nullptr, True, contextAttributes);
        const int size[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, 0};
        pbuffer = glXCreatePbuffer(display, config, size);
        current = context != nullptr && pbuffer != 0 && glXMakeContextCurrent(display, pbuffer, pbuffer, context);
    }

    ~Native()
    {
        if (display == nullptr)
            return;
        glXMakeContextCurrent(display, 0, 0, nullptr);
        if (context != nullptr)
            glXDestroyContext(display, context);
        if (pbuffer != 0)
            glXDestroyPbuffer(display, pbuffer);
    }
};

GLTestContext::GLTestContext(int width, int height) : native(std::make_unique<Native>(width, height)) {}

GLTestContext::~GLTestContext() = default;

bool GLTestContext::isCurrent() const { return native->current; }
} // namespace lrk::test
