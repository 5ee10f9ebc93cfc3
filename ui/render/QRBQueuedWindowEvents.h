#pragma once

// Xlib reads every event that has arrived whenever the message thread (or the render thread,
// which shares juce's display connection) waits for a reply from the X server. Those events wait
// in Xlib's queue, where juce's message loop, which only polls the connection's socket, does not
// see them: a click would stay there until the next input arrives. This hands them to juce's
// window event handling now. Message thread; no X request is made, nothing happens without a
// display or with an empty queue.
void dispatchQueuedWindowEvents();
