#pragma once

#include "core/presets/QRBPresetTypes.h"
#include "platform/win32/UserFiles.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The preset files on disk: where they lie, how one is read into sections and presets, and how
// a document is written back. Message thread only, except sharedFactoryList.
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

// A preset as the store writes it takes about 3.5 KB: this holds over 2,000 of them. A larger
// file is not read (it would cost seconds and hundreds of MB per instance), and the writers
// never make one.
inline constexpr std::uintmax_t maxFileBytes = std::uintmax_t{8} << 20;
// The most presets and sections listed from one file; what follows them is not listed. Files the
// store writes within maxFileBytes stay below both; what a list of tiny presets costs stays
// bounded (about 2.5 MB per instance).
inline constexpr std::size_t maxPresetsPerFile = 4096;
inline constexpr std::size_t maxSectionsPerFile = 256;
// The deepest document the store writes or installs is 8 deep (root, product, sections, section,
// presets, preset, channels, pair); a deeper one is refused whole.
inline constexpr std::size_t maxDocumentDepth = 32;

// The document of a preset file's text: null for empty text, discarded for text that is not JSON
// or is nested deeper than maxDocumentDepth. A byte that is not UTF-8 becomes U+FFFD, so it costs
// only the text it stands in.
nlohmann::json parseDocument(const std::string& text);

// A document that has the old root key and lacks "RV3X" gets a copy of it under "RV3X", in
// memory only (the factory folder is read-only for users). True when it changed.
bool migrateDocument(nlohmann::json& document);

// Whether a (migrated) document has the shape of a preset file: an object whose "RV3X", when
// present, is an object whose "sections", when present and not null, is an array. A file of
// another shape is damaged: it is read from its backup and set aside before an edit.
bool hasPresetFileShape(const nlohmann::json& document);

// Indented by 4, keys in byte order, "\r\n" line ends, no final line break.
std::string documentText(const nlohmann::json& document);

// The whole file when it is a regular file of at most maxFileBytes (never blocking on a FIFO or
// device in its place).
lrk::win32::FileText readText(const std::filesystem::path& file);

// "<name>.bak" beside the file.
std::filesystem::path backupFileFor(const std::filesystem::path& file);

// Replaces the file safely, under its lock (see lockFileFor): a symbolic link is written through,
// to the file it names, and anything but a regular file is refused. The text goes to a hidden
// temporary file next to it (removing those a killed writer left), every write is checked and
// flushed to disk, the previous file is kept as "<name>.bak", and only then is the temporary file
// renamed over the target. A backup holding presets its replacement lacks is kept too, as
// "<name>.bak-1", "-2", ... unless a kept one already holds all of them. False (old file
// untouched) on any failure.
bool presetFileTextWrite(const std::filesystem::path& target, const std::string& text);

// The lock file that serialises every read-modify-write of a preset file: ".<name>.lock" beside it.
std::filesystem::path lockFileFor(const std::filesystem::path& file);

// What one file contributes to the list.
struct ReadResult
{
    std::vector<QRBPreset> presets;
    std::vector<QRBPresetSection> sections;
    std::vector<juce::String> favourites;
    // False when the text was not JSON, was nested too deep or lacked hasPresetFileShape: the
    // file is damaged. Empty text reads.
    bool readable = true;
};

// Reads one preset file's text and appends its sections, presets and favourite to `list`. A
// member that cannot be read affects its own item alone: a preset with a required member missing
// or any member of the wrong type is not listed, a section that is not an object, has no text
// name or whose "presets" is not an array is not listed, a "favorite" that is not a text is not
// a candidate; the rest of the file is read, up to maxSectionsPerFile sections and
// maxPresetsPerFile presets. Text that is not JSON, is nested too deep, or is not of the shape of a
// preset file contributes nothing and clears list.readable. inputs/outputs: the processor's main bus channel counts (for "channels"). Never
// throws for bad text.
void readDocumentText(const std::string& text, int source, int inputs, int outputs, ReadResult& list);

// The list of a preset file's text (readDocumentText of it as the given source), parsed once per
// process and shared by every instance: while the text and the channel counts stay the same, every
// call returns the same immutable list; text that differs in any byte is parsed again, so what
// another instance or process saved is always what is listed. One list is kept per source.
// Thread-safe: a caller arriving during a parse waits for its result.
std::shared_ptr<const ReadResult> sharedList(std::string text, int source, int inputs, int outputs);

// sharedList of the factory file's text; nothing when the file cannot be read. The file is read
// each time (well under a millisecond; the parse is what costs).
std::shared_ptr<const ReadResult> sharedFactoryList(const std::filesystem::path& file, int inputs, int outputs);
} // namespace QRBPresetFiles
