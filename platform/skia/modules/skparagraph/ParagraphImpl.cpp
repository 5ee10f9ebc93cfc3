#include "platform/skia/modules/skparagraph/ParagraphImpl.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkTextBlob.h"
#include "platform/skia/impl/Utf.h"
#include "platform/skia/modules/skshaper/SkShaper.h"

namespace skia::textlayout
{
namespace
{
bool isNewline(SkUnichar c)
{
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Per character: the first of the style's typefaces that maps it, else the collection's fallback.
class BlockFontIterator final : public SkShaper::FontRunIterator
{
public:
    BlockFontIterator(const std::string& text, const std::vector<sk_sp<SkTypeface>>& faces, const SkFont& base,
                      FontCollection& collection, SkFontStyle style, const SkString& locale)
    {
        sk_sp<SkTypeface> previous;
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
            if (!fonts.empty() && SkTypeface::Equal(fonts.back().getTypeface(), chosen.get()))
                ends.back() = i;
            else
            {
                fonts.push_back(f);
                ends.push_back(i);
            }
        }
        if (fonts.empty())
        {
            SkFont f = base;
            f.setTypeface(faces.empty() ? SkTypeface::MakeDefault() : faces.front());
            fonts.push_back(f);
            ends.push_back(0);
        }
    }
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
template <typename RunT> class RunCollector final : public SkShaper::RunHandler
{
public:
    RunCollector(std::vector<RunT>& out, size_t block, size_t offset) : out(out), block(block), offset(offset) {}
    void beginLine() override {}
    void runInfo(const RunInfo&) override {}
    void commitRunInfo() override {}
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
        return { back.glyphs.data(), positions.data(), back.offsets.data(), back.clusters.data(), { 0, 0 } };
    }
    void commitRunBuffer(const RunInfo& info) override
    {
        auto& r = out.back();
        r.advances.resize(r.glyphs.size());
        for (size_t i = 0; i < r.glyphs.size(); ++i)
        {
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
}  // namespace

ParagraphImpl::ParagraphImpl(std::string utf8, ParagraphStyle style, std::vector<StyleBlock> b, sk_sp<FontCollection> fonts)
    : text(std::move(utf8)), paragraphStyle(std::move(style)), blocks(std::move(b)), fontCollection(std::move(fonts))
{
    // Index maps between UTF-8 bytes and UTF-16 units; bytes inside a character map to its start.
    byteToU16.assign(text.size() + 1, 0);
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
                          : std::vector<sk_sp<SkTypeface>> { SkTypeface::MakeDefault() };
}

SkFont ParagraphImpl::fontFor(const TextStyle& style) const
{
    const auto faces = typefacesFor(style);
    SkFont font(faces.empty() ? SkTypeface::MakeDefault() : faces.front(), style.getFontSize());
    font.setEdging(SkFont::Edging::kAntiAlias);
    font.setHinting(SkFontHinting::kNone);
    font.setSubpixel(true);
    return font;
}

ParagraphImpl::Run ParagraphImpl::shapeString(const std::string& s, const SkFont& font, size_t block) const
{
    std::vector<Run> out;
    RunCollector<Run> collector(out, block, 0);
    const std::vector<sk_sp<SkTypeface>> faces { font.refTypeface() };
    BlockFontIterator fonts(s, faces, font, *fontCollection, blocks[block].style.getFontStyle(), blocks[block].style.getLocale());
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

void ParagraphImpl::shapeBlock(size_t b)
{
    const StyleBlock& block = blocks[b];
    if (block.end <= block.start)
        return;
    const std::string sub = text.substr(block.start, block.end - block.start);
    const auto faces = typefacesFor(block.style);
    const SkFont base = fontFor(block.style);
    BlockFontIterator fonts(sub, faces, base, *fontCollection, block.style.getFontStyle(), block.style.getLocale());
    auto bidi = SkShaper::MakeBiDiRunIterator(sub.data(), sub.size(), paragraphStyle.getTextDirection() == TextDirection::kRtl ? 1 : 0xFE);
    auto script = SkShaper::MakeHbIcuScriptRunIterator(sub.data(), sub.size());
    std::unique_ptr<SkShaper::LanguageRunIterator> language;
    if (block.style.getLocale().isEmpty())
        language = SkShaper::MakeStdLanguageRunIterator(sub.data(), sub.size());
    else
        language = std::make_unique<SkShaper::TrivialLanguageRunIterator>(block.style.getLocale().c_str(), sub.size());
    std::vector<SkShaper::Feature> features;
    for (const auto& f : block.style.getFontFeatures())
        if (f.fName.size() == 4)
            features.push_back({ SkSetFourByteTag(f.fName.c_str()[0], f.fName.c_str()[1], f.fName.c_str()[2], f.fName.c_str()[3]),
                                 uint32_t(f.fValue), 0, sub.size() });
    if (!bidi || !script || !language)
        return;
    const size_t first = runs.size();
    RunCollector<Run> collector(runs, b, block.start);
    SkShaper::Make()->shape(sub.data(), sub.size(), fonts, *bidi, *script, *language, features.data(), features.size(), 1e9f, &collector);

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
            for (size_t k = g; k < e; ++k)
                w += run.advances[k] + block.style.getLetterSpacing();
            added.push_back({ run.clusters[g], 0, r, g, e, w, false, false, 0 });
            g = e;
        }
    }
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
            allSpace = allSpace && (u_isWhitespace(ch) || ch == 0xA0);
            newline = newline || isNewline(ch);
            ++chars;
        }
        c.whitespace = allSpace;
        c.newline = newline;
        c.chars = std::max(chars, 1);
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
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_LINE, "", reinterpret_cast<const UChar*>(utf16.data()), int32_t(utf16.size()), &status);
    if (U_SUCCESS(status) && it)
    {
        for (int32_t pos = ubrk_first(it); pos != UBRK_DONE; pos = ubrk_next(it))
        {
            const int32_t rule = ubrk_getRuleStatus(it);
            breakAt[utf16ToByte(size_t(pos))] = (rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT) ? 2 : 1;
        }
        ubrk_close(it);
    }

