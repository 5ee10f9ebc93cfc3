/*
 * Shrinks the tip window's hit area to the part inside its margin, then leaves the decision to
 * juce.
 */
#include "ui/controls/QRBTooltipWindow.h"

QRBTooltipWindow::QRBTooltipWindow(juce::Component* parent, int delayMs) : juce::TooltipWindow(parent, delayMs) {}

QRBTooltipWindow::~QRBTooltipWindow() = default;

bool QRBTooltipWindow::hitTest(int x, int y)
{
    // With 24 px across, both margins meet and no inside pixel is left.
    if (getWidth() < 2 * margin + 1 || getHeight() < 2 * margin + 1)
        return false;
    return x >= margin && x < getWidth() - margin && y >= margin && y < getHeight() - margin &&
           juce::TooltipWindow::hitTest(x, y);
}
