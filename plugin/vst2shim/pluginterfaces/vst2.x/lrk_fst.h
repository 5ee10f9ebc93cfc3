// The VST2 interface for JUCE's VST2 wrapper and hosting code, from Debian's fst-dev.
// fst declares VstSpeakerArrangement with a flexible speaker array, but JUCE sizes its
// allocations for the classic layout with eight speakers inside the struct; with the flexible
// form every arrangement of up to eight channels would overrun its heap block. The struct is
// therefore redeclared here in the classic layout (same field offsets).
// VstPinProperties likewise: fst ends it at shortLabel[8], but JUCE's wrapper writes up to 9
// bytes into shortLabel (and 65 into label), which the 48 reserved bytes of the classic layout
// absorb; without them the wrapper writes one byte past the host's struct.
// VstTimeInfo likewise: fst guesses the order of its last six integers and adds two, so the
// wrapper would read the frame rate and the offset past the end of a host's 88-byte struct.
//
// fst gives the names it does not know a placeholder number (100000 + its line), so the wrapper
// never matched what hosts send (bypass, tail size, MIDI channel counts, ...) and the hosting
// code sent numbers no plug-in knows. Each such name is renamed away while fst is read and
// declared below with the number hosts use, as public Linux hosts' VST2 headers give them
// (Ardour's and LMMS's vestige.h, Carla's CarlaVstUtils.hpp, ossia score's vst-compat.hpp).
#pragma once
// The renames have to stand before the fst include and be undone right after it. While they last,
// fst's own structs and any fst declaration that mentions them use the substitute names, which
// leaves the plain names free for the structs below. If a translation unit read fst's header
// before this one, the plain names would already be taken and the structs below would be
// redefinitions.
#define VstSpeakerArrangement VstSpeakerArrangementFlexible
// By fst's declaration the struct ends 80 bytes in (64 + 4 + 4 + 8); the one declared below is 128
// bytes long.
#define VstPinProperties VstPinPropertiesWithoutReserve
// Code that includes this header and writes VstTimeInfo gets the 88-byte struct below. Fst's form
// stays reachable only as VstTimeInfoGuessed, and a pointer to one must not be cast to the other,
// because their integer fields do not line up.
#define VstTimeInfo VstTimeInfoGuessed

