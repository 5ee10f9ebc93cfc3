/*
 * Blurs 8-bit masks in fixed point with two one-dimensional passes. The kernel weights sum to 1 <<
 * 14; the row pass writes 16-bit values scaled by 256 into a separate buffer, and the column pass
 * reads that buffer and writes bytes back over the input. An axis that is not blurred still goes
 * through the buffer, so both passes can rely on the same scale. The same inlined body is built
 * for two instruction sets, and being integer arithmetic apart from the kernel, it works alike in
 * both.
 */
#include "platform/skia/impl/GaussianBlur.h"

#include <algorithm>
#include <cmath>

namespace lrk::skia
{
namespace
{
constexpr int kKernelBits = 14;
constexpr float kMinSigma = 0.05f;
} // namespace

int blurMargin(float sigma)
{
    // Written as a negation so that NaN also gives 0.
    if (!(sigma >= kMinSigma))
        return 0;
    // The cap limits the radius to 1536 taps on each side. A sigma of 2 gives a radius of 6 and so
    // 13 taps.
    return int(std::ceil(3.0f * std::min(sigma, 512.0f)));
}

std::vector<uint32_t> gaussianKernel(float sigma)
{
    const int r = blurMargin(sigma);
    std::vector<double> w(static_cast<size_t>(2 * r + 1));
    double sum = 0;
    for (int i = -r; i <= r; ++i)
    {
        // Each tap integrates the Gaussian over its pixel, which stays accurate for small sigmas.
        const double s = std::sqrt(2.0) * sigma;
        w[size_t(i + r)] = 0.5 * (std::erf((i + 0.5) / s) - std::erf((i - 0.5) / s));
        sum += w[size_t(i + r)];
    }
    std::vector<uint32_t> k(w.size());
    uint32_t total = 0;
    for (size_t i = 0; i < w.size(); ++i)
    {
        // Dividing by sum makes up for the tails cut off at the radius. For sigma 1 the taps round
        // to 6277 in the centre and 3962, 993 and 98 on each side, 16383 in total, so the centre
        // gains 1.
        k[i] = uint32_t(std::lround(w[i] / sum * (1 << kKernelBits)));
        total += k[i];
    }
    // Rounding residue goes to the centre tap, keeping the sum exact and the kernel symmetric.
    k[size_t(r)] += (1u << kKernelBits) - total;
    return k;
}

namespace
{
// Forced inlining compiles this body inside each wrapper below, which is how the loops come to use
// the wrapper's instruction set.
__attribute__((always_inline)) inline void blur(uint8_t* pixels, int width, int height, int stride, float sigmaX,
                                                float sigmaY)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    const bool doX = sigmaX >= kMinSigma, doY = sigmaY >= kMinSigma;
    if (!doX && !doY)
        return;
    // Intermediate values keep 8 extra bits so the two passes round once each.
    std::vector<uint16_t> mid(static_cast<size_t>(width) * size_t(height));
    if (doX)
    {
        // Tap by tap over whole rows: the inner loops run over x and vectorise.
        const auto k = gaussianKernel(sigmaX);
        const int r = int(k.size() / 2);
        std::vector<uint32_t> acc(static_cast<size_t>(width));
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* row = pixels + size_t(y) * size_t(stride);
            std::fill(acc.begin(), acc.end(), 0u);
            for (int t = -r; t <= r; ++t)
            {
                const uint32_t kw = k[size_t(t + r)];
                // Limits x so that x + t stays within the row, which makes outside pixels count as
                // 0. For width 10, t = -3 covers x 3..9 and t = 3 covers 0..6; a tap reaching past
                // the whole row leaves an empty range.
                const int x0 = std::max(0, -t), x1 = std::min(width, width - t);
                uint32_t* a = acc.data();
                const uint8_t* src = row + t;
                for (int x = x0; x < x1; ++x)
                    a[x] += kw * src[x];
            }
            // Drops 6 of the 14 weight bits, leaving 8 fractional bits. Full coverage gives 255 *
            // 16384 >> 6 = 65280, which fits 16 bits.
            uint16_t* out = mid.data() + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x)
                out[x] = uint16_t((acc[size_t(x)] + (1u << (kKernelBits - 9))) >> (kKernelBits - 8));
        }
    }
    else
    {
        // Scales by 256 to match what the row pass would have written.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                mid[size_t(y) * size_t(width) + size_t(x)] =
                    uint16_t(pixels[size_t(y) * size_t(stride) + size_t(x)] << 8);
    }
    if (doY)
    {
        const auto k = gaussianKernel(sigmaY);
        const int r = int(k.size() / 2);
        std::vector<uint32_t> acc(static_cast<size_t>(width));
        for (int y = 0; y < height; ++y)
        {
            std::fill(acc.begin(), acc.end(), 0u);
            // Rows outside the mask are left out, which equals reading zeros. At y = 0 the sum
            // starts with j = 0 at the centre tap k[r].
            const int j0 = std::max(0, y - r), j1 = std::min(height - 1, y + r);
            for (int j = j0; j <= j1; ++j)
            {
                const uint32_t kw = k[size_t(j - y + r)];
                const uint16_t* src = mid.data() + size_t(j) * size_t(width);
                for (int x = 0; x < width; ++x)
                    acc[size_t(x)] += kw * src[x];
            }
            // Overwriting is possible here because the sums read mid, not pixels. The largest sum,
            // 65280 * 16384, fits 32 bits, and the shift by 22 removes weight and fraction bits
            // together, rounding to nearest.
            uint8_t* row = pixels + size_t(y) * size_t(stride);
            for (int x = 0; x < width; ++x)
                row[x] = uint8_t(
                    std::min<uint32_t>(255u, (acc[size_t(x)] + (1u << (kKernelBits + 7))) >> (kKernelBits + 8)));
        }
    }
    else
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(y) * size_t(stride) + size_t(x)] =
                    uint8_t(std::min(255, (mid[size_t(y) * size_t(width) + size_t(x)] + 128) >> 8));
    }
}
} // namespace

// The tap loops are 32-bit multiplies, which baseline x86-64 (SSE2) lacks: an AVX2 build is chosen
// at run time where the processor has it.
__attribute__((target("avx2"))) static void blurAvx2(uint8_t* pixels, int width, int height, int stride, float sigmaX,
                                                     float sigmaY)
{
    blur(pixels, width, height, stride, sigmaX, sigmaY);
}

static void blurBaseline(uint8_t* pixels, int width, int height, int stride, float sigmaX, float sigmaY)
{
    blur(pixels, width, height, stride, sigmaX, sigmaY);
}

void gaussianBlurA8(uint8_t* pixels, int width, int height, int stride, float sigmaX, float sigmaY)
{
    // The processor is asked once, on the first call; blurAvx2 may run only where this is true.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    (avx2 ? blurAvx2 : blurBaseline)(pixels, width, height, stride, sigmaX, sigmaY);
}
} // namespace lrk::skia
