/*
 * Lets Skia draw straight into the pixels of a juce image, which is then drawn through juce at
 * logical size. drawSkiaIntoJuceGraphics builds an image for each call, while
 * QRBTempJuceSkiaComponent::paint keeps its image and surface between calls; both end in
 * drawImageScaled. The surface only borrows the image's memory, so it must go before the image
 * does. Skia's work is flushed and announced to juce before the image is drawn.
 */
#include "ui/render/QRBSkiaJuceComponent.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkImageInfo.h"

#include <cmath>
#include <stdexcept>

namespace
{
SkImageInfo imageInfoOf(const juce::Image& image)
{
    return SkImageInfo::Make(image.getWidth(), image.getHeight(), kBGRA_8888_SkColorType, kPremul_SkAlphaType);
}

juce::Image makeNativeImage(int width, int height, bool clear)
{
    return juce::Image(juce::Image::ARGB, width, height, clear, juce::NativeImageType());
}
} // namespace

void drawImageScaled(float scale, const juce::Image& image, juce::Point<float> position, juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved(g);
    if (g.isClipEmpty())
        return;
    // A 300 x 150 pixel image at scale 1.5 covers 200 x 100 logical units, which the device scale
    // brings back to its own pixel size.
    const juce::Rectangle<float> target(position.x, position.y, static_cast<float>(image.getWidth()) / scale,
                                        static_cast<float>(image.getHeight()) / scale);
    const juce::AffineTransform transform = juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                                                .getTransformToFit(image.getBounds().toFloat(), target);
    g.getInternalContext().drawImage(image, transform);
}

void drawSkiaIntoJuceGraphics(juce::Graphics& g, juce::Rectangle<float> area,
                              const std::function<void(SkCanvas*)>& draw)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    // Rounded up twice, to whole units and then to whole pixels, so no edge is cut off: a width of
    // 10.2 at scale 1.5 becomes 11 units, then 16.5, then 17 pixels.
    const auto width = static_cast<int>(std::ceil(std::ceil(area.getWidth()) * scale));
    const auto height = static_cast<int>(std::ceil(std::ceil(area.getHeight()) * scale));
    if (width <= 0 || height <= 0)
        return;
    juce::Image image = makeNativeImage(width, height, true);
    {
        // The block ends Skia's access before the image is drawn: the surface, declared last, goes
        // first, then the bitmap data it points into.
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
        const sk_sp<SkSurface> surface =
            SkSurface::MakeRasterDirect(imageInfoOf(image), pixels.data, static_cast<size_t>(pixels.lineStride));
        if (surface == nullptr || surface->getCanvas() == nullptr)
            return;
        SkCanvas* canvas = surface->getCanvas();
        canvas->scale(scale, scale);
        // Checked only after the size, so an empty draw with an empty area returns without
        // throwing.
        if (!draw)
            throw std::bad_function_call();
        draw(canvas);
        canvas->flush();
    }
    // Skia wrote through a raw pointer, so juce must be told that the pixels changed, or a cached
    // copy of them could be drawn.
    image.getPixelData()->sendDataChangeMessage();

    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    drawImageScaled(scale, image, area.getTopLeft(), g);
}

QRBTempJuceSkiaComponent::~QRBTempJuceSkiaComponent()
{
    surface.reset();
    image = juce::Image();
}

void QRBTempJuceSkiaComponent::mouseDown(const juce::MouseEvent& event)
{
    // The event is passed on unchanged, so its position stays relative to this component.
    if (auto* parent = getParentComponent())
        parent->mouseDown(event);
}

void QRBTempJuceSkiaComponent::enablementChanged()
{
    const bool enabled = isEnabled();
    // While disabled, neither this component nor its children take clicks; they reach whatever
    // lies behind.
    setInterceptsMouseClicks(enabled, enabled);
    enablementSignal.emit();
}

void QRBTempJuceSkiaComponent::paint(juce::Graphics& g)
{
    const float deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (getWidth() != cachedWidth || getHeight() != cachedHeight || !image.isValid() || deviceScale != scale)
    {
        cachedWidth = getWidth();
        cachedHeight = getHeight();
        // Released before the image is replaced, since it still points into the old pixels.
        surface.reset();
        if (cachedWidth == 0 || cachedHeight == 0)
        {
            scale = 1.0f;
            image = juce::Image();
            return;
        }
        // Left uncleared because each paint clears it first. A width of 101 at scale 1.5 gives 152
        // pixels.
        image = makeNativeImage(static_cast<int>(std::ceil(static_cast<float>(cachedWidth) * deviceScale)),
                                static_cast<int>(std::ceil(static_cast<float>(cachedHeight) * deviceScale)), false);
        scale = deviceScale;

        // A native image on Linux is juce's software image: its pixels stay where the bitmap data
        // points for the image's life.
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
        surface = SkSurface::MakeRasterDirect(imageInfoOf(image), pixels.data, static_cast<size_t>(pixels.lineStride));
        if (surface != nullptr && surface->getCanvas() != nullptr)
            surface->getCanvas()->scale(scale, scale);
    }

    SkCanvas* canvas = surface != nullptr ? surface->getCanvas() : nullptr;
    // If no surface could be made, nothing is drawn, and it is not tried again until the size or
    // the device scale changes.
    if (canvas == nullptr)
        return;

    // The canvas outlives this call, so transforms and clips left by paintSkia would pile up in
    // later paints. Restoring to this count, even when paintSkia throws, leaves just the scale set
    // at creation.
    const int saveCount = canvas->save();
    struct Restore
    {
        SkCanvas* canvas;
        int count;
        ~Restore() { canvas->restoreToCount(count); }
    } restore{canvas, saveCount};

    // kSrc overwrites the last paint's pixels; blending a transparent colour over them would leave
    // them as they were.
    canvas->drawColor(SK_ColorTRANSPARENT, SkBlendMode::kSrc);
    paintSkia(canvas);
    canvas->flush();
    image.getPixelData()->sendDataChangeMessage();
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    drawImageScaled(scale, image, {}, g);
}
