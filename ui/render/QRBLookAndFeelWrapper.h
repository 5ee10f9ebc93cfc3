#pragma once

#include "core/i18n/QRBSharedHolder.h"
#include "ui/render/QRBLookAndFeel.h"

#include <memory>

// The process-wide look-and-feel and its place as juce's default look-and-feel: made on the
// first demand of an editor or a component, shared by every one of them, and gone with the last
// (getCurrentLookAndFeel). The next demand starts again from the light theme at 100 %, which the
// editor then overrides from its preferences.
class QRBLookAndFeelWrapper
{
public:
    // Message thread: the look-and-feel in the light theme at 100 %, made juce's default.
    QRBLookAndFeelWrapper();
    // juce's default goes back to juce's own first (and every window is told), then the
    // look-and-feel goes. Off the message thread juce's weak reference to it lets go by itself.
    ~QRBLookAndFeelWrapper();

    QRBLookAndFeelWrapper(const QRBLookAndFeelWrapper&) = delete;
    QRBLookAndFeelWrapper& operator=(const QRBLookAndFeelWrapper&) = delete;

    QRBLookAndFeel lookAndFeel;
};

// Message thread. The live wrapper, or a new one (QRBSharedHolder).
std::shared_ptr<QRBLookAndFeelWrapper> getCurrentLookAndFeel();

// Message thread. getCurrentLookAndFeel's look-and-feel; the pointer keeps its wrapper alive.
std::shared_ptr<QRBLookAndFeel> getSharedLookAndFeel();
