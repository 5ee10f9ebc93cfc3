#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

// What the UI layer takes from the module's resources: the two embedded fonts and the drawing
// document by direct reference (the bytes live in the module's read-only data for the life of
// the process), and the paths of the installed text font files.
namespace lrk::resources
{
struct EmbeddedBytes
{
    const void* data = nullptr;
    std::size_t size = 0;
};

// "Lrk Symbols": TrueType, the symbol and numeral font (font ids 3 to 5).
EmbeddedBytes symbolFont();
// "RV47 Symbols": CFF OpenType, the product symbols "A" to "F" (font id 6).
EmbeddedBytes productSymbolFont();
// The drawing document "code.json" as a gzip stream.
EmbeddedBytes drawingDocument();

// <Program Files>/Larkspire/.assets/.textv.1: the variable text font (axes wght, wdth, slnt).
std::optional<std::filesystem::path> variableTextFontPath();
// <Program Files>/Larkspire/.assets/.textvi.1: its static instance, for systems without variations.
std::optional<std::filesystem::path> staticTextFontPath();
} // namespace lrk::resources
