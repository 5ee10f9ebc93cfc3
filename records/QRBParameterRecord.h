#pragma once

#include "records/LRKChecked.h"
#include "records/LRKParameterStep.h"
#include "records/QRBRecordColour.h"
#include "records/QRBRecordRect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// A text shown instead of the number when a value lies within 0.01 of `value`.
struct QRBSpecialLabel
{
    float value = 0.0f;
    const char* text = "";
};

// A value label drawn along a control's axis; start and end are control-local pixels.
struct QRBScaleMark
{
    float value = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
};

// On a link leader: the switch that couples it and the followers it sets while the switch is on.
struct QRBLinkSource
{
    LRKChecked<int32_t> switchIndex;
    std::vector<int32_t> followers;
};

// On a link follower: its leader and the switch.
struct QRBLinkFollower
{
    LRKChecked<int32_t> leader;
    int32_t switchIndex = -1;
};

// Static record of one parameter. Texts point to constant text of static lifetime; copying a
// record copies every member (compiled patterns are shared), and nothing else happens on copy
// or destruction. Controls keep copies of their record.
struct QRBParameterSpec
{
    int32_t index = 0;
    int32_t focusPosition = 0; // position in the control order list
    float defaultValue = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    uint8_t horizontal = 1;
    LRKParameterStep stepStandard;
    LRKParameterStep stepFine;
    LRKParameterStep stepCoarse;
    const char* name = "";
    const char* id = "";
    std::vector<int32_t> groupIndices;
    std::vector<int32_t> metaTargets;
    QRBSpecColour colour;
    QRBSpecColour colourDark;
    QRBSpecRect bounds;   // editor units, canvas 902 x 340
    QRBSpecRect dragArea; // relative to bounds; its extent along the drag axis is a full-range drag
    QRBSpecRect frame;    // relative to bounds; corners carry the hover markers
    std::optional<QRBSpecRect> extraArea;
    std::vector<QRBSpecRect> subAreas; // relative to bounds, cut out of the hit test
    float focusRadius = 0.0f;
    std::vector<const char*> aliases;
    int32_t partnerIndex = -1;
    int32_t pairedIndex = -1;
    float partnerFactor = -1.0f;
    int32_t unitKind = 0;
    int32_t controlKind = 0;
    int32_t controlStyle = 0;
    int32_t momentary = 0;
    int32_t discrete = 0;
    int32_t textStyle = 0;
    int32_t pane = 0; // 0 main, 1 master power button, 2 advanced
    int32_t elementId = -1;
    float tapFactor = 0.0f;
    uint8_t finerBelowTen = 0;
    int32_t widthHint = 0;
    std::vector<QRBSpecRect> choiceAreas; // editor coordinates, one per value label
    std::vector<const char*> valueLabels;
    std::map<std::string, std::vector<const char*>> languageValueLabels; // language code -> labels
    std::vector<const char*> displayLabels;
    const char* unitText = nullptr;
    const char* format = "%1.0f";
    std::vector<QRBSpecialLabel> specialLabels;
    std::vector<std::vector<int32_t>> shownPerChoice;
    std::vector<std::vector<int32_t>> hiddenPerChoice;
    std::map<float, std::vector<int32_t>> disablesWhen;
    std::vector<int32_t> dependents;
    int32_t watchDependents = 0;
    std::map<int32_t, std::vector<int32_t>> linkPairs;
    QRBLinkSource linkSource;
    QRBLinkFollower linkFollower;
    int32_t mirrorLink = 0;
    std::map<int32_t, std::map<int32_t, float>> layoutValues; // inputs -> outputs -> plain value
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> valueLayouts;
    std::vector<float> coarseValues;
    std::vector<QRBScaleMark> scaleMarks;
    int32_t choiceButtons = 0;
    float valueCount = 1.0f;
    std::vector<float> numericEntryValues;
    std::vector<std::shared_ptr<const std::regex>> entryPatterns;
    uint8_t inverted = 0;
    std::vector<bool> hiddenChoices;
    int32_t advancedGroup = -1;
    int32_t versionHint = 0;
    uint8_t plainText = 0;
    int32_t gridNoteKind = 0; // 1 straight, 2 dotted, 3 triplet
    int32_t gridSide = 0;     // 0 A, 1 B
    int32_t gridLength = 0;   // 1 thirty-second .. 4 quarter
    int32_t timeSlider = 0;
};
