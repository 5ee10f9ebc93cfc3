#pragma once
// Colour spaces are not modelled: pixels are taken as they are (device colour). Every factory gives
// null, which everywhere means "no colour space".
#include "platform/skia/core/SkRefCnt.h"

class SkColorSpace : public SkRefCnt
{
public:
    static sk_sp<SkColorSpace> MakeSRGB() { return nullptr; }
    static sk_sp<SkColorSpace> MakeSRGBLinear() { return nullptr; }

private:
    SkColorSpace() = default;
};
