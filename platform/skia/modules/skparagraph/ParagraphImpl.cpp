/*
 * Breaks shaped text into lines, positions them, paints them and answers queries about them.
 * layout shapes if needed, then breakLines chooses cluster ranges, finishLine measures each one
 * and placeLines stacks and aligns them. Painting and queries read the resulting lines together
 * with the clusters and runs they index, so layout has to come first. Offsets are UTF-8 bytes
 * inside and become UTF-16 indices at the interface.
 */
#include "platform/skia/modules/skparagraph/ParagraphImpl.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <cmath>

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkTextBlob.h"
#include "platform/skia/impl/Utf.h"

namespace skia::textlayout
{
// Expects begin, end and any ellipsis to be set already, and derives the widths, text range and
// vertical metrics from them.
void ParagraphImpl::finishLine(Line& line)
{
    // Trailing spaces and the newline hang beyond the line's width.
    line.visibleEnd = line.end;
    // With one cluster per character, "ab \n" has end 4 and visibleEnd 2.
    while (line.visibleEnd > line.begin &&
           (clusters[line.visibleEnd - 1].whitespace || clusters[line.visibleEnd - 1].newline))
        --line.visibleEnd;
    line.width = 0;
    for (size_t i = line.begin; i < line.visibleEnd; ++i)
        line.width += clusters[i].width;
    line.width += line.ellipsisWidth;
    // The empty line after a final newline begins past the last cluster, so it takes the end of
    // the text as its position.
    line.textStart = line.begin < clusters.size() ? clusters[line.begin].start : text.size();
    line.textEnd = line.end > line.begin ? clusters[line.end - 1].end : line.textStart;

    // Vertical metrics from the fonts on the line, or the style of the text there when it is empty.
    line.ascent = line.descent = line.leading = 0;
    // Font ascents are negative above the baseline, while the line stores a positive distance.
    auto take = [&line](const SkFontMetrics& m) {
        line.ascent = std::max(line.ascent, -m.fAscent);
        line.descent = std::max(line.descent, m.fDescent);
        line.leading = std::max(line.leading, m.fLeading);
    };
    // Runs to end, not visibleEnd, so hanging spaces and the newline also count towards the line's
    // height.
    for (size_t i = line.begin; i < line.end; ++i)
        take(runs[clusters[i].run].metrics);
    if (line.hasEllipsis)
        take(line.ellipsis.metrics);
    if (line.begin == line.end && !line.hasEllipsis)
    {
        // Finds the block that holds the line's position, or the last one at the end of the text.
        // For blocks 0 to 2 and 2 to 4, position 2 picks the second.
        size_t b = 0;
        while (b + 1 < blocks.size() && blocks[b].end <= line.textStart && blocks[b + 1].start <= line.textStart)
            ++b;
        SkFontMetrics m;
        fontFor(blocks[b].style).getMetrics(&m);
        take(m);
    }
}

// Replaces the range breakLines chose. The caller must run finishLine afterwards, which computes
// the width anew.
void ParagraphImpl::ellipsize(Line& line, size_t firstCluster)
{
    // The rest of the text up to the next mandatory break, cut where it and the ellipsis fit.
    const Cluster* reference = firstCluster < clusters.size() ? &clusters[firstCluster] : nullptr;
    // The ellipsis takes the font and colour of the line's first cluster.
    const size_t block = reference ? runs[reference->run].block : 0;
    const SkFont font = reference ? runs[reference->run].font : fontFor(blocks[block].style);
    line.ellipsis = shapeString(paragraphStyle.getEllipsis().str(), font, block);
    line.hasEllipsis = true;
    line.ellipsisWidth = 0;
    for (SkScalar a : line.ellipsis.advances)
        line.ellipsisWidth += a;
    SkScalar width = 0;
    size_t end = firstCluster;
    // Fills cluster by cluster and ignores word breaks, so the cut may fall inside a word. At
    // width 100, with an ellipsis of 10 and clusters of 20, four fit (80 + 10) and a fifth would
    // make 110. If none fits, the ellipsis stands alone.
    while (end < clusters.size() && !clusters[end].newline &&
           width + clusters[end].width + line.ellipsisWidth <= layoutWidth)
        width += clusters[end++].width;
    // Drops spaces before the cut, so the ellipsis follows the last word directly.
    while (end > firstCluster && clusters[end - 1].whitespace)
        --end;
    line.begin = firstCluster;
    line.end = end;
}

// Greedy line breaking: each pass of the outer loop takes as many clusters as fit, starting at i.
void ParagraphImpl::breakLines()
{
    lines.clear();
    exceededMaxLines = false;
    // A limit of 0 is treated as one line.
    const size_t maxLines = std::max<size_t>(paragraphStyle.getMaxLines(), 1);
    // At an infinite width no line overflows, so there is nothing to shorten.
    const bool ellipsis = paragraphStyle.ellipsized() && std::isfinite(layoutWidth);
    size_t i = 0;
    bool endsWithBreak = true; // an empty text still has one line
    // The flag adds one last empty line when the text ends in a newline.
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
            // breakAt is indexed by byte offset. A break at the line's own start is ignored, as it
            // would give an empty line.
            if (k > i && breakAt[c.start] != 0)
                lastBreak = k;
            if (c.newline)
            {
                // The newline belongs to the line it ends.
                ++k;
                line.hardBreak = true;
                endsWithBreak = k == clusters.size();
                break;
            }
            // Whitespace doesn't wrap but hangs past the edge. The k > i test keeps at least one
            // cluster on the line, so the loop advances even when a single cluster is wider than
            // the layout.
            if (!c.whitespace && k > i && width + c.width > layoutWidth)
            {
                // Returns to the last break, or splits the word here if there was none. At width
                // 50 with clusters of 10, "abc defg" overflows at 'e' and the line ends before
                // 'd'.
                k = lastBreak > i ? lastBreak : k;
                soft = true;
                break;
            }
            width += c.width;
            ++k;
        }
        line.end = k;
        const bool moreText = k < clusters.size() || endsWithBreak;
        // Stops at the last allowed line if text remains. With an ellipsis and no line limit, the
        // first line that would wrap is the last.
        if (moreText && (lines.size() + 1 == maxLines || (soft && ellipsis && paragraphStyle.unlimited_lines())))
        {
            exceededMaxLines = true;
            // A line ended by a newline gets no ellipsis, though the limit still counts as
            // exceeded.
            if (ellipsis && soft)
                ellipsize(line, line.begin);
            finishLine(line);
            lines.push_back(std::move(line));
            break;
        }
        finishLine(line);
        lines.push_back(std::move(line));
        // Uses k because line has been moved from.
        i = k;
    }
    placeLines();
}

