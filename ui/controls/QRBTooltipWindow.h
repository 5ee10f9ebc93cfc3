#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's tooltip window (juce's, drawn by QRBLookAndFeel). The pointer over the 12 px
// margin on each side of the tip does not count as over the window; a window narrower or lower
// than 25 px has no hit area at all.
class QRBTooltipWindow : public juce::TooltipWindow
{
public:
    // juce's default delay of 700 ms before a tip shows.
    explicit QRBTooltipWindow(juce::Component* parent = nullptr, int delayMs = 700);
    ~QRBTooltipWindow() override;

    bool hitTest(int x, int y) override;

    static constexpr int margin = 12;
};
