// Writes the four spring impulse responses (stereo, 32-bit FLAC) into the folder given as the
// only argument. Each channel is its own tank of two springs, so the sides decorrelate; the
// 44.1 kHz and 48 kHz files come from the same physical design and are levelled to each other.
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/gen-springs/SpringTank.h"

namespace
{
using lrk::springs::SpringDesign;
using lrk::springs::SpringTank;

struct TankDesign
{
    SpringDesign first, second;
    double secondGain;
};

struct Response
{
    std::string name;
    double seconds44; // exact lengths in frames follow from these at each rate
    int frames441, frames48;
    TankDesign left, right;
};

std::vector<double> renderTank(const TankDesign& tank, double rate, int frames)
{
    auto a = SpringTank(tank.first, rate).renderImpulseResponse(frames);
    const auto b = SpringTank(tank.second, rate).renderImpulseResponse(frames);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += tank.secondGain * b[i];

    // A real tank passes little above about 5 kHz: two Butterworth low-pass sections at 4.8 kHz.
    for (int pass = 0; pass < 2; ++pass)
    {
        const double w = 2.0 * M_PI * 4800.0 / rate, alpha = std::sin(w) / (2.0 * M_SQRT1_2), cw = std::cos(w);
        const double a0 = 1.0 + alpha;
        const double b0 = (1.0 - cw) / 2.0 / a0, b1 = (1.0 - cw) / a0, b2 = b0, a1 = -2.0 * cw / a0,
                     a2 = (1.0 - alpha) / a0;
        double s1 = 0.0, s2 = 0.0;
        for (auto& v : a)
        {
            const double y = b0 * v + s1;
            s1 = b1 * v - a1 * y + s2;
            s2 = b2 * v - a2 * y;
            v = y;
        }
    }

    // Remove the DC the low-frequency chirps leave (one-pole high-pass near 40 Hz), then fade
    // the last 8 % to exact silence.
    const double r = std::exp(-2.0 * M_PI * 40.0 / rate);
    double previousIn = 0.0, previousOut = 0.0;
    for (auto& v : a)
    {
        const double out = v - previousIn + r * previousOut;
        previousIn = v;
        previousOut = out;
        v = out;
    }
    const int fade = frames * 8 / 100;
    for (int i = 0; i < fade; ++i)
    {
        const double g = 0.5 * (1.0 + std::cos(M_PI * (i + 1) / fade));
        a[static_cast<size_t>(frames - fade + i)] *= g;
    }
    return a;
}

bool writeFlac(const std::string& path, const std::vector<double>& left, const std::vector<double>& right,
               unsigned rate, double scale)
{
    const auto frames = left.size();
    std::vector<FLAC__int32> interleaved(frames * 2);
    const double fullScale = 2147483647.0;
    for (size_t i = 0; i < frames; ++i)
    {
        interleaved[2 * i] = static_cast<FLAC__int32>(std::lround(std::clamp(left[i] * scale, -1.0, 1.0) * fullScale));
        interleaved[2 * i + 1] =
            static_cast<FLAC__int32>(std::lround(std::clamp(right[i] * scale, -1.0, 1.0) * fullScale));
    }

    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    if (encoder == nullptr)
        return false;
    bool ok = FLAC__stream_encoder_set_channels(encoder, 2) && FLAC__stream_encoder_set_bits_per_sample(encoder, 32) &&
              FLAC__stream_encoder_set_sample_rate(encoder, rate) &&
              FLAC__stream_encoder_set_compression_level(encoder, 8) &&
              FLAC__stream_encoder_set_total_samples_estimate(encoder, frames);
    ok = ok &&
         FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    ok = ok && FLAC__stream_encoder_process_interleaved(encoder, interleaved.data(), static_cast<unsigned>(frames));
    ok = FLAC__stream_encoder_finish(encoder) && ok;
    FLAC__stream_encoder_delete(encoder);
    return ok;
}

SpringDesign spring(double loopDelaySeconds, double decaySeconds, int sections, double coefficient, double transitionHz,
                    uint32_t seed)
{
    SpringDesign d;
    d.loopDelaySeconds = loopDelaySeconds;
    d.decaySeconds = decaySeconds;
    d.allpassSections = sections;
    d.allpassCoefficient = coefficient;
    d.transitionHz = transitionHz;
    d.seed = seed;
    return d;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];

    const Response responses[] = {
        {"s06_short",
         0.8219,
         36245,
         39450,
         {spring(0.0297, 0.95, 130, 0.74, 4300.0, 11), spring(0.0361, 0.85, 150, 0.75, 3900.0, 12), 0.8},
         {spring(0.0318, 0.95, 136, 0.74, 4200.0, 21), spring(0.0343, 0.85, 144, 0.75, 4000.0, 22), 0.8}},
        {"s06_long",
         6.0,
         264600,
         288000,
         {spring(0.0531, 4.2, 150, 0.76, 4100.0, 31), spring(0.0617, 3.8, 160, 0.77, 3700.0, 32), 0.75},
         {spring(0.0559, 4.2, 154, 0.76, 4000.0, 41), spring(0.0588, 3.8, 156, 0.77, 3800.0, 42), 0.75}},
    };

    for (const auto& response : responses)
    {
        // Peak of the 44.1 kHz pair at -6 dBFS.
        const auto left441 = renderTank(response.left, 44100.0, response.frames441);
        const auto right441 = renderTank(response.right, 44100.0, response.frames441);
        double peak = 0.0;
        for (size_t i = 0; i < left441.size(); ++i)
            peak = std::max({peak, std::abs(left441[i]), std::abs(right441[i])});
        const double scale = 0.5 / peak;

        const auto left48 = renderTank(response.left, 48000.0, response.frames48);
        const auto right48 = renderTank(response.right, 48000.0, response.frames48);

        // The engine scales a response by 44100 / rate; the 48 kHz pair gets the scale that gives
        // it the same broadband output power as the 44.1 kHz pair after that factor.
        auto energy = [](const std::vector<double>& l, const std::vector<double>& r) {
            double e = 0.0;
            for (size_t i = 0; i < l.size(); ++i)
                e += l[i] * l[i] + r[i] * r[i];
            return e;
        };
        const double scale48 =
            scale * (48000.0 / 44100.0) * std::sqrt(energy(left441, right441) / energy(left48, right48));

        const auto path441 = folder + "/" + response.name + "_441.flac";
        const auto path48 = folder + "/" + response.name + "_48.flac";
        if (!writeFlac(path441, left441, right441, 44100, scale) || !writeFlac(path48, left48, right48, 48000, scale48))
        {
            std::fprintf(stderr, "cannot write %s\n", response.name.c_str());
            return 1;
        }
        std::printf("%s: %d / %d frames, scale %.6f / %.6f\n", response.name.c_str(), response.frames441,
                    response.frames48, scale, scale48);
    }
    return 0;
}