// Kept apart from breaking, so a change of alignment only moves existing lines.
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
        // For a 120 wide line in a 200 wide layout, room is 80: right alignment starts at 80,
        // centred at 40, the rest at 0. An infinite width has no far edge to align to.
        const SkScalar room = std::isfinite(layoutWidth) ? layoutWidth - line.width : 0;
        line.left = align == TextAlign::kRight ? room : (align == TextAlign::kCenter ? room * 0.5f : 0);
    }
    height = y;
    // The first line's top is 0, so these baselines are measured from the top of the layout box.
    alphabeticBaseline = lines.empty() ? 0 : lines.front().baseline();
    ideographicBaseline = lines.empty() ? 0 : lines.front().baseline() + lines.front().descent;
}

void ParagraphImpl::layout(SkScalar width)
{
    // Shaping doesn't depend on the width, so a new width only breaks the lines again.
    if (!shaped)
        shape();
    // Comparisons with NaN are false, so a NaN width would never wrap; 0 wraps wherever it can.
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
        // Glyph positions include the pen's x, which is why the blobs are drawn at x = 0; the
        // baseline goes in at the draw call.
        SkScalar pen = x + line.left;
        const SkScalar baseline = y + line.baseline();
        size_t i = line.begin;
        while (i < line.visibleEnd)
        {
            // One blob per stretch of clusters from the same run (one font and one colour).
            size_t e = i;
            // The blob buffer is allocated at its final size, so the glyphs are counted before any
            // is written.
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
                    buffer.points()[out] = {gx + run.offsets[g].fX, run.offsets[g].fY};
                    gx += run.advances[g];
                }
                // Moves by the cluster width that line breaking and the queries also use, which
                // keeps painted text in step with their positions.
                pen += clusters[c].width;
            }
            SkPaint paint;
            paint.setAntiAlias(true);
            paint.setColor(blocks[run.block].style.getColor());
            canvas->drawTextBlob(builder.make(), 0, baseline, paint);
            i = e;
        }
        // The pen now stands after the last visible cluster, where the ellipsis begins.
        if (line.hasEllipsis && !line.ellipsis.glyphs.empty())
        {
            SkTextBlobBuilder builder;
            const auto& buffer = builder.allocRunPos(line.ellipsis.font, int(line.ellipsis.glyphs.size()));
            for (size_t g = 0; g < line.ellipsis.glyphs.size(); ++g)
            {
                buffer.glyphs[g] = line.ellipsis.glyphs[g];
                buffer.points()[g] = {pen + line.ellipsis.offsets[g].fX, line.ellipsis.offsets[g].fY};
                pen += line.ellipsis.advances[g];
            }
            SkPaint paint;
            paint.setAntiAlias(true);
            paint.setColor(blocks[line.ellipsis.block].style.getColor());
            canvas->drawTextBlob(builder.make(), 0, baseline, paint);
        }
    }
}

