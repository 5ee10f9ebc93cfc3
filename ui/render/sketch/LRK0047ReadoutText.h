#pragma once

#include "platform/skia/core/SkColor.h"
#include "platform/skia/core/SkRect.h"

#include <string>

class SkCanvas;

// The text of the delay-time read-out: a time below 1000 ms as whole milliseconds ("125ms"), else
// seconds with two decimals ("1.25s"); the unit is chosen before rounding, so 999.6 ms reads
// "1000ms". Classic-locale digits; a value that is not finite reads as 0.
std::string delayTimeReadoutText(float milliseconds);

// Draws one line of read-out text centred in area, in the read-out's style (13 units, centred both
// ways). The one place where the sketch draws text.
void drawReadoutText(SkCanvas& canvas, const SkRect& area, const std::string& text, SkColor colour);
