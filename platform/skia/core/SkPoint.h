/*
 * Provides integer and SkScalar points as plain value types; the SkScalar one also serves as a
 * vector through the SkVector alias. The methods work directly on the two public fields, so there
 * is no hidden state and no call order to respect. The static helpers and operators return new
 * values, while set, offset, normalize and the compound operators change the object in place.
 */
#pragma once
#include "platform/skia/core/SkTypes.h"

struct SkIPoint
{
    int32_t fX = 0, fY = 0;
    static constexpr SkIPoint Make(int32_t x, int32_t y) { return {x, y}; }
    int32_t x() const { return fX; }
    int32_t y() const { return fY; }
};

struct SkPoint
{
    SkScalar fX = 0, fY = 0;

    static constexpr SkPoint Make(SkScalar x, SkScalar y) { return {x, y}; }
    SkScalar x() const { return fX; }
    SkScalar y() const { return fY; }
    void set(SkScalar x, SkScalar y)
    {
        fX = x;
        fY = y;
    }
    void offset(SkScalar dx, SkScalar dy)
    {
        fX += dx;
        fY += dy;
    }
    /* Exact test without tolerance; negative zero also counts as zero. */
    bool isZero() const { return fX == 0 && fY == 0; }
    SkScalar length() const { return std::sqrt(fX * fX + fY * fY); }
    static SkScalar Length(SkScalar x, SkScalar y) { return std::sqrt(x * x + y * y); }
    static SkScalar Distance(const SkPoint& a, const SkPoint& b) { return Length(a.fX - b.fX, a.fY - b.fY); }
    static SkScalar DotProduct(const SkPoint& a, const SkPoint& b) { return a.fX * b.fX + a.fY * b.fY; }
    /* Positive when b lies on the +y side of a: (1, 0) with (0, 1) gives 1, and swapping the
       operands flips the sign. */
    static SkScalar CrossProduct(const SkPoint& a, const SkPoint& b) { return a.fX * b.fY - a.fY * b.fX; }
    /* Scales to length 1, so (3, 4) has length 5 and becomes (0.6, 0.8). On failure the point is
       left unchanged. */
    bool normalize()
    {
        SkScalar len = length();
        /* The negated comparison rejects NaN as well as zero; an infinite length, also reached
           when the squares overflow, would otherwise collapse finite coordinates to 0. */
        if (!(len > 0) || !std::isfinite(len))
            return false;
        fX /= len;
        fY /= len;
        return true;
    }

    SkPoint operator-() const { return {-fX, -fY}; }
    SkPoint& operator+=(const SkPoint& v)
    {
        fX += v.fX;
        fY += v.fY;
        return *this;
    }
    SkPoint& operator-=(const SkPoint& v)
    {
        fX -= v.fX;
        fY -= v.fY;
        return *this;
    }
    SkPoint operator*(SkScalar s) const { return {fX * s, fY * s}; }
    SkPoint& operator*=(SkScalar s)
    {
        fX *= s;
        fY *= s;
        return *this;
    }
    friend SkPoint operator+(const SkPoint& a, const SkPoint& b) { return {a.fX + b.fX, a.fY + b.fY}; }
    friend SkPoint operator-(const SkPoint& a, const SkPoint& b) { return {a.fX - b.fX, a.fY - b.fY}; }
    /* Exact comparison, so a point holding NaN is unequal even to itself. */
    friend bool operator==(const SkPoint& a, const SkPoint& b) { return a.fX == b.fX && a.fY == b.fY; }
    friend bool operator!=(const SkPoint& a, const SkPoint& b) { return !(a == b); }
};

using SkVector = SkPoint;
