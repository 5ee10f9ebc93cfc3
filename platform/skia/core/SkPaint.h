/*
 * Holds the settings for a drawing as a plain value: setters store, getters read back, and nothing
 * here draws. One float colour backs the packed, ARGB, float and alpha accessors, so a change made
 * through one of them shows in the others. Effects are held by reference count, which means a
 * copied paint shares its effect objects with the source instead of duplicating them.
 */
#pragma once
// How a shape is drawn: colour or shader, fill or stroke, effects and blend mode.
#include <optional>

#include "platform/skia/core/SkBlendMode.h"
#include "platform/skia/core/SkColor.h"
#include "platform/skia/core/SkImageFilter.h"
#include "platform/skia/core/SkMaskFilter.h"
#include "platform/skia/core/SkPathEffect.h"
#include "platform/skia/core/SkRefCnt.h"
#include "platform/skia/core/SkShader.h"

class SkColorSpace;

class SkPaint
{
public:
    enum Style : uint8_t
    {
        kFill_Style,
        kStroke_Style,
        kStrokeAndFill_Style
    };
    enum Cap
    {
        kButt_Cap,
        kRound_Cap,
        kSquare_Cap,
        kDefault_Cap = kButt_Cap
    };
    enum Join : uint8_t
    {
        kMiter_Join,
        kRound_Join,
        kBevel_Join,
        kDefault_Join = kMiter_Join
    };

    SkPaint() = default;
    // The colour space argument is ignored here and in the float colour setters, so the components
    // are stored exactly as given.
    explicit SkPaint(const SkColor4f& c, SkColorSpace* = nullptr) : colour(c) {}

    // Assigning a fresh paint drops the effect references and clears the blend mode as well as
    // restoring the plain values.
    void reset() { *this = SkPaint(); }

    bool isAntiAlias() const { return antiAlias; }
    void setAntiAlias(bool aa) { antiAlias = aa; }
    bool isDither() const { return false; }
    void setDither(bool) {}

    Style getStyle() const { return style; }
    void setStyle(Style s) { style = s; }
    // This overwrites the whole style, so a stroke-and-fill paint becomes stroke only or fill
    // only.
    void setStroke(bool stroke) { style = stroke ? kStroke_Style : kFill_Style; }

    SkColor getColor() const { return colour.toSkColor(); }
    SkColor4f getColor4f() const { return colour; }
    void setColor(SkColor c) { colour = SkColor4f::FromColor(c); }
    void setColor(const SkColor4f& c, SkColorSpace* = nullptr) { colour = c; }
    void setColor4f(const SkColor4f& c, SkColorSpace* = nullptr) { colour = c; }
    void setARGB(U8CPU a, U8CPU r, U8CPU g, U8CPU b) { setColor(SkColorSetARGB(a, r, g, b)); }
    float getAlphaf() const { return colour.fA; }
    // Adding 0.5 before the cast rounds to nearest: alpha 0.5 gives 127.5 + 0.5 = 128. The clamp
    // is needed because the colour setters store alpha unchecked, and a value above 1 would not
    // fit the byte.
    uint8_t getAlpha() const { return uint8_t(std::clamp(colour.fA, 0.0f, 1.0f) * 255.0f + 0.5f); }
    void setAlphaf(float a) { colour.fA = std::clamp(a, 0.0f, 1.0f); }
    // Only the low byte counts, so 255 gives 1.0 but 256 wraps to 0.
    void setAlpha(U8CPU a) { setAlphaf(float(a & 0xFF) / 255.0f); }

    // Width 0 draws a hairline: one device pixel wide whatever the matrix.
    SkScalar getStrokeWidth() const { return strokeWidth; }
    // A negative or NaN width fails the comparison and leaves the previous width in place.
    void setStrokeWidth(SkScalar w)
    {
        if (w >= 0)
            strokeWidth = w;
    }
    SkScalar getStrokeMiter() const { return strokeMiter; }
    void setStrokeMiter(SkScalar m)
    {
        if (m >= 0)
            strokeMiter = m;
    }
    Cap getStrokeCap() const { return cap; }
    void setStrokeCap(Cap c) { cap = c; }
    Join getStrokeJoin() const { return join; }
    void setStrokeJoin(Join j) { join = j; }

    // The get form lends a pointer without adding a reference, so it must not outlive the paint's
    // hold on the object; the ref form returns a counted reference. The other effects follow the
    // same pattern.
    SkShader* getShader() const { return shader.get(); }
    sk_sp<SkShader> refShader() const { return shader; }
    void setShader(sk_sp<SkShader> s) { shader = std::move(s); }
    SkMaskFilter* getMaskFilter() const { return maskFilter.get(); }
    sk_sp<SkMaskFilter> refMaskFilter() const { return maskFilter; }
    void setMaskFilter(sk_sp<SkMaskFilter> m) { maskFilter = std::move(m); }
    SkPathEffect* getPathEffect() const { return pathEffect.get(); }
    sk_sp<SkPathEffect> refPathEffect() const { return pathEffect; }
    void setPathEffect(sk_sp<SkPathEffect> p) { pathEffect = std::move(p); }
    SkImageFilter* getImageFilter() const { return imageFilter.get(); }
    sk_sp<SkImageFilter> refImageFilter() const { return imageFilter; }
    void setImageFilter(sk_sp<SkImageFilter> f) { imageFilter = std::move(f); }

    std::optional<SkBlendMode> asBlendMode() const { return blendMode; }
    SkBlendMode getBlendMode_or(SkBlendMode defaultMode) const { return blendMode.value_or(defaultMode); }
    // An unset mode counts as source-over.
    bool isSrcOver() const { return blendMode.value_or(SkBlendMode::kSrcOver) == SkBlendMode::kSrcOver; }
    void setBlendMode(SkBlendMode mode) { blendMode = mode; }

private:
    SkColor4f colour{0, 0, 0, 1};
    SkScalar strokeWidth = 0;
    SkScalar strokeMiter = 4;
    sk_sp<SkShader> shader;
    sk_sp<SkMaskFilter> maskFilter;
    sk_sp<SkPathEffect> pathEffect;
    sk_sp<SkImageFilter> imageFilter;
    // Empty until setBlendMode is called, and emptied again only by reset or by assigning another
    // paint.
    std::optional<SkBlendMode> blendMode;
    Cap cap = kButt_Cap;
    Join join = kMiter_Join;
    Style style = kFill_Style;
    bool antiAlias = false;
};
