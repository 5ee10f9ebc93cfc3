#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class QRBControl;

// The editor's keyboard focus order over its parameter controls: Tab moves to the control of the
// next parameter in the control order list (Shift+Tab the previous one), wrapping around and
// skipping controls that cannot take the focus (hidden, disabled, or in the advanced pane while it
// is closed). Each search visits every position at most once, so it ends with none when no control
// qualifies. Message thread.
class QRBControlFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    // controls holds one control per parameter index (null where there is none); they and the
    // editor outlive the traverser.
    QRBControlFocusTraverser(juce::Component& editor, const std::array<QRBControl*, 69>& controls,
                             bool advancedPaneOpen);

    // The editor when it wants the focus and is enabled; otherwise none.
    juce::Component* getDefaultComponent(juce::Component* parentComponent) override;
    juce::Component* getNextComponent(juce::Component* current) override;
    juce::Component* getPreviousComponent(juce::Component* current) override;

    bool canTakeFocus(const QRBControl* control) const;

private:
    juce::Component* step(juce::Component* current, bool forwards) const;

    juce::Component& editor;
    std::array<QRBControl*, 69> controls;
    bool advancedOpen;
};
