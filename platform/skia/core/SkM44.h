#pragma once
// 4x4 transform as far as the canvas reports it: the affine canvas matrix embedded in z.
#include "platform/skia/core/SkMatrix.h"

class SkM44
{
public:
    SkM44() : c{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    explicit SkM44(const SkMatrix& src) : SkM44()
    {
        // Rows and columns 0, 1 and 3 carry the 3x3 matrix; z passes through.
        setRC(0, 0, src.rc(0, 0));
        setRC(0, 1, src.rc(0, 1));
        setRC(0, 3, src.rc(0, 2));
        setRC(1, 0, src.rc(1, 0));
        setRC(1, 1, src.rc(1, 1));
        setRC(1, 3, src.rc(1, 2));
        setRC(3, 0, src.rc(2, 0));
        setRC(3, 1, src.rc(2, 1));
        setRC(3, 3, src.rc(2, 2));
    }

    SkScalar rc(int r, int col) const { return c[col * 4 + r]; }
    void setRC(int r, int col, SkScalar v) { c[col * 4 + r] = v; }
    SkM44& setIdentity()
    {
        *this = SkM44();
        return *this;
    }
    SkMatrix asM33() const
    {
        return SkMatrix::MakeAll(rc(0, 0), rc(0, 1), rc(0, 3), rc(1, 0), rc(1, 1), rc(1, 3), rc(3, 0), rc(3, 1),
                                 rc(3, 3));
    }
    friend bool operator==(const SkM44& a, const SkM44& b)
    {
        for (int i = 0; i < 16; ++i)
            if (a.c[i] != b.c[i])
                return false;
        return true;
    }

private:
    SkScalar c[16]; // column-major
};
