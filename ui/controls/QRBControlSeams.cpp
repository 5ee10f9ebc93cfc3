/*
 * Keeps the one set of functions through which the controls read clocks, keys and focus, and lets
 * a scope replace parts of it. The set is a function-local static, filled from the real functions
 * at its first use, and the two focus queries look it up on each call, so a replacement takes
 * effect at once. A scope object copies the whole set when it is built and puts that copy back
 * when it ends, so nested scopes must end in the reverse order of their creation.
 */
#include "ui/controls/QRBControlSeams.h"

#include "ui/render/QRBHelpers.h"
#include "ui/render/QRBShowingCache.h"

QRBControlSeams QRBControlSeams::real()
{
    QRBControlSeams seams;
    seams.wallClockMs = [] { return static_cast<int64_t>(juce::Time::currentTimeMillis()); };
    seams.steadyNow = [] { return std::chrono::steady_clock::now(); };
    seams.isKeyDown = [](int keyCode) {
        // juce asks the X display; key events (and with them this question) only come from a window.
        return juce::ComponentPeer::getNumPeers() > 0 && juce::KeyPress::isKeyCurrentlyDown(keyCode);
    };
    seams.isShowing = [](const juce::Component& c) { return isShowingCached(c); };
    seams.focusedComponent = [] { return juce::Component::getCurrentlyFocusedComponent(); };
    seams.grabFocus = [](juce::Component& c) { c.grabKeyboardFocus(); };
    seams.moveFocusToSibling = [](juce::Component& c, bool forwards) { c.moveKeyboardFocusToSibling(forwards); };
    seams.returnFocusToEditor = [](juce::Component& c) { returnKeyboardFocusToEditor(&c); };
    return seams;
}

QRBControlSeams& QRBControlSeams::current()
{
    static QRBControlSeams seams = real();
    return seams;
}

bool isFocusedComponent(const juce::Component& component)
{
    return QRBControlSeams::current().focusedComponent() == &component;
}

bool hasFocusWithin(const juce::Component& component)
{
    const juce::Component* focused = QRBControlSeams::current().focusedComponent();
    // The equality test is needed beside isParentOf, which is true for descendants but not for the
    // component itself.
    return focused != nullptr && (focused == &component || component.isParentOf(focused));
}

QRBScopedControlSeams::QRBScopedControlSeams(QRBControlSeams replacement) : previous(QRBControlSeams::current())
{
    QRBControlSeams& seams = QRBControlSeams::current();
    // An empty std::function tests false, so a replacement with just steadyNow set leaves the
    // other seven functions as they were, including those an enclosing scope installed.
    if (replacement.wallClockMs)
        seams.wallClockMs = std::move(replacement.wallClockMs);
    if (replacement.steadyNow)
        seams.steadyNow = std::move(replacement.steadyNow);
    if (replacement.isKeyDown)
        seams.isKeyDown = std::move(replacement.isKeyDown);
    if (replacement.isShowing)
        seams.isShowing = std::move(replacement.isShowing);
    if (replacement.focusedComponent)
        seams.focusedComponent = std::move(replacement.focusedComponent);
    if (replacement.grabFocus)
        seams.grabFocus = std::move(replacement.grabFocus);
    if (replacement.moveFocusToSibling)
        seams.moveFocusToSibling = std::move(replacement.moveFocusToSibling);
    if (replacement.returnFocusToEditor)
        seams.returnFocusToEditor = std::move(replacement.returnFocusToEditor);
}

QRBScopedControlSeams::~QRBScopedControlSeams() { QRBControlSeams::current() = std::move(previous); }
