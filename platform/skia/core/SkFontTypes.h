/*
 * Names the text encodings and the levels of glyph hinting.
 */
#pragma once

enum class SkTextEncoding
{
    kUTF8,
    kUTF16,
    kUTF32,
    kGlyphID
};

enum class SkFontHinting
{
    kNone,
    kSlight,
    kNormal,
    kFull
};
