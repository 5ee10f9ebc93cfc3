/*
 * Converts JSON items into shapes and paints them on a Skia canvas. Each item is read strictly in
 * turn: style, path, then bounds, with every number checked for type and range before it is
 * converted. One item that does not fit makes the whole drawing empty, so a drawing is never
 * partly there. Painting goes through the shapes in order, later ones on top, and leaves the
 * canvas state as it found it.
 */
#include "ui/render/drawing/QRBVectorDrawing.h"

#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkColor.h"
#include "platform/skia/core/SkMaskFilter.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/effects/SkGradientShader.h"

#include <cmath>
#include <limits>
#include <optional>

namespace
{
using nlohmann::json;

// Limits of what an item may hold. Coordinates beyond a million editor units are far off any
// canvas; blur radii beyond 100 (the document uses 4 to 6) would only cost time.
constexpr double maxCoordinate = 1.0e6;
constexpr double maxStrokeWidth = 1000.0;
constexpr double maxShadowRadius = 100.0;

std::optional<double> number(const json& value)
{
    if (!value.is_number())
        return std::nullopt;
    const double v = value.get<double>();
    // NaN has to be stopped here: it compares false with everything, so the range tests in the
    // callers would let it through.
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<float> coordinate(const json& value)
{
    const auto v = number(value);
    if (!v || std::fabs(*v) > maxCoordinate)
        return std::nullopt;
    return static_cast<float>(*v);
}

// A 32-bit ARGB colour written as an unsigned number.
std::optional<uint32_t> colour(const json& value)
{
    // Tested first because is_number_integer is also true for unsigned values. The branch after it
    // takes signed ones, which must not be negative.
    if (value.is_number_unsigned())
    {
        const auto v = value.get<uint64_t>();
        return v <= std::numeric_limits<uint32_t>::max() ? std::optional<uint32_t>(static_cast<uint32_t>(v))
                                                         : std::nullopt;
    }
    if (value.is_number_integer())
    {
        const auto v = value.get<int64_t>();
        return v >= 0 && v <= std::numeric_limits<uint32_t>::max() ? std::optional<uint32_t>(static_cast<uint32_t>(v))
                                                                   : std::nullopt;
    }
    // A colour written as a float counts if it is whole and in range: 4278190080.0 gives
    // 0xFF000000, while 1.5 is refused.
    const auto v = number(value);
    if (!v || *v < 0.0 || *v > std::numeric_limits<uint32_t>::max() || std::trunc(*v) != *v)
        return std::nullopt;
    return static_cast<uint32_t>(*v);
}

// [x, y, ...]: the first two numbers.
std::optional<SkPoint> point(const json& value)
{
    if (!value.is_array() || value.size() < 2)
        return std::nullopt;
    const auto x = coordinate(value[0]), y = coordinate(value[1]);
    if (!x || !y)
        return std::nullopt;
    return SkPoint{*x, *y};
}

// Opacity 0..1 to an alpha byte, in single precision, rounded to nearest with ties to even (the
// default rounding mode): 0.3 gives 76.
uint32_t opacityToAlpha(float opacity)
{
    // Written as a negated comparison so that NaN also gives 0.
    if (!(opacity > 0.0f))
        return 0;
    if (opacity >= 1.0f)
        return 255;
    return static_cast<uint32_t>(std::nearbyintf(opacity * 255.0f));
}

// Reads ["f", colour] or ["g", [[colour, [x, y]], [colour, [x, y]]]]. Any other kind is accepted
// and leaves the shape without a fill. On failure the shape may be half written; makeShape then
// discards it.
bool readFill(const json& fill, QRBVectorDrawing::Shape& shape)
{
    if (!fill.is_array() || fill.empty() || !fill[0].is_string())
        return false;
    const std::string& kind = fill[0].get_ref<const std::string&>();
    if (kind == "f")
    {
        if (fill.size() < 2)
            return false;
        const auto c = colour(fill[1]);
        if (!c)
            return false;
        shape.fillColour = *c;
    }
    else if (kind == "g")
    {
        if (fill.size() < 2 || !fill[1].is_array() || fill[1].size() < 2)
            return false;
        SkPoint points[2];
        SkColor colours[2];
        // Only the first two stops are used; further ones are ignored.
        for (std::size_t i = 0; i < 2; ++i)
        {
            const json& stop = fill[1][i];
            if (!stop.is_array() || stop.size() < 2)
                return false;
            const auto c = colour(stop[0]);
            const auto p = point(stop[1]);
            if (!c || !p)
                return false;
            colours[i] = *c;
            points[i] = *p;
        }
        // Without positions the two colours sit at the two points, and clamping extends each end
        // colour beyond its point.
        shape.shader = SkGradientShader::MakeLinear(points, colours, nullptr, 2, SkTileMode::kClamp, 0, nullptr);
    }
    return true;
}

// Reads [colour, width]. A width of 0 is allowed and still draws, as Skia's thinnest line.
bool readStroke(const json& stroke, QRBVectorDrawing::Shape& shape)
{
    if (!stroke.is_array() || stroke.size() < 2)
        return false;
    const auto c = colour(stroke[0]);
    const auto width = number(stroke[1]);
    if (!c || !width || *width < 0.0 || *width > maxStrokeWidth)
        return false;
    shape.strokeColour = *c;
    shape.strokeWidth = static_cast<float>(*width);
    shape.hasStroke = true;
    return true;
}

// Reads [radius, opacity, [x, y, width, height], colour], where the rectangle is the clip of the
// shadow.
bool readShadow(const json& shadow, QRBVectorDrawing::Shape& shape)
{
    if (!shadow.is_array() || shadow.size() < 4)
        return false;
    const auto radius = number(shadow[0]);
    const auto opacity = number(shadow[1]);
    const auto c = colour(shadow[3]);
    const json& clip = shadow[2];
    if (!radius || *radius < 0.0 || *radius > maxShadowRadius || !opacity || !c || !clip.is_array() || clip.size() < 4)
        return false;
    int32_t clipValues[4];
    for (std::size_t i = 0; i < 4; ++i)
    {
        const auto v = coordinate(clip[i]);
        if (!v)
            return false;
        // Fractions are cut towards zero, here and for the radius below: 4.6 becomes 4. The range
        // checks above keep both within int32_t.
        clipValues[i] = static_cast<int32_t>(*v);
    }
    shape.shadowRadius = static_cast<int32_t>(*radius);
    // The colour's own alpha is replaced by the opacity: 0xFF112233 at 0.3 becomes 0x4C112233, as
    // 76 is 0x4C.
    shape.shadowColour = (*c & 0x00FFFFFFu) | (opacityToAlpha(static_cast<float>(*opacity)) << 24);
    shape.shadowClip = {clipValues[0], clipValues[1], clipValues[2], clipValues[3]};
    shape.hasShadow = true;
    shape.fillColour = 0; // a shadow item draws only its shadow
    return true;
}

// Reads the points and verbs into a path. A missing or null list counts as empty, so an item
// without either is valid and has an empty path.
bool readPath(const json& item, SkPath& path)
{
    const auto pointsIt = item.find("sk_pts");
    const auto verbsIt = item.find("sk_verbs");
    const bool hasPoints = pointsIt != item.end() && !pointsIt->is_null();
    const bool hasVerbs = verbsIt != item.end() && !verbsIt->is_null();
    if ((hasPoints && !pointsIt->is_array()) || (hasVerbs && !verbsIt->is_array()))
        return false;

    std::vector<SkPoint> points;
    if (hasPoints)
    {
        points.reserve(pointsIt->size());
        for (const json& p : *pointsIt)
        {
            const auto q = point(p);
            if (!q)
                return false;
            points.push_back(*q);
        }
    }
    std::vector<uint8_t> verbs;
    std::size_t consumed = 0;
    if (hasVerbs)
    {
        verbs.reserve(verbsIt->size());
        for (const json& v : *verbsIt)
        {
            if (!v.is_number_integer())
                return false;
            switch (v.get<int64_t>())
            {
                case 0:
                case 1: consumed += 1; break;
                case 2: consumed += 2; break;
                case 4: consumed += 3; break;
                case 5: break;
                default: return false; // conics (3) come without weights
            }
            verbs.push_back(static_cast<uint8_t>(v.get<int64_t>()));
        }
    }
    // SkPath::Make takes as many points as the verbs call for, so the counts must agree. It also
    // takes int sizes, hence the limits before the casts.
    if (consumed != points.size() || points.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        verbs.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    path = SkPath::Make(points.data(), static_cast<int>(points.size()), verbs.data(), static_cast<int>(verbs.size()),
                        nullptr, 0, SkPathFillType::kWinding, false);
    return true;
}

// Reads [x, y, width, height]. Without bounds the item is still valid and keeps the default
// rectangle.
bool readBounds(const json& item, QRBDrawingRect& bounds)
{
    const auto it = item.find("bounds");
    if (it == item.end() || it->is_null())
        return true;
    if (!it->is_array() || it->size() < 4)
        return false;
    float v[4];
    for (std::size_t i = 0; i < 4; ++i)
    {
        const auto c = coordinate((*it)[i]);
        if (!c)
            return false;
        v[i] = *c;
    }
    bounds = {v[0], v[1], v[2], v[3]};
    return true;
}

// Builds one shape, or nothing when any part of the item is malformed.
std::optional<QRBVectorDrawing::Shape> makeShape(const json& item, std::string_view themeKey)
{
    if (!item.is_object())
        return std::nullopt;
    QRBVectorDrawing::Shape shape;

    auto styleIt = item.find(std::string(themeKey));
    // "default" stands in only when the theme's member is missing. One that is present but null
    // leaves the item without a style, so it paints nothing yet still counts with its path and
    // bounds.
    if (styleIt == item.end())
        styleIt = item.find("default");
    if (styleIt != item.end() && !styleIt->is_null())
    {
        const json& style = *styleIt;
        if (!style.is_object())
            return std::nullopt;
        const auto fill = style.find("fill");
        // A missing member is fine, but a null one fails, since the readers expect an array.
        if (fill != style.end() && !readFill(*fill, shape))
            return std::nullopt;
        const auto stroke = style.find("stroke");
        if (stroke != style.end() && !readStroke(*stroke, shape))
            return std::nullopt;
        // Read after the fill, because readShadow clears the fill colour that readFill may have
        // set.
        const auto shadow = style.find("shadow");
        if (shadow != style.end() && !readShadow(*shadow, shape))
            return std::nullopt;
    }
    if (!readPath(item, shape.path) || !readBounds(item, shape.bounds))
        return std::nullopt;
    return shape;
}

SkPaint pathPaint(SkPaint::Style style)
{
    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setStyle(style);
    return paint;
}

void drawFill(SkCanvas* canvas, const QRBVectorDrawing::Shape& shape)
{
    // A fill colour of 0 stands for no flat fill, so only a gradient can still draw.
    if (shape.fillColour == 0 && shape.shader == nullptr)
        return;
    SkPaint paint = pathPaint(SkPaint::kFill_Style);
    // Skia multiplies a shader by the paint's alpha; with colour 0 the gradient would be
    // invisible, so it gets opaque black.
    paint.setColor(shape.fillColour != 0 ? shape.fillColour : SK_ColorBLACK);
    paint.setShader(shape.shader);
    canvas->drawPath(shape.path, paint);
}

void drawShape(SkCanvas* canvas, const QRBVectorDrawing::Shape& shape)
{
    if (shape.hasShadow)
    {
        // The clip applies to the shadow part only; the restore lifts it before the stroke is
        // drawn.
        canvas->save();
        const QRBDrawingIntRect& c = shape.shadowClip;
        canvas->clipRect(SkRect::MakeLTRB(static_cast<float>(c.x), static_cast<float>(c.y),
                                          static_cast<float>(c.x) + static_cast<float>(c.width),
                                          static_cast<float>(c.y) + static_cast<float>(c.height)),
                         SkClipOp::kIntersect, true);
        // readShadow has set the flat colour to 0, so this paints only a gradient, beneath the
        // shadow.
        drawFill(canvas, shape);
        SkPaint shadow = pathPaint(SkPaint::kFill_Style);
        shadow.setColor(shape.shadowColour);
        // The blur uses half the stored radius: 6 gives 3, a sigma of about 2.23. Radius 0 gives
        // sigma 0, for which Skia makes no filter, and the path is filled with sharp edges.
        shadow.setMaskFilter(SkMaskFilter::MakeBlur(
            kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma(static_cast<float>(shape.shadowRadius) * 0.5f),
            true));
        canvas->drawPath(shape.path, shadow);
        canvas->restore();
    }
    else
    {
        drawFill(canvas, shape);
    }
    // Drawn last, so the line lies over the fill and the shadow.
    if (shape.hasStroke)
    {
        SkPaint stroke = pathPaint(SkPaint::kStroke_Style);
        stroke.setColor(shape.strokeColour);
        stroke.setStrokeWidth(shape.strokeWidth);
        canvas->drawPath(shape.path, stroke);
    }
}
} // namespace

// Accepts an array or an object of items. An object is read in the order of its keys, which are
// sorted as text, so "10" is painted before "2". Any other value, null included, gives an empty
// drawing.
QRBVectorDrawing makeVectorDrawing(const nlohmann::json& items, std::string_view themeKey)
{
    QRBVectorDrawing drawing;
    if (!items.is_array() && !items.is_object())
        return drawing;
    drawing.shapes.reserve(items.size());
    for (const json& item : items)
    {
        auto shape = makeShape(item, themeKey);
        // Drops the shapes already read, so callers can test for an empty list alone.
        if (!shape)
            return QRBVectorDrawing{};
        drawing.shapes.push_back(std::move(*shape));
    }
    return drawing;
}

void QRBVectorDrawing::draw(SkCanvas* canvas) const
{
    const int saved = canvas->save();
    // The shapes are drawn into a layer that is faded as a whole, so overlapping ones do not show
    // through each other. At full opacity the layer is not needed.
    if (opacity != 1.0f)
        canvas->saveLayerAlpha(nullptr, SkColorGetA(SkColor4f{0, 0, 0, opacity}.toSkColor()));
    for (const Shape& shape : shapes)
        drawShape(canvas, shape);
    // Undoes the save and, if there was one, the layer, without having to know which.
    canvas->restoreToCount(saved);
}

// The smallest rectangle around all shapes that have a size: {0, 0, 10, 10} and {20, 5, 10, 10}
// give {0, 0, 30, 15}. If none has one, the result is the default rectangle.
QRBDrawingRect QRBVectorDrawing::getBounds() const
{
    QRBDrawingRect u;
    for (const Shape& shape : shapes)
    {
        const QRBDrawingRect& r = shape.bounds;
        if (!(r.width > 0.0f) || !(r.height > 0.0f))
            continue;
        // While u has no size yet, the first usable rectangle is taken whole. Merging it with the
        // default one could stretch the result towards a point no shape covers.
        if (!(u.width > 0.0f) || !(u.height > 0.0f))
        {
            u = r;
            continue;
        }
        const float left = std::min(u.x, r.x), top = std::min(u.y, r.y);
        const float right = std::max(u.x + u.width, r.x + r.width), bottom = std::max(u.y + u.height, r.y + r.height);
        u = {left, top, right - left, bottom - top};
    }
    return u;
}
