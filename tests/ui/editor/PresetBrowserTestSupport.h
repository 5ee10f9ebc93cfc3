#pragma once

#include "tests/core/PresetTestSupport.h"
#include "tests/ui/render/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <utility>
#include <vector>

namespace lrk::test
{
// Presets "<prefix>1".."<prefix>count" with uuids "<lower-case prefix>1".., joined for a section.
inline std::string presetRun(const std::string& prefix, int count)
{
    std::string text;
    const std::string id = juce::String(prefix).toLowerCase().toStdString();
    for (int i = 1; i <= count; ++i)
    {
        if (i > 1)
            text += ',';
        text += presetJson(prefix + std::to_string(i), id + std::to_string(i));
    }
    return text;
}

// A store over a user file and a factory file of the given sections.
class BrowserTest : public PresetTest
{
protected:
    using Sections = std::vector<std::pair<std::string, std::string>>;

    void makeStore(const Sections& user, const Sections& factory)
    {
        if (!user.empty())
            writeFile(folders.userFile(), documentJson(user));
        if (!factory.empty())
            writeFile(folders.factoryFile(), documentJson(factory));
        makeController();
    }

    unsigned indexOf(const std::string& uuid) const { return *controller->findPresetIndex(uuid); }
};

// A mouse event on component: pressed at down, now at position.
inline juce::MouseEvent mouseEventOn(juce::Component& component, juce::Point<float> down, juce::Point<float> position,
                                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            now, down, now, 1, down != position);
}
} // namespace lrk::test
