// Plug-in factory: the format wrapper calls this to create the processor.
#include <juce_audio_processors/juce_audio_processors.h>

#include "core/processor/QRBAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new QRBAudioProcessor(); }
