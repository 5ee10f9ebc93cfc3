#pragma once

// The face of a parameter that the controls see.
class QRBAudioParameterUI
{
public:
    virtual ~QRBAudioParameterUI() = default;

    // Any thread (the controls' timers). True exactly once after any number of stores, with
    // where the value is now and where it came from (both normalised).
    virtual bool pollValueChange(float& currentNormalised, float& previousNormalised) = 0;

    virtual float getNormalisedValue() const = 0;
};
