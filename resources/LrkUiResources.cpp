#include "resources/LrkUiResources.h"

#include "LrkBinaryData.h"
#include "platform/win32/KnownFolders.h"

namespace lrk::resources
{
namespace
{
EmbeddedBytes bytes(const char* data, int size) { return {data, static_cast<std::size_t>(size)}; }

std::optional<std::filesystem::path> assetPath(const char* fileName)
{
    const auto maker = lrk::win32::makerFolderPath(lrk::win32::SpecialFolder::programFiles);
    if (!maker)
        return std::nullopt;
    return *maker / ".assets" / fileName;
}
} // namespace

EmbeddedBytes symbolFont() { return bytes(LrkBinaryData::LrkSymbols_ttf, LrkBinaryData::LrkSymbols_ttfSize); }

EmbeddedBytes productSymbolFont() { return bytes(LrkBinaryData::RV47Symbols_otf, LrkBinaryData::RV47Symbols_otfSize); }

EmbeddedBytes drawingDocument() { return bytes(LrkBinaryData::code_json_gz, LrkBinaryData::code_json_gzSize); }

std::optional<std::filesystem::path> variableTextFontPath() { return assetPath(".textv.1"); }

std::optional<std::filesystem::path> staticTextFontPath() { return assetPath(".textvi.1"); }
} // namespace lrk::resources
