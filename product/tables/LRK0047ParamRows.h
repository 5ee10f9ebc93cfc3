#pragma once

#include <array>
#include <cstdint>

// The three per-parameter rows the parameter records are built from, in index order.
// Lists, maps and fields given by rule are added by the builder in LRK0047Params.cpp.
namespace LRK0047Params::Rows
{
struct Identity
{
    const char* id;
    const char* name;
    const char* alias;
    float defaultValue;
    float minValue;
    float maxValue;
    int32_t discrete;
    int32_t momentary;
    int32_t pane;
    int32_t focusPosition;
};

struct Control
{
    int32_t controlKind;
    int32_t controlStyle;
    uint8_t horizontal;
    std::array<float, 4> bounds;   // editor units
    std::array<float, 4> dragArea; // relative to bounds
    std::array<float, 4> frame;    // relative to bounds
    float focusRadius;
    int32_t widthHint;
    uint32_t colour; // 0xAARRGGBB
    uint32_t colourDark;
};

struct Text
{
    int32_t unitKind;
    const char* unitText;
    int32_t textStyle;
    const char* format;
    std::array<const char*, 5> valueLabels; // unused slots are null
    bool hasSpecialLabel;
    float specialValue;
    const char* specialText;
    uint8_t plainText;
};

extern const std::array<Identity, 69> identity;
extern const std::array<Control, 69> control;
extern const std::array<Text, 69> text;
} // namespace LRK0047Params::Rows