// Each name becomes lrkFstPlaceholder_<name> while fst is read.
#define audioMasterPinConnected lrkFstPlaceholder_audioMasterPinConnected
// A corrected name has three entries that must stay in step: the define here, the undef after the
// include and the constant further down. Without the define, the constant clashes with fst's own
// declaration. Without the undef, the constant is itself declared under the placeholder name and
// clashes there. Without the constant, code that uses the name no longer compiles. The order
// within this list has no effect.
#define audioMasterIdle lrkFstPlaceholder_audioMasterIdle
#define audioMasterSetTime lrkFstPlaceholder_audioMasterSetTime
#define audioMasterGetNumAutomatableParameters lrkFstPlaceholder_audioMasterGetNumAutomatableParameters
#define audioMasterGetParameterQuantization lrkFstPlaceholder_audioMasterGetParameterQuantization
#define audioMasterIOChanged lrkFstPlaceholder_audioMasterIOChanged
#define audioMasterNeedIdle lrkFstPlaceholder_audioMasterNeedIdle
#define audioMasterGetInputLatency lrkFstPlaceholder_audioMasterGetInputLatency
#define audioMasterGetOutputLatency lrkFstPlaceholder_audioMasterGetOutputLatency
#define audioMasterGetPreviousPlug lrkFstPlaceholder_audioMasterGetPreviousPlug
#define audioMasterGetNextPlug lrkFstPlaceholder_audioMasterGetNextPlug
#define audioMasterWillReplaceOrAccumulate lrkFstPlaceholder_audioMasterWillReplaceOrAccumulate
#define audioMasterGetAutomationState lrkFstPlaceholder_audioMasterGetAutomationState
#define audioMasterOfflineStart lrkFstPlaceholder_audioMasterOfflineStart
#define audioMasterOfflineRead lrkFstPlaceholder_audioMasterOfflineRead
#define audioMasterOfflineWrite lrkFstPlaceholder_audioMasterOfflineWrite
#define audioMasterOfflineGetCurrentPass lrkFstPlaceholder_audioMasterOfflineGetCurrentPass
#define audioMasterOfflineGetCurrentMetaPass lrkFstPlaceholder_audioMasterOfflineGetCurrentMetaPass
#define audioMasterSetOutputSampleRate lrkFstPlaceholder_audioMasterSetOutputSampleRate
#define audioMasterGetOutputSpeakerArrangement lrkFstPlaceholder_audioMasterGetOutputSpeakerArrangement
#define audioMasterVendorSpecific lrkFstPlaceholder_audioMasterVendorSpecific
#define audioMasterSetIcon lrkFstPlaceholder_audioMasterSetIcon
#define audioMasterGetLanguage lrkFstPlaceholder_audioMasterGetLanguage
#define audioMasterOpenWindow lrkFstPlaceholder_audioMasterOpenWindow
#define audioMasterCloseWindow lrkFstPlaceholder_audioMasterCloseWindow
#define audioMasterGetDirectory lrkFstPlaceholder_audioMasterGetDirectory
#define audioMasterUpdateDisplay lrkFstPlaceholder_audioMasterUpdateDisplay
#define audioMasterOpenFileSelector lrkFstPlaceholder_audioMasterOpenFileSelector
#define audioMasterCloseFileSelector lrkFstPlaceholder_audioMasterCloseFileSelector
#define audioMasterEditFile lrkFstPlaceholder_audioMasterEditFile
#define audioMasterGetChunkFile lrkFstPlaceholder_audioMasterGetChunkFile
#define audioMasterGetInputSpeakerArrangement lrkFstPlaceholder_audioMasterGetInputSpeakerArrangement
// From here on the names are opcodes the host sends to the plug-in; the ones above are opcodes the
// plug-in sends to the host. The constants below use a different fst type for each direction.
#define effEditDraw lrkFstPlaceholder_effEditDraw
#define effEditMouse lrkFstPlaceholder_effEditMouse
#define effEditTop lrkFstPlaceholder_effEditTop
#define effEditSleep lrkFstPlaceholder_effEditSleep
#define effConnectInput lrkFstPlaceholder_effConnectInput
#define effConnectOutput lrkFstPlaceholder_effConnectOutput
#define effSetBypass lrkFstPlaceholder_effSetBypass
#define effGetTailSize lrkFstPlaceholder_effGetTailSize
// The preprocessor replaces whole tokens only, so this leaves effEditIdle alone. That opcode keeps
// fst's number and is the one Vst2Entry.cpp handles under its lifecycle lock.
#define effIdle lrkFstPlaceholder_effIdle
#define effKeysRequired lrkFstPlaceholder_effKeysRequired
#define effBeginSetProgram lrkFstPlaceholder_effBeginSetProgram
#define effEndSetProgram lrkFstPlaceholder_effEndSetProgram
#define effGetNumMidiInputChannels lrkFstPlaceholder_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels lrkFstPlaceholder_effGetNumMidiOutputChannels
// Names for whole speaker arrangements; the names for single speakers follow from kSpeakerC on. A
// name that is not listed keeps the number fst gives it.
#define kSpeakerArrStereoSurround lrkFstPlaceholder_kSpeakerArrStereoSurround
#define kSpeakerArrStereoCenter lrkFstPlaceholder_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide lrkFstPlaceholder_kSpeakerArrStereoSide
#define kSpeakerArrStereoCLfe lrkFstPlaceholder_kSpeakerArrStereoCLfe
#define kSpeakerArr30Cine lrkFstPlaceholder_kSpeakerArr30Cine
#define kSpeakerArr30Music lrkFstPlaceholder_kSpeakerArr30Music
#define kSpeakerArr31Cine lrkFstPlaceholder_kSpeakerArr31Cine
#define kSpeakerArr31Music lrkFstPlaceholder_kSpeakerArr31Music
#define kSpeakerArr40Cine lrkFstPlaceholder_kSpeakerArr40Cine
#define kSpeakerArr40Music lrkFstPlaceholder_kSpeakerArr40Music
#define kSpeakerArr41Cine lrkFstPlaceholder_kSpeakerArr41Cine
#define kSpeakerArr41Music lrkFstPlaceholder_kSpeakerArr41Music
#define kSpeakerArr50 lrkFstPlaceholder_kSpeakerArr50
#define kSpeakerArr51 lrkFstPlaceholder_kSpeakerArr51
#define kSpeakerArr60Cine lrkFstPlaceholder_kSpeakerArr60Cine
#define kSpeakerArr60Music lrkFstPlaceholder_kSpeakerArr60Music
#define kSpeakerArr61Cine lrkFstPlaceholder_kSpeakerArr61Cine
#define kSpeakerArr61Music lrkFstPlaceholder_kSpeakerArr61Music
#define kSpeakerArr70Cine lrkFstPlaceholder_kSpeakerArr70Cine
#define kSpeakerArr70Music lrkFstPlaceholder_kSpeakerArr70Music
#define kSpeakerArr71Cine lrkFstPlaceholder_kSpeakerArr71Cine
#define kSpeakerArr71Music lrkFstPlaceholder_kSpeakerArr71Music
#define kSpeakerArr80Cine lrkFstPlaceholder_kSpeakerArr80Cine
#define kSpeakerArr80Music lrkFstPlaceholder_kSpeakerArr80Music
#define kSpeakerArr81Cine lrkFstPlaceholder_kSpeakerArr81Cine
#define kSpeakerArr81Music lrkFstPlaceholder_kSpeakerArr81Music
#define kSpeakerC lrkFstPlaceholder_kSpeakerC
// kSpeakerLfe is also the beginning of kSpeakerLfe2, but a define does not reach into longer
// names, so each has its own line. The same holds for kSpeakerS beside kSpeakerSl and kSpeakerSr.
#define kSpeakerLfe lrkFstPlaceholder_kSpeakerLfe
#define kSpeakerLs lrkFstPlaceholder_kSpeakerLs
#define kSpeakerRs lrkFstPlaceholder_kSpeakerRs
#define kSpeakerLc lrkFstPlaceholder_kSpeakerLc
#define kSpeakerRc lrkFstPlaceholder_kSpeakerRc
#define kSpeakerS lrkFstPlaceholder_kSpeakerS
#define kSpeakerSl lrkFstPlaceholder_kSpeakerSl
#define kSpeakerSr lrkFstPlaceholder_kSpeakerSr
#define kSpeakerTm lrkFstPlaceholder_kSpeakerTm
#define kSpeakerTfl lrkFstPlaceholder_kSpeakerTfl
#define kSpeakerTfc lrkFstPlaceholder_kSpeakerTfc
#define kSpeakerTfr lrkFstPlaceholder_kSpeakerTfr
#define kSpeakerTrl lrkFstPlaceholder_kSpeakerTrl
#define kSpeakerTrc lrkFstPlaceholder_kSpeakerTrc
#define kSpeakerTrr lrkFstPlaceholder_kSpeakerTrr
#define kSpeakerLfe2 lrkFstPlaceholder_kSpeakerLfe2
#define kSpeakerUndefined lrkFstPlaceholder_kSpeakerUndefined
// These two and the pin flags that follow are bit masks, not numbers in a sequence. Their
// constants below are therefore plain int.
#define kVstAutomationReading lrkFstPlaceholder_kVstAutomationReading
#define kVstAutomationWriting lrkFstPlaceholder_kVstAutomationWriting
#define kVstPinIsActive lrkFstPlaceholder_kVstPinIsActive
#define kVstPinUseSpeaker lrkFstPlaceholder_kVstPinUseSpeaker
#define kVstPinIsStereo lrkFstPlaceholder_kVstPinIsStereo
// The frame rates are listed here by name, not by number: kVstSmpte239fps comes first but has the
// number 10. The numbers must be taken from the constants below, never from a position in this
// list.
#define kVstSmpte239fps lrkFstPlaceholder_kVstSmpte239fps
#define kVstSmpte24fps lrkFstPlaceholder_kVstSmpte24fps
#define kVstSmpte249fps lrkFstPlaceholder_kVstSmpte249fps
#define kVstSmpte25fps lrkFstPlaceholder_kVstSmpte25fps
#define kVstSmpte2997dfps lrkFstPlaceholder_kVstSmpte2997dfps
#define kVstSmpte2997fps lrkFstPlaceholder_kVstSmpte2997fps
#define kVstSmpte30dfps lrkFstPlaceholder_kVstSmpte30dfps
#define kVstSmpte30fps lrkFstPlaceholder_kVstSmpte30fps
#define kVstSmpte599fps lrkFstPlaceholder_kVstSmpte599fps
#define kVstSmpte60fps lrkFstPlaceholder_kVstSmpte60fps
#define kVstSmpteFilm16mm lrkFstPlaceholder_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm lrkFstPlaceholder_kVstSmpteFilm35mm
#define kVstProcessLevelUser lrkFstPlaceholder_kVstProcessLevelUser
// Last of the renames. A new one has to be added above the include that follows, since a define
// placed after it would leave fst's declaration under the plain name.
#define kVstLangEnglish lrkFstPlaceholder_kVstLangEnglish

