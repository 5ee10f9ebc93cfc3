#include "core/i18n/QRDrawingJSON.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
// The whole program runs inside one juce GUI initialiser made on the main thread, which is thus the
// message thread. The cases call the controls' handlers directly and open no window. The drawing
// document is held throughout, as a processor holds it for its editors, so that it is parsed once.
class ControlTestEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        document = getCurrentDrawingJson();
    }
    void TearDown() override
    {
        document.reset();
        juce.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    std::shared_ptr<QRDrawingJSON> document;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ControlTestEnvironment);
} // namespace
