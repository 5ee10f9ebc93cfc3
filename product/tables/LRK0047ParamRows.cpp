#include "product/tables/LRK0047ParamRows.h"

namespace LRK0047Params::Rows
{
// id, name, alias, default, min, max, discrete, momentary, pane, focus position
const std::array<Identity, 69> identity{{
    {"MasterOnOff", "Master On/Off", "power", 1.0f, 0.0f, 1.0f, 1, 0, 1, 42},                                // 0
    {"AOnOff", "A: On/Off", "aoo", 1.0f, 0.0f, 1.0f, 1, 0, 0, 0},                                            // 1
    {"ATime", "A: Time", "at", 900.0f, 125.0f, 1000.0f, 0, 0, 0, 1},                                         // 2
    {"AQuantization", "A: Quantization", "aq", 100.0f, 0.0f, 100.0f, 0, 0, 0, 2},                            // 3
    {"PingPong", "Ping Pong", "pong", 0.0f, 0.0f, 2.0f, 1, 0, 0, 13},                                        // 4
    {"ABTimeSync", "A/B Time Sync", "abts", 0.0f, 0.0f, 100.0f, 0, 0, 0, 14},                                // 5
    {"BOnOff", "B: On/Off", "boo", 1.0f, 0.0f, 1.0f, 1, 0, 0, 15},                                           // 6
    {"BTime", "B: Time", "bt", 500.0f, 125.0f, 1000.0f, 0, 0, 0, 16},                                        // 7
    {"BQuantization", "B: Quantization", "bq", 100.0f, 0.0f, 100.0f, 0, 0, 0, 17},                           // 8
    {"TempoMode", "Tempo Mode", "t-mo", 0.0f, 0.0f, 2.0f, 1, 0, 0, 28},                                      // 9
    {"TempoBPM", "Tempo BPM", "t-bpm", 120.0f, 30.0f, 300.0f, 0, 0, 0, 29},                                  // 10
    {"TempoMS", "Tempo MS", "t-ms", 500.0f, 100.0f, 2000.0f, 0, 0, 0, 30},                                   // 11
    {"TempoMultiplierDiscrete", "Tempo Multiplier Discrete", "t-mul-d", 2.0f, 0.0f, 4.0f, 1, 0, 0, 31},      // 12
    {"TempoMultiplierContinuous", "Tempo Multiplier Continuous", "t-mul-c", 1.0f, 0.25f, 4.0f, 0, 0, 0, 32}, // 13
    {"TempoMultiplierMode", "Tempo Multiplier Mode", "t-mul-m", 0.0f, 0.0f, 1.0f, 1, 0, 0, 33},              // 14
    {"SpringAmount", "Spring Amount", "sa", 0.0f, 0.0f, 100.0f, 0, 0, 0, 34},                                // 15
    {"Feedback", "Feedback", "fb", 50.0f, 0.0f, 200.0f, 0, 0, 0, 35},                                        // 16
    {"OutputGain", "Output Gain", "og", 0.0f, -36.0f, 24.0f, 0, 0, 0, 36},                                   // 17
    {"Mix", "Mix", "mix", 50.0f, 0.0f, 100.0f, 0, 0, 0, 37},                                                 // 18
    {"KillAll", "Kill All", "x-all", 0.0f, 0.0f, 1.0f, 1, 1, 0, 38},                                         // 19
    {"KillFeedback", "Kill Feedback", "x-fb", 0.0f, 0.0f, 1.0f, 1, 1, 0, 39},                                // 20
    {"InfiniteHold", "Infinite Hold", "ihold", 0.0f, 0.0f, 1.0f, 1, 1, 0, 40},                               // 21
    {"SpringHold", "Spring Hold", "shold", 0.0f, 0.0f, 1.0f, 1, 1, 0, 41},                                   // 22
    {"TapeOnOff", "Tape On/Off", "too", 1.0f, 0.0f, 1.0f, 1, 0, 2, 43},                                      // 23
    {"TapeAmount", "Tape Amount", "tape", 100.0f, 0.0f, 200.0f, 0, 0, 2, 44},                                // 24
    {"TapeLofi", "Tape Lofi", "tapelf", 0.0f, 0.0f, 200.0f, 0, 0, 2, 45},                                    // 25
    {"TapeWobble", "Tape Wobble", "tapew", 0.0f, 0.0f, 200.0f, 0, 0, 2, 46},                                 // 26
    {"TapeWobbleStereo", "Tape Wobble Stereo", "tapews", 1.0f, 0.0f, 1.0f, 1, 0, 2, 47},                     // 27
    {"FilterOnOff", "Filter On/Off", "foo", 1.0f, 0.0f, 1.0f, 1, 0, 2, 48},                                  // 28
    {"FilterAmount", "Filter Amount", "fa", 25.0f, 0.0f, 100.0f, 0, 0, 2, 49},                               // 29
    {"FilterFreq", "Filter Freq", "ff", 500.0f, 20.0f, 20000.0f, 0, 0, 2, 50},                               // 30
    {"DryPan", "Dry Pan", "dryp", 0.0f, -100.0f, 100.0f, 0, 0, 2, 51},                                       // 31
    {"PanLinkAB", "Pan Link A/B", "panl", 1.0f, 0.0f, 1.0f, 1, 0, 2, 52},                                    // 32
    {"AInputMode", "A: Input Mode", "aim", 0.0f, 0.0f, 2.0f, 1, 0, 2, 53},                                   // 33
    {"BInputMode", "B: Input Mode", "bim", 0.0f, 0.0f, 2.0f, 1, 0, 2, 55},                                   // 34
    {"APanner", "A: Panner", "apan", -100.0f, -100.0f, 100.0f, 0, 0, 2, 54},                                 // 35
    {"BPanner", "B: Panner", "bpan", 100.0f, -100.0f, 100.0f, 0, 0, 2, 56},                                  // 36
    {"AOutputGain", "A: Output Gain", "aog", 0.0f, -96.0f, 12.0f, 0, 0, 2, 57},                              // 37
    {"BOutputGain", "B: Output Gain", "bog", 0.0f, -96.0f, 12.0f, 0, 0, 2, 60},                              // 38
    {"PanBinauralAmount", "Pan Binaural Amount", "panbi", 0.0f, 0.0f, 100.0f, 0, 0, 2, 58},                  // 39
    {"PanSpread", "Pan Spread", "pansp", 0.0f, 0.0f, 100.0f, 0, 0, 2, 59},                                   // 40
    {"GlideOnOff", "Glide On/Off", "g-oo", 1.0f, 0.0f, 1.0f, 1, 0, 2, 61},                                   // 41
    {"GlideTime", "Glide Time", "g-t", 1000.0f, 10.0f, 10000.0f, 0, 0, 2, 62},                               // 42
    {"GlideMode", "Glide Mode", "g-mo", 0.0f, 0.0f, 1.0f, 1, 0, 2, 63},                                      // 43
    {"SpringOnOff", "Spring On/Off", "sp-oo", 1.0f, 0.0f, 1.0f, 1, 0, 2, 64},                                // 44
    {"SpringAddDry", "Spring Add Dry", "sp-ad", 0.0f, 0.0f, 1.0f, 1, 0, 2, 66},                              // 45
    {"SpringDecay", "Spring Decay", "sp-d", 50.0f, 0.0f, 100.0f, 0, 0, 2, 65},                               // 46
    {"SpringDecayMode", "Spring Decay Mode", "sp-dm", 0.0f, 0.0f, 1.0f, 1, 0, 2, 67},                        // 47
    {"HQMode", "HQ Mode", "hq", 0.0f, 0.0f, 1.0f, 1, 0, 2, 68},                                              // 48
    {"AQuantize32nd", "A: Quantize 32nd", "aq32", 0.0f, 0.0f, 1.0f, 1, 0, 0, 3},                             // 49
    {"AQuantizeTrip16th", "A: Quantize Trip 16th", "aqt16", 0.0f, 0.0f, 1.0f, 1, 0, 0, 4},                   // 50
    {"AQuantizeDot32nd", "A: Quantize Dot 32nd", "aqd32", 0.0f, 0.0f, 1.0f, 1, 0, 0, 5},                     // 51
    {"AQuantize16th", "A: Quantize 16th", "aq16", 0.0f, 0.0f, 1.0f, 1, 0, 0, 6},                             // 52
    {"AQuantizeTrip8th", "A: Quantize Trip 8th", "aqt8", 0.0f, 0.0f, 1.0f, 1, 0, 0, 7},                      // 53
    {"AQuantizeDot16th", "A: Quantize Dot 16th", "aqd16", 0.0f, 0.0f, 1.0f, 1, 0, 0, 8},                     // 54
    {"AQuantize8th", "A: Quantize 8th", "aq8", 0.0f, 0.0f, 1.0f, 1, 0, 0, 9},                                // 55
    {"AQuantizeTripQuarter", "A: Quantize Trip Quarter", "aqtq", 0.0f, 0.0f, 1.0f, 1, 0, 0, 10},             // 56
    {"AQuantizeDot8th", "A: Quantize Dot 8th", "aqd8", 0.0f, 0.0f, 1.0f, 1, 0, 0, 11},                       // 57
    {"AQuantizeQuarter", "A: Quantize Quarter", "aqq", 0.0f, 0.0f, 1.0f, 1, 0, 0, 12},                       // 58
    {"BQuantize32nd", "B: Quantize 32nd", "bq32", 0.0f, 0.0f, 1.0f, 1, 0, 0, 18},                            // 59
    {"BQuantizeTrip16th", "B: Quantize Trip 16th", "bqt16", 0.0f, 0.0f, 1.0f, 1, 0, 0, 19},                  // 60
    {"BQuantizeDot32nd", "B: Quantize Dot 32nd", "bqd32", 0.0f, 0.0f, 1.0f, 1, 0, 0, 20},                    // 61
    {"BQuantize16th", "B: Quantize 16th", "bq16", 0.0f, 0.0f, 1.0f, 1, 0, 0, 21},                            // 62
    {"BQuantizeTrip8th", "B: Quantize Trip 8th", "bqt8", 0.0f, 0.0f, 1.0f, 1, 0, 0, 22},                     // 63
    {"BQuantizeDot16th", "B: Quantize Dot 16th", "bqd16", 0.0f, 0.0f, 1.0f, 1, 0, 0, 23},                    // 64
    {"BQuantize8th", "B: Quantize 8th", "bq8", 0.0f, 0.0f, 1.0f, 1, 0, 0, 24},                               // 65
    {"BQuantizeTripQuarter", "B: Quantize Trip Quarter", "bqtq", 0.0f, 0.0f, 1.0f, 1, 0, 0, 25},             // 66
    {"BQuantizeDot8th", "B: Quantize Dot 8th", "bqd8", 0.0f, 0.0f, 1.0f, 1, 0, 0, 26},                       // 67
    {"BQuantizeQuarter", "B: Quantize Quarter", "bqq", 0.0f, 0.0f, 1.0f, 1, 0, 0, 27},                       // 68
}};

// kind, style, horizontal, bounds, drag area, frame, focus radius, width hint, colour, dark colour
const std::array<Control, 69> control{{
    {1,
     5,
     1,
     {505.0f, 155.0f, 52.0f, 52.0f},
     {3.0f, 3.0f, 46.0f, 46.0f},
     {1.5f, 1.5f, 49.0f, 49.0f},
     23.0f,
     46,
     0xffffffffu,
     0xffffffffu}, // 0
    {1,
     4,
     1,
     {6.0f, 32.0f, 52.0f, 52.0f},
     {2.0f, 2.0f, 48.0f, 48.0f},
     {1.5f, 1.5f, 49.0f, 49.0f},
     24.0f,
     48,
     0xff784785u,
     0xff9659a6u}, // 1
    {0,
     10,
     1,
     {64.0f, 22.0f, 262.0f, 66.0f},
     {14.5f, 6.0f, 233.0f, 56.0f},
     {2.0f, 2.0f, 258.0f, 62.5f},
     7.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 2
    {0,
     10,
     0,
     {326.0f, 22.0f, 34.0f, 100.0f},
     {0.0f, 14.0f, 34.0f, 57.0f},
     {2.0f, 2.0f, 30.0f, 96.0f},
     7.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 3
    {13,
     0,
     1,
     {0.0f, 127.0f, 64.0f, 24.0f},
     {2.0f, 2.0f, 60.0f, 20.0f},
     {1.5f, 1.5f, 60.5f, 21.0f},
     3.0f,
     60,
     0xff784785u,
     0xffab7ab8u}, // 4
    {0,
     10,
     1,
     {64.0f, 122.0f, 296.0f, 34.0f},
     {70.0f, 0.0f, 156.0f, 34.0f},
     {2.0f, 2.0f, 292.0f, 30.0f},
     7.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 5
    {1,
     4,
     1,
     {7.0f, 179.0f, 50.0f, 50.0f},
     {3.0f, 3.0f, 44.0f, 44.0f},
     {1.5f, 1.5f, 47.0f, 47.0f},
     1.0f,
     44,
     0xff784785u,
     0xff9659a6u}, // 6
    {0,
     10,
     1,
     {64.0f, 156.0f, 262.0f, 66.0f},
     {14.5f, 6.0f, 233.0f, 56.0f},
     {2.0f, 2.0f, 258.0f, 62.5f},
     1.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 7
    {0,
     10,
     0,
     {326.0f, 156.0f, 34.0f, 100.0f},
     {0.0f, 14.0f, 34.0f, 57.0f},
     {2.0f, 2.0f, 30.0f, 96.0f},
     1.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 8
    {2,
     0,
     1,
     {0.0f, 256.0f, 64.0f, 32.0f},
     {4.0f, 3.0f, 56.0f, 26.0f},
     {1.5f, 2.0f, 60.5f, 28.0f},
     0.0f,
     56,
     0xff784785u,
     0xffab7ab8u}, // 9
    {6,
     1,
     1,
     {64.0f, 256.0f, 68.0f, 32.0f},
     {4.0f, 3.0f, 60.0f, 26.0f},
     {2.0f, 2.0f, 64.0f, 28.0f},
     0.0f,
     42,
     0xff784785u,
     0xffab7ab8u}, // 10
    {6,
     1,
     1,
     {64.0f, 256.0f, 68.0f, 32.0f},
     {4.0f, 3.0f, 60.0f, 26.0f},
     {2.0f, 2.0f, 64.0f, 28.0f},
     0.0f,
     48,
     0xff784785u,
     0xffab7ab8u}, // 11
    {0,
     10,
     1,
     {132.0f, 256.0f, 194.0f, 32.0f},
     {24.0f, 0.0f, 146.0f, 32.0f},
     {2.0f, 2.0f, 190.0f, 28.0f},
     7.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 12
    {0,
     10,
     1,
     {132.0f, 256.0f, 194.0f, 32.0f},
     {16.0f, 0.0f, 162.0f, 32.0f},
     {2.0f, 2.0f, 190.0f, 28.0f},
     7.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 13
    {2,
     0,
     1,
     {326.0f, 256.0f, 34.0f, 32.0f},
     {6.0f, 6.0f, 22.0f, 20.0f},
     {2.0f, 2.0f, 30.0f, 28.0f},
     2.0f,
     22,
     0xff784785u,
     0xff9659a6u}, // 14
    {0,
     10,
     0,
     {360.0f, 0.0f, 46.0f, 166.0f},
     {0.0f, 14.0f, 46.0f, 138.0f},
     {2.0f, 2.0f, 42.0f, 162.0f},
     7.0f,
     14,
     0xffce5724u,
     0xffde7447u}, // 15
    {0,
     10,
     0,
     {406.0f, 0.0f, 47.0f, 166.0f},
     {0.0f, 14.0f, 47.0f, 138.0f},
     {2.0f, 2.0f, 43.0f, 162.0f},
     7.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 16
    {0,
     10,
     0,
     {453.0f, 0.0f, 47.0f, 166.0f},
     {0.0f, 14.0f, 47.0f, 138.0f},
     {2.0f, 2.0f, 43.5f, 162.0f},
     7.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 17
    {0,
     10,
     1,
     {360.0f, 166.0f, 140.0f, 44.0f},
     {16.0f, 0.0f, 108.0f, 44.0f},
     {2.0f, 2.0f, 136.5f, 40.0f},
     7.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 18
    {1,
     1,
     1,
     {360.0f, 212.0f, 123.0f, 18.0f},
     {5.0f, 2.0f, 113.0f, 14.0f},
     {2.0f, 1.5f, 119.5f, 15.0f},
     1.0f,
     113,
     0xff784785u,
     0xffab7ab8u}, // 19
    {1,
     1,
     1,
     {360.0f, 230.0f, 123.0f, 18.0f},
     {5.0f, 2.0f, 113.0f, 14.0f},
     {2.0f, 1.5f, 119.5f, 15.0f},
     1.0f,
     113,
     0xff784785u,
     0xffab7ab8u}, // 20
    {1,
     1,
     1,
     {360.0f, 248.0f, 123.0f, 19.0f},
     {5.0f, 2.0f, 113.0f, 15.0f},
     {2.0f, 1.5f, 119.5f, 16.0f},
     1.0f,
     113,
     0xff784785u,
     0xffab7ab8u}, // 21
    {1,
     1,
     1,
     {360.0f, 267.0f, 123.0f, 19.0f},
     {5.0f, 2.0f, 113.0f, 15.0f},
     {2.0f, 1.5f, 119.5f, 16.0f},
     1.0f,
     113,
     0xffce5724u,
     0xffde7447u}, // 22
    {1,
     4,
     1,
     {562.0f, 0.0f, 88.0f, 26.0f},
     {65.0f, 3.0f, 20.0f, 20.0f},
     {1.5f, 2.0f, 84.5f, 22.5f},
     1.0f,
     20,
     0xff784785u,
     0xff9659a6u}, // 23
    {6,
     1,
     1,
     {562.0f, 28.0f, 88.0f, 51.0f},
     {20.0f, 1.5f, 48.0f, 48.0f},
     {2.0f, 0.0f, 84.0f, 51.0f},
     24.0f,
     40,
     0xff784785u,
     0xffab7ab8u}, // 24
    {6,
     1,
     1,
     {562.0f, 73.0f, 88.0f, 57.0f},
     {20.0f, 7.5f, 48.0f, 48.0f},
     {2.0f, 6.0f, 84.0f, 51.0f},
     24.0f,
     40,
     0xff784785u,
     0xffab7ab8u}, // 25
    {6,
     1,
     1,
     {562.0f, 124.0f, 88.0f, 57.0f},
     {20.0f, 7.5f, 48.0f, 48.0f},
     {2.0f, 6.0f, 84.0f, 51.0f},
     24.0f,
     40,
     0xff784785u,
     0xffab7ab8u}, // 26
    {2,
     0,
     1,
     {562.0f, 120.0f, 25.0f, 20.0f},
     {4.0f, 1.0f, 20.0f, 18.0f},
     {4.0f, 1.0f, 20.0f, 18.0f},
     3.0f,
     20,
     0xff784785u,
     0xffab7ab8u}, // 27
    {1,
     4,
     1,
     {562.0f, 183.0f, 88.0f, 26.0f},
     {65.0f, 3.0f, 20.0f, 20.0f},
     {1.5f, 2.0f, 84.5f, 22.5f},
     1.0f,
     20,
     0xff4d75b2u,
     0xff4d75b2u}, // 28
    {6,
     1,
     1,
     {562.0f, 211.0f, 88.0f, 51.0f},
     {20.0f, 1.5f, 48.0f, 48.0f},
     {2.0f, 0.0f, 84.0f, 51.0f},
     24.0f,
     40,
     0xff4d75b2u,
     0xff4d75b2u}, // 29
    {6,
     1,
     1,
     {562.0f, 262.0f, 88.0f, 52.0f},
     {20.0f, 2.0f, 48.0f, 48.0f},
     {2.0f, 0.0f, 84.0f, 52.0f},
     24.0f,
     50,
     0xff4d75b2u,
     0xff4d75b2u}, // 30
    {0,
     10,
     1,
     {650.0f, 0.0f, 252.0f, 36.0f},
     {16.0f, 0.0f, 220.0f, 36.0f},
     {2.0f, 2.0f, 248.5f, 32.0f},
     7.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 31
    {1,
     4,
     1,
     {758.0f, 36.0f, 36.0f, 25.0f},
     {3.0f, 3.0f, 30.0f, 19.0f},
     {1.5f, 2.0f, 33.0f, 21.0f},
     2.0f,
     30,
     0xff784785u,
     0xff9659a6u}, // 32
    {13,
     0,
     1,
     {650.0f, 61.0f, 126.0f, 25.0f},
     {2.0f, 2.0f, 122.0f, 21.0f},
     {2.0f, 2.0f, 122.0f, 21.0f},
     0.0f,
     122,
     0xff784785u,
     0xff9659a6u}, // 33
    {13,
     0,
     1,
     {776.0f, 61.0f, 126.0f, 25.0f},
     {2.0f, 2.0f, 122.0f, 21.0f},
     {2.0f, 2.0f, 122.5f, 21.0f},
     0.0f,
     122,
     0xff784785u,
     0xff9659a6u}, // 34
    {0,
     10,
     1,
     {650.0f, 86.0f, 126.0f, 25.0f},
     {16.0f, 0.0f, 94.0f, 25.0f},
     {2.0f, 2.0f, 122.0f, 21.0f},
     7.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 35
    {0,
     10,
     1,
     {776.0f, 86.0f, 126.0f, 25.0f},
     {16.0f, 0.0f, 94.0f, 25.0f},
     {2.0f, 2.0f, 122.5f, 21.0f},
     0.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 36
    {0,
     10,
     0,
     {650.0f, 111.0f, 56.0f, 113.0f},
     {0.0f, 14.0f, 56.0f, 85.0f},
     {2.0f, 2.0f, 52.0f, 109.0f},
     7.0f,
     14,
     0xffa16aafu,
     0xffa16aafu}, // 37
    {0,
     10,
     0,
     {846.0f, 111.0f, 56.0f, 113.0f},
     {0.0f, 14.0f, 56.0f, 85.0f},
     {2.0f, 2.0f, 52.5f, 109.0f},
     0.0f,
     14,
     0xffa16aafu,
     0xffa16aafu}, // 38
    {6,
     1,
     1,
     {706.0f, 111.0f, 70.0f, 83.0f},
     {15.0f, 7.0f, 48.0f, 48.0f},
     {2.0f, 0.0f, 66.0f, 83.0f},
     24.0f,
     40,
     0xff784785u,
     0xffab7ab8u}, // 39
    {6,
     1,
     1,
     {776.0f, 111.0f, 70.0f, 83.0f},
     {7.0f, 27.0f, 48.0f, 48.0f},
     {2.0f, 0.0f, 66.0f, 83.0f},
     24.0f,
     40,
     0xff784785u,
     0xffab7ab8u}, // 40
    {1,
     4,
     1,
     {650.0f, 224.0f, 126.0f, 28.0f},
     {101.0f, 3.0f, 22.0f, 22.0f},
     {2.0f, 2.0f, 122.0f, 24.0f},
     1.0f,
     22,
     0xff784785u,
     0xff9659a6u}, // 41
    {0,
     10,
     1,
     {650.0f, 252.0f, 126.0f, 33.0f},
     {10.0f, 0.0f, 70.0f, 33.0f},
     {2.0f, 2.0f, 122.0f, 29.0f},
     7.0f,
     14,
     0xff784785u,
     0xff9659a6u}, // 42
    {2,
     1,
     1,
     {650.0f, 285.0f, 126.0f, 33.0f},
     {4.0f, 4.0f, 118.0f, 25.0f},
     {2.0f, 2.0f, 122.0f, 29.5f},
     0.0f,
     118,
     0xff784785u,
     0xffab7ab8u}, // 43
    {1,
     4,
     1,
     {776.0f, 224.0f, 126.0f, 28.0f},
     {101.0f, 3.0f, 22.0f, 22.0f},
     {2.0f, 2.0f, 122.5f, 24.0f},
     1.0f,
     22,
     0xffce5724u,
     0xffde7447u}, // 44
    {1,
     4,
     1,
     {776.0f, 285.0f, 50.0f, 33.0f},
     {3.0f, 3.0f, 44.0f, 27.0f},
     {2.0f, 2.0f, 46.0f, 29.5f},
     1.0f,
     44,
     0xffce5724u,
     0xffde7447u}, // 45
    {0,
     10,
     1,
     {776.0f, 252.0f, 126.0f, 33.0f},
     {10.0f, 0.0f, 66.0f, 33.0f},
     {2.0f, 2.0f, 122.5f, 29.0f},
     7.0f,
     14,
     0xffce5724u,
     0xffde7447u}, // 46
    {2,
     1,
     1,
     {826.0f, 285.0f, 76.0f, 33.0f},
     {4.0f, 4.0f, 68.0f, 25.0f},
     {2.0f, 2.0f, 72.5f, 29.5f},
     1.0f,
     68,
     0xffce5724u,
     0xffde7447u}, // 47
    {2,
     0,
     1,
     {566.0f, 318.0f, 30.0f, 22.0f},
     {0.0f, 2.0f, 30.0f, 18.0f},
     {0.0f, 4.0f, 30.0f, 14.0f},
     1.0f,
     30,
     0xffffffffu,
     0xffffffffu}, // 48
    {1,
     4,
     1,
     {66.0f, 88.0f, 25.0f, 34.0f},
     {3.0f, 3.0f, 19.0f, 28.0f},
     {1.5f, 1.5f, 22.0f, 30.5f},
     2.0f,
     19,
     0xffce5724u,
     0xffde7447u}, // 49
    {1,
     4,
     1,
     {91.0f, 88.0f, 25.0f, 34.0f},
     {3.0f, 3.0f, 19.0f, 28.0f},
     {1.5f, 1.5f, 22.0f, 30.5f},
     2.0f,
     19,
     0xff4d75b2u,
     0xff4d75b2u}, // 50
    {1,
     4,
     1,
     {116.0f, 88.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xff784785u,
     0xff9659a6u}, // 51
    {1,
     4,
     1,
     {142.0f, 88.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xffce5724u,
     0xffde7447u}, // 52
    {1,
     4,
     1,
     {168.0f, 88.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xff4d75b2u,
     0xff4d75b2u}, // 53
    {1,
     4,
     1,
     {194.0f, 88.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xff784785u,
     0xff9659a6u}, // 54
    {1,
     4,
     1,
     {220.0f, 88.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xffce5724u,
     0xffde7447u}, // 55
    {1,
     4,
     1,
     {246.0f, 88.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xff4d75b2u,
     0xff4d75b2u}, // 56
    {1,
     4,
     1,
     {272.0f, 88.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xff784785u,
     0xff9659a6u}, // 57
    {1,
     4,
     1,
     {298.0f, 88.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xffce5724u,
     0xffde7447u}, // 58
    {1,
     4,
     1,
     {66.0f, 222.0f, 25.0f, 34.0f},
     {3.0f, 3.0f, 19.0f, 28.0f},
     {1.5f, 1.5f, 22.0f, 30.5f},
     2.0f,
     19,
     0xffce5724u,
     0xffde7447u}, // 59
    {1,
     4,
     1,
     {91.0f, 222.0f, 25.0f, 34.0f},
     {3.0f, 3.0f, 19.0f, 28.0f},
     {1.5f, 1.5f, 22.0f, 30.5f},
     2.0f,
     19,
     0xff4d75b2u,
     0xff4d75b2u}, // 60
    {1,
     4,
     1,
     {116.0f, 222.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xff784785u,
     0xff9659a6u}, // 61
    {1,
     4,
     1,
     {142.0f, 222.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xffce5724u,
     0xffde7447u}, // 62
    {1,
     4,
     1,
     {168.0f, 222.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xff4d75b2u,
     0xff4d75b2u}, // 63
    {1,
     4,
     1,
     {194.0f, 222.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xff784785u,
     0xff9659a6u}, // 64
    {1,
     4,
     1,
     {220.0f, 222.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xffce5724u,
     0xffde7447u}, // 65
    {1,
     4,
     1,
     {246.0f, 222.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xff4d75b2u,
     0xff4d75b2u}, // 66
    {1,
     4,
     1,
     {272.0f, 222.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xff784785u,
     0xff9659a6u}, // 67
    {1,
     4,
     1,
     {298.0f, 222.0f, 26.0f, 34.0f},
     {3.0f, 3.0f, 20.0f, 28.0f},
     {1.5f, 1.5f, 23.0f, 30.5f},
     2.0f,
     20,
     0xffce5724u,
     0xffde7447u}, // 68
}};

// unit kind, unit text, text style, format, value labels, special label (flag, value, text), plain text
const std::array<Text, 69> text{{
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 0
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 1},                  // 1
    {9, nullptr, 3, "%0.1f", {}, false, 0.0f, nullptr, 0},                             // 2
    {1, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 0},                                 // 3
    {0, nullptr, 0, "%1.0f", {"Off", "A", "A+B"}, false, 0.0f, nullptr, 1},            // 4
    {1, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 0},                                 // 5
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 1},                  // 6
    {9, nullptr, 3, "%0.1f", {}, false, 0.0f, nullptr, 0},                             // 7
    {1, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 0},                                 // 8
    {0, nullptr, 0, "%1.0f", {"BPM Sync", "BPM Free", "MS"}, false, 0.0f, nullptr, 1}, // 9
    {6, nullptr, 6, "%0.1f", {}, false, 0.0f, nullptr, 1},                             // 10
    {8, "ms", 6, "%1.0f", {}, false, 0.0f, nullptr, 1},                                // 11
    {0, nullptr, 0, "%1.0f", {"1/4", "1/2", "1", "2", "4"}, false, 0.0f, nullptr, 0},  // 12
    {9, "x", 7, "%0.2f", {}, false, 0.0f, nullptr, 0},                                 // 13
    {0, nullptr, 0, "%1.0f", {"Discrete", "Continuous"}, false, 0.0f, nullptr, 1},     // 14
    {1, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 0},                                 // 15
    {1, "%", 6, "%1.0f", {}, false, 0.0f, nullptr, 0},                                 // 16
    {4, "dB", 0, "%0.1f", {}, false, 0.0f, nullptr, 0},                                // 17
    {1, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 0},                                 // 18
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 1},                  // 19
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 1},                  // 20
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 1},                  // 21
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 1},                  // 22
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 23
    {1, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 1},                                 // 24
    {1, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 1},                                 // 25
    {1, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 1},                                 // 26
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 1},                  // 27
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 28
    {1, "%", 0, "%1.0f", {}, true, 0.0f, "Off", 1},                                    // 29
    {5, "Hz", 1, "%1.0f", {}, false, 0.0f, nullptr, 1},                                // 30
    {7, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 0},                                 // 31
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 32
    {0, nullptr, 0, "%1.0f", {"Left", "Right", "Sum"}, false, 0.0f, nullptr, 1},       // 33
    {0, nullptr, 0, "%1.0f", {"Right", "Left", "Sum"}, false, 0.0f, nullptr, 1},       // 34
    {7, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 0},                                 // 35
    {7, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 0},                                 // 36
    {4, "dB", 2, "%0.1f", {}, true, -96.0f, "-Inf", 0},                                // 37
    {4, "dB", 2, "%0.1f", {}, true, -96.0f, "-Inf", 0},                                // 38
    {1, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 1},                                 // 39
    {1, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 1},                                 // 40
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 41
    {8, "ms", 6, "%1.0f", {}, true, 10.0f, "Min", 0},                                  // 42
    {0, nullptr, 0, "%1.0f", {"Relative", "Absolute"}, false, 0.0f, nullptr, 1},       // 43
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 44
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 1},                  // 45
    {1, "%", 0, "%1.0f", {}, false, 0.0f, nullptr, 0},                                 // 46
    {0, nullptr, 0, "%1.0f", {"Auto", "Manual"}, false, 0.0f, nullptr, 1},             // 47
    {0, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 1},                  // 48
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 49
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 50
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 51
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 52
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 53
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 54
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 55
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 56
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 57
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 58
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 59
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 60
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 61
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 62
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 63
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 64
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 65
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 66
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 67
    {2, nullptr, 0, "%1.0f", {"Off", "On"}, false, 0.0f, nullptr, 0},                  // 68
}};
} // namespace LRK0047Params::Rows
