#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <filesystem>
#include <optional>

// One stored parameter value of a preset: normalised, and whether the file held it.
struct QRBPresetValue
{
    float value = 0.0f;
    bool present = false;
};

// One listed preset. Copies are independent.
struct QRBPreset
{
    static constexpr int parameterCount = 69;

    int sectionIndex = 0; // into the store's section table
    juce::String name;
    juce::String note;
    juce::String uuid;
    std::array<QRBPresetValue, parameterCount> values{};
    int source = 0; // 1 user file, 0 factory file
};

// One listed section: its presets are contiguous in the list, [firstIndex, endIndex).
struct QRBPresetSection
{
    juce::String name;
    int open = 0; // 1 when the browser shows it opened
    int firstIndex = 0;
    int count = 0;
    int endIndex = 0;
    int source = 0;
};

// One preset file. A folder the platform could not name leaves no path: such a file reads as
// missing and is never created or written.
struct QRBPresetFile
{
    static constexpr int userSource = 1;
    static constexpr int factorySource = 0;

    int source = userSource;
    std::optional<std::filesystem::path> path;
};
