#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace lrk::springs
{
// One spring of a spring tank: a recirculating delay whose loop runs through a chain of
// stretched first-order all-pass sections. The chain's frequency-dependent group delay turns
// each pass of an impulse into a descending chirp, the "boing" of a real spring; the loop repeats
// it with a decay, a gentle low-pass and a slow random wander of the loop delay.
struct SpringDesign
{
    double loopDelaySeconds = 0.040;  // transit time of the wave along the spring
    double decaySeconds = 2.0;        // time for the recirculation to fall by 60 dB
    int allpassSections = 100;        // length of the dispersive chain
    double allpassCoefficient = 0.65; // stronger dispersion towards 1
    double transitionHz = 4300.0;     // the chain's stretch puts the chirps below this frequency
    double lowpassHz = 7000.0;        // loss of the spring's high frequencies per round trip
    double wanderSeconds = 0.00025;   // depth of the loop-delay modulation
    double wanderRateHz = 0.7;        // typical speed of that modulation
    uint32_t seed = 47;
};

class SpringTank
{
public:
    SpringTank(const SpringDesign& design, double sampleRate);

    // Renders the response of the spring to a unit impulse at its input.
    std::vector<double> renderImpulseResponse(int frames);

private:
    double processSample(double input);
    double readLoopDelay();

    SpringDesign design;
    double sampleRate;
    int stretch;
    double loopGain;
    double lowpassCoefficient;

    std::vector<double> loopBuffer;
    int loopWrite = 0;

    // One x and one y history of `stretch` samples per section.
    std::vector<double> allpassX, allpassY;
    int allpassIndex = 0;

    double lowpassState = 0.0;
    double feedback = 0.0;

    std::mt19937 random;
    double wanderTarget = 0.0, wanderValue = 0.0, wanderSlew = 0.0;
    int wanderCountdown = 0;
};
} // namespace lrk::springs
