#include "tests/ui/render/JuceGuiEnvironment.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
// The whole program runs inside one juce GUI initialiser, made on the main thread, which is thus the
// message thread. No window is opened unless a case puts one on the desktop.
class JuceGuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        if (lrk::test::hasDesktop())
            lrk::test::ignoreXErrors();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new JuceGuiEnvironment);
} // namespace
