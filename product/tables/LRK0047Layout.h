#pragma once

#include "records/QRBElementRecord.h"
#include "records/QRBRecordRect.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

// The product's smaller constant tables: visual elements, task-button placement, focus order,
// menu lists, product names and the quantize grids. All are built at library load and never
// modified, so any thread may read them without locking.

// Ids of the displays and meters that are not parameters; also the engine's meter keys.
enum LRK0047VisualElement : int32_t
{
    DelayTimesReadout = 0,
    DelayTimingA = 1,
    DelayVizA = 2,
    DelayTimingB = 3,
    DelayVizB = 4,
    FilterViz = 5,
    AOutputMeter = 6,
    BOutputMeter = 7,
};

namespace LRK0047Params
{
// Placement of one task or toolbar button, in editor units at scale 1.
struct TaskButtonLayout
{
    int32_t id = 0; // the task-button id
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int32_t size = 0;   // label font height
    int32_t group = 0;  // 0 side column, 1 main toolbar, 2 banner toolbar, 3 zoom pair
    uint8_t hidden = 0; // a hidden entry gets no button; none is hidden in this product
};

// A note length as a fraction of one beat (a quarter note).
struct NoteLength
{
    int32_t numerator = 1;
    int32_t denominator = 1;

    constexpr double beats() const { return static_cast<double>(numerator) / denominator; }
};

// A host meter descriptor (AAX only): name and meter kind 0..5.
struct MeterDescriptor
{
    const char* name = "";
    int32_t kind = 0;
};

// The read-out strip: its rectangle and one entry per button.
struct HUDItem
{
    float value = 0.0f; // plain value of the state
    const char* label = "";
};

struct HUDEntry
{
    bool remember = false;
    int32_t parameterIndex = 0;
    QRBSpecRect area;
    std::vector<HUDItem> items;
};

struct HUDDefinition
{
    QRBSpecRect bounds;
    std::vector<HUDEntry> entries;
};

// Visual elements by id; `visualElement` throws std::out_of_range for an id not in the map.
const std::map<int32_t, QRBElementSpec>& visualElements();
const QRBElementSpec& visualElement(int32_t id);

// Task and toolbar buttons by id; `taskButton` throws std::out_of_range for an unknown id.
const std::map<int32_t, TaskButtonLayout>& taskButtonLayout();
const TaskButtonLayout& taskButton(int32_t id);

// Keyboard-focus order: position p holds the parameter whose control takes focus p-th.
// initControlOrder builds the list; controlOrder is the copy built at load.
std::array<int32_t, 69> initControlOrder();
const std::array<int32_t, 69>& controlOrder();

// Preference ids (QRBUserPrefs::Prefs values) the settings menu offers, in menu order.
const std::array<int32_t, 9>& preferenceMenu();

// Language ids (QRBLanguage::Language values). allLanguages and offeredLanguages are the same
// thirteen in menu order (the stored-language check); menuLanguages the nine the editor offers.
const std::array<int32_t, 13>& allLanguages();
const std::array<int32_t, 13>& offeredLanguages();
const std::array<int32_t, 9>& menuLanguages();

// Display names for hosts, longest first.
const std::array<const char*, 6>& productNames();

// Host meters; empty in this product.
const std::vector<MeterDescriptor>& meterList();

// The read-out strip; empty in this product, so the strip has no buttons and no size.
const HUDDefinition& hudDefinition();

// Quantize-grid parameter -> note length, for the A grid (49..58) and the B grid (59..68).
const std::map<int32_t, NoteLength>& quantizeMapA();
const std::map<int32_t, NoteLength>& quantizeMapB();

// Default of the GPU-acceleration preference: the adapter check's advice (on until the adapter is
// known).
bool gpuAccelerationDefault();
} // namespace LRK0047Params
