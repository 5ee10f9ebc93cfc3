// Renders the editor canvas from the drawing document (both panes, every group caption, the
// parameters' backgrounds, labels and choice values, with stand-ins for what the controls draw
// themselves) in the light and the dark theme at 100 % and 200 %, and sheets of the fonts'
// glyphs, to PNG files:
//
//     lrk_preview_drawing <resources folder> <output folder>

#include "tools/preview-drawing/DocumentPainter.h"

#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkFont.h"
#include "platform/skia/core/SkFontMetrics.h"
#include "platform/skia/core/SkMaskFilter.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkPath.h"
#include "platform/skia/core/SkSurface.h"
#include "platform/skia/core/SkTypeface.h"
#include "product/tables/LRK0047Layout.h"
#include "product/tables/LRK0047Params.h"

#include <cairo.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;

// The three faces must be non-null before anything is drawn; main checks this after loading, and
// text() dereferences textVariable without a test.
struct Fonts
{
    sk_sp<SkTypeface> symbols;
    sk_sp<SkTypeface> product;
    sk_sp<SkTypeface> textVariable;

    sk_sp<SkTypeface> text(float wght, float wdth, float slnt) const
    {
        // args only refers to this array, so it has to live until makeClone has returned. Each
        // call makes a new instance at the given axis position and leaves textVariable as it was.
        const SkFontArguments::VariationPosition::Coordinate coords[3] = {{SkSetFourByteTag('w', 'g', 'h', 't'), wght},
                                                                          {SkSetFourByteTag('w', 'd', 't', 'h'), wdth},
                                                                          {SkSetFourByteTag('s', 'l', 'n', 't'), slnt}};
        SkFontArguments args;
        args.setVariationDesignPosition({coords, 3});
        return textVariable->makeClone(args);
    }
};

