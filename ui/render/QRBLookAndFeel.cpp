/*
 * Turns the shared theme state into concrete colours, fonts and tooltip pictures. Colours come
 * from the palette, or from a parameter's record with the dark-mode value choosing between its two
 * colours. A tooltip takes two steps through one text cache: getTooltipBounds lays the text out to
 * size and place the window, then drawTooltip paints the same text through Skia, so the margins in
 * both must agree. Fonts are all delegated to QRBFontChoices.
 */
#include "ui/render/QRBLookAndFeel.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"
#include "product/tables/LRK0047Params.h"
#include "ui/render/QRBSkiaJuceComponent.h"
#include "ui/render/fonts/QRBFontChoices.h"

#include <algorithm>
#include <cmath>

uint32_t multiplyAlpha(uint32_t argb, float factor)
{
    // Full alpha 255 at factor 0.5 gives 127.5, which std::round takes away from zero to 128. The
    // clamp must come before the cast, because converting a negative float to an unsigned integer
    // is undefined.
    const float alpha = std::round(static_cast<float>(argb >> 24) * factor);
    const auto scaled = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f));
    return (scaled << 24) | (argb & 0x00FFFFFFu);
}

QRBLookAndFeel::QRBLookAndFeel() : palette(makeLookAndFeelColours(2)) { applyPaletteToJuceColours(); }

QRBLookAndFeel::~QRBLookAndFeel() = default;

// juce's table holds copies, so a later change of the palette reaches juce's own widgets only
// after another call.
void QRBLookAndFeel::applyPaletteToJuceColours()
{
    for (const auto& [id, colour] : palette.exportColours())
        setColour(id, juce::Colour(colour));
}

uint32_t QRBLookAndFeel::paletteColour(int32_t colourId) const { return palette.findColour(colourId).colour; }

uint32_t QRBLookAndFeel::shadeColour(uint32_t argb, float amount) const
{
    if (amount == 0.0f || std::isnan(amount))
        return argb;
    // Both branches give a factor above 0 and at most 1, so the channels below stay within 0 to
    // 255 without a clamp.
    const float factor = amount > 0.0f ? 1.0f / (1.0f + amount) : 1.0f / (1.0f - amount);
    const bool dark = darkModeValue.load(std::memory_order_relaxed) == 1;
    const bool lighten = dark ? amount > 0.0f : amount < 0.0f;

    uint32_t result = argb & 0xFF000000u;
    for (const int shift : {16, 8, 0})
    {
        const auto channel = static_cast<float>((argb >> shift) & 0xFFu);
        // Lightening shrinks the distance to 255, darkening the distance to 0. With amount 1 the
        // factor is 0.5: channel 200 becomes 100 in the light theme and 255 - 27.5 = 227.5 in the
        // dark theme, cut to 227 by the cast.
        const float moved = lighten ? 255.0f - (255.0f - channel) * factor : channel * factor;
        result |= static_cast<uint32_t>(moved) << shift;
    }
    return result;
}

juce::Font QRBLookAndFeel::getPopupMenuFont() { return QRBFontChoices::popupMenuFont(); }

juce::Font QRBLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    return QRBFontChoices::textButtonFont(buttonHeight);
}

juce::Font QRBLookAndFeel::getFontForText(const juce::String& text, bool bold, bool forceSymbol)
{
    return QRBFontChoices::fontForText(text.toRawUTF8(), bold, forceSymbol);
}

juce::Font QRBLookAndFeel::getFontForControl(const QRBParameterSpec& record)
{
    return QRBFontChoices::fontForControl(record.plainText, record.controlStyle, record.controlKind);
}

juce::Font QRBLookAndFeel::getNumbersFont() { return QRBFontChoices::numbersFont(); }

uint32_t QRBLookAndFeel::getControlColour(uint32_t parameterIndex)
{
    const QRBParameterSpec& record = LRK0047Params::parameterSpec(parameterIndex);
    const QRBSpecColour& colour =
        darkModeValue.load(std::memory_order_relaxed) == 1 ? record.colourDark : record.colour;
    // Channels are fractions of 1: 0.5 gives 127.5 and rounds to 128, and values outside 0 to 1
    // end at 0 or 255.
    const auto byte = [](float value) {
        return static_cast<uint32_t>(std::clamp(std::round(value * 255.0f), 0.0f, 255.0f));
    };
    return 0xFF000000u | (byte(colour.red) << 16) | (byte(colour.green) << 8) | byte(colour.blue);
}

juce::Rectangle<int> QRBLookAndFeel::getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPosition,
                                                      juce::Rectangle<int> parentArea)
{
    // Only the size is read here, so the text colour does not matter and 0 is passed.
    const QRBParagraph& layout = tooltipTextCache.get(tipText.toStdString(), 0);
    const float longestLine = layout.getLongestLine();
    const float height = layout.getHeight();

    // A scale of 0 or less (never stored by the editor) would divide by zero: taken as 100 %.
    const int32_t percent = uiScalePercent.load(std::memory_order_relaxed);
    const float scale = percent > 0 ? static_cast<float>(percent) * 0.01f : 1.0f;
    // At 200 % a parent area of 1600 x 900 becomes 800 x 450. Fractional edges are rounded
    // outward.
    const juce::Rectangle<int> area = juce::Rectangle<float>(static_cast<float>(parentArea.getX()) / scale,
                                                             static_cast<float>(parentArea.getY()) / scale,
                                                             static_cast<float>(parentArea.getWidth()) / scale,
                                                             static_cast<float>(parentArea.getHeight()) / scale)
                                          .getSmallestIntegerContainer();

    // std::clamp requires its upper limit not to be below the lower one, which the std::max
    // ensures.
    const int cx = std::clamp(screenPosition.x, area.getX(), std::max(area.getX(), area.getRight()));
    const int cy = std::clamp(screenPosition.y, area.getY(), std::max(area.getY(), area.getBottom()));
    // The extra 10 and 2 are the margins of 5 at each side and 1 above and below that
    // drawTooltipSkia leaves around the text.
    const auto w = static_cast<int>(longestLine + 10.0f);
    const auto h = static_cast<int>(height + 2.0f);
    int x = cx + 8;
    int y = cy + 18;
    // With a right edge of 800, a pointer at 700 and a width of 120, 828 passes the edge and x
    // becomes 572.
    if (area.getRight() < cx + w + 8)
        x = cx - w - 8;
    if (area.getBottom() < cy + h + 18)
        y = cy - h - 8;
    return {x, y, w, h};
}

void QRBLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    drawSkiaIntoJuceGraphics(g, juce::Rectangle<int>(width, height).toFloat(),
                             [&](SkCanvas* canvas) { drawTooltipSkia(canvas, text, width, height); });
}

void QRBLookAndFeel::drawTooltipSkia(SkCanvas* canvas, const juce::String& text, int width, int height)
{
    SkPaint background;
    background.setAntiAlias(true);
    background.setColor(paletteColour(juce::TooltipWindow::backgroundColourId));
    canvas->drawRect(SkRect::MakeWH(static_cast<float>(width), static_cast<float>(height)), background);

    const QRBParagraph& layout =
        tooltipTextCache.get(text.toStdString(), paletteColour(juce::TooltipWindow::textColourId));
    if (layout.getLaidOutWidth() > 0.0f)
        layout.paint(canvas, layout.rectForTopLeft(5.0f, 1.0f));
}
