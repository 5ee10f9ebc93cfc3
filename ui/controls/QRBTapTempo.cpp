/*
 * Turns the times of successive taps into a smoothed interval and from that into a parameter
 * value. The first tap of a series yields nothing; later ones pull the average towards the newest
 * interval, less strongly as the series grows longer.
 */
#include "ui/controls/QRBTapTempo.h"

#include "records/QRBParameterRecord.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t unitKindHertz = 5;
constexpr int32_t unitKindBeatsPerMinute = 6;
constexpr int32_t unitKindMilliseconds = 8;
constexpr double longestSeries = 4.0;                    // s over which the smoothing settles
constexpr double minusLnPointThree = 1.2039728043259357; // 0.3^(i / T) = exp(-1.204 i / T)
} // namespace

double QRBTapTempo::maxIntervalFor(const QRBParameterSpec& record)
{
    // Covers the other units. A minValue of 0 gives infinity, which the final minimum cuts to 5,
    // while 0 / 0 gives NaN and is replaced.
    double interval = 5.0;
    if (record.unitKind == unitKindHertz || record.unitKind == unitKindBeatsPerMinute)
        interval = static_cast<double>(record.tapFactor) / static_cast<double>(record.minValue);
    else if (record.unitKind == unitKindMilliseconds)
        interval = static_cast<double>(record.maxValue) / static_cast<double>(record.tapFactor);
    if (std::isnan(interval))
        interval = 5.0;
    return std::min(interval * 1.2, 5.0);
}

std::optional<float> QRBTapTempo::tap(int32_t tapSource, int64_t timeMs, const QRBParameterSpec& record)
{
    const double x = static_cast<double>(timeMs) / 1000.0;

    if (tapSource == source && hasPrevious)
    {
        // From the whole milliseconds, so that an interval of exactly maxInterval is not lost to
        // the rounding of x - lastTap.
        const double interval = static_cast<double>(timeMs - lastTapMs) / 1000.0;
        lastTap = x;
        lastTapMs = timeMs;
        if (interval > 0.0 && interval <= maxInterval)
        {
            if (hasSmoothed)
            {
                const double span = std::min(x - seriesStart, longestSeries);
                // The longer the span, the more of the old average stays. At 0.5 s over a span of
                // 2 s keep is about 0.74, so a new interval of 0.6 s moves the average to about
                // 0.526 s.
                const double keep = std::exp(-minusLnPointThree * smoothedInterval / span);
                smoothedInterval = interval + (smoothedInterval - interval) * keep;
            }
            else
            {
                smoothedInterval = interval;
            }
            hasSmoothed = true;

            if (record.unitKind == unitKindHertz || record.unitKind == unitKindBeatsPerMinute)
                return static_cast<float>(static_cast<double>(record.tapFactor) / smoothedInterval);
            if (record.unitKind == unitKindMilliseconds)
                return static_cast<float>(smoothedInterval) * record.tapFactor;
            return std::nullopt;
        }
    }

    // A tap that closes no accepted interval, such as two taps in the same millisecond, becomes
    // the first of a new series.
    source = tapSource;
    hasPrevious = true;
    seriesStart = x;
    lastTap = x;
    lastTapMs = timeMs;
    hasSmoothed = false;
    return std::nullopt;
}

void QRBTapTempo::clear()
{
    hasPrevious = false;
    smoothedInterval = 0.0;
    hasSmoothed = false;
    seriesStart = 0.0;
    lastTap = 0.0;
    lastTapMs = 0;
    source = 0;
}
