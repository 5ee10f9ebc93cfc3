/*
 * Opens font faces from memory with FreeType and serves their style, metrics, advances and
 * outlines in em units. Loading from a file, from data or by cloning ends in make(), which opens
 * the face, settles the variation axes, fixes the size and only then reads metrics, since glyph
 * results depend on both settings. Later glyph queries take the face's own mutex, because they
 * share its glyph slot and caches. Opening and closing faces takes the library-wide mutex instead.
 */
#include "platform/skia/core/SkTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/skia/core/SkFontMgr.h"

namespace
{
// FreeType requires face creation and destruction on one library to be serialised.
std::mutex& libraryMutex()
{
    static std::mutex m;
    return m;
}

FT_Library library()
{
    // The initialiser runs once. If FreeType fails to start, the null handle stays and make()
    // refuses every font.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

std::atomic<SkTypefaceID> nextId{1};

struct OutlineBuilder
{
    SkPath* path;
    float scale; // 26.6 font units to em
    // FreeType's y axis points up and paths here point down, hence the negation. With 1000 units
    // per em, a y of 44800 (700 units times 64) becomes -0.7.
    SkPoint map(const FT_Vector* v) const { return {float(v->x) * scale, -float(v->y) * scale}; }
    bool open = false;
};

int moveFn(const FT_Vector* to, void* user)
{
    auto* b = static_cast<OutlineBuilder*>(user);
    // FreeType reports no end of contour, so each new start closes the one before it. The last
    // contour is closed by glyphPath() after decomposition.
    if (b->open)
        b->path->close();
    b->path->moveTo(b->map(to));
    b->open = true;
    // Zero tells FreeType to continue; another value would abort the decomposition.
    return 0;
}
int lineFn(const FT_Vector* to, void* user)
{
    auto* b = static_cast<OutlineBuilder*>(user);
    b->path->lineTo(b->map(to));
    return 0;
}
int conicFn(const FT_Vector* c, const FT_Vector* to, void* user)
{
    auto* b = static_cast<OutlineBuilder*>(user);
    b->path->quadTo(b->map(c), b->map(to));
    return 0;
}
int cubicFn(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* b = static_cast<OutlineBuilder*>(user);
    b->path->cubicTo(b->map(c1), b->map(c2), b->map(to));
    return 0;
}
} // namespace

// Owns the FreeType face and the per-glyph caches. The mutex member guards all of these during
// glyph queries, while destruction takes the library mutex.
struct SkTypeface::Face
{
    ~Face()
    {
        std::lock_guard<std::mutex> lock(libraryMutex());
        FT_Done_Face(ft);
    }
    FT_Face ft = nullptr;
    mutable std::mutex mutex; // the message and render threads both draw text
    mutable std::unordered_map<SkGlyphID, SkPath> paths;
    mutable std::unordered_map<SkGlyphID, float> advances;
};

// The data member is declared before the face and so is destroyed after it. FreeType reads the
// font bytes in place until the face is closed.
SkTypeface::SkTypeface(sk_sp<SkData> d, int i, std::unique_ptr<Face> f)
    : data(std::move(d)), index(i), face(std::move(f)), id(nextId++)
{}

// Defaulted here, where Face is a complete type, as deleting it through the unique_ptr requires.
SkTypeface::~SkTypeface() = default;

sk_sp<SkTypeface> SkTypeface::make(sk_sp<SkData> bytes, int faceIndex, const Coordinate* coords, int count,
                                   const SkTypeface* base)
{
    if (!bytes || bytes->size() == 0 || faceIndex < 0 || !library())
        return nullptr;
    auto face = std::make_unique<Face>();
    {
        // The lock must end with this block. On failure it is released before the face is
        // destroyed, and the face's destructor takes the same non-recursive mutex, so holding it
        // longer would deadlock.
        std::lock_guard<std::mutex> lock(libraryMutex());
        if (FT_New_Memory_Face(library(), bytes->bytes(), FT_Long(bytes->size()), faceIndex, &face->ft) != 0)
        {
            face->ft = nullptr;
            return nullptr;
        }
    }
    FT_Face ft = face->ft;
    // Bitmap-only faces are refused, since everything served later is scaled from outlines.
    if (!FT_IS_SCALABLE(ft))
        return nullptr;
    sk_sp<SkTypeface> tf(new SkTypeface(std::move(bytes), faceIndex, std::move(face)));
    // The fallback of 1000 keeps the em divisions below defined when the font reports no units.
    tf->unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    tf->glyphCount = int(ft->num_glyphs);
    tf->familyName.set(ft->family_name ? ft->family_name : "");
    if (const char* ps = FT_Get_Postscript_Name(ft))
        tf->postScriptName.set(ps);

    // Style is settled in layers: FreeType's flags first, then plausible OS/2 values, then
    // variation axes, each overriding the one before.
    int weight = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? SkFontStyle::kBold_Weight : SkFontStyle::kNormal_Weight;
    int width = SkFontStyle::kNormal_Width;
    bool italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    // FreeType marks an absent OS/2 table with version 0xFFFF.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF)
    {
        if (os2->usWeightClass >= 1 && os2->usWeightClass <= 1000)
            weight = os2->usWeightClass;
        if (os2->usWidthClass >= 1 && os2->usWidthClass <= 9)
            width = os2->usWidthClass;
    }

    // Variation axes: start at the base typeface's position (or the defaults), then apply the request.
    FT_MM_Var* mm = nullptr;
    if (FT_HAS_MULTIPLE_MASTERS(ft) && FT_Get_MM_Var(ft, &mm) == 0 && mm)
    {
        std::vector<FT_Fixed> design(mm->num_axis);
        for (FT_UInt a = 0; a < mm->num_axis; ++a)
        {
            const FT_Var_Axis& axis = mm->axis[a];
            // Axis values are 16.16 fixed point. The default gives way to the base typeface's
            // value, and that to the request.
            float v = float(axis.def) / 65536.0f;
            if (base)
                for (auto& c : base->coordinates)
                    if (c.axis == SkFourByteTag(axis.tag))
                        v = c.value;
            // If the request names an axis twice, the last finite value wins. Callers without
            // coordinates pass a count of 0, so the null array is not read.
            for (int k = 0; k < count; ++k)
                if (coords[k].axis == SkFourByteTag(axis.tag) && std::isfinite(coords[k].value))
                    v = coords[k].value;
            // A request for 950 on an axis from 100 to 900 becomes 900, stored as 58982400 in
            // 16.16.
            v = std::clamp(v, float(axis.minimum) / 65536.0f, float(axis.maximum) / 65536.0f);
            design[a] = FT_Fixed(std::lround(double(v) * 65536.0));
            tf->coordinates.push_back({SkFourByteTag(axis.tag), v});
            if (axis.tag == FT_MAKE_TAG('w', 'g', 'h', 't'))
                weight = int(std::lround(v));
            if (axis.tag == FT_MAKE_TAG('s', 'l', 'n', 't') && v != 0)
                italic = true;
            if (axis.tag == FT_MAKE_TAG('i', 't', 'a', 'l') && v >= 0.5f)
                italic = true;
            if (axis.tag == FT_MAKE_TAG('w', 'd', 't', 'h'))
            {
                // Picks the nearest width class, numbered from 1. A width of 80 is 5 from 75 and
                // 7.5 from 87.5, so it gives class 3; a tie keeps the narrower class.
                static const float widths[] = {50, 62.5f, 75, 87.5f, 100, 112.5f, 125, 150, 200};
                int best = 0;
                for (int w = 1; w < 9; ++w)
                    if (std::fabs(widths[w] - v) < std::fabs(widths[best] - v))
                        best = w;
                width = best + 1;
            }
        }
        FT_Set_Var_Design_Coordinates(ft, mm->num_axis, design.data());
        FT_Done_MM_Var(library(), mm);
    }
    tf->style = SkFontStyle(weight, width, italic ? SkFontStyle::kItalic_Slant : SkFontStyle::kUpright_Slant);

    // A size of one em per font unit keeps outlines and metrics unhinted and exact.
    FT_Set_Char_Size(ft, 0, FT_F26Dot6(tf->unitsPerEm) * 64, 72, 72);
    const float em = 1.0f / float(tf->unitsPerEm);
    EmMetrics& m = tf->metrics;
    // Signs flip to y down: with 1000 units per em, an ascender of 800 gives -0.8 and a descender
    // of -200 gives 0.2.
    m.ascent = -float(ft->ascender) * em;
    m.descent = -float(ft->descender) * em;
    // Leading is the line height left after ascent and descent. A height of 1200 with 800 and -200
    // leaves 0.2 em, and a negative remainder counts as none.
    m.leading = std::max(0.0f, float(ft->height - ft->ascender + ft->descender) * em);
    m.top = -float(ft->bbox.yMax) * em;
    m.bottom = -float(ft->bbox.yMin) * em;
    m.xMin = float(ft->bbox.xMin) * em;
    m.xMax = float(ft->bbox.xMax) * em;
    m.maxAdvance = float(ft->max_advance_width) * em;
    m.underlinePosition = -float(ft->underline_position) * em;
    m.underlineThickness = float(ft->underline_thickness) * em;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF)
    {
        // The cap height and x-height fields exist only from table version 2 on.
        if (os2->version >= 2)
        {
            m.capHeight = float(os2->sCapHeight) * em;
            m.xHeight = float(os2->sxHeight) * em;
        }
        m.avgCharWidth = float(os2->xAvgCharWidth) * em;
        m.strikeoutPosition = -float(os2->yStrikeoutPosition) * em;
        m.strikeoutThickness = float(os2->yStrikeoutSize) * em;
    }
    if (m.capHeight <= 0)
    {
        // Older tables lack the cap height: measure the capital H instead.
        SkPath h;
        // Both calls lock the face mutex, so it must not be held here. The outline is also cached,
        // so axes, size and units per em have to be final by now. Its top is negative in y down,
        // hence the sign change.
        if (tf->glyphPath(tf->unicharToGlyph('H'), &h) && !h.isEmpty())
            m.capHeight = -h.getBounds().fTop;
    }
    return tf;
}

