// The VST2 interface for JUCE's VST2 wrapper and hosting code, from Debian's fst-dev.
// fst declares VstSpeakerArrangement with a flexible speaker array, but JUCE sizes its
// allocations for the classic layout with eight speakers inside the struct; with the flexible
// form every arrangement of up to eight channels would overrun its heap block. The struct is
// therefore redeclared here in the classic layout (same field offsets).
#pragma once
#define VstSpeakerArrangement VstSpeakerArrangementFlexible
#include <pluginterfaces/fst/aeffectx.h>
#undef VstSpeakerArrangement
struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * sizeof(VstSpeakerProperties), "classic VST2 layout");
