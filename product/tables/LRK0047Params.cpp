#include "product/tables/LRK0047Params.h"

#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047ParamRows.h"

#include <algorithm>
#include <array>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace
{
using LRK0047Params::parameterCount;
using Record = QRBParameterSpec;
using Records = std::array<QRBParameterSpec, parameterCount>;

constexpr int32_t kVersionHint = 0x30B00; // 3.11.0 as major << 16 | minor << 8 | patch

using namespace LRK0047ParameterIds;

std::vector<int32_t> indexRange(int32_t first, int32_t last)
{
    std::vector<int32_t> indices;
    for (int32_t i = first; i <= last; ++i)
        indices.push_back(i);
    return indices;
}

std::vector<int32_t> concat(std::initializer_list<std::vector<int32_t>> parts)
{
    std::vector<int32_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

QRBSpecRect rectOf(const std::array<float, 4>& r) { return {r[0], r[1], r[2], r[3]}; }

// Display labels are composed at load; the store keeps their text alive for the module's life.
const char* storedText(std::string text)
{
    static std::deque<std::string> store;
    return store.emplace_back(std::move(text)).c_str();
}

Record makeRecord(unsigned i)
{
    const auto& identity = LRK0047Params::Rows::identity[i];
    const auto& control = LRK0047Params::Rows::control[i];
    const auto& text = LRK0047Params::Rows::text[i];
    const LRKDSPParameterSpec& range = LRK0047Params::dspParameterSpecs()[i];
    const auto index = static_cast<int32_t>(i);

    Record r;
    r.index = index;
    r.focusPosition = identity.focusPosition;
    r.defaultValue = identity.defaultValue;
    r.minValue = identity.minValue;
    r.maxValue = identity.maxValue;
    r.horizontal = control.horizontal;
    r.stepStandard = range.stepStandard;
    r.stepFine = range.stepFine;
    r.stepCoarse = range.stepCoarse;
    r.name = identity.name;
    r.id = identity.id;
    r.colour = QRBSpecColour(control.colour);
    r.colourDark = QRBSpecColour(control.colourDark);
    r.bounds = rectOf(control.bounds);
    r.dragArea = rectOf(control.dragArea);
    r.frame = rectOf(control.frame);
    r.focusRadius = control.focusRadius;
    r.aliases = {identity.alias};
    r.unitKind = text.unitKind;
    r.controlKind = control.controlKind;
    r.controlStyle = control.controlStyle;
    r.momentary = identity.momentary;
    r.discrete = identity.discrete;
    r.textStyle = text.textStyle;
    r.pane = identity.pane;
    r.tapFactor = index == TempoBPM ? 60.0f : (index == TempoMS || index == GlideTime) ? 1000.0f : 0.0f;
    r.finerBelowTen = range.finerBelowTen;
    r.widthHint = control.widthHint;

    for (const char* label : text.valueLabels)
    {
        if (label == nullptr)
            break;
        r.valueLabels.push_back(label);
        r.choiceAreas.push_back(r.dragArea.movedBy(r.bounds.x, r.bounds.y));
        if (r.momentary == 0)
            r.displayLabels.push_back(storedText(std::string(r.name) + ": " + label));
    }
    if (r.momentary != 0)
        r.displayLabels = {r.name};

    r.unitText = text.unitText;
    r.format = text.format;
    if (text.hasSpecialLabel)
        r.specialLabels.push_back({text.specialValue, text.specialText});

    r.choiceButtons = (r.controlKind == 1 || r.controlKind == 2 || r.controlKind == 13) ? 1 : 0;
    // (max - min) / fine step + 1, formed as a product so 1/10 and 1/100 steps stay exact.
    r.valueCount = (r.maxValue - r.minValue) * static_cast<float>(r.stepFine.denominator) /
                       static_cast<float>(r.stepFine.numerator) +
                   1.0f;
    r.advancedGroup = (i >= TapeOnOff && i <= HQMode) ? 0 : -1;
    r.versionHint = kVersionHint;
    r.plainText = text.plainText;
    r.timeSlider = (i == ATime || i == BTime) ? 1 : 0;

    if (i >= AQuantize32nd && i <= BQuantizeQuarter)
    {
        // Grid order per side: 32nd, trip 16th, dot 32nd, 16th, trip 8th, dot 16th, 8th,
        // trip quarter, dot 8th, quarter.
        constexpr int32_t noteKinds[10] = {1, 3, 2, 1, 3, 2, 1, 3, 2, 1};
        constexpr int32_t lengths[10] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4};
        const int32_t side = i >= BQuantize32nd ? 1 : 0;
        const auto position = i - (side == 0 ? AQuantize32nd : BQuantize32nd);
        r.gridSide = side;
        r.gridNoteKind = noteKinds[position];
        r.gridLength = lengths[position];
    }
    return r;
}

void addDisables(Records& records, int32_t index, float value, std::vector<int32_t> disabled)
{
    Record& r = records[static_cast<size_t>(index)];
    for (int32_t d : disabled)
        if (std::find(r.dependents.begin(), r.dependents.end(), d) == r.dependents.end())
            r.dependents.push_back(d);
    r.disablesWhen[value] = std::move(disabled);
}

void addScaleMarks(Records& records, std::initializer_list<int32_t> indices, std::vector<QRBScaleMark> marks)
{
    for (int32_t index : indices)
        records[static_cast<size_t>(index)].scaleMarks = marks;
}

void addLists(Records& records)
{
    addDisables(records, MasterOnOff, 0.0f, indexRange(1, 68));
    addDisables(records, AOnOff, 0.0f, concat({indexRange(49, 58), {ATime, AQuantization}}));
    addDisables(records, PingPong, 1.0f, {BOnOff});
    addDisables(records, BOnOff, 0.0f, concat({indexRange(59, 68), {BTime, BQuantization}}));
    addDisables(records, TempoMode, 0.0f, {TempoBPM});
    addDisables(records, TapeOnOff, 0.0f, {TapeAmount, TapeLofi, TapeWobble, TapeWobbleStereo});
    addDisables(records, FilterOnOff, 0.0f, {FilterAmount, FilterFreq});
    addDisables(records, PanLinkAB, 1.0f, {BInputMode, BOutputGain, BPanner});
    addDisables(records, GlideOnOff, 0.0f, {GlideTime, GlideMode});
    addDisables(records, SpringOnOff, 0.0f, {SpringAmount, SpringAddDry, SpringDecay, SpringDecayMode});
    addDisables(records, SpringDecayMode, 0.0f, {SpringDecay});

    // Controls that share one place in the layout: TempoBPM / TempoMS, and the two multipliers.
    records[TempoMode].shownPerChoice = {{TempoBPM}, {TempoBPM}, {TempoMS}};
    records[TempoMode].hiddenPerChoice = {{TempoMS}, {TempoMS}, {TempoBPM}};
    records[TempoMultiplierMode].shownPerChoice = {{TempoMultiplierDiscrete}, {TempoMultiplierContinuous}};
    records[TempoMultiplierMode].hiddenPerChoice = {{TempoMultiplierContinuous}, {TempoMultiplierDiscrete}};

    records[PanLinkAB].linkPairs = {{AInputMode, {BInputMode}}, {APanner, {BPanner}}, {AOutputGain, {BOutputGain}}};
    const std::pair<int32_t, int32_t> links[] = {
        {AInputMode, BInputMode}, {APanner, BPanner}, {AOutputGain, BOutputGain}};
    for (const auto& [leader, follower] : links)
    {
        records[static_cast<size_t>(leader)].linkSource = {LRKChecked<int32_t>(PanLinkAB), {follower}};
        records[static_cast<size_t>(follower)].linkFollower = {LRKChecked<int32_t>(leader), PanLinkAB};
    }
    records[BPanner].mirrorLink = 1;

    // Mono in, stereo out: both lines take their first input choice.
    records[AInputMode].layoutValues = {{1, {{2, 0.0f}}}};
    records[BInputMode].layoutValues = {{1, {{2, 0.0f}}}};

    // Third-octave centre frequencies.
    records[FilterFreq].coarseValues = {20,   25,   31,   40,   50,   63,    80,    100,   125,  160,  200,
                                        250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000, 2500,
                                        3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

    addScaleMarks(records, {ATime, BTime}, {{125, 6.5f, 22.5f}, {1000, 239.5f, 255.5f}});
    addScaleMarks(records, {AQuantization, BQuantization},
                  {{0, 63, 79}, {100, 6, 22}, {50, 34.5f, 50.5f}, {25, 48.75f, 64.75f}, {75, 20.25f, 36.25f}});
    addScaleMarks(records, {ABTimeSync},
                  {{0, 62, 78}, {100, 218, 234}, {50, 140, 156}, {25, 101, 117}, {75, 179, 195}});
    addScaleMarks(records, {TempoMultiplierDiscrete},
                  {{0, 16, 32}, {1, 52.5f, 68.5f}, {2, 89, 105}, {3, 125.5f, 141.5f}, {4, 162, 178}});
    addScaleMarks(records, {TempoMultiplierContinuous},
                  {{0.25f, 8, 24}, {0.5f, 48.5f, 64.5f}, {1, 89, 105}, {2, 129.5f, 145.5f}, {4, 170, 186}});
    addScaleMarks(records, {SpringAmount}, {{0, 144, 160}, {100, 6, 22}, {50, 75, 91}});
    addScaleMarks(records, {Feedback},
                  {{0, 144, 160}, {200, 6, 22}, {20, 109.5f, 125.5f}, {50, 75, 91}, {100, 40.5f, 56.5f}});
    addScaleMarks(records, {OutputGain}, {{-36, 144, 160}, {24, 6, 22}, {0, 61.2f, 77.2f}});
    addScaleMarks(records, {Mix}, {{0, 8, 24}, {100, 116, 132}, {50, 62, 78}});
    addScaleMarks(records, {DryPan}, {{-100, 8, 24}, {0, 118, 134}, {100, 228, 244}, {-50, 63, 79}, {50, 173, 189}});
    addScaleMarks(records, {APanner, BPanner},
                  {{-100, 8, 24}, {0, 55, 71}, {100, 102, 118}, {-50, 31.5f, 47.5f}, {50, 78.5f, 94.5f}});
    addScaleMarks(records, {AOutputGain, BOutputGain},
                  {{-96, 91, 107},
                   {12, 6, 22},
                   {0, 32.0708f, 48.0708f},
                   {-24, 63.52074f, 79.52074f},
                   {-12, 50.49723f, 66.49723f},
                   {6, 20.16349f, 36.16349f}});
    addScaleMarks(records, {GlideTime}, {{10, 2, 18}, {10000, 72, 88}});
    addScaleMarks(records, {SpringDecay},
                  {{0, 2, 18}, {100, 68, 84}, {50, 35, 51}, {25, 18.5f, 34.5f}, {75, 51.5f, 67.5f}});

    for (int32_t index : {PingPong, TempoMode, TempoMultiplierDiscrete, TempoMultiplierMode, AInputMode, BInputMode,
                          GlideMode, SpringDecayMode})
        records[static_cast<size_t>(index)].hiddenChoices.assign(records[static_cast<size_t>(index)].valueLabels.size(),
                                                                 false);

    // The TapeWobbleStereo toggle sits in a notch between TapeLofi and TapeWobble; both also
    // leave their top strip to the control above.
    const QRBSpecRect topStrip(0, 0, 88, 5);
    records[TapeLofi].subAreas = {QRBSpecRect(0, 47, 25, 20), topStrip};
    records[TapeWobble].subAreas = {QRBSpecRect(0, -4, 25, 20), topStrip};
}

Records buildRecords()
{
    Records records;
    for (unsigned i = 0; i < parameterCount; ++i)
        records[i] = makeRecord(i);
    addLists(records);
    return records;
}

const Records& records()
{
    static const Records built = buildRecords();
    return built;
}

// Build at load, before any plug-in object exists.
[[maybe_unused]] const Records& loadTimeRecords = records();
} // namespace

namespace LRK0047Params
{
const QRBParameterSpec& parameterSpec(unsigned index)
{
    if (index >= parameterCount)
        throw std::out_of_range("LRK0047Params::parameterSpec() : index is out of range");
    return records()[index];
}

std::span<const QRBParameterSpec, parameterCount> parameterSpecs() { return records(); }
} // namespace LRK0047Params
