// Kept apart from every juce header: the GLX headers bring Xlib's macros (None, Bool, Status).
#include "ui/render/QRBGPUCheck.h"

#include <GL/gl.h>
#include <GL/glx.h>

namespace
{
std::string glText(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? std::string(text) : std::string();
}
} // namespace

std::optional<QRBAdapterProbe> probeCurrentGLAdapter()
{
    if (glXGetCurrentContext() == nullptr)
        return std::nullopt;

    QRBAdapterProbe probe{glText(GL_RENDERER), glText(GL_VERSION)};
    if (probe.renderer.empty())
        return std::nullopt;
    return probe;
}
