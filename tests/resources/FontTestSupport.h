#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// A font face read through FreeType and shaped with HarfBuzz, in font units.
namespace lrk::test
{
class FontFace
{
public:
    FontFace(const void* data, std::size_t size)
        : bytes(static_cast<const char*>(data), static_cast<const char*>(data) + size)
    {
        open();
    }

    explicit FontFace(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.empty())
            throw std::runtime_error("cannot read " + file);
        open();
    }

    ~FontFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }

    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    FT_Face ft() const { return face; }
    const std::vector<char>& data() const { return bytes; }

    // The name record of an id (Windows, Unicode BMP, English), as UTF-8 for ASCII names.
    std::string name(unsigned nameId) const
    {
        for (FT_UInt i = 0, n = FT_Get_Sfnt_Name_Count(face); i < n; ++i)
        {
            FT_SfntName rec;
            if (FT_Get_Sfnt_Name(face, i, &rec) != 0 || rec.name_id != nameId ||
                rec.platform_id != TT_PLATFORM_MICROSOFT || rec.language_id != 0x409)
                continue;
            std::string out;
            for (FT_UInt k = 0; k + 1 < rec.string_len; k += 2)
                out.push_back(static_cast<char>(rec.string[k + 1]));
            return out;
        }
        return {};
    }

    std::set<unsigned> characterMap() const
    {
        std::set<unsigned> out;
        FT_UInt glyph = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
            out.insert(static_cast<unsigned>(c));
        return out;
    }

    void setVariation(float wght, float wdth, float slnt)
    {
        FT_Fixed coords[3] = {static_cast<FT_Fixed>(wght * 65536), static_cast<FT_Fixed>(wdth * 65536),
                              static_cast<FT_Fixed>(slnt * 65536)};
        FT_Set_Var_Design_Coordinates(face, 3, coords);
        variation = {wght, wdth, slnt};
    }

    struct GlyphBox
    {
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0, advance = 0;
    };

    // The unhinted outline box and advance of a character's glyph, in font units.
    GlyphBox glyphBox(unsigned character) const { return glyphBoxOfIndex(FT_Get_Char_Index(face, character)); }

    GlyphBox glyphBoxOfIndex(unsigned glyph) const
    {
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            throw std::runtime_error("glyph does not load");
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        return {box.xMin / 64.0, box.yMin / 64.0, box.xMax / 64.0, box.yMax / 64.0, face->glyph->advance.x / 64.0};
    }

    struct ShapedGlyph
    {
        unsigned glyph = 0;
        double advance = 0;
    };

    // Shapes with HarfBuzz's default features plus the given ones ("ss01", "-liga", ...).
    std::vector<ShapedGlyph> shape(const std::string& utf8, const std::vector<std::string>& features = {}) const
    {
        hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY,
                                         nullptr, nullptr);
        hb_face_t* hbFace = hb_face_create(blob, 0);
        hb_font_t* font = hb_font_create(hbFace);
        if (!variation.empty())
        {
            const hb_variation_t v[3] = {{HB_TAG('w', 'g', 'h', 't'), variation[0]},
                                         {HB_TAG('w', 'd', 't', 'h'), variation[1]},
                                         {HB_TAG('s', 'l', 'n', 't'), variation[2]}};
            hb_font_set_variations(font, v, 3);
        }
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, utf8.c_str(), -1, 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        std::vector<hb_feature_t> hbFeatures;
        for (const std::string& f : features)
        {
            hb_feature_t feature;
            if (hb_feature_from_string(f.c_str(), -1, &feature))
                hbFeatures.push_back(feature);
        }
        hb_shape(font, buffer, hbFeatures.data(), static_cast<unsigned>(hbFeatures.size()));
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        std::vector<ShapedGlyph> out;
        for (unsigned i = 0; i < count; ++i)
            out.push_back({info[i].codepoint, static_cast<double>(pos[i].x_advance)});
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        hb_face_destroy(hbFace);
        hb_blob_destroy(blob);
        return out;
    }

    static double totalAdvance(const std::vector<ShapedGlyph>& glyphs)
    {
        double sum = 0;
        for (const ShapedGlyph& g : glyphs)
            sum += g.advance;
        return sum;
    }

private:
    void open()
    {
        if (FT_Init_FreeType(&library) != 0 ||
            FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                               static_cast<FT_Long>(bytes.size()), 0, &face) != 0)
            throw std::runtime_error("not a font");
        FT_Set_Char_Size(face, 0, face->units_per_EM * 64, 72, 72); // one pixel per font unit
    }

    std::vector<char> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<float> variation;
};
} // namespace lrk::test
