#pragma once

// Any thread: whether a GL context is current on the calling thread (GLX).
bool hasCurrentGLContext();
