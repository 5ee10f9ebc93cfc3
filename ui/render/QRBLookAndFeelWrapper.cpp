/*
 * Ties the shared look-and-feel's life to its place as juce's default, with a static holder
 * handing the same wrapper to each caller.
 */
#include "ui/render/QRBLookAndFeelWrapper.h"

QRBLookAndFeelWrapper::QRBLookAndFeelWrapper()
{
    lookAndFeel.darkModeValue.store(2);
    lookAndFeel.uiScalePercent.store(100);
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
}

QRBLookAndFeelWrapper::~QRBLookAndFeelWrapper()
{
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

std::shared_ptr<QRBLookAndFeelWrapper> getCurrentLookAndFeel()
{
    static QRBSharedHolder<QRBLookAndFeelWrapper> holder;
    return holder.share([] { return std::make_unique<QRBLookAndFeelWrapper>(); });
}

std::shared_ptr<QRBLookAndFeel> getSharedLookAndFeel()
{
    std::shared_ptr<QRBLookAndFeelWrapper> wrapper = getCurrentLookAndFeel();
    QRBLookAndFeel* const lookAndFeel = &wrapper->lookAndFeel;
    // The aliasing constructor shares the wrapper's count but points at its member; the address is
    // taken beforehand because the move empties wrapper.
    return {std::move(wrapper), lookAndFeel};
}