sk_sp<SkTypeface> SkTypeface::MakeFromData(sk_sp<SkData> bytes, int faceIndex)
{
    return make(std::move(bytes), faceIndex, nullptr, 0, nullptr);
}

sk_sp<SkTypeface> SkTypeface::MakeFromFile(const char path[], int faceIndex)
{
    return make(SkData::MakeFromFileName(path), faceIndex, nullptr, 0, nullptr);
}

sk_sp<SkTypeface> SkTypeface::MakeDefault()
{
    // Looked up once and shared by later callers, even when the result is null.
    static sk_sp<SkTypeface> fallback = SkFontMgr::RefDefault()->legacyMakeTypeface(nullptr, SkFontStyle::Normal());
    return fallback;
}

bool SkTypeface::Equal(const SkTypeface* a, const SkTypeface* b)
{
    return a == b || (a && b && a->uniqueID() == b->uniqueID());
}

sk_sp<SkTypeface> SkTypeface::makeClone(const SkFontArguments& args) const
{
    const auto pos = args.getVariationDesignPosition();
    // Without axes, the same face index means nothing can change, so this object is shared instead
    // of opening the data again.
    if (coordinates.empty() && args.getCollectionIndex() == index)
        return sk_ref_sp(this);
    // The current position is carried over only within the same face; another face of the
    // collection starts from its own defaults.
    return make(data, args.getCollectionIndex(), pos.coordinates, pos.coordinates ? pos.coordinateCount : 0,
                args.getCollectionIndex() == index ? this : nullptr);
}

