#pragma once

// The tape's gain targets from its amount a (0..2): drive into the curve, pre gain before it,
// post gain after it and the wet share of the tape path.
struct LRK0047TapeGains
{
    double drive;
    double preGain;
    double postGain;
    double wetGain;

    static LRK0047TapeGains forAmount(double a);
};
