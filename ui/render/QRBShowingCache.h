#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// Whether a component is showing: visible with all its ancestors, in a window that is not
// minimised. juce::Component::isShowing asks the window system whether the window is minimised on
// every call (an X round trip on Linux), and a frame tick asks for every control; here each window
// is asked at most once every minimisedRecheckMs and the answer kept meanwhile, so a window that
// is minimised or restored is seen within that time. Message thread.
bool isShowingCached(const juce::Component& component);

inline constexpr uint32_t minimisedRecheckMs = 250;
