/*
 * Measures blurs from rendered alpha instead of comparing stored images. A test draws into a
 * Raster, then reads single pixels, the total coverage, or the centre and spread of one row.
 * Blurring adds the kernel's variance to that of the shape, so the spread gives back the sigma
 * that took effect. Coverage shows that alpha was moved and not lost, provided the blur stays
 * inside the surface.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SkiaTestSupport.h"
#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/effects/SkImageFilters.h"
#include "platform/skia/impl/GaussianBlur.h"

using lrk::skia::test::antiAliased;
using lrk::skia::test::Raster;

namespace
{
// Mean and variance of alpha along row y.
void rowMoments(const Raster& r, int y, double* mean, double* variance)
{
    double m0 = 0, m1 = 0, m2 = 0;
    for (int x = 0; x < r.width; ++x)
    {
        // Alpha is the weight and x + 0.5 the pixel's centre, so a lone opaque pixel in column 60
        // has mean 60.5. The row must hold some alpha, since m0 divides the sums below.
        const double a = r.alpha(x, y);
        m0 += a;
        m1 += a * (x + 0.5);
        m2 += a * (x + 0.5) * (x + 0.5);
    }
    *mean = m1 / m0;
    *variance = m2 / m0 - *mean * *mean;
}
} // namespace

TEST(SkBlurMask, RadiusToSigma)
{
    // The 0.5 is added for positive radii only: 4 gives about 2.81, while 0 and -1 give 0.
    EXPECT_FLOAT_EQ(SkBlurMask::ConvertRadiusToSigma(4), 0.57735f * 4 + 0.5f);
    EXPECT_FLOAT_EQ(SkBlurMask::ConvertRadiusToSigma(0), 0);
    EXPECT_FLOAT_EQ(SkBlurMask::ConvertRadiusToSigma(-1), 0);
}

TEST(GaussianBlur, KernelIsSymmetricAndExact)
{
    for (float sigma : {0.3f, 1.0f, 2.8f, 9.0f})
    {
        const auto k = lrk::skia::gaussianKernel(sigma);
        uint32_t sum = 0;
        for (size_t i = 0; i < k.size(); ++i)
        {
            sum += k[i];
            EXPECT_EQ(k[i], k[k.size() - 1 - i]);
        }
        // Integer weights that add up to exactly 16384 keep a flat area at its own value.
        EXPECT_EQ(sum, 1u << 14);
    }
}

TEST(SkMaskFilter, BlurKeepsMassAndSymmetry)
{
    Raster r(80, 80);
    SkPaint p = antiAliased();
    p.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, 3.0f));
    r.canvas()->drawRect(SkRect::MakeXYWH(30, 30, 20, 20), p);
    // The 20 x 20 square lies ten sigmas from every edge, so no alpha falls off the surface.
    EXPECT_NEAR(r.coverage(), 400.0, 400.0 * 0.01);
    for (int y = 20; y < 60; y += 3)
        for (int x = 0; x < 40; ++x)
        {
            // The square spans 30 to 50, so column x mirrors to 79 - x; the second check swaps the
            // axes.
            EXPECT_NEAR(r.alpha(x, y), r.alpha(79 - x, y), 1) << x << "," << y;
            EXPECT_NEAR(r.alpha(y, x), r.alpha(y, 79 - x), 1) << x << "," << y;
        }
    EXPECT_LT(r.alpha(40, 30), 255);
    EXPECT_GT(r.alpha(40, 27), 0);
}

TEST(SkMaskFilter, WidthFollowsSigmaAndMatrix)
{
    struct Case
    {
        float sigma, scale;
        bool respectCTM;
        double expectedSigma;
    };
    // A line one device pixel wide (variance 1/12) blurred by sigma: variance sigma^2 + 1/12.
    const Case cases[] = {{2, 1, true, 2}, {4, 1, true, 4}, {2, 2, true, 4}, {2, 2, false, 2}};
    for (const auto& c : cases)
    {
        Raster r(120, 20);
        r.canvas()->scale(c.scale, c.scale);
        SkPaint p = antiAliased();
        p.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, c.sigma, c.respectCTM));
        // Dividing by the scale puts the line on device column 60 at either scale.
        r.canvas()->drawRect(SkRect::MakeXYWH(60 / c.scale, 0, 1 / c.scale, 20 / c.scale), p);
        double mean, variance;
        rowMoments(r, 10, &mean, &variance);
        EXPECT_NEAR(mean, 60.5, 0.01);
        EXPECT_NEAR(std::sqrt(variance - 1.0 / 12), c.expectedSigma, 0.05 * c.expectedSigma)
            << c.sigma << " " << c.scale;
    }
}

TEST(SkImageFilters, DropShadowIsOffsetAndColoured)
{
    Raster r(60, 60);
    SkPaint layer;
    layer.setImageFilter(SkImageFilters::DropShadow(6, 4, 0, 0, SkColorSetARGB(255, 255, 0, 0), nullptr));
    r.canvas()->saveLayer(nullptr, &layer);
    SkPaint white;
    white.setColor(SK_ColorWHITE);
    r.canvas()->drawRect(SkRect::MakeXYWH(10, 10, 20, 20), white);
    r.canvas()->restore();
    // The content is unchanged; right and below it lies the red shadow.
    EXPECT_EQ(r.at(15, 15)[0], 255);
    // The content spans 10 to 30 both ways and the shadow 16 to 36 by 14 to 34, so these points
    // see the shadow alone, while column 37 and row 35 lie past it.
    EXPECT_EQ(r.at(33, 20)[2], 255);
    EXPECT_EQ(r.at(33, 20)[0], 0);
    EXPECT_EQ(r.at(20, 32)[2], 255);
    EXPECT_EQ(r.alpha(37, 20), 0);
    EXPECT_EQ(r.alpha(20, 35), 0);

    // Blurred under a 2x matrix: offsets and sigmas scale; the shadow's mass is the square's.
    Raster b(120, 120);
    b.canvas()->scale(2, 2);
    SkPaint blurred;
    blurred.setImageFilter(SkImageFilters::DropShadowOnly(10, 0, 2, 2, SK_ColorBLACK, nullptr));
    b.canvas()->saveLayer(nullptr, &blurred);
    b.canvas()->drawRect(SkRect::MakeXYWH(15, 15, 10, 10), white);
    b.canvas()->restore();
    EXPECT_NEAR(b.coverage(), 400, 4);
    double mean, variance;
    rowMoments(b, 40, &mean, &variance);
    // In device pixels the square spans 30 to 50 and the offset is 20, so the shadow spans 50 to
    // 70.
    EXPECT_NEAR(mean, 60, 0.05);
}
