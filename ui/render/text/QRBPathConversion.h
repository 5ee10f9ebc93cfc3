#pragma once

#include "platform/skia/core/SkPath.h"

#include <juce_graphics/juce_graphics.h>

// The same outline as an SkPath: each sub-path of path is added in turn, lines, quadratics and
// cubics kept as they are, closed sub-paths closed.
SkPath convertPathToSkPath(const juce::Path& path);
