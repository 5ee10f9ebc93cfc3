#pragma once

enum SkBlurStyle
{
    kNormal_SkBlurStyle, // blurred inside and outside
    kSolid_SkBlurStyle,  // solid inside, blurred outside
    kOuter_SkBlurStyle,  // nothing inside, blurred outside
    kInner_SkBlurStyle,  // blurred inside, nothing outside
    kLastEnum_SkBlurStyle = kInner_SkBlurStyle
};
