/*
 * Turns a UTF-8 string into vector outlines at a given size and position, together with its
 * advance and cap height. HarfBuzz picks and places the glyphs, FreeType supplies their contours,
 * and both read the same font bytes in memory. Text is split into runs by the first font that has
 * each code point, so the constructor's text font wins over fallbacks, which are tried in the
 * order they were added. The opened fonts are shared by later shaping calls, and shaping changes
 * the text font's axis settings, so one shaper must not be used from two threads at once.
 */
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
// One font opened in both libraries. It can't be copied, because the destructor releases the raw
// handles and a copy would release them twice.
struct TextShaper::Face
{
    // Neither library copies the font data, so these bytes must outlive the handles. As a member
    // they are released only after the destructor's body has run. Faces from one collection file
    // share them.
    std::shared_ptr<const std::vector<char>> bytes;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    double unitsPerEm = 1000.0;
    // Multiplies the style's size for this face's glyphs and advances, but not the reported cap
    // height.
    double sizeFactor = 1.0;
    bool variable = false; // the text font: set to the style's axis position

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face()
    {
        if (hbFace != nullptr)
            hb_face_destroy(hbFace);
        if (blob != nullptr)
            hb_blob_destroy(blob);
        if (face != nullptr)
            FT_Done_Face(face);
    }
};

struct TextShaper::Impl
{
    FT_Library library = nullptr;
    std::vector<std::unique_ptr<Face>> faces; // the text font first
    double capHeightUnits = 700.0;

    ~Impl()
    {
        // Faces go before the library: FT_Done_FreeType also frees the faces still open in it, and
        // ~Face would then free them again.
        faces.clear();
        if (library != nullptr)
            FT_Done_FreeType(library);
    }

    // Returns null when FreeType can't open a face at this index; the callers decide whether that
    // is an error.
    std::unique_ptr<Face> open(std::shared_ptr<const std::vector<char>> bytes, long index)
    {
        auto face = std::make_unique<Face>();
        face->bytes = std::move(bytes);
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(face->bytes->data()),
                               static_cast<FT_Long>(face->bytes->size()), index, &face->face) != 0)
            return nullptr;
        face->unitsPerEm = face->face->units_per_EM;
        // One pixel per font unit, in 26.6 fixed point: outlines come back in font units x 64.
        FT_Set_Char_Size(face->face, 0, face->face->units_per_EM * 64, 72, 72);
        face->blob = hb_blob_create(face->bytes->data(), static_cast<unsigned>(face->bytes->size()),
                                    HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        face->hbFace = hb_face_create(face->blob, static_cast<unsigned>(index));
        return face;
    }
};

namespace
{
std::shared_ptr<const std::vector<char>> readFile(const std::string& fontFile)
{
    std::ifstream in(fontFile, std::ios::binary);
    auto bytes =
        std::make_shared<std::vector<char>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that can't be opened also yields no bytes, so this one test covers both a missing and
    // an empty file.
    if (bytes->empty())
        throw std::runtime_error("TextShaper: cannot read " + fontFile);
    return bytes;
}
} // namespace

TextShaper::TextShaper(const std::string& fontFile) : impl(std::make_unique<Impl>())
{
    if (FT_Init_FreeType(&impl->library) != 0)
        throw std::runtime_error("TextShaper: cannot start FreeType");
    auto face = impl->open(readFile(fontFile), 0);
    if (face == nullptr)
        throw std::runtime_error("TextShaper: not a font: " + fontFile);
    face->variable = true;
    // The cap height field exists only from version 2 of the OS/2 table; with an older table or
    // none, the default of 700 units stays.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face->face, FT_SFNT_OS2));
        os2 != nullptr && os2->version >= 2)
        impl->capHeightUnits = os2->sCapHeight;
    impl->faces.push_back(std::move(face));
}

TextShaper::~TextShaper() = default;

// Searches a font file or collection for the family name, which must match exactly. The face at
// index 0 is opened first to learn how many there are, then reused for the first comparison. If
// nothing matches, it throws and the list of faces is unchanged.
void TextShaper::addFallback(const std::string& fontFile, const std::string& familyName, double sizeFactor)
{
    const auto bytes = readFile(fontFile);
    auto first = impl->open(bytes, 0);
    const long count = first != nullptr ? first->face->num_faces : 0;
    for (long index = 0; index < count; ++index)
    {
        auto face = index == 0 ? std::move(first) : impl->open(bytes, index);
        if (face != nullptr && face->face->family_name != nullptr && familyName == face->face->family_name)
        {
            face->sizeFactor = sizeFactor;
            impl->faces.push_back(std::move(face));
            return;
        }
    }
    throw std::runtime_error("TextShaper: no face \"" + familyName + "\" in " + fontFile);
}

namespace
{
// Receives one glyph's contours from FreeType and appends them to the path.
struct OutlineSink
{
    Path* path;
    double scale;
    double x;
    double y;
    bool open = false;

