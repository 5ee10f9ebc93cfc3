/*
 * Collects the settings through setters that return the object itself, so that calls can be
 * chained.
 */
#pragma once
// Instance arguments of a font file: collection index and variation axis positions.
#include "platform/skia/core/SkTypes.h"

struct SkFontArguments
{
    struct VariationPosition
    {
        struct Coordinate
        {
            SkFourByteTag axis;
            float value;
        };
        // Borrowed array: copying a VariationPosition copies just the pointer and the count, so
        // the coordinates must outlive each SkFontArguments that refers to them.
        const Coordinate* coordinates = nullptr;
        int coordinateCount = 0;
    };

    SkFontArguments& setCollectionIndex(int index)
    {
        collectionIndex = index;
        return *this;
    }
    SkFontArguments& setVariationDesignPosition(VariationPosition position)
    {
        variation = position;
        return *this;
    }
    int getCollectionIndex() const { return collectionIndex; }
    VariationPosition getVariationDesignPosition() const { return variation; }

private:
    int collectionIndex = 0;
    VariationPosition variation;
};
