#pragma once

#include "tools/gen-drawing-doc/DrawingItem.h"

#include <memory>
#include <string>

// Text turned into outlines: shaped with HarfBuzz on our variable text font at one axis
// position, glyph outlines taken from FreeType at that position (unhinted, in font units). Code
// points the text font lacks come from fallback fonts (the CJK scripts), in the order added.
namespace lrk::drawing
{
struct TextStyle
{
    float weight = 700.0f; // wght
    float width = 80.0f;   // wdth
    float slant = 0.0f;    // slnt
    double size = 9.0;     // em in editor units
    double tracking = 0.0; // extra advance after every glyph but the last, editor units
};

struct TextOutline
{
    Path path;
    double advance = 0.0;   // from the origin to the end of the last glyph
    double capHeight = 0.0; // of the text font at this size
};

class TextShaper
{
public:
    // Throws std::runtime_error when the font file cannot be read.
    explicit TextShaper(const std::string& fontFile);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // A fallback face: the face of the file (a collection) whose family name is familyName, drawn
    // at sizeFactor times the style's size. Throws std::runtime_error when there is none.
    void addFallback(const std::string& fontFile, const std::string& familyName, double sizeFactor);

    // The text's outline with its baseline origin at (x, y); y grows downwards. Throws
    // std::runtime_error for a code point that no face has.
    TextOutline shape(const std::string& utf8, const TextStyle& style, double x = 0.0, double y = 0.0);

private:
    struct Face;
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace lrk::drawing
