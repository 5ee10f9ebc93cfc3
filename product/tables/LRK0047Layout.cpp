#include "product/tables/LRK0047Layout.h"

#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047GPUCheck.h"

#include <stdexcept>

namespace
{
using namespace LRK0047ParameterIds;

struct ElementRow
{
    int32_t id;
    const char* name;
    int32_t parameter; // -1: none
    QRBSpecRect bounds;
    uint8_t meteringOnly;
    uint32_t colour;
    uint32_t colourDark;
    uint8_t advancedPane;
    int32_t pane;
    int32_t advancedGroup;
};

std::map<int32_t, QRBElementSpec> buildVisualElements()
{
    // The delay timing and delay views cover the ATime / BTime sliders; the meters sit over the
    // AOutputGain / BOutputGain sliders.
    const ElementRow rows[] = {
        {DelayTimesReadout, "DelayTimesReadout", -1, {0, 80, 64, 173}, 0, 0xff784785u, 0xff9659a6u, 0, 0, -1},
        {DelayTimingA, "DelayTimingA", -1, {64, 22, 262, 66}, 0, 0xffce5724u, 0xffde7447u, 0, 0, -1},
        {DelayVizA, "DelayVizA", -1, {64, 22, 262, 66}, 1, 0xffd5bddbu, 0xff4b2d53u, 0, 0, -1},
        {DelayTimingB, "DelayTimingB", -1, {64, 156, 262, 66}, 0, 0xffce5724u, 0xffde7447u, 0, 0, -1},
        {DelayVizB, "DelayVizB", -1, {64, 156, 262, 66}, 1, 0xffd5bddbu, 0xff4b2d53u, 0, 0, -1},
        {FilterViz, "FilterViz", -1, {636, 216, 8, 93}, 0, 0xff94acd1u, 0xff4d75b2u, 1, 2, 0},
        {AOutputMeter, "AOutputMeter", 37, {650, 111, 56, 113}, 1, 0xffccccccu, 0xff4c4c4cu, 1, 2, 0},
        {BOutputMeter, "BOutputMeter", 38, {846, 111, 56, 113}, 1, 0xffccccccu, 0xff4c4c4cu, 1, 2, 0},
    };

    std::map<int32_t, QRBElementSpec> elements;
    for (const ElementRow& row : rows)
    {
        QRBElementSpec e;
        e.id = row.id;
        if (row.parameter >= 0)
            e.parameter = LRKChecked<int32_t>(row.parameter);
        e.name = row.name;
        e.idText = row.name;
        e.bounds = row.bounds;
        e.meteringOnly = row.meteringOnly;
        e.colour = QRBSpecColour(row.colour);
        e.colourDark = QRBSpecColour(row.colourDark);
        e.advancedPane = row.advancedPane;
        e.pane = row.pane;
        e.advancedGroup = row.advancedGroup;
        elements.emplace(row.id, std::move(e));
    }
    return elements;
}

std::map<int32_t, LRK0047Params::TaskButtonLayout> buildTaskButtons()
{
    // id, x, y, width, height, label size, group
    const LRK0047Params::TaskButtonLayout rows[] = {
        {0, 511, 218, 40, 40, 26, 0},  // advanced pane toggle
        {2, 504, 300, 54, 38, 46, 0},  // settings menu
        {3, 500, 0, 62, 62, 62, 0},    // get current settings
        {4, 5, 288, 25, 30, 13, 1},    // undo
        {5, 30, 288, 25, 30, 13, 1},   // redo
        {6, 60, 288, 25, 30, 15, 1},   // previous preset
        {7, 85, 288, 326, 30, 13, 1},  // preset name
        {8, 411, 288, 25, 30, 15, 1},  // next preset
        {9, 440, 291, 21, 24, 15, 1},  // A
        {10, 461, 291, 14, 24, 15, 1}, // A/B copy
        {11, 475, 291, 21, 24, 15, 1}, // B
        {12, 86, 318, 19, 22, 14, 2},  // preferences
        {13, 105, 318, 19, 22, 14, 2}, // diagnostics
        {14, 128, 318, 19, 22, 14, 2}, // manual
        {16, 147, 318, 19, 22, 14, 2}, // settings URL
        {15, 170, 318, 19, 22, 14, 2}, // language
        {19, 189, 318, 28, 22, 14, 2}, // MIDI learn
        {18, 858, 318, 20, 22, 14, 3}, // zoom out
        {17, 878, 318, 20, 22, 14, 3}, // zoom in
    };
    std::map<int32_t, LRK0047Params::TaskButtonLayout> layout;
    for (const auto& row : rows)
        layout.emplace(row.id, row);
    return layout;
}

// Load-time copies; function statics so other load-time initialisers may read them too.
const std::map<int32_t, QRBElementSpec>& elements()
{
    static const std::map<int32_t, QRBElementSpec> built = buildVisualElements();
    return built;
}

const std::map<int32_t, LRK0047Params::TaskButtonLayout>& taskButtons()
{
    static const std::map<int32_t, LRK0047Params::TaskButtonLayout> built = buildTaskButtons();
    return built;
}

std::map<int32_t, LRK0047Params::NoteLength> buildQuantizeMap(int32_t firstIndex)
{
    // 32nd, trip 16th, dot 32nd, 16th, trip 8th, dot 16th, 8th, trip quarter, dot 8th, quarter.
    constexpr LRK0047Params::NoteLength lengths[10] = {{1, 8}, {1, 6}, {3, 16}, {1, 4}, {1, 3},
                                                       {3, 8}, {1, 2}, {2, 3},  {3, 4}, {1, 1}};
    std::map<int32_t, LRK0047Params::NoteLength> map;
    for (int32_t i = 0; i < 10; ++i)
        map.emplace(firstIndex + i, lengths[i]);
    return map;
}

[[maybe_unused]] const bool loadTimeTablesBuilt = [] {
    elements();
    taskButtons();
    LRK0047Params::controlOrder();
    LRK0047Params::quantizeMapA();
    LRK0047Params::quantizeMapB();
    return true;
}();
} // namespace