    // Intrinsic widths: the widest unbreakable piece, and the widest line when only mandatory breaks apply.
    minIntrinsicWidth = maxIntrinsicWidth = 0;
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
    shaped = true;
}

void ParagraphImpl::finishLine(Line& line)
{
    // Trailing spaces and the newline hang beyond the line's width.
    line.visibleEnd = line.end;
    while (line.visibleEnd > line.begin && (clusters[line.visibleEnd - 1].whitespace || clusters[line.visibleEnd - 1].newline))
        --line.visibleEnd;
    line.width = 0;
    for (size_t i = line.begin; i < line.visibleEnd; ++i)
        line.width += clusters[i].width;
    line.width += line.ellipsisWidth;
    line.textStart = line.begin < clusters.size() ? clusters[line.begin].start : text.size();
    line.textEnd = line.end > line.begin ? clusters[line.end - 1].end : line.textStart;

    // Vertical metrics from the fonts on the line, or the style of the text there when it is empty.
    line.ascent = line.descent = line.leading = 0;
    auto take = [&line](const SkFontMetrics& m) {
        line.ascent = std::max(line.ascent, -m.fAscent);
        line.descent = std::max(line.descent, m.fDescent);
        line.leading = std::max(line.leading, m.fLeading);
    };
    for (size_t i = line.begin; i < line.end; ++i)
        take(runs[clusters[i].run].metrics);
    if (line.hasEllipsis)
        take(line.ellipsis.metrics);
    if (line.begin == line.end && !line.hasEllipsis)
    {
        size_t b = 0;
        while (b + 1 < blocks.size() && blocks[b].end <= line.textStart && blocks[b + 1].start <= line.textStart)
            ++b;
        SkFontMetrics m;
        fontFor(blocks[b].style).getMetrics(&m);
        take(m);
    }
}

void ParagraphImpl::ellipsize(Line& line, size_t firstCluster)
{
    // The rest of the text up to the next mandatory break, cut where it and the ellipsis fit.
    const Cluster* reference = firstCluster < clusters.size() ? &clusters[firstCluster] : nullptr;
    const size_t block = reference ? runs[reference->run].block : 0;
    const SkFont font = reference ? runs[reference->run].font : fontFor(blocks[block].style);
    line.ellipsis = shapeString(paragraphStyle.getEllipsis().str(), font, block);
    line.hasEllipsis = true;
    line.ellipsisWidth = 0;
    for (SkScalar a : line.ellipsis.advances)
        line.ellipsisWidth += a;
    SkScalar width = 0;
    size_t end = firstCluster;
    while (end < clusters.size() && !clusters[end].newline && width + clusters[end].width + line.ellipsisWidth <= layoutWidth)
        width += clusters[end++].width;
    while (end > firstCluster && clusters[end - 1].whitespace)
        --end;
    line.begin = firstCluster;
    line.end = end;
}

void ParagraphImpl::breakLines()
{
    lines.clear();
    exceededMaxLines = false;
    const size_t maxLines = std::max<size_t>(paragraphStyle.getMaxLines(), 1);
    const bool ellipsis = paragraphStyle.ellipsized() && std::isfinite(layoutWidth);
    size_t i = 0;
    bool endsWithBreak = true;  // an empty text still has one line
    while (i < clusters.size() || endsWithBreak)
    {
        Line line;
        line.begin = i;
        SkScalar width = 0;
        size_t lastBreak = i;
        size_t k = i;
        bool soft = false;
        endsWithBreak = false;
        while (k < clusters.size())
        {
            const Cluster& c = clusters[k];
            if (k > i && breakAt[c.start] != 0)
                lastBreak = k;
            if (c.newline)
            {
                ++k;
                line.hardBreak = true;
                endsWithBreak = k == clusters.size();
                break;
            }
            if (!c.whitespace && k > i && width + c.width > layoutWidth)
            {
                k = lastBreak > i ? lastBreak : k;
                soft = true;
                break;
            }
            width += c.width;
            ++k;
        }
        line.end = k;
        const bool moreText = k < clusters.size() || endsWithBreak;
        if (moreText && (lines.size() + 1 == maxLines || (soft && ellipsis && paragraphStyle.unlimited_lines())))
        {
            exceededMaxLines = true;
            if (ellipsis && soft)
                ellipsize(line, line.begin);
            finishLine(line);
            lines.push_back(std::move(line));
            break;
        }
        finishLine(line);
        lines.push_back(std::move(line));
        i = k;
    }
    placeLines();
}

void ParagraphImpl::placeLines()
{
    SkScalar y = 0;
    longestLine = 0;
    const TextAlign align = paragraphStyle.effective_align();
    for (auto& line : lines)
    {
        line.top = y;
        y += line.height();
        longestLine = std::max(longestLine, line.width);
        const SkScalar room = std::isfinite(layoutWidth) ? layoutWidth - line.width : 0;
        line.left = align == TextAlign::kRight ? room : (align == TextAlign::kCenter ? room * 0.5f : 0);
    }
    height = y;
    alphabeticBaseline = lines.empty() ? 0 : lines.front().baseline();
    ideographicBaseline = lines.empty() ? 0 : lines.front().baseline() + lines.front().descent;
}

void ParagraphImpl::layout(SkScalar width)
{
    if (!shaped)
        shape();
    layoutWidth = std::isnan(width) ? 0 : width;
    maxWidth = layoutWidth;
    breakLines();
}

void ParagraphImpl::updateTextAlign(TextAlign align)
{
    paragraphStyle.setTextAlign(align);
    placeLines();
}

void ParagraphImpl::paint(SkCanvas* canvas, SkScalar x, SkScalar y)
{
    if (!canvas)
        return;
    for (const auto& line : lines)
    {
        SkScalar pen = x + line.left;
        const SkScalar baseline = y + line.baseline();
        size_t i = line.begin;
        while (i < line.visibleEnd)
        {
            // One blob per stretch of clusters from the same run (one font and one colour).
            size_t e = i;
            size_t glyphCount = 0;
            while (e < line.visibleEnd && clusters[e].run == clusters[i].run)
                glyphCount += clusters[e].glyphEnd - clusters[e].glyphBegin, ++e;
            const Run& run = runs[clusters[i].run];
            SkTextBlobBuilder builder;
            const auto& buffer = builder.allocRunPos(run.font, int(glyphCount));
            size_t out = 0;
            for (size_t c = i; c < e; ++c)
            {
                SkScalar gx = pen;
                for (size_t g = clusters[c].glyphBegin; g < clusters[c].glyphEnd; ++g, ++out)
                {
                    buffer.glyphs[out] = run.glyphs[g];
                    buffer.points()[out] = { gx + run.offsets[g].fX, run.offsets[g].fY };
                    gx += run.advances[g];
                }
                pen += clusters[c].width;
            }
            SkPaint paint;
            paint.setAntiAlias(true);
            paint.setColor(blocks[run.block].style.getColor());
            canvas->drawTextBlob(builder.make(), 0, baseline, paint);
            i = e;
        }
        if (line.hasEllipsis && !line.ellipsis.glyphs.empty())
        {
            SkTextBlobBuilder builder;
            const auto& buffer = builder.allocRunPos(line.ellipsis.font, int(line.ellipsis.glyphs.size()));
            for (size_t g = 0; g < line.ellipsis.glyphs.size(); ++g)
            {
                buffer.glyphs[g] = line.ellipsis.glyphs[g];
                buffer.points()[g] = { pen + line.ellipsis.offsets[g].fX, line.ellipsis.offsets[g].fY };
                pen += line.ellipsis.advances[g];
            }
            SkPaint paint;
            paint.setAntiAlias(true);
            paint.setColor(blocks[line.ellipsis.block].style.getColor());
            canvas->drawTextBlob(builder.make(), 0, baseline, paint);
        }
    }
}

std::vector<TextBox> ParagraphImpl::getRectsForRange(unsigned start, unsigned end, RectHeightStyle heightStyle, RectWidthStyle)
{
    std::vector<TextBox> boxes;
    if (start >= end)
        return boxes;
    const size_t bs = utf16ToByte(start), be = utf16ToByte(end);
    for (const auto& line : lines)
    {
        SkScalar x = line.left;
        SkRect box = SkRect::MakeEmpty();
        bool any = false;
        SkScalar ascent = 0, descent = 0;
        for (size_t i = line.begin; i < line.end; ++i)
        {
            const Cluster& c = clusters[i];
            if (c.end > bs && c.start < be && !c.newline)
            {
                // Ligatures split evenly among their characters.
                int before = 0, inside = 0;
                for (size_t p = c.start; p < c.end;)
                {
                    const size_t at = p;
                    lrk::skia::nextUtf8(text.data(), text.size(), &p);
                    if (at < bs)
                        ++before;
                    else if (at < be)
                        ++inside;
                }
                const SkScalar l = x + c.width * SkScalar(before) / SkScalar(c.chars);
                const SkScalar r = x + c.width * SkScalar(before + inside) / SkScalar(c.chars);
                box = any ? SkRect::MakeLTRB(std::min(box.fLeft, l), 0, std::max(box.fRight, r), 0) : SkRect::MakeLTRB(l, 0, r, 0);
                any = true;
                ascent = std::max(ascent, -runs[c.run].metrics.fAscent);
                descent = std::max(descent, runs[c.run].metrics.fDescent);
            }
            x += c.width;
        }
        if (!any)
            continue;
        if (heightStyle == RectHeightStyle::kTight)
        {
            box.fTop = line.baseline() - ascent;
            box.fBottom = line.baseline() + descent;
        }
        else
        {
            box.fTop = line.top;
            box.fBottom = line.top + line.height();
        }
        boxes.emplace_back(box, TextDirection::kLtr);
    }
    return boxes;
}

PositionWithAffinity ParagraphImpl::getGlyphPositionAtCoordinate(SkScalar dx, SkScalar dy)
{
    if (lines.empty())
        return { 0, Affinity::kDownstream };
    const Line* line = &lines.back();
    for (const auto& l : lines)
        if (dy < l.top + l.height())
        {
            line = &l;
            break;
        }
    SkScalar x = line->left;
    if (dx <= x)
        return { int32_t(byteToUtf16(line->textStart)), Affinity::kDownstream };
    size_t lastEnd = line->textStart;
    for (size_t i = line->begin; i < line->end; ++i)
    {
        const Cluster& c = clusters[i];
        if (c.newline)
            break;
        // Each character of a cluster owns an equal share; the nearer edge wins.
        const SkScalar share = c.width / SkScalar(c.chars);
        size_t p = c.start;
        for (int k = 0; k < c.chars; ++k)
        {
            const size_t at = p;
            lrk::skia::nextUtf8(text.data(), text.size(), &p);
            if (dx < x + share * 0.5f)
                return { int32_t(byteToUtf16(at)), Affinity::kDownstream };
            x += share;
        }
        lastEnd = c.end;
    }
    return { int32_t(byteToUtf16(lastEnd)), Affinity::kUpstream };
}

SkRange<size_t> ParagraphImpl::getWordBoundary(unsigned offset)
{
    const size_t length = utf16.size();
    if (length == 0)
        return { 0, 0 };
    const int32_t at = int32_t(std::min<size_t>(offset, length));
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_WORD, "", reinterpret_cast<const UChar*>(utf16.data()), int32_t(length), &status);
    if (U_FAILURE(status) || !it)
        return { 0, length };
    int32_t end = ubrk_following(it, at);
    if (end == UBRK_DONE)
        end = int32_t(length);
    int32_t start = ubrk_preceding(it, end);
    if (start == UBRK_DONE)
        start = 0;
    ubrk_close(it);
    return { size_t(start), size_t(end) };
}

