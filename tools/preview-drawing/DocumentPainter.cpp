/*
 * Paints JSON-described vector items onto a Skia canvas and measures the area they cover. Each
 * item is turned into a path, and its style for the chosen theme decides how that path is painted.
 * Items are drawn in array order, so later ones cover earlier ones. Nothing is kept between calls,
 * and a value that is not an array counts as no items.
 */
#include "tools/preview-drawing/DocumentPainter.h"

#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkMaskFilter.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkPath.h"
#include "platform/skia/effects/SkGradientShader.h"

#include <cmath>
#include <vector>

namespace lrk::preview
{
namespace
{
SkPath pathOf(const nlohmann::json& item)
{
    // Points and verbs are parallel streams: each verb takes as many points as it needs. An item
    // without these keys gives an empty path. No conic weights are passed, so the verbs cannot
    // include conics.
    std::vector<SkPoint> points;
    for (const auto& p : item.value("sk_pts", nlohmann::json::array()))
        points.push_back({p.at(0).get<float>(), p.at(1).get<float>()});
    std::vector<uint8_t> verbs;
    for (const auto& v : item.value("sk_verbs", nlohmann::json::array()))
        verbs.push_back(static_cast<uint8_t>(v.get<int>()));
    return SkPath::Make(points.data(), static_cast<int>(points.size()), verbs.data(), static_cast<int>(verbs.size()),
                        nullptr, 0, SkPathFillType::kWinding);
}

// JSON holds the colour as a plain number, 0xFF000000 being 4278190080. A double represents any
// 32-bit value exactly, while a signed int could not hold this one.
uint32_t colourOf(const nlohmann::json& v) { return static_cast<uint32_t>(v.get<double>()); }
} // namespace

void drawItems(SkCanvas* canvas, const nlohmann::json& items, bool dark)
{
    // Callers rely on this: they pass a null value when the document has no entry for a key.
    if (!items.is_array())
        return;
    for (const auto& item : items)
    {
        // An item without a "dark" style uses "default" in both themes, so "default" must exist
        // there.
        const nlohmann::json& style = dark && item.contains("dark") ? item["dark"] : item["default"];
        const SkPath path = pathOf(item);
        SkPaint paint;
        paint.setAntiAlias(true);
        if (style.contains("shadow"))
        {
            // The order is radius, opacity, clip rectangle, colour.
            const auto& s = style["shadow"];
            const int radius = s.at(0).get<int>();
            const double opacity = s.at(1).get<double>();
            // The opacity replaces the colour's own alpha: 0.5 gives 127.5, rounded to 128.
            const uint32_t alpha = opacity <= 0   ? 0
                                   : opacity >= 1 ? 255
                                                  : static_cast<uint32_t>(std::lrint(opacity * 255.0));
            const uint32_t colour = (colourOf(s.at(3)) & 0x00FFFFFFu) | alpha << 24;
            const auto& clip = s.at(2);
            canvas->save();
            // The blur spreads beyond the path, and the clip cuts it off. The save and restore
            // keep that clip from affecting the next item.
            canvas->clipRect(
                SkRect::MakeXYWH(static_cast<float>(clip.at(0).get<int>()), static_cast<float>(clip.at(1).get<int>()),
                                 static_cast<float>(clip.at(2).get<int>()), static_cast<float>(clip.at(3).get<int>())),
                true);
            paint.setColor(colour);
            paint.setMaskFilter(
                SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma(radius * 0.5f)));
            canvas->drawPath(path, paint);
            canvas->restore();
            // A style with a shadow paints nothing else; its fill or stroke would be ignored.
            continue;
        }
        if (style.contains("fill"))
        {
            const auto& f = style["fill"];
            // "f" is a flat fill, and colour 0 (fully transparent) means none. "g" is a gradient.
            if (f.at(0) == "f" && colourOf(f.at(1)) != 0)
            {
                paint.setColor(colourOf(f.at(1)));
                canvas->drawPath(path, paint);
            }
            else if (f.at(0) == "g")
            {
                const auto& stops = f.at(1);
                // Each stop is a colour followed by its point. The first two stops are used, and
                // the clamp extends their end colours beyond the points.
                const SkPoint pts[2] = {{stops[0][1][0].get<float>(), stops[0][1][1].get<float>()},
                                        {stops[1][1][0].get<float>(), stops[1][1][1].get<float>()}};
                const SkColor cols[2] = {colourOf(stops[0][0]), colourOf(stops[1][0])};
                paint.setShader(SkGradientShader::MakeLinear(pts, cols, nullptr, 2, SkTileMode::kClamp));
                canvas->drawPath(path, paint);
                paint.setShader(nullptr);
            }
        }
        if (style.contains("stroke"))
        {
            // Drawn after the fill with its own paint, so half of the line's width lies over the
            // filled area.
            SkPaint stroke;
            stroke.setAntiAlias(true);
            stroke.setStyle(SkPaint::kStroke_Style);
            stroke.setColor(colourOf(style["stroke"].at(0)));
            stroke.setStrokeWidth(style["stroke"].at(1).get<float>());
            canvas->drawPath(path, stroke);
        }
    }
}

SkRect itemBounds(const nlohmann::json& items)
{
    SkRect u = SkRect::MakeEmpty();
    if (!items.is_array())
        return u;
    for (const auto& item : items)
    {
        const auto& b = item.at("bounds");
        const SkRect r = SkRect::MakeXYWH(b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>());
        // Items without an area are left out, so a stray point cannot stretch the union. The first
        // rectangle kept replaces the empty start value, which keeps the origin out of the result.
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        if (u.isEmpty())
            u = r;
        else
            u.join(r);
    }
    return u;
}
} // namespace lrk::preview
