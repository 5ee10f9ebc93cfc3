#pragma once

#include "tools/gen-drawing-doc/DrawingItem.h"
#include "tools/gen-drawing-doc/TextOutline.h"

// The look of both themes. Surfaces are neutral with a faint violet cast taken from the accent
// (0x784785), so the parameters' own accent colours (violet for the delay lines, orange for the
// spring, blue for the filter, magenta for the line outputs) carry the grouping.
namespace lrk::drawing
{
struct Themed
{
    Argb light = 0;
    Argb dark = 0;
};

namespace colours
{
inline constexpr Themed window{0xFFF7F7F7, 0xFF1A1A1A}; // the palette's window background
inline constexpr Themed card{0xFFFFFFFF, 0xFF242127};
inline constexpr Themed cardEdge{0x1A2A1030, 0x14FFFFFF};
inline constexpr Themed paneBase{0xFFEFECF1, 0xFF141216};
inline constexpr Themed strip{0xFFE6E1E9, 0xFF2B2730};  // the task-button column
inline constexpr Themed keycap{0xFFFFFFFF, 0xFFD9D3DD}; // plates under the black task symbols
inline constexpr Themed keycapEdge{0x262A1030, 0x59000000};
inline constexpr Themed banner{0xFF2C2332, 0xFF0E0C10}; // the bottom strip, under white glyphs
inline constexpr Themed bannerText{0x8CFFFFFF, 0x80FFFFFF};
inline constexpr Themed display{0xFFEAE6ED, 0xFF110F13}; // the preset name's window
inline constexpr Themed displayEdge{0x142A1030, 0x1AFFFFFF};
inline constexpr Themed well{0xFFF3F0F5, 0xFF1C1A1F}; // inside boxes and buttons
inline constexpr Themed wellEdge{0x242A1030, 0x24FFFFFF};
inline constexpr Themed groove{0x262A1030, 0x33FFFFFF}; // slider tracks
inline constexpr Themed tick{0x592A1030, 0x4DFFFFFF};
inline constexpr Themed text{0xFF3B3440, 0xFFE6E0E9};     // labels
inline constexpr Themed textSoft{0xFF8A8290, 0xFF8E8694}; // scale labels
inline constexpr Themed white{0xFFFFFFFF, 0xFFFFFFFF};

// Section accents (the records' own colours in the light theme, lifted for the dark one).
inline constexpr Themed delay{0xFF784785, 0xFFB38EC0};
inline constexpr Themed spring{0xFFCE5724, 0xFFE5865C};
inline constexpr Themed filter{0xFF4D75B2, 0xFF7FA0D8};
inline constexpr Themed output{0xFFA16AAF, 0xFFC997D4};
} // namespace colours

namespace type
{
// Group captions: heavy, a little narrow, spaced capitals.
inline constexpr TextStyle caption{800.0f, 78.0f, 0.0f, 9.0, 1.1};
// Parameter names.
inline constexpr TextStyle label{720.0f, 72.0f, 0.0f, 8.5, 0.55};
// The names over the mixer column's sliders, a little smaller to stay clear of the scale below.
inline constexpr TextStyle columnCaption{720.0f, 72.0f, 0.0f, 8.0, 0.5};
// Scale values along the tracks.
inline constexpr TextStyle mark{640.0f, 64.0f, 0.0f, 8.0, 0.2};
// Choice values inside buttons.
inline constexpr TextStyle value{760.0f, 72.0f, 0.0f, 9.5, 0.45};
inline constexpr TextStyle smallValue{760.0f, 62.0f, 0.0f, 8.0, 0.3};
// The letters on the line keys.
inline constexpr TextStyle key{800.0f, 100.0f, 0.0f, 25.0, 0.0};
// The maker and product names in the bottom strip.
inline constexpr TextStyle brand{760.0f, 90.0f, 0.0f, 8.0, 1.6};
} // namespace type
} // namespace lrk::drawing
