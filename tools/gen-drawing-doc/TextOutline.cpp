#include "tools/gen-drawing-doc/TextOutline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace lrk::drawing
{
struct TextShaper::Impl
{
    std::vector<char> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    double unitsPerEm = 1000.0;
    double capHeightUnits = 700.0;

    ~Impl()
    {
        if (hbFace != nullptr)
            hb_face_destroy(hbFace);
        if (blob != nullptr)
            hb_blob_destroy(blob);
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

TextShaper::TextShaper(const std::string& fontFile) : impl(std::make_unique<Impl>())
{
    std::ifstream in(fontFile, std::ios::binary);
    impl->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (impl->bytes.empty())
        throw std::runtime_error("TextShaper: cannot read " + fontFile);
    if (FT_Init_FreeType(&impl->library) != 0 ||
        FT_New_Memory_Face(impl->library, reinterpret_cast<const FT_Byte*>(impl->bytes.data()),
                           static_cast<FT_Long>(impl->bytes.size()), 0, &impl->face) != 0)
        throw std::runtime_error("TextShaper: not a font: " + fontFile);
    impl->unitsPerEm = impl->face->units_per_EM;
    // One pixel per font unit, in 26.6 fixed point: outlines come back in font units x 64.
    FT_Set_Char_Size(impl->face, 0, impl->face->units_per_EM * 64, 72, 72);
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(impl->face, FT_SFNT_OS2));
        os2 != nullptr && os2->version >= 2)
        impl->capHeightUnits = os2->sCapHeight;
    impl->blob = hb_blob_create(impl->bytes.data(), static_cast<unsigned>(impl->bytes.size()), HB_MEMORY_MODE_READONLY,
                                nullptr, nullptr);
    impl->hbFace = hb_face_create(impl->blob, 0);
}

TextShaper::~TextShaper() = default;

namespace
{
struct OutlineSink
{
    Path* path;
    double scale;
    double x;
    double y;
    bool open = false;

    Point map(const FT_Vector* v) const { return {x + v->x / 64.0 * scale, y - v->y / 64.0 * scale}; }
};

int moveTo(const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    if (s->open)
        s->path->close();
    s->path->moveTo(s->map(to));
    s->open = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    s->path->lineTo(s->map(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    s->path->quadTo(s->map(control), s->map(to));
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    s->path->cubicTo(s->map(c1), s->map(c2), s->map(to));
    return 0;
}
} // namespace

TextOutline TextShaper::shape(const std::string& utf8, const TextStyle& style, double x, double y)
{
    FT_Fixed coords[3] = {static_cast<FT_Fixed>(style.weight * 65536.0f), static_cast<FT_Fixed>(style.width * 65536.0f),
                          static_cast<FT_Fixed>(style.slant * 65536.0f)};
    FT_Set_Var_Design_Coordinates(impl->face, 3, coords);

    hb_font_t* font = hb_font_create(impl->hbFace);
    const hb_variation_t variations[3] = {{HB_TAG('w', 'g', 'h', 't'), style.weight},
                                          {HB_TAG('w', 'd', 't', 'h'), style.width},
                                          {HB_TAG('s', 'l', 'n', 't'), style.slant}};
    hb_font_set_variations(font, variations, 3);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, utf8.c_str(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
    hb_buffer_guess_segment_properties(buffer);
    const hb_feature_t features[] = {{HB_TAG('k', 'e', 'r', 'n'), 1, 0, ~0u}, {HB_TAG('t', 'n', 'u', 'm'), 1, 0, ~0u}};
    hb_shape(font, buffer, features, 2);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const double scale = style.size / impl->unitsPerEm;

    TextOutline result;
    result.capHeight = impl->capHeightUnits * scale;
    double penX = x;
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    for (unsigned i = 0; i < count; ++i)
    {
        if (FT_Load_Glyph(impl->face, infos[i].codepoint, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
            impl->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        {
            OutlineSink sink{&result.path, scale, penX + positions[i].x_offset * scale,
                             y - positions[i].y_offset * scale};
            FT_Outline_Decompose(&impl->face->glyph->outline, &funcs, &sink);
            if (sink.open)
                result.path.close();
        }
        penX += positions[i].x_advance * scale + (i + 1 < count ? style.tracking : 0.0);
    }
    result.advance = penX - x;
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    return result;
}
} // namespace lrk::drawing