#include <pluginterfaces/fst/aeffectx.h>

#undef VstSpeakerArrangement
#undef VstPinProperties
#undef VstTimeInfo
#undef audioMasterPinConnected
#undef audioMasterIdle
#undef audioMasterSetTime
#undef audioMasterGetNumAutomatableParameters
#undef audioMasterGetParameterQuantization
#undef audioMasterIOChanged
#undef audioMasterNeedIdle
#undef audioMasterGetInputLatency
#undef audioMasterGetOutputLatency
#undef audioMasterGetPreviousPlug
#undef audioMasterGetNextPlug
#undef audioMasterWillReplaceOrAccumulate
#undef audioMasterGetAutomationState
#undef audioMasterOfflineStart
#undef audioMasterOfflineRead
#undef audioMasterOfflineWrite
#undef audioMasterOfflineGetCurrentPass
#undef audioMasterOfflineGetCurrentMetaPass
#undef audioMasterSetOutputSampleRate
#undef audioMasterGetOutputSpeakerArrangement
#undef audioMasterVendorSpecific
#undef audioMasterSetIcon
#undef audioMasterGetLanguage
#undef audioMasterOpenWindow
#undef audioMasterCloseWindow
#undef audioMasterGetDirectory
#undef audioMasterUpdateDisplay
#undef audioMasterOpenFileSelector
#undef audioMasterCloseFileSelector
#undef audioMasterEditFile
#undef audioMasterGetChunkFile
#undef audioMasterGetInputSpeakerArrangement
#undef effEditDraw
#undef effEditMouse
#undef effEditTop
#undef effEditSleep
#undef effConnectInput
#undef effConnectOutput
#undef effSetBypass
#undef effGetTailSize
#undef effIdle
#undef effKeysRequired
#undef effBeginSetProgram
#undef effEndSetProgram
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef kSpeakerArrStereoSurround
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kSpeakerC
#undef kSpeakerLfe
#undef kSpeakerLs
#undef kSpeakerRs
#undef kSpeakerLc
#undef kSpeakerRc
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTm
#undef kSpeakerTfl
#undef kSpeakerTfc
#undef kSpeakerTfr
#undef kSpeakerTrl
#undef kSpeakerTrc
#undef kSpeakerTrr
#undef kSpeakerLfe2
#undef kSpeakerUndefined
#undef kVstAutomationReading
#undef kVstAutomationWriting
#undef kVstPinIsActive
#undef kVstPinUseSpeaker
#undef kVstPinIsStereo
#undef kVstSmpte239fps
#undef kVstSmpte24fps
#undef kVstSmpte249fps
#undef kVstSmpte25fps
#undef kVstSmpte2997dfps
#undef kVstSmpte2997fps
#undef kVstSmpte30dfps
#undef kVstSmpte30fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstProcessLevelUser
#undef kVstLangEnglish

