#pragma once

#include "core/signals/QRBSignals.h"
#include "ui/render/QRBComponent.h"
#include "ui/widgets/QRBTextButton.h"

#include <map>
#include <memory>

// The column of large symbol buttons beside the main area (group 0 of the task-button layout):
// type 0 opens and closes the advanced pane (two states), 2 the plug-in options, 3 the current
// settings. The editor connects to their `clicked` signals. Message thread.
class QRBTaskButtons : public QRBComponent, public QRBSignals::Trackable
{
public:
    QRBTaskButtons();
    ~QRBTaskButtons() override;

    // Throws std::out_of_range for a type without a layout entry; a type added before keeps its
    // button.
    void addButton(int type);
    void setTooltipOnHover(bool on);

    // Every button at its layout entry, x relative to the set (the set stands at y 0).
    void resized() override;
    // Each button marks its own redraw; the set reports nothing.
    bool updateFrame(bool force) override;

    std::map<int, std::unique_ptr<QRBTextButton>> buttons;
};
