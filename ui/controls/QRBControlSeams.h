#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdint>
#include <functional>

// What the controls ask of the outside world: the clocks, the key state and the keyboard focus.
// One process-wide set, message thread only. Every member starts as the real thing (juce's clocks,
// key-state query and focus calls); tests put their own functions in with QRBScopedControlSeams and
// drive time, keys and focus without a window.
struct QRBControlSeams
{
    // Wall clock in ms since the epoch: key press times, taps from the t key, focus clicks, the
    // choice popup's reset window.
    std::function<int64_t()> wallClockMs;
    // The steady clock: the commit delay of choice digits.
    std::function<std::chrono::steady_clock::time_point()> steadyNow;
    // Whether the key of a juce key code (the KeyPress constants, or a character) is still down.
    std::function<bool(int keyCode)> isKeyDown;
    // Whether a component is on screen (the frame update skips hidden controls).
    std::function<bool(const juce::Component&)> isShowing;
    // The component that holds the keyboard focus, or none.
    std::function<juce::Component*()> focusedComponent;
    // Focus moves.
    std::function<void(juce::Component&)> grabFocus;
    std::function<void(juce::Component&, bool forwards)> moveFocusToSibling;
    std::function<void(juce::Component&)> returnFocusToEditor;

    // The seams in use.
    static QRBControlSeams& current();
    // The real ones.
    static QRBControlSeams real();
};

// Message thread. True when component holds the keyboard focus.
bool isFocusedComponent(const juce::Component& component);
// True when component or one of its descendants holds the keyboard focus.
bool hasFocusWithin(const juce::Component& component);

// Installs seams for a scope and puts the previous ones back after. Members left empty keep the
// previous function.
class QRBScopedControlSeams
{
public:
    explicit QRBScopedControlSeams(QRBControlSeams replacement);
    ~QRBScopedControlSeams();

    QRBScopedControlSeams(const QRBScopedControlSeams&) = delete;
    QRBScopedControlSeams& operator=(const QRBScopedControlSeams&) = delete;

private:
    QRBControlSeams previous;
};