// Describes one input or output pin; the side that asks owns the struct and the other side fills
// it in. Both are compiled separately and agree only on byte offsets, so fields must not be
// reordered, resized or added. With 4-byte ints, flags is at 64, arrangementType at 68, shortLabel
// at 72 and future at 80.
struct VstPinProperties
{
    char label[64];
    // A combination of the kVstPin bits below; an active pin that names its speaker arrangement
    // has 1 + 4 = 5.
    int flags;
    // Holds a kSpeakerArr number, which has a meaning only when flags contains kVstPinUseSpeaker.
    int arrangementType;
    // Covers offsets 72 to 79, so a ninth byte, such as the terminating zero of an eight-character
    // name, lands in future[0].
    char shortLabel[8];
    // Looks unused but must stay: it brings the struct to 128 bytes, the size that callers
    // reserve.
    char future[48];
};
// 64 + 8 + 8 + 48 = 128 with 4-byte ints. The assertion stops the build if a field changes size or
// padding appears. It does not notice two fields of equal size being swapped.
static_assert(sizeof(VstPinProperties) == 64 + 2 * sizeof(int) + 8 + 48, "classic VST2 layout");
// Speaker layout of one side of the plug-in: an 8-byte head followed by the speaker entries.
// VstSpeakerProperties is not renamed, so the entries have fst's own layout.
struct VstSpeakerArrangement
{
    // One of the kSpeakerArr numbers. The field is a plain int, so the compiler would also accept
    // a single-speaker constant such as kSpeakerC here.
    int type;
    // The number of entries in use, which can differ from the array length of eight. A stereo
    // layout has 2 here and leaves six entries unused.
    int numChannels;
    // The array length enters every size computed from sizeof. A block for two channels is just
    // sizeof(VstSpeakerArrangement), while one for ten needs room for two more entries behind the
    // struct.
    VstSpeakerProperties speakers[8];
};
// The 8 is the two ints of the head. The assertion fails if the entries needed padding in front of
// them or if the array became flexible again.
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * sizeof(VstSpeakerProperties), "classic VST2 layout");
// Transport state that the host hands to the plug-in as a pointer to its own struct, so every
// offset here must match the host's. The eight doubles fill bytes 0 to 63 and the six ints bytes
// 64 to 87. No padding is needed, because 88 is a multiple of 8.
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    // Counted in quarter notes, whereas samplePos counts samples. At 120 beats per minute and 48
    // kHz, one second after the start samplePos is 48000 and ppqPos is 2. The bar and cycle
    // positions below are in quarter notes too.
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int timeSigNumerator;
    int timeSigDenominator;
    // Starts the part whose order matters most: smpteOffset at byte 72, smpteFrameRate at 76,
    // samplesToNextClock at 80 and flags at 84. All are ints, so an exchange of two would still
    // compile and would only show as wrong values at run time.
    int smpteOffset;
    // A code from the kVstSmpte list below, not a rate in frames per second: 25 fps is stored as
    // 1.
    int smpteFrameRate;
    int samplesToNextClock;
    // Tells which of the optional fields the host has filled in, along with the transport and
    // automation state. A reader must test the matching bit before it relies on such a field.
    int flags;
};
// 8 * 8 + 6 * 4 = 88 bytes. Only the total is checked, not the order of the fields.
static_assert(sizeof(VstTimeInfo) == 8 * sizeof(double) + 6 * sizeof(int), "classic VST2 layout");

