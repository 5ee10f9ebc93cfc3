#pragma once

#include "tools/gen-drawing-doc/Builders.h"

#include <nlohmann/json.hpp>

// The sections of the drawing document. Panel artwork ("bg", "bg-adv") and group captions are in
// editor coordinates on the 902 x 340 canvas; everything a control draws ("param-bgs",
// "param-labels") is in the coordinates of that control's rectangle, and the choice values
// ("param-string-translations") sit in their own rectangle from (0, 0), which the controls and the
// choice pop-up place.
namespace lrk::drawing
{
inline constexpr double canvasWidth = 902.0;
inline constexpr double canvasHeight = 340.0;
inline constexpr double mainPaneWidth = 562.0;
inline constexpr double stripTop = 318.0; // the bottom strip of both panes

nlohmann::json mainBackground(TextShaper& shaper);
nlohmann::json advancedBackground(TextShaper& shaper);
// The sections of drawn texts hold the labeller's language only: its code -> items.
nlohmann::json mainCaptions(const Labeller& labels);
nlohmann::json advancedCaptions(const Labeller& labels);

// Parameter index -> language code -> items.
nlohmann::json parameterLabels(const Labeller& labels);
// Parameter index -> items (the ticks leave room for the English scale texts).
nlohmann::json parameterBackgrounds(TextShaper& shaper);
// Parameter index -> value index -> language code -> items. Values drawn as icons are the same in
// every language and only English carries them (the lookup falls back to it).
nlohmann::json parameterStringTranslations(const Labeller& labels);
} // namespace lrk::drawing
