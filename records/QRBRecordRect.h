#pragma once

#include <cstdint>

// Rectangle of a record in editor units at scale 1: origin plus size (not right/bottom edges).
struct QRBSpecRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr QRBSpecRect() = default;

    constexpr QRBSpecRect(float xIn, float yIn, float widthIn, float heightIn)
        : x(xIn), y(yIn), width(widthIn), height(heightIn)
    {}

    // Integer form used by initialisers; exact for every value a table holds.
    static constexpr QRBSpecRect fromIntegers(int32_t xIn, int32_t yIn, int32_t widthIn, int32_t heightIn)
    {
        return {static_cast<float>(xIn), static_cast<float>(yIn), static_cast<float>(widthIn),
                static_cast<float>(heightIn)};
    }

    constexpr QRBSpecRect movedBy(float dx, float dy) const { return {x + dx, y + dy, width, height}; }

    friend constexpr bool operator==(const QRBSpecRect&, const QRBSpecRect&) = default;
};
