/*
 * Sets up a text button for a read-out strip and supplies the factory that makes it.
 */
#include "ui/widgets/QRBHUDTextButton.h"

QRBHUDTextButton::QRBHUDTextButton(int id, unsigned stateCount) : button(id, stateCount)
{
    button.autoAdvance = true;
    button.setShape(QRBTextButton::roundedRectangle);
    button.setShadow(true);
    // Overrides the translucent blacks that a multi-state button starts with.
    button.scaffold->setColour(2, 0x00000000);
    button.scaffold->setColour(3, 0x00000000);
}

std::unique_ptr<QRBHUDControl::Button> QRBHUDTextButton::make(int id, unsigned stateCount)
{
    return std::make_unique<QRBHUDTextButton>(id, stateCount);
}
