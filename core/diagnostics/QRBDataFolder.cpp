/*
 * Looks up the factory preset file and the text font on disk and joins whatever is missing into
 * one text, presets first. Nothing is cached, so a file that appears later is seen by the next
 * call.
 */
#include "core/diagnostics/QRBDataFolder.h"

#include "core/presets/QRBPresetFileIO.h"
#include "resources/LrkUiResources.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace
{
bool isRegularFile(const std::optional<std::filesystem::path>& path)
{
    // With an error_code the lookup returns false on failure instead of throwing, so a path that
    // cannot be examined counts as missing.
    std::error_code ignored;
    return path.has_value() && std::filesystem::is_regular_file(*path, ignored);
}

std::string describe(const std::optional<std::filesystem::path>& path, const char* fallback)
{
    return (path.has_value() ? path->string() : std::string("(no folder)")) + " is missing, " + fallback;
}
} // namespace

namespace QRBDataFolder
{
std::string missingDataProblem()
{
    const auto presets = QRBPresetFiles::factoryPresetFilePath();
    const auto font = lrk::resources::variableTextFontPath();
    std::string problem;
    if (!isRegularFile(presets))
        problem = describe(presets, "so there are no factory presets");
    // The "; " goes in only after a presets part, so a missing font alone starts the text cleanly.
    if (!isRegularFile(font))
        problem += (problem.empty() ? "" : "; ") + describe(font, "so text is drawn in a fallback font");
    return problem;
}
} // namespace QRBDataFolder
