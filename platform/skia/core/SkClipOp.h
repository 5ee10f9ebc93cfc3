/*
 * Says whether a new shape is subtracted from the clip or intersected with it.
 */
#pragma once

enum class SkClipOp
{
    kDifference,
    kIntersect,
    kMax_EnumValue = kIntersect
};
