#include "tools/gen-springs/SpringTank.h"

#include <algorithm>
#include <cmath>

namespace lrk::springs
{
SpringTank::SpringTank(const SpringDesign& d, double rate) : design(d), sampleRate(rate), random(d.seed)
{
    // A stretch of K samples moves the chain's first chirp band to fs / (2K).
    stretch = std::max(1, static_cast<int>(std::lround(sampleRate / (2.0 * design.transitionHz))));

    // The chain delays low frequencies least, N * K * (1 - a) / (1 + a) samples, and the chirp
    // band near fs / (2K) most; the decay is set on the low-frequency round trip, so the band
    // near the transition rings longer, as on a real tank, until the loop low-pass takes it.
    const double a = design.allpassCoefficient;
    const double chainDelaySeconds = design.allpassSections * stretch * (1.0 - a) / (1.0 + a) / sampleRate;
    const double roundTripSeconds = design.loopDelaySeconds + chainDelaySeconds;
    loopGain = std::pow(10.0, -3.0 * roundTripSeconds / design.decaySeconds);

    lowpassCoefficient = std::exp(-2.0 * M_PI * design.lowpassHz / sampleRate);

    const auto maxDelay =
        static_cast<size_t>(std::ceil((design.loopDelaySeconds + 4.0 * design.wanderSeconds) * sampleRate)) + 4;
    loopBuffer.assign(maxDelay, 0.0);
    allpassX.assign(static_cast<size_t>(design.allpassSections * stretch), 0.0);
    allpassY.assign(static_cast<size_t>(design.allpassSections * stretch), 0.0);
}

double SpringTank::readLoopDelay()
{
    // Bounded random wander: a new target every so often, approached with a slow slew.
    if (--wanderCountdown <= 0)
    {
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        wanderTarget = design.wanderSeconds * unit(random);
        wanderCountdown = static_cast<int>(sampleRate / design.wanderRateHz * (0.5 + 0.5 * std::abs(unit(random))));
        wanderSlew = (wanderTarget - wanderValue) / std::max(1, wanderCountdown);
    }
    wanderValue += wanderSlew;

    const double delay = (design.loopDelaySeconds + wanderValue) * sampleRate;
    const auto size = static_cast<int>(loopBuffer.size());
    const double readPosition = loopWrite - delay;
    const double floorPosition = std::floor(readPosition);
    const double fraction = readPosition - floorPosition;
    int i0 = static_cast<int>(floorPosition) % size;
    if (i0 < 0)
        i0 += size;
    const int i1 = (i0 + 1) % size;
    return loopBuffer[static_cast<size_t>(i0)] * (1.0 - fraction) + loopBuffer[static_cast<size_t>(i1)] * fraction;
}

double SpringTank::processSample(double input)
{
    loopBuffer[static_cast<size_t>(loopWrite)] = input + feedback;
    double x = readLoopDelay();
    loopWrite = (loopWrite + 1) % static_cast<int>(loopBuffer.size());

    // Stretched all-pass sections: y[n] = a x[n] + x[n-K] - a y[n-K].
    const double a = design.allpassCoefficient;
    for (int s = 0; s < design.allpassSections; ++s)
    {
        const auto slot = static_cast<size_t>(s * stretch + allpassIndex);
        const double y = a * x + allpassX[slot] - a * allpassY[slot];
        allpassX[slot] = x;
        allpassY[slot] = y;
        x = y;
    }
    allpassIndex = (allpassIndex + 1) % stretch;

    lowpassState = x + lowpassCoefficient * (lowpassState - x);
    feedback = loopGain * lowpassState;
    return lowpassState;
}

std::vector<double> SpringTank::renderImpulseResponse(int frames)
{
    std::vector<double> out(static_cast<size_t>(frames));
    for (int n = 0; n < frames; ++n)
        out[static_cast<size_t>(n)] = processSample(n == 0 ? 1.0 : 0.0);
    return out;
}
} // namespace lrk::springs