json readGzipJson(const std::string& file)
{
    gzFile f = gzopen(file.c_str(), "rb");
    if (f == nullptr)
        throw std::runtime_error("cannot open " + file);
    std::string text;
    char buffer[65536];
    int n = 0;
    // gzread returns 0 at the end and a negative number on an error, and both end the loop. Text
    // cut short in this way then makes json::parse throw, as damaged JSON does.
    while ((n = gzread(f, buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    gzclose(f);
    return json::parse(text);
}

void writePng(SkSurface& surface, const std::string& file)
{
    // Cairo reads the surface's pixels in place, without a copy, so the Skia surface has to
    // outlive the Cairo one. Its ARGB32 format is premultiplied 32-bit, which is why the surfaces
    // are created as N32 premultiplied.
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface.pixels()), CAIRO_FORMAT_ARGB32,
                                            surface.width(), surface.height(), static_cast<int>(surface.rowBytes()));
    cairo_surface_write_to_png(s, file.c_str());
    cairo_surface_destroy(s);
    std::printf("wrote %s\n", file.c_str());
}

uint32_t argb(const QRBSpecColour& c)
{
    // Components must lie between 0 and 1, as a larger one would spill into the next channel. 0.5
    // gives 127.5, rounded to 128 (0x80). The result is opaque.
    const auto b = [](float v) { return static_cast<uint32_t>(std::lround(v * 255.0f)); };
    return 0xFF000000u | b(c.red) << 16 | b(c.green) << 8 | b(c.blue);
}

uint32_t withAlpha(uint32_t c, double a)
{
    // Replaces the alpha and does not multiply it: 0.15 gives 38.25, rounded to 38, whatever c had
    // before. The value of a must lie between 0 and 1.
    return (c & 0xFFFFFFu) | static_cast<uint32_t>(std::lround(a * 255.0)) << 24;
}

// Text centred on its cap-height box, as the interface's text runs place it.
void drawCentred(SkCanvas* canvas, const std::string& utf8, const SkRect& area, sk_sp<SkTypeface> face, float size,
                 uint32_t colour)
{
    SkFont font(face, size);
    SkFontMetrics m;
    font.getMetrics(&m);
    const float w = font.measureText(utf8.data(), utf8.size(), SkTextEncoding::kUTF8);
    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setColor(colour);
    // drawString takes the baseline, hence half the cap height below the centre. In an area from 0
    // to 20 with a cap height of 14, the baseline is at 17 and the capitals span 3 to 17. Nothing
    // is clipped, so text may run beyond the area.
    canvas->drawString(utf8.c_str(), area.centerX() - w / 2.0f, area.centerY() + m.fCapHeight / 2.0f, font, paint);
}

std::string utf8Of(uint32_t cp)
{
    // Encodes at most three bytes, so cp must be below 0x10000. 0xE806, for example, becomes EE A0
    // 86.
    std::string s;
    if (cp < 0x80)
        s.push_back(static_cast<char>(cp));
    else if (cp < 0x800)
    {
        s.push_back(static_cast<char>(0xC0 | cp >> 6));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        s.push_back(static_cast<char>(0xE0 | cp >> 12));
        s.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return s;
}

bool shown(const QRBParameterSpec& r)
{
    // At the defaults Tempo Mode shows Tempo BPM and the multiplier mode the discrete multiplier.
    return r.index != 11 && r.index != 13;
}

std::string valueText(const QRBParameterSpec& r, float plain)
{
    // A special label replaces the number and its unit altogether. The tolerance absorbs float
    // rounding in the plain value.
    for (const QRBSpecialLabel& s : r.specialLabels)
        if (std::abs(s.value - plain) < 0.01f)
            return s.text;
    char buffer[32];
    // The format comes from the parameter table and must consume exactly one double. Output is cut
    // to 31 characters.
    std::snprintf(buffer, sizeof(buffer), r.format, static_cast<double>(plain));
    std::string text = buffer;
    // An explicit unit text wins. Without one, kind 6 stands for BPM and other kinds add nothing.
    // The ms, Hz and BPM suffixes are single code points from the private use area, so the result
    // has to be drawn with a face that has them; drawControl uses the symbol font.
    const std::string unit = r.unitText != nullptr ? r.unitText : r.unitKind == 6 ? "BPM" : "";
    if (unit == "ms")
        text += "\xE2\x80\x89" + utf8Of(0xE806);
    else if (unit == "Hz")
        text += "\xE2\x80\x89" + utf8Of(0xE802);
    else if (unit == "BPM")
        text += "\xE2\x80\x89" + utf8Of(0xE808);
    else if (unit == "%")
        text += "%";
    return text;
}

// Expects the canvas to be translated to the parameter's bounds already, since the drag area is
// used relative to them. Background and label come first, so the control is painted over them.
void drawControl(SkCanvas* canvas, const json& doc, const Fonts& fonts, const QRBParameterSpec& r, bool dark)
{
    const uint32_t accent = argb(dark ? r.colourDark : r.colour);
    const std::string idx = std::to_string(r.index);
    // The preview shows defaults: plain supplies the texts and choices, v the position as a
    // fraction of the drag area.
    const float plain = LRK0047Params::defaultValue(static_cast<unsigned>(r.index));
    const float v = LRK0047Params::toNormalised(static_cast<unsigned>(r.index), plain);
    const SkRect drag = SkRect::MakeXYWH(r.dragArea.x, r.dragArea.y, r.dragArea.width, r.dragArea.height);
    SkPaint paint;
    paint.setAntiAlias(true);
    // The document is keyed by the index as a string. A missing entry becomes null, which
    // drawItems skips, but the top-level key itself must exist because a const lookup does not
    // create it.
    lrk::preview::drawItems(canvas, doc["param-bgs"].value(idx, json()), dark);
    lrk::preview::drawItems(canvas, doc["param-labels"].value(idx, json::object()).value("en", json()), dark);
    switch (r.controlKind)
    {
        case 0:
        {
            // Canvas y grows downwards, so a vertical handle is measured up from the bottom edge:
            // with the bottom at 110, a height of 100 and v at 0.25, it sits at 85.
            SkPoint c = r.horizontal ? SkPoint{drag.fLeft + v * drag.width(), drag.centerY()}
                                     : SkPoint{drag.centerX(), drag.fBottom - v * drag.height()};
            // The blurred circle is a shadow and has to come before the handle. The mask filter is
            // cleared afterwards, or the handle would be blurred too.
            paint.setColor(withAlpha(0xFF000000, dark ? 0.7 : 0.28));
            paint.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma(2.0f)));
            canvas->drawCircle(c.fX, c.fY, 7.0f, paint);
            paint.setMaskFilter(nullptr);
            paint.setColor(accent);
            canvas->drawCircle(c.fX, c.fY, 7.0f, paint);
            break;
        }
        case 6:
        {
            // The rounded clip gives the value bar the corners of the control. It is lifted before
            // the text is drawn, so the text is not cut.
            canvas->save();
            SkPath clip;
            clip.addRRect(SkRRect::MakeRectXY(drag, r.focusRadius, r.focusRadius));
            canvas->clipPath(clip, true);
            paint.setColor(withAlpha(accent, 0.15));
            // The bar's width is the normalised value: v at 0.5 in a drag area 60 wide fills 30
            // units from the left.
            canvas->drawRect(SkRect::MakeXYWH(drag.fLeft, drag.fTop, v * drag.width(), drag.height()), paint);
            canvas->restore();
            drawCentred(canvas, valueText(r, plain), drag, fonts.symbols, 18.0f, accent);
            break;
        }
        default:
        {
            // Truncated towards zero. The number serves both as the on/off state and as the key of
            // the choice's drawing further down.
            const int value = static_cast<int>(plain);
            SkRRect rr = SkRRect::MakeRectXY(drag, r.focusRadius, r.focusRadius);
            // Kind 1 with style 4 is filled with the accent only while its value is not zero.
            if (r.controlKind == 1 && r.controlStyle == 4 && value != 0)
            {
                paint.setColor(accent);
                canvas->drawRRect(rr, paint);
            }
            if (r.controlStyle == 1)
            {
                // A copy, so the stroke settings do not reach paint. Kind 1 controls that are not
                // momentary get the full accent, the others half of it.
                SkPaint stroke = paint;
                stroke.setStyle(SkPaint::kStroke_Style);
                stroke.setStrokeWidth(1.0f);
                stroke.setColor(r.controlKind == 1 && r.momentary == 0 ? accent : withAlpha(accent, 0.5));
                canvas->drawRRect(rr, stroke);
            }
            // Only the centres of these narrow boxes matter, as drawCentred does not clip: they
            // lie 6 units inside the left and right edges.
            if (r.controlKind == 13)
            {
                drawCentred(canvas, utf8Of(0xE80C), SkRect::MakeXYWH(drag.fLeft + 4, drag.fTop, 4, drag.height()),
                            fonts.symbols, 18.0f, withAlpha(accent, 0.25));
                drawCentred(canvas, utf8Of(0xE80D), SkRect::MakeXYWH(drag.fRight - 8, drag.fTop, 4, drag.height()),
                            fonts.symbols, 18.0f, withAlpha(accent, 0.25));
            }
            // Looks up parameter, then value, then language. A gap at any of these levels yields
            // null, so the choice simply shows no text.
            const json drawing = doc["param-string-translations"]
                                     .value(idx, json::object())
                                     .value(std::to_string(value), json::object())
                                     .value("en", json());
            const SkRect b = lrk::preview::itemBounds(drawing);
            canvas->save();
            // Moves the drawing so that the centre of its bounds meets the centre of the drag
            // area: a centre at 20 and a target of 50 give a shift of 30.
            canvas->translate(drag.centerX() - b.centerX(), drag.centerY() - b.centerY());
            lrk::preview::drawItems(canvas, drawing, dark);
            canvas->restore();
            break;
        }
    }
}

