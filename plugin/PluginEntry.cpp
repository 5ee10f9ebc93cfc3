// Plug-in factory: the format wrapper calls this to create the processor.
#include <juce_audio_processors/juce_audio_processors.h>

#include "core/processor/QRBAudioProcessor.h"
#include "ui/editor/QRBAudioProcessorEditor.h"

namespace
{
// The core's processor with the editor of the UI layer: the wrapper opens it in the host's window
// and deletes it when the window closes.
class LrkPluginProcessor final : public QRBAudioProcessor
{
public:
    juce::AudioProcessorEditor* createEditor() override { return new QRBAudioProcessorEditor(*this); }
    bool hasEditor() const override { return true; }
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new LrkPluginProcessor(); }
