#pragma once

#include <cstdint>
#include <optional>

struct QRBParameterSpec;

// Tap tempo: the interval between taps, smoothed over a series, becomes a value in hertz, beats
// per minute or milliseconds. A series starts with its first tap, with a tap of another source
// (the t key against a click) and after an interval out of range.
struct QRBTapTempo
{
    // Sources of taps.
    enum Source : int32_t
    {
        keySource = 1,  // the t key
        clickSource = 2 // a click without drag
    };

    // The longest accepted interval for a record, in s: 5, or for hertz and beats per minute
    // tapFactor / minValue, for milliseconds maxValue / tapFactor; then min(that x 1.2, 5).
    static double maxIntervalFor(const QRBParameterSpec& record);

    explicit QRBTapTempo(double maxIntervalSeconds) : maxInterval(maxIntervalSeconds) {}

    // One tap at timeMs (ms). The plain value to set when this tap closes an accepted interval and
    // the record's unit takes taps (unit kinds 5, 6 and 8); nothing otherwise.
    std::optional<float> tap(int32_t tapSource, int64_t timeMs, const QRBParameterSpec& record);

    // No series (focus loss).
    void clear();

    double maxInterval;
    bool hasPrevious = false;
    double smoothedInterval = 0.0; // s
    bool hasSmoothed = false;
    double seriesStart = 0.0; // s
    double lastTap = 0.0;     // s
    int64_t lastTapMs = 0;    // the same tap in ms
    int32_t source = 0;
};