bool SkTypeface::getPostScriptName(SkString* name) const
{
    if (name)
        *name = postScriptName;
    return !postScriptName.isEmpty();
}

// Returns the full axis count even when out is null or too short, so a first call can size the
// array.
int SkTypeface::getVariationDesignPosition(Coordinate out[], int count) const
{
    if (out)
        for (int i = 0; i < std::min(count, int(coordinates.size())); ++i)
            out[i] = coordinates[size_t(i)];
    return int(coordinates.size());
}

// Characters the font does not map give glyph 0.
SkGlyphID SkTypeface::unicharToGlyph(SkUnichar unichar) const
{
    std::lock_guard<std::mutex> lock(face->mutex);
    return SkGlyphID(FT_Get_Char_Index(face->ft, FT_ULong(unichar)));
}

void SkTypeface::unicharsToGlyphs(const SkUnichar unichars[], int count, SkGlyphID glyphs[]) const
{
    // One lock covers the whole batch.
    std::lock_guard<std::mutex> lock(face->mutex);
    for (int i = 0; i < count; ++i)
        glyphs[i] = SkGlyphID(FT_Get_Char_Index(face->ft, FT_ULong(unichars[i])));
}

float SkTypeface::glyphAdvance(SkGlyphID glyph) const
{
    std::lock_guard<std::mutex> lock(face->mutex);
    if (auto it = face->advances.find(glyph); it != face->advances.end())
        return it->second;
    FT_Fixed advance = 0;
    float result = 0;
    // At the size set in make() one pixel equals one font unit, so the 16.16 result divides down
    // to em: 39321600 is 600 units, or 0.6 em at 1000 per em.
    if (FT_Get_Advance(face->ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) == 0)
        result = float(double(advance) / 65536.0 / unitsPerEm);
    // A failed lookup is cached too, as an advance of 0.
    face->advances.emplace(glyph, result);
    return result;
}

bool SkTypeface::glyphPath(SkGlyphID glyph, SkPath* path) const
{
    std::lock_guard<std::mutex> lock(face->mutex);
    if (auto it = face->paths.find(glyph); it != face->paths.end())
    {
        *path = it->second;
        return true;
    }
    // Loading overwrites the face's single glyph slot, so the lock must last until the outline has
    // been read. Failures leave the output path untouched and are not cached.
    if (FT_Load_Glyph(face->ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    SkPath p;
    OutlineBuilder builder{&p, 1.0f / (64.0f * float(unitsPerEm))};
    FT_Outline_Funcs funcs{moveFn, lineFn, conicFn, cubicFn, 0, 0};
    FT_Outline_Decompose(&face->ft->glyph->outline, &funcs, &builder);
    if (builder.open)
        p.close();
    if (face->ft->glyph->outline.flags & FT_OUTLINE_EVEN_ODD_FILL)
        p.setFillType(SkPathFillType::kEvenOdd);
    // The cache takes its copy before the path is moved out to the caller.
    face->paths.emplace(glyph, p);
    *path = std::move(p);
    return true;
}
