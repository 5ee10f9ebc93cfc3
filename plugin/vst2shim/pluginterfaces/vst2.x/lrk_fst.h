// The VST2 interface for JUCE's VST2 wrapper and hosting code, from Debian's fst-dev.
// fst declares VstSpeakerArrangement with a flexible speaker array, but JUCE sizes its
// allocations for the classic layout with eight speakers inside the struct; with the flexible
// form every arrangement of up to eight channels would overrun its heap block. The struct is
// therefore redeclared here in the classic layout (same field offsets).
// VstPinProperties likewise: fst ends it at shortLabel[8], but JUCE's wrapper writes up to 9
// bytes into shortLabel (and 65 into label), which the 48 reserved bytes of the classic layout
// absorb; without them the wrapper writes one byte past the host's struct.
#pragma once
#define VstSpeakerArrangement VstSpeakerArrangementFlexible
#define VstPinProperties VstPinPropertiesWithoutReserve
#include <pluginterfaces/fst/aeffectx.h>
#undef VstSpeakerArrangement
#undef VstPinProperties
struct VstPinProperties
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char future[48];
};
static_assert(sizeof(VstPinProperties) == 64 + 2 * sizeof(int) + 8 + 48, "classic VST2 layout");
struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * sizeof(VstSpeakerProperties), "classic VST2 layout");
