/*
 * Turns the paragraph's styled text into shaped glyph runs, logically ordered clusters, line break
 * marks and intrinsic widths. The constructor builds the maps between UTF-8 bytes and UTF-16
 * units, which shape() needs to bring ICU's break positions back to bytes. shape() rebuilds the
 * rest from scratch: shapeBlock() shapes each style block, with BlockFontIterator choosing
 * typefaces and RunCollector storing the glyphs, and then cuts the new runs into clusters.
 * Clusters refer to runs by index and to text by byte offset into the whole paragraph, so runs and
 * clusters must be rebuilt together.
 */
#include "platform/skia/modules/skparagraph/ParagraphImpl.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/skia/impl/Utf.h"
#include "platform/skia/modules/skshaper/SkShaper.h"

namespace skia::textlayout
{
namespace
{
// Covers line feed, carriage return, vertical tab, form feed, next line, and the Unicode line and
// paragraph separators.
bool isNewline(SkUnichar c)
{
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Per character: the first of the style's typefaces that maps it, else the collection's fallback.
class BlockFontIterator final : public SkShaper::FontRunIterator
{
public:
    // Resolves the whole text up front into parallel lists of fonts and end offsets; the iterator
    // methods then only walk them. Two Latin letters in one face followed by a three-byte
    // character from a fallback give ends of 2 and 5.
    BlockFontIterator(const std::string& text, const std::vector<sk_sp<SkTypeface>>& faces, const SkFont& base,
                      FontCollection& collection, SkFontStyle style, const SkString& locale)
    {
        sk_sp<SkTypeface> previous;
        // Remembers the fallback per character, including a null answer, so a repeated character
        // asks the collection only once.
        std::map<SkUnichar, sk_sp<SkTypeface>> fallbacks;
        for (size_t i = 0; i < text.size();)
        {
            const SkUnichar c = lrk::skia::nextUtf8(text.data(), text.size(), &i);
            sk_sp<SkTypeface> chosen;
            for (const auto& f : faces)
                if (f && f->unicharToGlyph(c) != 0)
                {
                    chosen = f;
                    break;
                }
            // Spaces, control characters, line separators, and the Unicode spaces, joiners and
            // direction marks stay with the preceding typeface when the style's own faces lack
            // them. Otherwise a mere space could split a run and break shaping across it.
            const bool neutral = c <= 0x20 || isNewline(c) || (c >= 0x2000 && c <= 0x200F);
            if (!chosen && neutral && previous)
                chosen = previous;
            if (!chosen)
            {
                auto it = fallbacks.find(c);
                if (it == fallbacks.end())
                    it = fallbacks.emplace(c, collection.defaultFallback(c, style, locale)).first;
                chosen = it->second;
            }
            if (!chosen)
                chosen = faces.empty() ? SkTypeface::MakeDefault() : faces.front();
            previous = chosen;
            SkFont f = base;
            f.setTypeface(chosen);
            // A character in the same typeface just extends the last run. nextUtf8 has already
            // moved i past the character, so i is the exclusive end.
            if (!fonts.empty() && SkTypeface::Equal(fonts.back().getTypeface(), chosen.get()))
                ends.back() = i;
            else
            {
                fonts.push_back(f);
                ends.push_back(i);
            }
        }
        // Empty text still gets one zero-length run, because currentFont() indexes into fonts and
        // needs at least one entry.
        if (fonts.empty())
        {
            SkFont f = base;
            f.setTypeface(faces.empty() ? SkTypeface::MakeDefault() : faces.front());
            fonts.push_back(f);
            ends.push_back(0);
        }
    }
    // Moves to the next run; once all are consumed, current stays on the last one. Before the
    // first call current is size_t(-1), for which endOfCurrentRun() gives 0 and currentFont() the
    // first font.
    void consume() override
    {
        if (next < ends.size())
            current = next++;
    }
    size_t endOfCurrentRun() const override { return current < ends.size() ? ends[current] : 0; }
    bool atEnd() const override { return next >= ends.size(); }
    const SkFont& currentFont() const override { return fonts[current < fonts.size() ? current : 0]; }

private:
    std::vector<SkFont> fonts;
    std::vector<size_t> ends;
    size_t current = size_t(-1), next = 0;
};

// Collects shaped runs of one block; clusters are shifted to offsets of the whole text.
template <typename RunT>
class RunCollector final : public SkShaper::RunHandler
{
public:
    RunCollector(std::vector<RunT>& out, size_t block, size_t offset) : out(out), block(block), offset(offset) {}
    void beginLine() override {}
    void runInfo(const RunInfo&) override {}
    void commitRunInfo() override {}
    // Appends a run and hands the shaper pointers into its vectors, so the glyph count must be
    // fixed here. Positions go to a scratch buffer reused for each run, which commitRunBuffer()
    // must read before the next run starts. The origin {0, 0} makes positions relative to the run.
    Buffer runBuffer(const RunInfo& info) override
    {
        RunT r;
        r.font = info.fFont;
        r.block = block;
        r.glyphs.resize(info.glyphCount);
        r.offsets.resize(info.glyphCount);
        positions.assign(info.glyphCount, {});
        r.clusters.resize(info.glyphCount);
        out.push_back(std::move(r));
        auto& back = out.back();
        return {back.glyphs.data(), positions.data(), back.offsets.data(), back.clusters.data(), {0, 0}};
    }
    void commitRunBuffer(const RunInfo& info) override
    {
        auto& r = out.back();
        r.advances.resize(r.glyphs.size());
        for (size_t i = 0; i < r.glyphs.size(); ++i)
        {
            // Advances are the gaps between neighbouring pen positions, the last one closed by the
            // run's total advance. Positions 0, 7, 15 with a total of 20 give 7, 8 and 5.
            const SkScalar nextX = i + 1 < r.glyphs.size() ? positions[i + 1].fX : info.fAdvance.fX;
            r.advances[i] = nextX - positions[i].fX;
            r.clusters[i] += uint32_t(offset);
        }
        r.font.getMetrics(&r.metrics);
    }
    void commitLine() override {}

private:
    std::vector<RunT>& out;
    std::vector<SkPoint> positions;
    size_t block, offset;
};
} // namespace

ParagraphImpl::ParagraphImpl(std::string utf8, ParagraphStyle style, std::vector<StyleBlock> b,
                             sk_sp<FontCollection> fonts)
    : text(std::move(utf8)), paragraphStyle(std::move(style)), blocks(std::move(b)), fontCollection(std::move(fonts))
{
    // Index maps between UTF-8 bytes and UTF-16 units; bytes inside a character map to its start.
    byteToU16.assign(text.size() + 1, 0);
    // For "a", a four-byte emoji and "b", byteToU16 becomes 0,1,1,1,1,3,4 and u16ToByte becomes
    // 0,1,1,5,6. Both halves of a surrogate pair map to the character's first byte, and the extra
    // last entry maps end of text to end of text.
    size_t unit = 0;
    for (size_t i = 0; i < text.size();)
    {
        const size_t start = i;
        const SkUnichar c = lrk::skia::nextUtf8(text.data(), text.size(), &i);
        for (size_t k = start; k < i; ++k)
            byteToU16[k] = unit;
        u16ToByte.push_back(start);
        if (c >= 0x10000)
        {
            u16ToByte.push_back(start);
            utf16 += char16_t(0xD800 + ((c - 0x10000) >> 10));
            utf16 += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            unit += 2;
        }
        else
        {
            utf16 += char16_t(c);
            unit += 1;
        }
    }
    byteToU16[text.size()] = unit;
    u16ToByte.push_back(text.size());
}

std::vector<sk_sp<SkTypeface>> ParagraphImpl::typefacesFor(const TextStyle& style) const
{
    return fontCollection ? fontCollection->findTypefaces(style.getFontFamilies(), style.getFontStyle())
                          : std::vector<sk_sp<SkTypeface>>{SkTypeface::MakeDefault()};
}

// Only the first matching typeface is set here; BlockFontIterator replaces it per character and
// keeps the size and rendering settings.
SkFont ParagraphImpl::fontFor(const TextStyle& style) const
{
    const auto faces = typefacesFor(style);
    SkFont font(faces.empty() ? SkTypeface::MakeDefault() : faces.front(), style.getFontSize());
    font.setEdging(SkFont::Edging::kAntiAlias);
    font.setHinting(SkFontHinting::kNone);
    font.setSubpixel(true);
    return font;
}

// Shapes a string that is not part of the paragraph, using the given block's style for fallback.
// Clusters are therefore offsets into s itself, and the resulting runs are joined into one.
ParagraphImpl::Run ParagraphImpl::shapeString(const std::string& s, const SkFont& font, size_t block) const
{
    std::vector<Run> out;
    RunCollector<Run> collector(out, block, 0);
    const std::vector<sk_sp<SkTypeface>> faces{font.refTypeface()};
    BlockFontIterator fonts(s, faces, font, *fontCollection, blocks[block].style.getFontStyle(),
                            blocks[block].style.getLocale());
    auto bidi = SkShaper::MakeBiDiRunIterator(s.data(), s.size(), 0xFE);
    auto script = SkShaper::MakeHbIcuScriptRunIterator(s.data(), s.size());
    auto language = SkShaper::MakeStdLanguageRunIterator(s.data(), s.size());
    if (bidi && script && language)
        SkShaper::Make()->shape(s.data(), s.size(), fonts, *bidi, *script, *language, nullptr, 0, 1e9f, &collector);
    Run merged;
    merged.font = out.empty() ? font : out.front().font;
    merged.block = block;
    merged.font.getMetrics(&merged.metrics);
    for (auto& r : out)
    {
        merged.glyphs.insert(merged.glyphs.end(), r.glyphs.begin(), r.glyphs.end());
        merged.offsets.insert(merged.offsets.end(), r.offsets.begin(), r.offsets.end());
        merged.advances.insert(merged.advances.end(), r.advances.begin(), r.advances.end());
        merged.clusters.insert(merged.clusters.end(), r.clusters.begin(), r.clusters.end());
    }
    return merged;
}

// Appends the runs and clusters of one block. Blocks must be shaped in text order, since only the
// clusters added here are sorted.
void ParagraphImpl::shapeBlock(size_t b)
{
    const StyleBlock& block = blocks[b];
    if (block.end <= block.start)
        return;
    const std::string sub = text.substr(block.start, block.end - block.start);
    const auto faces = typefacesFor(block.style);
    const SkFont base = fontFor(block.style);
    BlockFontIterator fonts(sub, faces, base, *fontCollection, block.style.getFontStyle(), block.style.getLocale());
    auto bidi = SkShaper::MakeBiDiRunIterator(sub.data(), sub.size(),
                                              paragraphStyle.getTextDirection() == TextDirection::kRtl ? 1 : 0xFE);
    auto script = SkShaper::MakeHbIcuScriptRunIterator(sub.data(), sub.size());
    std::unique_ptr<SkShaper::LanguageRunIterator> language;
    if (block.style.getLocale().isEmpty())
        language = SkShaper::MakeStdLanguageRunIterator(sub.data(), sub.size());
    else
        language = std::make_unique<SkShaper::TrivialLanguageRunIterator>(block.style.getLocale().c_str(), sub.size());
    std::vector<SkShaper::Feature> features;
    // OpenType feature tags have exactly four characters, so names of another length are ignored.
    // Each feature applies to the whole block.
    for (const auto& f : block.style.getFontFeatures())
        if (f.fName.size() == 4)
            features.push_back(
                {SkSetFourByteTag(f.fName.c_str()[0], f.fName.c_str()[1], f.fName.c_str()[2], f.fName.c_str()[3]),
                 uint32_t(f.fValue), 0, sub.size()});
    if (!bidi || !script || !language)
        return;
    const size_t first = runs.size();
    RunCollector<Run> collector(runs, b, block.start);
    // The huge width keeps the shaper from wrapping; lines are chosen later from breakAt.
    SkShaper::Make()->shape(sub.data(), sub.size(), fonts, *bidi, *script, *language, features.data(), features.size(),
                            1e9f, &collector);

    // Clusters of the new runs, in logical order.
    std::vector<Cluster> added;
    for (size_t r = first; r < runs.size(); ++r)
    {
        const Run& run = runs[r];
        for (size_t g = 0; g < run.glyphs.size();)
        {
            size_t e = g + 1;
            while (e < run.glyphs.size() && run.clusters[e] == run.clusters[g])
                ++e;
            SkScalar w = 0;
            // Letter spacing goes into the cluster width only; run.advances keep the plain shaped
            // values.
            for (size_t k = g; k < e; ++k)
                w += run.advances[k] + block.style.getLetterSpacing();
            added.push_back({run.clusters[g], 0, r, g, e, w, false, false, 0});
            g = e;
        }
    }
    // HarfBuzz emits right-to-left glyphs in visual order, so their cluster offsets descend.
    // Sorting by start is what lets each cluster end where the next begins: a ligature starting at
    // byte 4 before a cluster at 7 covers bytes 4 to 6.
    std::sort(added.begin(), added.end(), [](const Cluster& a, const Cluster& c) { return a.start < c.start; });
    for (size_t i = 0; i < added.size(); ++i)
    {
        Cluster& c = added[i];
        c.end = i + 1 < added.size() ? added[i + 1].start : block.end;
        bool allSpace = true, newline = false;
        int chars = 0;
        for (size_t p = c.start; p < c.end;)
        {
            const SkUnichar ch = lrk::skia::nextUtf8(text.data(), text.size(), &p);
            // u_isWhitespace excludes no-break spaces, so U+00A0 is added by hand.
            allSpace = allSpace && (u_isWhitespace(ch) || ch == 0xA0);
            newline = newline || isNewline(ch);
            ++chars;
        }
        c.whitespace = allSpace;
        c.newline = newline;
        c.chars = std::max(chars, 1);
        // Whatever glyph the font supplies for a newline must not widen the line.
        if (newline)
            c.width = 0;
        clusters.push_back(c);
    }
}

void ParagraphImpl::shape()
{
    runs.clear();
    clusters.clear();
    for (size_t b = 0; b < blocks.size(); ++b)
        shapeBlock(b);

    // Line break opportunities from ICU, indexed by UTF-8 byte.
    breakAt.assign(text.size() + 1, 0);
    // If ICU fails to open the iterator, breakAt stays all zero and the text has no break
    // opportunities.
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it =
        ubrk_open(UBRK_LINE, "", reinterpret_cast<const UChar*>(utf16.data()), int32_t(utf16.size()), &status);
    if (U_SUCCESS(status) && it)
    {
        for (int32_t pos = ubrk_first(it); pos != UBRK_DONE; pos = ubrk_next(it))
        {
            const int32_t rule = ubrk_getRuleStatus(it);
            // A mark sits on the byte that would start the next line: "ab cd" is marked at 0, 3
            // and 5. The last is the end of the text, hence the extra entry in breakAt.
            breakAt[utf16ToByte(size_t(pos))] = (rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT) ? 2 : 1;
        }
        ubrk_close(it);
    }

    // Intrinsic widths: the widest unbreakable piece, and the widest line when only mandatory breaks apply.
    minIntrinsicWidth = maxIntrinsicWidth = 0;
    // With every cluster 10 wide, "ab cd" followed by two spaces gives a minimum of 20 and a
    // maximum of 50. Inner spaces count towards the maximum once visible text follows them;
    // trailing ones never reach lineVisible.
    SkScalar word = 0, line = 0, lineVisible = 0;
    for (const auto& c : clusters)
    {
        if (breakAt[c.start] != 0)
            word = 0;
        if (!c.whitespace)
        {
            word += c.width;
            minIntrinsicWidth = std::max(minIntrinsicWidth, word);
        }
        line += c.width;
        if (!c.whitespace)
            lineVisible = line;
        maxIntrinsicWidth = std::max(maxIntrinsicWidth, lineVisible);
        if (c.newline)
            line = lineVisible = 0;
    }
    // markDirty() clears this flag again.
    shaped = true;
}
} // namespace skia::textlayout