// Button areas are in whole-canvas coordinates, so this has to run with no parameter translation
// left on the canvas.
void drawButtons(SkCanvas* canvas, const Fonts& fonts, bool dark)
{
    // Alpha 0xD9 is about 85 %. Where withAlpha is applied below, 0x59 (about 35 %) takes its
    // place, and dividing by 255.0 lets the rounding return exactly 0x59.
    const uint32_t text = dark ? 0xD9FFFFFF : 0xD9000000;
    const auto area = [](int id) {
        const auto& b = LRK0047Params::taskButton(id);
        return SkRect::MakeXYWH(b.x, b.y, b.width, b.height);
    };
    drawCentred(canvas, "A", area(3), fonts.product, 59.0f, 0xFF000000);
    drawCentred(canvas, "D", area(2), fonts.product, 43.0f, 0xFF000000);
    drawCentred(canvas, utf8Of(0xE118), area(0), fonts.symbols, 23.0f, 0xFF000000);
    drawCentred(canvas, utf8Of(0xE110), area(4), fonts.symbols, 14.0f, withAlpha(text, 0x59 / 255.0));
    drawCentred(canvas, utf8Of(0xE111), area(5), fonts.symbols, 14.0f, withAlpha(text, 0x59 / 255.0));
    drawCentred(canvas, utf8Of(0xE80A), area(6), fonts.symbols, 18.0f, text);
    drawCentred(canvas, utf8Of(0xE80B), area(8), fonts.symbols, 18.0f, text);
    drawCentred(canvas, "Init", area(7), fonts.text(600, 90, 0), 14.0f, text);
    drawCentred(canvas, "A", area(9), fonts.symbols, 15.0f, text);
    drawCentred(canvas, utf8Of(0xE207), area(10), fonts.symbols, 17.0f, text);
    drawCentred(canvas, "B", area(11), fonts.symbols, 15.0f, withAlpha(text, 0x59 / 255.0));
    // Pairs of button id and code point. These glyphs are half-transparent white in both themes.
    const std::pair<int, uint32_t> glyphs[] = {{12, 0xE104}, {13, 0xE11E}, {14, 0xE11B}, {16, 0xE11D},
                                               {15, 0xE11C}, {19, 0xE120}, {17, 0xE23B}, {18, 0xE23A}};
    for (const auto& [id, cp] : glyphs)
        drawCentred(canvas, utf8Of(cp), area(id), fonts.symbols, 14.0f, 0x80FFFFFF);
    // The delay-time read-out of the sketch, at its place.
    const uint32_t readout = withAlpha(dark ? 0xFF9659A6 : 0xFF784785, 0.75);
    // Both read-outs are fixed texts and do not follow the parameter defaults.
    drawCentred(canvas, "450ms", SkRect::MakeXYWH(4, 88, 56, 13), fonts.text(500, 50, -10), 13.0f, readout);
    drawCentred(canvas, "250ms", SkRect::MakeXYWH(4, 232, 56, 13), fonts.text(500, 50, -10), 13.0f, readout);
}