namespace LRK0047Params
{
const std::map<int32_t, QRBElementSpec>& visualElements() { return elements(); }

const QRBElementSpec& visualElement(int32_t id)
{
    const auto& map = elements();
    const auto found = map.find(id);
    if (found == map.end())
        throw std::out_of_range("invalid map<K, T> key");
    return found->second;
}

const std::map<int32_t, TaskButtonLayout>& taskButtonLayout() { return taskButtons(); }

const TaskButtonLayout& taskButton(int32_t id)
{
    const auto& map = taskButtons();
    const auto found = map.find(id);
    if (found == map.end())
        throw std::out_of_range("invalid map<K, T> key");
    return found->second;
}

std::array<int32_t, 69> initControlOrder()
{
    // Line A with its grid, the line controls, line B with its grid, tempo and output, the
    // master button, then the advanced pane.
    std::array<int32_t, 69> order{};
    size_t p = 0;
    auto add = [&](int32_t first, int32_t last) {
        for (int32_t i = first; i <= last; ++i)
            order[p++] = i;
    };
    add(AOnOff, AQuantization);
    add(AQuantize32nd, AQuantizeQuarter);
    add(PingPong, BQuantization);
    add(BQuantize32nd, BQuantizeQuarter);
    add(TempoMode, SpringHold);
    add(MasterOnOff, MasterOnOff);
    add(TapeOnOff, AInputMode);
    for (int32_t i : {APanner, BInputMode, BPanner, AOutputGain, PanBinauralAmount, PanSpread, BOutputGain, GlideOnOff,
                      GlideTime, GlideMode, SpringOnOff, SpringDecay, SpringAddDry, SpringDecayMode, HQMode})
        order[p++] = i;
    return order;
}

const std::array<int32_t, 69>& controlOrder()
{
    static const std::array<int32_t, 69> built = initControlOrder();
    return built;
}

const std::array<int32_t, 9>& preferenceMenu()
{
    // AlwaysOpenAdvPane, UIScale, DoubleClickKeyEntry, Scrolling, Tooltips, DarkMode, Metering,
    // HoverMarkers, Granularity. Language and GPUAcceleration have menus of their own.
    static constexpr std::array<int32_t, 9> prefs = {0, 6, 3, 4, 5, 1, 2, 8, 9};
    return prefs;
}

const std::array<int32_t, 13>& allLanguages()
{
    // English, Spanish, Portuguese, French, Italian, Korean, Japanese, Arabic, Hebrew,
    // ChineseSimplified, ChineseTraditional, Asemic, None.
    static constexpr std::array<int32_t, 13> languages = {0, 6, 3, 4, 5, 1, 2, 7, 11, 8, 9, 10, 12};
    return languages;
}

const std::array<int32_t, 13>& offeredLanguages() { return allLanguages(); }

const std::array<int32_t, 9>& menuLanguages()
{
    // English, Spanish, Portuguese, French, Italian, Korean, Japanese, ChineseSimplified,
    // ChineseTraditional.
    static constexpr std::array<int32_t, 9> languages = {0, 6, 3, 4, 5, 1, 2, 8, 9};
    return languages;
}

const std::array<const char*, 6>& productNames()
{
    static constexpr std::array<const char*, 6> names = {"Lrk RV47 3", "RV47 3", "RV 3", "RV3", "RV", "R"};
    return names;
}

const std::vector<MeterDescriptor>& meterList()
{
    static const std::vector<MeterDescriptor> meters;
    return meters;
}

const HUDDefinition& hudDefinition()
{
    static const HUDDefinition definition;
    return definition;
}

const std::map<int32_t, NoteLength>& quantizeMapA()
{
    static const std::map<int32_t, NoteLength> map = buildQuantizeMap(AQuantize32nd);
    return map;
}

const std::map<int32_t, NoteLength>& quantizeMapB()
{
    static const std::map<int32_t, NoteLength> map = buildQuantizeMap(BQuantize32nd);
    return map;
}

bool gpuAccelerationDefault() { return LRK0047GPU::isGPUAccelerationDefaultOn(); }
} // namespace LRK0047Params
