/*
 * Carries the shadow's settings together with a reference to an input filter, so that filters can
 * be chained.
 */
#pragma once
// Filter applied to the pixels of a layer. Only the drop shadow exists; see SkImageFilters.
#include "platform/skia/core/SkColor.h"
#include "platform/skia/core/SkRefCnt.h"

class SkImageFilter : public SkRefCnt
{
public:
    enum class Kind
    {
        kDropShadow
    };

    struct DropShadowParams
    {
        SkScalar dx = 0, dy = 0, sigmaX = 0, sigmaY = 0;
        SkColor4f colour;
        bool shadowOnly = false;
    };

    Kind kind() const { return Kind::kDropShadow; }
    const DropShadowParams& dropShadow() const { return params; }
    const sk_sp<SkImageFilter>& input() const { return inputFilter; }

private:
    friend class SkImageFilters;
    // Private, so filters are created through the friend class SkImageFilters. The reference in in
    // is moved, not counted again.
    SkImageFilter(const DropShadowParams& p, sk_sp<SkImageFilter> in) : params(p), inputFilter(std::move(in)) {}
    DropShadowParams params;
    sk_sp<SkImageFilter> inputFilter;
};