    // Font y grows upwards and drawing y downwards, hence the minus. At size 10 with 1000 units
    // per em the scale is 0.01, so v->x = 32000 is 500 units and lands 5 to the right of x.
    Point map(const FT_Vector* v) const { return {x + v->x / 64.0 * scale, y - v->y / 64.0 * scale}; }
};

int moveTo(const FT_Vector* to, void* user)
{
    auto* s = static_cast<OutlineSink*>(user);
    // FreeType doesn't report the end of a contour, so the next start closes the one before;
    // shape() closes the last.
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

namespace
{
struct Run
{
    std::size_t face = 0;
    std::size_t begin = 0; // byte offsets into the text
    std::size_t end = 0;
};

// The code point at text[at] and the length of its UTF-8 sequence (1 for a stray byte).
std::pair<uint32_t, std::size_t> decode(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1 || at + length > text.size())
        return {lead, 1};
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
    // E2 88 9E, 0xE2 gives 2, then 0x88, then 0x221E, the infinity sign.
    uint32_t cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        cp = cp << 6 | (byte(at + i) & 0x3F);
    return {cp, length};
}
} // namespace

TextOutline TextShaper::shape(const std::string& utf8, const TextStyle& style, double x, double y)
{
    // Runs of one face each: a code point takes the first face that has it; a space stays in the
    // run it is in, so that words of a fallback script keep their own spacing.
    std::vector<Run> runs;
    for (std::size_t at = 0; at < utf8.size();)
    {
        const auto [cp, length] = decode(utf8, at);
        std::size_t face = impl->faces.size();
        if (cp == ' ' && !runs.empty())
            face = runs.back().face;
        else
            for (std::size_t f = 0; f < impl->faces.size() && face == impl->faces.size(); ++f)
                if (FT_Get_Char_Index(impl->faces[f]->face, cp) != 0)
                    face = f;
        // A missing character stops the work here, before any font's placeholder glyph could be
        // drawn.
        if (face == impl->faces.size())
            throw std::runtime_error("TextShaper: no font has code point " + std::to_string(cp) + " of \"" + utf8 +
                                     "\"");
        if (runs.empty() || runs.back().face != face)
            runs.push_back({face, at, at});
        runs.back().end = at + length;
        at += length;
    }

    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    const hb_feature_t features[] = {{HB_TAG('k', 'e', 'r', 'n'), 1, 0, ~0u}, {HB_TAG('t', 'n', 'u', 'm'), 1, 0, ~0u}};

    TextOutline result;
    // Taken from the text font even when a fallback draws the whole string. 700 units of 1000 at
    // size 10 give 7. Empty text still gets this value, with an empty path and zero advance.
    result.capHeight = impl->capHeightUnits * style.size / impl->faces.front()->unitsPerEm;
    double penX = x;
    for (std::size_t r = 0; r < runs.size(); ++r)
    {
        Face& face = *impl->faces[runs[r].face];
        hb_font_t* font = hb_font_create(face.hbFace);
        if (face.variable)
        {
            // FreeType takes 16.16 values by position, so the font's axes must come in this order;
            // HarfBuzz takes them by tag. Both need the same style, or the advances would not fit
            // the outlines. It is set on each call because the face keeps the last style used.
            FT_Fixed coords[3] = {static_cast<FT_Fixed>(style.weight * 65536.0f),
                                  static_cast<FT_Fixed>(style.width * 65536.0f),
                                  static_cast<FT_Fixed>(style.slant * 65536.0f)};
            FT_Set_Var_Design_Coordinates(face.face, 3, coords);
            const hb_variation_t variations[3] = {{HB_TAG('w', 'g', 'h', 't'), style.weight},
                                                  {HB_TAG('w', 'd', 't', 'h'), style.width},
                                                  {HB_TAG('s', 'l', 'n', 't'), style.slant}};
            hb_font_set_variations(font, variations, 3);
        }
        hb_buffer_t* buffer = hb_buffer_create();
        // The whole text is passed with the run's range, so HarfBuzz can see the characters around
        // the run while shaping only the run.
        hb_buffer_add_utf8(buffer, utf8.c_str(), static_cast<int>(utf8.size()), static_cast<unsigned>(runs[r].begin),
                           static_cast<int>(runs[r].end - runs[r].begin));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, features, 2);

        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        const double scale = style.size * face.sizeFactor / face.unitsPerEm;
        for (unsigned i = 0; i < count; ++i)
        {
            // After shaping, codepoint holds a glyph index, not a character. Hinting is off so
            // that points keep their design positions. A glyph that fails to load draws nothing
            // but still advances the pen.
            if (FT_Load_Glyph(face.face, infos[i].codepoint, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
                face.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            {
                OutlineSink sink{&result.path, scale, penX + positions[i].x_offset * scale,
                                 y - positions[i].y_offset * scale};
                FT_Outline_Decompose(&face.face->glyph->outline, &funcs, &sink);
                if (sink.open)
                    result.path.close();
            }
            // Tracking goes between glyphs, across run borders too, but not after the last: three
            // glyphs 5 wide with tracking 1 advance 17.
            const bool last = r + 1 == runs.size() && i + 1 == count;
            penX += positions[i].x_advance * scale + (last ? 0.0 : style.tracking);
        }
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
    }
    result.advance = penX - x;
    return result;
}
} // namespace lrk::drawing
