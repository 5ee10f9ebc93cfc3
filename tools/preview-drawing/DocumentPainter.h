#pragma once

#include "platform/skia/core/SkCanvas.h"

#include <nlohmann/json.hpp>

// Draws item arrays of the drawing document the way the editor's vector drawings do: per item
// the theme's style (or "default"), a blurred shadow clipped to its rectangle, the fill or
// gradient, then the stroke; paths under the winding rule, everything anti-aliased.
namespace lrk::preview
{
void drawItems(SkCanvas* canvas, const nlohmann::json& items, bool dark);

// The union of the items' rectangles {x, y, width, height}; zero when there are none.
SkRect itemBounds(const nlohmann::json& items);
} // namespace lrk::preview
