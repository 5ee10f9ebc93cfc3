#pragma once

#include "ui/controls/QRBHUDControl.h"
#include "ui/widgets/QRBTextButton.h"

#include <memory>

// A read-out strip's button as the widget layer's text button: it advances on a click, has a
// rounded-rectangle shape with a label shadow, and no fill and no outline in the states after the
// first. Message thread.
class QRBHUDTextButton : public QRBHUDControl::Button
{
public:
    QRBHUDTextButton(int id, unsigned stateCount);

    // The strip's button factory.
    static std::unique_ptr<QRBHUDControl::Button> make(int id, unsigned stateCount);

    juce::Component& component() override { return button; }
    void setState(unsigned state, bool animate) override { button.setState(state, animate); }
    void setDrawingForState(unsigned state, const QRBVectorDrawing& drawing) override
    {
        button.setDrawingForState(state, drawing);
    }
    void setTooltip(const juce::String& text) override { button.setTooltip(text); }
    void setTooltipOnHover(bool on) override { button.tooltipOnHover = on; }
    bool updateFrame(bool force) override { return button.updateFrame(force); }
    QRBSignals::Signal<void(unsigned, unsigned)>& clicked() override { return button.clicked; }

    QRBTextButton button;
};
