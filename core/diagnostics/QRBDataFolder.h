#pragma once

#include <string>

// Whether the module finds the data installed beside it: the factory presets and the text font.
// Any thread; the files are looked up at each call.
namespace QRBDataFolder
{
// Empty when both files are where the module looks for them; otherwise what is missing and what
// the plug-in does without it.
std::string missingDataProblem();
} // namespace QRBDataFolder
