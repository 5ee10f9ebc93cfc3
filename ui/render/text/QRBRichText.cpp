/*
 * Turns an attributed string into a row of shaped runs and draws them as one unit, scaled, faded
 * and shadowed. setText makes the runs and lays them end to end along the baseline y = 0;
 * getBounds joins their boxes, getFitTransform derives the matrix into the target area from that,
 * and draw applies it. The ready flag is 0 while the runs are rebuilt, which makes draw return at
 * once.
 */
#include "ui/render/text/QRBRichText.h"

#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/effects/SkImageFilters.h"
#include "ui/render/fonts/QRBFonts.h"

#include <algorithm>
#include <cmath>

sk_sp<SkImageFilter> QRBShadowStyle::makeImageFilter() const
{
    const float sigma = SkBlurMask::ConvertRadiusToSigma(blurRadius);
    // The null input makes the filter work on the content of the layer it is set on.
    return SkImageFilters::DropShadow(dx, dy, sigma, sigma, colour, nullptr);
}

QRBRichText::QRBRichText() { runs.reserve(1); }

// Written out because std::atomic cannot be copied; a new field has to be added here and in
// operator=.
QRBRichText::QRBRichText(const QRBRichText& other)
    : ready(other.ready.load()), opacity(other.opacity), shadowStyle(other.shadowStyle), shadowOn(other.shadowOn),
      typedEntry(other.typedEntry), justification(other.justification), runs(other.runs)
{}

QRBRichText& QRBRichText::operator=(const QRBRichText& other)
{
    if (this != &other)
    {
        ready.store(other.ready.load());
        opacity = other.opacity;
        shadowStyle = other.shadowStyle;
        shadowOn = other.shadowOn;
        typedEntry = other.typedEntry;
        justification = other.justification;
        runs = other.runs;
    }
    return *this;
}

void QRBRichText::setText(const juce::AttributedString& text, int32_t justificationIn)
{
    ready.exchange(0);
    std::vector<QRBTextRun> previous;
    previous.swap(runs);
    justification = justificationIn;

    const juce::String& all = text.getText();
    float x = 0.0f;
    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const juce::AttributedString::Attribute& attribute = text.getAttribute(i);
        const int start = std::max(0, attribute.range.getStart());
        const int end = attribute.range.getEnd();
        // An empty range still makes an (empty) run, so run i stays paired with attribute i for
        // the reuse below.
        std::string runText = end > start ? all.substring(start, end).toStdString() : std::string();

        QRBTextStyle style;
        style.fontId = fontIdForFamily(attribute.font.getTypefaceName().toStdString(), attribute.font.isItalic());
        style.size = attribute.font.getHeight() - 3.0f;
        style.fillColour = attribute.colour.getARGB();
        style.alignment = 1;
        style.strokeColour = 0xFF111111;
        style.strokeWidth = 0.0f;

        // The run at the same place keeps its shaping when its text and font are the same.
        QRBTextRun run = static_cast<std::size_t>(i) < previous.size()
                             ? std::move(previous[static_cast<std::size_t>(i)])
                             : QRBTextRun();
        // Shaping comes first because it sets the width that moves x on: after widths of 30 and 20
        // the third run starts at 50.
        run.shape(std::move(runText), style, {x, 0.0f});
        x += run.bounds.width();
        runs.push_back(std::move(run));
    }
    ready.exchange(1);
}

juce::Rectangle<float> QRBRichText::getBounds() const
{
    SkRect united = SkRect::MakeEmpty();
    for (const QRBTextRun& run : runs)
        united.join(run.bounds);
    return {united.left(), united.top(), united.width(), united.height()};
}

SkMatrix QRBRichText::getFitTransform(juce::Rectangle<float> area, float scale) const
{
    const juce::Rectangle<float> b = getBounds();
    // With area y 0 and height 20, bounds y -10 and height 10, and scale 2: 10 - (-5 * 2) = 20, so
    // the box covers 0 to 20.
    const float ty = area.getY() + area.getHeight() * 0.5f - (b.getY() + b.getHeight() * 0.5f) * scale;
    float tx = area.getX() + area.getWidth() * 0.5f - (b.getX() + b.getWidth() * 0.5f) * scale;
    if (justification == 3)
        tx = area.getX() - b.getX() * scale;
    else if (justification == 4)
        tx = area.getX() + area.getWidth() - (b.getX() + b.getWidth()) * scale;
    // Points are scaled first and then moved, which is why tx and ty subtract scaled bounds.
    SkMatrix m = SkMatrix::Translate(tx, ty);
    m.preScale(scale, scale);
    return m;
}

void QRBRichText::draw(SkCanvas* canvas, juce::Rectangle<float> area, float scale) const
{
    if (ready.load() == 0)
        return;
    const int saved = canvas->save();
    canvas->concat(getFitTransform(area, scale));
    // One layer for all runs fades them together and casts a single shadow from the whole text.
    if (opacity != 1.0f || shadowOn != 0)
    {
        SkPaint layer;
        if (shadowOn != 0)
            layer.setImageFilter(shadowStyle.makeImageFilter());
        // An opacity of 0.5 gives floor(128.0) = 128.
        if (opacity != 1.0f)
            layer.setAlpha(static_cast<U8CPU>(std::clamp(std::floor(opacity * 255.0f + 0.5f), 0.0f, 255.0f)));
        canvas->saveLayer(nullptr, &layer);
    }
    // The empty area turns off the run's own alignment, so each run stays where setText put it.
    for (const QRBTextRun& run : runs)
        run.draw(canvas, {0, 0}, SkRect::MakeEmpty());
    // Closes the layer too, if one was opened; that is when its alpha and shadow take effect.
    canvas->restoreToCount(saved);
}
