// Kept apart from every juce header: the GLX headers bring Xlib's macros (None, Bool, Status).
#include "ui/render/gl/QRBCurrentGLContext.h"

#include <GL/glx.h>

bool hasCurrentGLContext() { return glXGetCurrentContext() != nullptr; }

void* currentGLContextHandle() { return static_cast<void*>(glXGetCurrentContext()); }
