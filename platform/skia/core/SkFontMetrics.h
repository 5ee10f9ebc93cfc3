/*
 * Plain record of metrics in which a flag word tells which of the optional values can be relied
 * on.
 */
#pragma once
#include "platform/skia/core/SkTypes.h"

// Vertical metrics at a font's size; distances above the baseline are negative.
struct SkFontMetrics
{
    // Separate bits, combined in fFlags. The first four vouch for a value, while
    // kBoundsInvalid_Flag has the opposite sense, so zero flags do not mark the bounds as invalid.
    enum FontMetricsFlags
    {
        kUnderlineThicknessIsValid_Flag = 1,
        kUnderlinePositionIsValid_Flag = 2,
        kStrikeoutThicknessIsValid_Flag = 4,
        kStrikeoutPositionIsValid_Flag = 8,
        kBoundsInvalid_Flag = 16
    };
    uint32_t fFlags = 0;
    SkScalar fTop = 0;
    SkScalar fAscent = 0;
    SkScalar fDescent = 0;
    SkScalar fBottom = 0;
    SkScalar fLeading = 0;
    SkScalar fAvgCharWidth = 0;
    SkScalar fMaxCharWidth = 0;
    SkScalar fXMin = 0;
    SkScalar fXMax = 0;
    SkScalar fXHeight = 0;
    SkScalar fCapHeight = 0;
    SkScalar fUnderlineThickness = 0;
    SkScalar fUnderlinePosition = 0;
    SkScalar fStrikeoutThickness = 0;
    SkScalar fStrikeoutPosition = 0;

    // Writes *t even when the flag is clear, so test the result before using it.
    bool hasUnderlineThickness(SkScalar* t) const
    {
        *t = fUnderlineThickness;
        return fFlags & kUnderlineThicknessIsValid_Flag;
    }
    bool hasUnderlinePosition(SkScalar* p) const
    {
        *p = fUnderlinePosition;
        return fFlags & kUnderlinePositionIsValid_Flag;
    }
};
