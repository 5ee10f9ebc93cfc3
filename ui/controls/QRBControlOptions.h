#pragma once

#include <cstdint>

// What a control kind asks of the control base; passed by value to its constructor.
struct QRBControlOptions
{
    // Typed entry: 0 none, 1 numbers, 2 choice by digits, 3 numbers or note names, 4 fractions.
    int32_t mode = 0;
    uint8_t wrap = 0;              // stepping past either end continues at the other
    uint8_t gestureOnPress = 0;    // a parameter gesture lasts from mouse press to release
    uint8_t invertWheel = 0;       // the vertical wheel runs the other way
    uint8_t suppressKeyRepeat = 0; // auto-repeated presses of a held key are swallowed
    uint8_t tapTempo = 0;          // the t key (and clicks, with clickTaps) tap a tempo
    uint8_t clickTaps = 0;         // a click without drag taps; no double-click reset then
};