// The numbers hosts use. Each keeps fst's type, so the code that stores one in fst's enum types
// still compiles.
constexpr t_fstHostOpcode audioMasterIdle = t_fstHostOpcode(3);
// The cast is needed because C++ does not convert an int to an enum type implicitly. Being
// constexpr, the constant can serve as a case label, and it has internal linkage, so several
// source files can include this header without duplicate definitions.
constexpr t_fstHostOpcode audioMasterPinConnected = t_fstHostOpcode(4);
// The jump from 4 to 9 does not mean that the numbers between are free. Names that were not
// renamed, audioMasterGetTime among them, keep fst's numbers, so a new constant has to be checked
// against fst's header as well as this list. Two names with one number would be an error as case
// labels in the same switch.
constexpr t_fstHostOpcode audioMasterSetTime = t_fstHostOpcode(9);
constexpr t_fstHostOpcode audioMasterGetNumAutomatableParameters = t_fstHostOpcode(11);
constexpr t_fstHostOpcode audioMasterGetParameterQuantization = t_fstHostOpcode(12);
constexpr t_fstHostOpcode audioMasterIOChanged = t_fstHostOpcode(13);
constexpr t_fstHostOpcode audioMasterNeedIdle = t_fstHostOpcode(14);
constexpr t_fstHostOpcode audioMasterGetInputLatency = t_fstHostOpcode(18);
constexpr t_fstHostOpcode audioMasterGetOutputLatency = t_fstHostOpcode(19);
constexpr t_fstHostOpcode audioMasterGetPreviousPlug = t_fstHostOpcode(20);
constexpr t_fstHostOpcode audioMasterGetNextPlug = t_fstHostOpcode(21);
constexpr t_fstHostOpcode audioMasterWillReplaceOrAccumulate = t_fstHostOpcode(22);
constexpr t_fstHostOpcode audioMasterGetAutomationState = t_fstHostOpcode(24);
constexpr t_fstHostOpcode audioMasterOfflineStart = t_fstHostOpcode(25);
constexpr t_fstHostOpcode audioMasterOfflineRead = t_fstHostOpcode(26);
constexpr t_fstHostOpcode audioMasterOfflineWrite = t_fstHostOpcode(27);
constexpr t_fstHostOpcode audioMasterOfflineGetCurrentPass = t_fstHostOpcode(28);
constexpr t_fstHostOpcode audioMasterOfflineGetCurrentMetaPass = t_fstHostOpcode(29);
constexpr t_fstHostOpcode audioMasterSetOutputSampleRate = t_fstHostOpcode(30);
constexpr t_fstHostOpcode audioMasterGetOutputSpeakerArrangement = t_fstHostOpcode(31);
constexpr t_fstHostOpcode audioMasterVendorSpecific = t_fstHostOpcode(35);
constexpr t_fstHostOpcode audioMasterSetIcon = t_fstHostOpcode(36);
// The host's answer is a language number, of which kVstLangEnglish at the end of this header is
// one.
constexpr t_fstHostOpcode audioMasterGetLanguage = t_fstHostOpcode(38);
constexpr t_fstHostOpcode audioMasterOpenWindow = t_fstHostOpcode(39);
constexpr t_fstHostOpcode audioMasterCloseWindow = t_fstHostOpcode(40);
constexpr t_fstHostOpcode audioMasterGetDirectory = t_fstHostOpcode(41);
constexpr t_fstHostOpcode audioMasterUpdateDisplay = t_fstHostOpcode(42);
constexpr t_fstHostOpcode audioMasterOpenFileSelector = t_fstHostOpcode(45);
constexpr t_fstHostOpcode audioMasterCloseFileSelector = t_fstHostOpcode(46);
constexpr t_fstHostOpcode audioMasterEditFile = t_fstHostOpcode(47);
constexpr t_fstHostOpcode audioMasterGetChunkFile = t_fstHostOpcode(48);
constexpr t_fstHostOpcode audioMasterGetInputSpeakerArrangement = t_fstHostOpcode(49);

