#include "product/engine/tape/LRK0047TapeControlLaw.h"

#include <cmath>

LRK0047TapeGains LRK0047TapeGains::forAmount(double a)
{
    if (a < 1.0)
        return {1.0, 1.0, a, a};
    // Above 100 % the drive rises to +11.8 dB (9 dB net into the curve), balanced by a pre cut and
    // a post boost of H' dB: the EQ's dB scale (1.70346 a - 0.70346) times 1.66453 dB, less that
    // at amount 1, so 0 dB at 100 % and 2.835 dB at 200 %.
    const double drive = std::pow(10.0, (a - 1.0) * 11.835466977964996 / 20.0);
    const double hDb = (1.7034609349399998 * a - 0.7034609349399998) * 1.6645330220413117 - 1.6645330220413117;
    return {drive, std::pow(10.0, -hDb / 20.0), std::pow(10.0, hDb / 20.0), 1.0};
}
