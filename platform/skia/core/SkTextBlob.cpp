/*
 * Collects positioned glyph runs and freezes them into reference-counted blobs. A builder hands
 * out raw buffers for the caller to fill, then make() turns each run's scalars into points and
 * passes the runs to the blob's constructor, which derives the bounds. The text factories use the
 * same builder, filling its buffers from a string. Iterators and outline extraction then only read
 * the finished run list.
 */
#include "platform/skia/core/SkTextBlob.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<uint32_t> nextBlobId{1};
}

// Ids come from a shared atomic counter starting at 1, so blobs made on different threads get
// distinct ids until 32 bits wrap.
SkTextBlob::SkTextBlob(std::vector<RunData> runs) : runList(std::move(runs)), id(nextBlobId++)
{
    for (const auto& r : runList)
    {
        SkFontMetrics m;
        r.font.getMetrics(&m);
        // The box runs at least from the glyph's origin to one font size right of it. With size
        // 16, fXMin -2 and fXMax 12, a glyph at x 10 covers 8 to 26.
        const SkScalar left = std::min(m.fXMin, 0.0f), right = std::max(m.fXMax, r.font.getSize());
        for (const auto& p : r.positions)
            blobBounds.join(SkRect::MakeLTRB(p.fX + left, p.fY + m.fTop, p.fX + right, p.fY + m.fBottom));
    }
}

sk_sp<SkTextBlob> SkTextBlob::MakeFromText(const void* text, size_t byteLength, const SkFont& font,
                                           SkTextEncoding encoding)
{
    // Without an output array this call only counts the glyphs, which sizes the run before the
    // second call fills it.
    const int n = font.textToGlyphs(text, byteLength, encoding, nullptr, 0);
    if (n <= 0)
        return nullptr;
    SkTextBlobBuilder builder;
    const auto& buffer = builder.allocRunPos(font, n);
    font.textToGlyphs(text, byteLength, encoding, buffer.glyphs, n);
    font.getPos(buffer.glyphs, n, buffer.points());
    return builder.make();
}

sk_sp<SkTextBlob> SkTextBlob::MakeFromString(const char* string, const SkFont& font, SkTextEncoding encoding)
{
    return string ? MakeFromText(string, std::strlen(string), font, encoding) : nullptr;
}

void SkTextBlob::appendGlyphOutlines(SkScalar x, SkScalar y, SkPath* dst) const
{
    for (const auto& r : runList)
    {
        const auto tf = r.font.refTypefaceOrDefault();
        if (!tf)
            continue;
        const SkMatrix gm = r.font.glyphMatrix();
        for (size_t i = 0; i < r.glyphs.size(); ++i)
        {
            SkPath glyph;
            // Glyphs without an outline, such as a space, add nothing and do not stop the run.
            if (!tf->glyphPath(r.glyphs[i], &glyph) || glyph.isEmpty())
                continue;
            SkMatrix m = gm;
            // The offset is applied after the glyph matrix, so positions are in the blob's units
            // and are not scaled with the outline.
            m.postTranslate(x + r.positions[i].fX, y + r.positions[i].fY);
            // Glyph outlines are non-zero filled; nested contours keep their own orientation.
            dst->addPath(glyph, m);
        }
    }
}

// The pointers handed out borrow from the blob, which must outlive them. A null run just skips
// ahead.
bool SkTextBlob::Iter::next(Run* run)
{
    if (index >= blob->runList.size())
        return false;
    const auto& r = blob->runList[index++];
    if (run)
        *run = {r.font.getTypeface(), int(r.glyphs.size()), r.glyphs.data()};
    return true;
}

// Shares its index with next(), so mixing the two calls walks one sequence.
bool SkTextBlob::Iter::experimentalNext(ExperimentalRun* run)
{
    if (index >= blob->runList.size())
        return false;
    const auto& r = blob->runList[index++];
    if (run)
        *run = {r.font, int(r.glyphs.size()), r.glyphs.data(), r.positions.data()};
    return true;
}

const SkTextBlobBuilder::RunBuffer& SkTextBlobBuilder::alloc(const SkFont& font, int count, int textBytes, Mode mode,
                                                             SkPoint origin)
{
    current = RunBuffer();
    if (count < 0)
        count = 0;
    Pending p;
    p.run.font = font;
    p.mode = mode;
    p.origin = origin;
    p.run.glyphs.assign(size_t(count), 0);
    // Three glyphs need 6 scalars as points, 3 as x values and none in default mode, where make()
    // computes the positions.
    p.pos.assign(mode == Mode::kFull ? size_t(count) * 2 : (mode == Mode::kHorizontal ? size_t(count) : 0), 0.0f);
    if (textBytes > 0)
    {
        p.run.utf8.assign(size_t(textBytes), 0);
        p.run.clusters.assign(size_t(count), 0);
    }
    pending.push_back(std::move(p));
    // Pointers are taken from the stored element. A later alloc may make the vector relocate its
    // elements, so they hold only until then.
    auto& back = pending.back();
    current.glyphs = back.run.glyphs.data();
    current.pos = back.pos.empty() ? nullptr : back.pos.data();
    current.utf8text = back.run.utf8.empty() ? nullptr : back.run.utf8.data();
    current.clusters = back.run.clusters.empty() ? nullptr : back.run.clusters.data();
    return current;
}

const SkTextBlobBuilder::RunBuffer& SkTextBlobBuilder::allocRun(const SkFont& font, int count, SkScalar x, SkScalar y,
                                                                const SkRect*)
{
    return alloc(font, count, 0, Mode::kDefault, {x, y});
}

const SkTextBlobBuilder::RunBuffer& SkTextBlobBuilder::allocRunPosH(const SkFont& font, int count, SkScalar y,
                                                                    const SkRect*)
{
    return alloc(font, count, 0, Mode::kHorizontal, {0, y});
}

const SkTextBlobBuilder::RunBuffer& SkTextBlobBuilder::allocRunPos(const SkFont& font, int count, const SkRect*)
{
    return alloc(font, count, 0, Mode::kFull, {});
}

const SkTextBlobBuilder::RunBuffer& SkTextBlobBuilder::allocRunTextPos(const SkFont& font, int count, int textByteCount,
                                                                       const SkRect*)
{
    return alloc(font, count, std::max(textByteCount, 0), Mode::kFull, {});
}

sk_sp<SkTextBlob> SkTextBlobBuilder::make()
{
    std::vector<SkTextBlob::RunData> runs;
    for (auto& p : pending)
    {
        const size_t n = p.run.glyphs.size();
        // Runs without glyphs are dropped here, so a builder holding nothing else returns null.
        if (n == 0)
            continue;
        p.run.positions.resize(n);
        // Interleaved scalars become points: 5, 7, 20, 7 gives (5, 7) and (20, 7).
        if (p.mode == Mode::kFull)
            for (size_t i = 0; i < n; ++i)
                p.run.positions[i] = {p.pos[2 * i], p.pos[2 * i + 1]};
        else if (p.mode == Mode::kHorizontal)
            for (size_t i = 0; i < n; ++i)
                p.run.positions[i] = {p.pos[i], p.origin.fY};
        else
            p.run.font.getPos(p.run.glyphs.data(), int(n), p.run.positions.data(), p.origin);
        runs.push_back(std::move(p.run));
    }
    pending.clear();
    current = RunBuffer();
    if (runs.empty())
        return nullptr;
    return sk_sp<SkTextBlob>(new SkTextBlob(std::move(runs)));
}