// Plug-in opcodes are numbered apart from host opcodes, so equal numbers do not collide: 21 is
// effEditSleep here and audioMasterGetNextPlug above. Which list applies depends on who makes the
// call. None of the opcodes in this group is among those Vst2Entry.cpp records or locks for; its
// dispatcher passes them directly to the wrapper.
constexpr t_fstPluginOpcode effEditDraw = t_fstPluginOpcode(16);
constexpr t_fstPluginOpcode effEditMouse = t_fstPluginOpcode(17);
constexpr t_fstPluginOpcode effEditTop = t_fstPluginOpcode(20);
constexpr t_fstPluginOpcode effEditSleep = t_fstPluginOpcode(21);
constexpr t_fstPluginOpcode effConnectInput = t_fstPluginOpcode(31);
constexpr t_fstPluginOpcode effConnectOutput = t_fstPluginOpcode(32);
constexpr t_fstPluginOpcode effSetBypass = t_fstPluginOpcode(44);
constexpr t_fstPluginOpcode effGetTailSize = t_fstPluginOpcode(52);
// Not the same as effEditIdle, the editor call that Vst2Entry.cpp serialises; a host that sends 53
// does not take the lifecycle lock.
constexpr t_fstPluginOpcode effIdle = t_fstPluginOpcode(53);
constexpr t_fstPluginOpcode effKeysRequired = t_fstPluginOpcode(57);
constexpr t_fstPluginOpcode effBeginSetProgram = t_fstPluginOpcode(67);
constexpr t_fstPluginOpcode effEndSetProgram = t_fstPluginOpcode(68);
constexpr t_fstPluginOpcode effGetNumMidiInputChannels = t_fstPluginOpcode(78);
constexpr t_fstPluginOpcode effGetNumMidiOutputChannels = t_fstPluginOpcode(79);

