#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Plain scalar kernels with the engine's features, the yardstick of the real-time benchmark: two
// modulated delay lines with ping-pong feedback, a band (high-pass and low-pass) and a soft
// limiter in the loop, a tape stage (emphasis filters around an oversampled cubic saturator),
// constant-power pan and an equal-power wet/dry mix. Nothing here is the product's code.
//
// The HQ floor runs the loop at twice the host rate between half-band converters, oversamples the
// saturator 4x from there and adds the spring as four convolutions (short and long per channel)
// when a convolver is given.
class FloorKernels
{
public:
    // A block convolver for the spring (stereo in, stereo out, added to the delay input).
    class Convolver
    {
    public:
        virtual ~Convolver() = default;
        virtual void process(const float* const* in, float* const* out, uint32_t n) = 0;
    };

    FloorKernels(double hostRateHz, uint32_t blockSize, bool hq, std::unique_ptr<Convolver> spring);
    ~FloorKernels();

    FloorKernels(const FloorKernels&) = delete;
    FloorKernels& operator=(const FloorKernels&) = delete;

    void process(const float* const* in, float* const* out, uint32_t n);

    struct Biquad
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float z1 = 0, z2 = 0;
        float run(float x)
        {
            const float y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    // Two-times polyphase half-band interpolator and decimator (one channel).
    class HalfBand
    {
    public:
        HalfBand();
        void up(const float* in, float* out, uint32_t n);   // n in, 2n out
        void down(const float* in, float* out, uint32_t n); // 2n in, n out

    private:
        std::vector<float> taps;
        std::vector<float> upHistory;
        std::vector<float> downHistory;
    };

private:
    struct Line
    {
        std::vector<float> ring;
        uint32_t write = 0;
        double phase = 0.0;
        Biquad highPass, lowPass, preEmphasis, deEmphasis;
        float limiterGain = 1.0f;
        std::vector<HalfBand> up, down;
        float feedback = 0.0f;
    };

    void runLoop(float* const* buses, uint32_t n);
    void saturate(Line& line, float* x, uint32_t n);

    double loopRate;
    uint32_t factor;
    uint32_t stages;
    std::unique_ptr<Convolver> spring;
    Line lines[2];
    std::vector<float> scratch[4];
    std::vector<float> bus[2];
    std::vector<float> loopBus[2];
    std::vector<float> springOut[2];
    HalfBand hostUp[2], hostDown[2];
};