// The canvas region from x0 to x1 (editor units) at the scale.
void renderEditor(const json& doc, const Fonts& fonts, bool dark, float scale, float x0, float x1,
                  const std::string& file)
{
    // The height is 340 editor units. The range 562 to 902 at scale 2 gives 680 by 680 pixels. The
    // new surface starts out transparent, so whatever the backgrounds do not cover stays so in the
    // PNG.
    sk_sp<SkSurface> surface =
        SkSurface::MakeRasterN32Premul(static_cast<int>((x1 - x0) * scale), static_cast<int>(340 * scale));
    SkCanvas* canvas = surface->getCanvas();
    // Scaling comes before the translation, so x0 counts in editor units: 562 at scale 2 shifts by
    // 1124 pixels. A single pane uses the same drawing calls as the full canvas, and the rest
    // falls outside the surface.
    canvas->scale(scale, scale);
    canvas->translate(-x0, 0.0f);
    // Backgrounds go first, captions on top of them, then the parameters and finally the buttons.
    lrk::preview::drawItems(canvas, doc["bg"], dark);
    lrk::preview::drawItems(canvas, doc["bg-adv"], dark);
    lrk::preview::drawItems(canvas, doc["clump-labels"].value("en", json()), dark);
    lrk::preview::drawItems(canvas, doc["clump-labels-adv"].value("en", json()), dark);
    for (const QRBParameterSpec& r : LRK0047Params::parameterSpecs())
    {
        if (!shown(r))
            continue;
        // Each parameter draws from its own origin; without the restore the offsets would add up.
        canvas->save();
        canvas->translate(r.bounds.x, r.bounds.y);
        drawControl(canvas, doc, fonts, r, dark);
        canvas->restore();
    }
    drawButtons(canvas, fonts, dark);
    writePng(*surface, file);
}