// Numbers for whole arrangements, as stored in VstSpeakerArrangement::type and
// VstPinProperties::arrangementType. They run without a gap from 2 to 27; mono and stereo come
// before them and keep fst's numbers.
constexpr t_fstSpeakerArrangementType kSpeakerArrStereoSurround = t_fstSpeakerArrangementType(2);
constexpr t_fstSpeakerArrangementType kSpeakerArrStereoCenter = t_fstSpeakerArrangementType(3);
constexpr t_fstSpeakerArrangementType kSpeakerArrStereoSide = t_fstSpeakerArrangementType(4);
constexpr t_fstSpeakerArrangementType kSpeakerArrStereoCLfe = t_fstSpeakerArrangementType(5);
constexpr t_fstSpeakerArrangementType kSpeakerArr30Cine = t_fstSpeakerArrangementType(6);
constexpr t_fstSpeakerArrangementType kSpeakerArr30Music = t_fstSpeakerArrangementType(7);
constexpr t_fstSpeakerArrangementType kSpeakerArr31Cine = t_fstSpeakerArrangementType(8);
constexpr t_fstSpeakerArrangementType kSpeakerArr31Music = t_fstSpeakerArrangementType(9);
constexpr t_fstSpeakerArrangementType kSpeakerArr40Cine = t_fstSpeakerArrangementType(10);
constexpr t_fstSpeakerArrangementType kSpeakerArr40Music = t_fstSpeakerArrangementType(11);
constexpr t_fstSpeakerArrangementType kSpeakerArr41Cine = t_fstSpeakerArrangementType(12);
constexpr t_fstSpeakerArrangementType kSpeakerArr41Music = t_fstSpeakerArrangementType(13);
constexpr t_fstSpeakerArrangementType kSpeakerArr50 = t_fstSpeakerArrangementType(14);
constexpr t_fstSpeakerArrangementType kSpeakerArr51 = t_fstSpeakerArrangementType(15);
constexpr t_fstSpeakerArrangementType kSpeakerArr60Cine = t_fstSpeakerArrangementType(16);
constexpr t_fstSpeakerArrangementType kSpeakerArr60Music = t_fstSpeakerArrangementType(17);
constexpr t_fstSpeakerArrangementType kSpeakerArr61Cine = t_fstSpeakerArrangementType(18);
constexpr t_fstSpeakerArrangementType kSpeakerArr61Music = t_fstSpeakerArrangementType(19);
constexpr t_fstSpeakerArrangementType kSpeakerArr70Cine = t_fstSpeakerArrangementType(20);
constexpr t_fstSpeakerArrangementType kSpeakerArr70Music = t_fstSpeakerArrangementType(21);
constexpr t_fstSpeakerArrangementType kSpeakerArr71Cine = t_fstSpeakerArrangementType(22);
constexpr t_fstSpeakerArrangementType kSpeakerArr71Music = t_fstSpeakerArrangementType(23);
constexpr t_fstSpeakerArrangementType kSpeakerArr80Cine = t_fstSpeakerArrangementType(24);
constexpr t_fstSpeakerArrangementType kSpeakerArr80Music = t_fstSpeakerArrangementType(25);
// An 8.1 arrangement has nine channels, one more than the speakers array declares, so its block
// must be larger than sizeof(VstSpeakerArrangement).
constexpr t_fstSpeakerArrangementType kSpeakerArr81Cine = t_fstSpeakerArrangementType(26);
constexpr t_fstSpeakerArrangementType kSpeakerArr81Music = t_fstSpeakerArrangementType(27);

