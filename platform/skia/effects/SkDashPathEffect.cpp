/*
 * Cuts a path into dashes by walking each contour's length against a repeating list of on and off
 * intervals. Make() validates the list and its sum, which the walk relies on, and the effect
 * restarts the pattern at the phase for every contour.
 */
#include "platform/skia/effects/SkDashPathEffect.h"

#include <vector>

#include "platform/skia/core/SkPathMeasure.h"

namespace
{
class DashEffect final : public SkPathEffect
{
public:
    DashEffect(std::vector<SkScalar> iv, SkScalar total, SkScalar ph)
        : intervals(std::move(iv)), period(total), phase(ph)
    {}

    bool filterPath(SkPath* dst, const SkPath& src, SkStrokeRec*, const SkRect*) const override
    {
        if (!dst)
            return false;
        // Dashes gather in a separate path, so a false return leaves dst unchanged.
        SkPath out;
        SkPathMeasure measure(src, false);
        constexpr double kMaxDashes = 1000000; // a pattern far finer than the path is not worth drawing
        do
        {
            const SkScalar length = measure.getLength();
            // In this do-while, continue still evaluates nextContour(), so an empty contour is
            // passed over.
            if (!(length > 0))
                continue;
            if (double(length) / period * double(intervals.size()) > kMaxDashes)
                return false;
            // Find where in the pattern the contour starts.
            size_t index = 0;
            // With intervals 4 and 2, a phase of 5 skips the first dash and starts 1 into the gap,
            // leaving 1 of it. A phase of -1 wraps to the same 5.
            SkScalar offset = std::fmod(phase, period);
            if (offset < 0)
                offset += period;
            while (offset >= intervals[index])
            {
                offset -= intervals[index];
                index = (index + 1) % intervals.size();
            }
            SkScalar d = 0;
            SkScalar remaining = intervals[index] - offset;
            while (d < length)
            {
                const SkScalar end = std::min(d + remaining, length);
                // Even entries are the dashes. One of zero length draws nothing, but still
                // advances the pattern.
                if (index % 2 == 0 && end > d)
                    measure.getSegment(d, end, &out, true);
                d = end;
                index = (index + 1) % intervals.size();
                remaining = intervals[index];
            }
        } while (measure.nextContour());
        *dst = std::move(out);
        return true;
    }

private:
    std::vector<SkScalar> intervals;
    SkScalar period;
    SkScalar phase;
};
} // namespace

sk_sp<SkPathEffect> SkDashPathEffect::Make(const SkScalar intervals[], int count, SkScalar phase)
{
    if (!intervals || count < 2 || count % 2 != 0 || !std::isfinite(phase))
        return nullptr;
    SkScalar total = 0;
    for (int i = 0; i < count; ++i)
    {
        // The negated test also rejects NaN.
        if (!(intervals[i] >= 0) || !std::isfinite(intervals[i]))
            return nullptr;
        total += intervals[i];
    }
    if (!(total > 0) || !std::isfinite(total))
        return nullptr;
    return sk_sp<SkPathEffect>(new DashEffect(std::vector<SkScalar>(intervals, intervals + count), total, phase));
}