void renderGlyphSheet(const Fonts& fonts, const std::string& file)
{
    const int columns = 16, cell = 56;
    std::vector<uint32_t> cps;
    // Glyph 0 means that the font lacks the code point. Stopping below 0xF000 also keeps the
    // values within what utf8Of can encode and within four hex digits.
    for (uint32_t cp = 0x20; cp < 0xF000; ++cp)
        if (fonts.symbols->unicharToGlyph(static_cast<SkUnichar>(cp)) != 0)
            cps.push_back(cp);
    // Rounds up to full rows and adds three for the samples: 100 glyphs need 7 rows, so the sheet
    // is 10 rows or 560 pixels high.
    const int rows = static_cast<int>((cps.size() + columns - 1) / columns) + 3;
    sk_sp<SkSurface> surface = SkSurface::MakeRasterN32Premul(columns * cell, rows * cell);
    SkCanvas* canvas = surface->getCanvas();
    canvas->clear(0xFFFFFFFF);
    SkPaint grid;
    grid.setColor(0xFFE0E0E0);
    for (std::size_t i = 0; i < cps.size(); ++i)
    {
        // Fills row by row: index 20 lands in column 4 of row 1, at (224, 56). Drawing the square
        // one pixel short leaves the white lines between the cells.
        const float x = static_cast<float>(i % columns * cell), y = static_cast<float>(i / columns * cell);
        canvas->drawRect(SkRect::MakeXYWH(x, y, cell - 1, cell - 1), grid);
        // The area is 12 pixels shorter than the cell, which moves the glyph up and makes room for
        // the hex label below it.
        drawCentred(canvas, utf8Of(cps[i]), SkRect::MakeXYWH(x, y, cell, cell - 12), fonts.symbols, 28.0f, 0xFF202020);
        char label[8];
        std::snprintf(label, sizeof(label), "%04X", cps[i]);
        drawCentred(canvas, label, SkRect::MakeXYWH(x, y + cell - 14, cell, 12), fonts.text(500, 70, 0), 9.0f,
                    0xFF808080);
    }
    // Top of the three extra rows. The six product glyphs take two cells each in width and height,
    // so together they reach x = 672.
    const float base = static_cast<float>((rows - 3) * cell);
    for (int k = 0; k < 6; ++k)
        drawCentred(canvas, std::string(1, static_cast<char>('A' + k)),
                    SkRect::MakeXYWH(static_cast<float>(k * cell * 2), base, cell * 2, cell * 2), fonts.product, 60.0f,
                    0xFF202020);
    SkFont font(fonts.text(600, 90, 0), 20.0f);
    SkPaint ink;
    ink.setAntiAlias(true);
    ink.setColor(0xFF202020);
    // Weight, width and slant, then the text to draw, which names the same values so that the
    // rendering can be compared with them.
    const std::tuple<float, float, float, const char*> samples[] = {{500, 100, 0, "Medium 500/100"},
                                                                    {800, 100, 0, "Bold 800/100"},
                                                                    {800, 50, 0, "Bold compressed 800/50"},
                                                                    {500, 50, -10, "Narrowest italic 500/50/-10"},
                                                                    {600, 90, -10, "Slanted 600/90/-10"}};
    // 12 * 56 is 672, where the product glyphs end. The five lines start 20 pixels to its left,
    // with baselines 20 to 100 pixels below base, inside the 168 pixels of the extra rows.
    float x = 12 * cell;
    for (int i = 0; i < 5; ++i)
    {
        const auto& [w, d, s, t] = samples[i];
        SkFont f(fonts.text(w, d, s), 15.0f);
        canvas->drawString(t, x - 20, base + 20 + i * 20.0f, f, ink);
    }
    writePng(*surface, file);
}
} // namespace

int main(int argc, char** argv)
{
    // Further arguments are ignored. The exit code is 2 for wrong usage and 1 for an exception
    // caught below.
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <resources folder> <output folder>\n", argv[0]);
        return 2;
    }
    try
    {
        const std::string resources = argv[1], out = argv[2];
        Fonts fonts;
        fonts.symbols = SkTypeface::MakeFromFile((resources + "/fonts/LrkSymbols.ttf").c_str());
        fonts.product = SkTypeface::MakeFromFile((resources + "/fonts/RV47Symbols.otf").c_str());
        fonts.textVariable = SkTypeface::MakeFromFile((resources + "/textfont/LrkTextVariable.ttf").c_str());
        // MakeFromFile returns null instead of throwing, so the failure is turned into an
        // exception here, before any drawing dereferences a face.
        if (!fonts.symbols || !fonts.product || !fonts.textVariable)
            throw std::runtime_error("fonts missing under " + resources);
        const json doc = readGzipJson(resources + "/drawing/code.json.gz");
        // The document and the fonts are loaded once and shared by both themes. The glyph sheet
        // does not depend on the theme, so it follows the loop.
        for (const bool dark : {false, true})
        {
            const std::string theme = out + "/editor-" + (dark ? "dark" : "light");
            renderEditor(doc, fonts, dark, 1.0f, 0.0f, 902.0f, theme + "-100.png");
            renderEditor(doc, fonts, dark, 2.0f, 0.0f, 902.0f, theme + "-200.png");
            // Each pane at 200 %, small enough to be looked at without scaling.
            renderEditor(doc, fonts, dark, 2.0f, 0.0f, 562.0f, theme + "-200-main.png");
            // Starts at 562, exactly where the main pane's image ends, so the two images neither
            // overlap nor leave a gap.
            renderEditor(doc, fonts, dark, 2.0f, 562.0f, 902.0f, theme + "-200-advanced.png");
        }
        renderGlyphSheet(fonts, out + "/glyphs.png");
        return 0;
    }
    catch (const std::exception& e)
    {
        // JSON errors derive from std::exception as well, so a damaged document ends here just
        // like a missing font.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