void ParagraphImpl::getLineMetrics(std::vector<LineMetrics>& metrics)
{
    metrics.clear();
    for (size_t n = 0; n < lines.size(); ++n)
    {
        const Line& l = lines[n];
        LineMetrics m;
        m.fStartIndex = byteToUtf16(l.textStart);
        m.fEndIndex = byteToUtf16(l.visibleEnd > l.begin ? clusters[l.visibleEnd - 1].end : l.textStart);
        m.fEndExcludingWhitespaces = m.fEndIndex;
        m.fEndIncludingNewline = byteToUtf16(l.textEnd);
        m.fHardBreak = l.hardBreak;
        m.fAscent = l.ascent;
        m.fDescent = l.descent;
        m.fUnscaledAscent = l.ascent;
        m.fHeight = l.height();
        m.fWidth = l.width;
        m.fLeft = l.left;
        m.fBaseline = l.baseline();
        m.fLineNumber = n;
        metrics.push_back(m);
    }
}

int32_t ParagraphImpl::unresolvedGlyphs()
{
    if (!shaped)
        return -1;
    int32_t missing = 0;
    for (const auto& c : clusters)
        if (!c.newline && !c.whitespace)
            for (size_t g = c.glyphBegin; g < c.glyphEnd; ++g)
                missing += runs[c.run].glyphs[g] == 0 ? 1 : 0;
    return missing;
}
}  // namespace skia::textlayout