// The range is half-open; an empty or reversed one gives no boxes.
std::vector<TextBox> ParagraphImpl::getRectsForRange(unsigned start, unsigned end, RectHeightStyle heightStyle,
                                                     RectWidthStyle)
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
        // Runs to end, so selected spaces that hang past the line's width are covered too.
        for (size_t i = line.begin; i < line.end; ++i)
        {
            const Cluster& c = clusters[i];
            if (c.end > bs && c.start < be && !c.newline)
            {
                // Ligatures split evenly among their characters.
                int before = 0, inside = 0;
                // Counts the cluster's characters before and inside the range. For a 30 wide
                // ligature of three characters with only the second selected, both counts are 1
                // and the box spans 10 to 20.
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
                // Top and bottom stay 0 until the whole line has been scanned.
                box = any ? SkRect::MakeLTRB(std::min(box.fLeft, l), 0, std::max(box.fRight, r), 0)
                          : SkRect::MakeLTRB(l, 0, r, 0);
                any = true;
                // Only clusters in the range count, so a tight box can be lower than its line.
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
        return {0, Affinity::kDownstream};
    // A point below the text falls to the last line; one above it matches the first in the loop.
    const Line* line = &lines.back();
    for (const auto& l : lines)
        if (dy < l.top + l.height())
        {
            line = &l;
            break;
        }
    SkScalar x = line->left;
    if (dx <= x)
        return {int32_t(byteToUtf16(line->textStart)), Affinity::kDownstream};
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
                return {int32_t(byteToUtf16(at)), Affinity::kDownstream};
            x += share;
        }
        lastEnd = c.end;
    }
    // Past the last character the position stays before any newline. Upstream affinity ties it to
    // this line, as the same index may also start the next one.
    return {int32_t(byteToUtf16(lastEnd)), Affinity::kUpstream};
}

SkRange<size_t> ParagraphImpl::getWordBoundary(unsigned offset)
{
    const size_t length = utf16.size();
    if (length == 0)
        return {0, 0};
    // An offset past the end counts as the end of the text.
    const int32_t at = int32_t(std::min<size_t>(offset, length));
    UErrorCode status = U_ZERO_ERROR;
    // The iterator reads utf16 in place and is closed before returning.
    UBreakIterator* it =
        ubrk_open(UBRK_WORD, "", reinterpret_cast<const UChar*>(utf16.data()), int32_t(length), &status);
    if (U_FAILURE(status) || !it)
        return {0, length};
    // Takes the first boundary strictly after the offset, then the one before that. In "ab cd"
    // offset 1 gives 0 to 2, and offset 2 gives the space, 2 to 3. At the end there is no
    // following boundary, so the last segment is returned.
    int32_t end = ubrk_following(it, at);
    if (end == UBRK_DONE)
        end = int32_t(length);
    int32_t start = ubrk_preceding(it, end);
    if (start == UBRK_DONE)
        start = 0;
    ubrk_close(it);
    return {size_t(start), size_t(end)};
}

void ParagraphImpl::getLineMetrics(std::vector<LineMetrics>& metrics)
{
    metrics.clear();
    for (size_t n = 0; n < lines.size(); ++n)
    {
        const Line& l = lines[n];
        LineMetrics m;
        m.fStartIndex = byteToUtf16(l.textStart);
        // In "ab \ncd" the first line ends at 2 without its trailing space and newline, and at 4
        // with them. A line with nothing visible ends where it starts.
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
    // Before shaping there are no glyphs to count, and -1 tells that apart from none missing.
    if (!shaped)
        return -1;
    int32_t missing = 0;
    // Goes through all clusters, including those cut off by a line limit. Glyph 0 is the font's
    // missing-glyph entry.
    for (const auto& c : clusters)
        if (!c.newline && !c.whitespace)
            for (size_t g = c.glyphBegin; g < c.glyphEnd; ++g)
                missing += runs[c.run].glyphs[g] == 0 ? 1 : 0;
    return missing;
}
} // namespace skia::textlayout
