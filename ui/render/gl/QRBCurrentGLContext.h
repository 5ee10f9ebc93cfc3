#pragma once

// Any thread: whether a GL context is current on the calling thread (GLX).
bool hasCurrentGLContext();

// Any thread: the native handle of the GL context current on the calling thread (a GLXContext),
// null when there is none.
void* currentGLContextHandle();
