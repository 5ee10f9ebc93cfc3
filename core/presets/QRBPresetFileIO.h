#pragma once

#include "core/presets/QRBPresetTypes.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The preset files on disk: where they lie, how one is read into sections and presets, and how
// a document is written back. Message thread only.
namespace QRBPresetFiles
{
inline constexpr const char* productKey = "RV3X";
inline constexpr const char* oldProductKey = "0047";
inline constexpr const char* userFileName = "LrkUserPresets.json";
inline constexpr const char* factoryFileName = "QRPresets.json";

// <Documents>/Larkspire/LrkUserPresets.json, or nothing when the folder lookup fails.
std::optional<std::filesystem::path> userPresetFilePath();
// <common application data>/Larkspire/RV3X/QRPresets.json, or nothing.
std::optional<std::filesystem::path> factoryPresetFilePath();

// The first section of a new user file: {"section": "User", "about": "User presets. Hooray!\n",
// "presets": []}.
nlohmann::json userSectionTemplate();

// A document that has the old root key and lacks "RV3X" gets a copy of it under "RV3X", in
// memory only (the factory folder is read-only for users). True when it changed.
bool migrateDocument(nlohmann::json& document);

// Indented by 4, keys in byte order, "\r\n" line ends, no final line break.
std::string documentText(const nlohmann::json& document);

// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> readText(const std::filesystem::path& file);

// Replaces the file safely: the text goes to a hidden temporary file next to it, every write is
// checked and flushed to disk, the previous file is kept as "<name>.bak", and only then is the
// temporary file renamed over the target. False (old file untouched) on any failure.
bool presetFileTextWrite(const std::filesystem::path& target, const std::string& text);

// Moves a corrupt file aside to "<name>.corrupt" (or "<name>.corrupt-N" when that is taken);
// where it went, or nothing when it could not be moved.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& file);

// What one file contributes to the list.
struct ReadResult
{
    std::vector<QRBPreset> presets;
    std::vector<QRBPresetSection> sections;
    std::vector<juce::String> favourites;
};

// Reads one preset file's text and appends its sections, presets and favourite to `list`. A
// malformed file is abandoned at the first fault: the sections completed before it stay, and
// nothing of the section that was being read. inputs/outputs: the processor's main bus channel
// counts (for "channels"). Never throws for bad text.
void readDocumentText(const std::string& text, int source, int inputs, int outputs, ReadResult& list);
} // namespace QRBPresetFiles