// Numbers for single speakers, as stored in the type field of a speaker entry. They share the fst
// type of the arrangements but are counted afresh, so kSpeakerC and kSpeakerArrStereoCenter are
// both 3. The compiler does not catch one used in place of the other, and the two families must
// not be mixed in one switch.
constexpr t_fstSpeakerArrangementType kSpeakerC = t_fstSpeakerArrangementType(3);
constexpr t_fstSpeakerArrangementType kSpeakerLfe = t_fstSpeakerArrangementType(4);
constexpr t_fstSpeakerArrangementType kSpeakerLs = t_fstSpeakerArrangementType(5);
constexpr t_fstSpeakerArrangementType kSpeakerRs = t_fstSpeakerArrangementType(6);
constexpr t_fstSpeakerArrangementType kSpeakerLc = t_fstSpeakerArrangementType(7);
constexpr t_fstSpeakerArrangementType kSpeakerRc = t_fstSpeakerArrangementType(8);
constexpr t_fstSpeakerArrangementType kSpeakerS = t_fstSpeakerArrangementType(9);
// kSpeakerSl (10) and kSpeakerLs (5) are different speakers, as are kSpeakerSr (11) and kSpeakerRs
// (6); the order of the letters matters.
constexpr t_fstSpeakerArrangementType kSpeakerSl = t_fstSpeakerArrangementType(10);
constexpr t_fstSpeakerArrangementType kSpeakerSr = t_fstSpeakerArrangementType(11);
constexpr t_fstSpeakerArrangementType kSpeakerTm = t_fstSpeakerArrangementType(12);
constexpr t_fstSpeakerArrangementType kSpeakerTfl = t_fstSpeakerArrangementType(13);
constexpr t_fstSpeakerArrangementType kSpeakerTfc = t_fstSpeakerArrangementType(14);
constexpr t_fstSpeakerArrangementType kSpeakerTfr = t_fstSpeakerArrangementType(15);
constexpr t_fstSpeakerArrangementType kSpeakerTrl = t_fstSpeakerArrangementType(16);
constexpr t_fstSpeakerArrangementType kSpeakerTrc = t_fstSpeakerArrangementType(17);
constexpr t_fstSpeakerArrangementType kSpeakerTrr = t_fstSpeakerArrangementType(18);
constexpr t_fstSpeakerArrangementType kSpeakerLfe2 = t_fstSpeakerArrangementType(19);
// The largest value of a 32-bit int, far from every real speaker number. Unlike the speakers above
// it is an int, so it can be stored in or compared with an int field, but assigning it to a
// variable of fst's enum type needs a cast.
constexpr int kSpeakerUndefined = 0x7fffffff;

// Bits 6 and 7 of VstTimeInfo::flags, with the values 64 and 128. They are independent and have to
// be tested with a bitwise and: a host that both reads and writes automation sets 192, which
// equals neither constant.
constexpr int kVstAutomationWriting = 1 << 6;
constexpr int kVstAutomationReading = 1 << 7;
// Bits for VstPinProperties::flags, with the values 1, 2 and 4. They are combined with a bitwise
// or, so an active stereo pin has 1 + 2 = 3.
constexpr int kVstPinIsActive = 1 << 0;
constexpr int kVstPinIsStereo = 1 << 1;
constexpr int kVstPinUseSpeaker = 1 << 2;

// Codes for VstTimeInfo::smpteFrameRate. Since 0 is a real rate, a zero-filled struct reads as 24
// fps, and only the flags field can tell whether the host meant it.
constexpr t_fstSmpteFrameRates kVstSmpte24fps = t_fstSmpteFrameRates(0);
constexpr t_fstSmpteFrameRates kVstSmpte25fps = t_fstSmpteFrameRates(1);
constexpr t_fstSmpteFrameRates kVstSmpte2997fps = t_fstSmpteFrameRates(2);
constexpr t_fstSmpteFrameRates kVstSmpte30fps = t_fstSmpteFrameRates(3);
// The names ending in dfps have codes of their own: 4 here against 2 for kVstSmpte2997fps, and 5
// against 3 for the 30 fps pair. Code that maps codes to rates has to handle both of each pair.
constexpr t_fstSmpteFrameRates kVstSmpte2997dfps = t_fstSmpteFrameRates(4);
constexpr t_fstSmpteFrameRates kVstSmpte30dfps = t_fstSmpteFrameRates(5);
constexpr t_fstSmpteFrameRates kVstSmpteFilm16mm = t_fstSmpteFrameRates(6);
constexpr t_fstSmpteFrameRates kVstSmpteFilm35mm = t_fstSmpteFrameRates(7);
// The codes continue at 10 after 7, so they cannot index a table of the names listed here without
// allowing for the gap.
constexpr t_fstSmpteFrameRates kVstSmpte239fps = t_fstSmpteFrameRates(10);
constexpr t_fstSmpteFrameRates kVstSmpte249fps = t_fstSmpteFrameRates(11);
constexpr t_fstSmpteFrameRates kVstSmpte599fps = t_fstSmpteFrameRates(12);
constexpr t_fstSmpteFrameRates kVstSmpte60fps = t_fstSmpteFrameRates(13);

// One of the host's possible answers when the plug-in asks at which process level it is being
// called; this one stands for the user-interface thread.
constexpr int kVstProcessLevelUser = 1;
constexpr int kVstLangEnglish = 1;
