#pragma once

#include "platform/skia/core/SkPath.h"
#include "platform/skia/core/SkRefCnt.h"
#include "platform/skia/core/SkShader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

class SkCanvas;

// A rectangle as the drawing document gives it.
struct QRBDrawingRect
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    friend bool operator==(const QRBDrawingRect&, const QRBDrawingRect&) = default;
};

struct QRBDrawingIntRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const QRBDrawingIntRect&, const QRBDrawingIntRect&) = default;
};

// Artwork read from the drawing document: shapes built from an item array for one colour theme,
// drawn in item order. A value type (paths and shaders are shared by reference count).
struct QRBVectorDrawing
{
    struct Shape
    {
        QRBDrawingRect bounds;              // the item's "bounds", editor units
        uint32_t shadowColour = 0x90000000; // ARGB, its alpha from the shadow's opacity
        int32_t shadowRadius = 4;
        bool hasShadow = false;
        QRBDrawingIntRect shadowClip;
        SkPath path;
        uint32_t fillColour = 0; // 0: no solid fill
        float strokeWidth = 0.0f;
        uint32_t strokeColour = 0;
        bool hasStroke = false;
        sk_sp<SkShader> shader; // a linear gradient fill
    };

    // Shadow (blurred, clipped), then fill (solid colour, with the gradient when there is one, or
    // the gradient alone), then stroke; every shape in one layer of opacity when it is not 1.
    void draw(SkCanvas* canvas) const;

    // The smallest rectangle around the shapes' bounds; shapes with a width or height of 0 or less
    // are left out. {0, 0, 0, 0} when none is left.
    QRBDrawingRect getBounds() const;

    std::vector<Shape> shapes;
    float opacity = 1.0f;
};

// The drawing of items (an array of items; an object's values in key order; null: none) in a theme
// ("default" or "dark"; an item without a style for the theme uses its "default" style).
//
// Items come from the embedded document and from the localisation file merged into it, which is
// outside input, so nothing is trusted: when any item does not fit the item format (a member of
// the wrong type, a point without two numbers, verbs that do not match the points, a conic verb,
// a colour that is not a 32-bit unsigned integer, a number out of range), the whole drawing comes
// out empty. Never throws for any JSON value. Any thread.
QRBVectorDrawing makeVectorDrawing(const nlohmann::json& items, std::string_view themeKey);

// "dark" for theme 1, else "default".
inline const char* drawingThemeKey(int32_t theme) { return theme == 1 ? "dark" : "default"; }
