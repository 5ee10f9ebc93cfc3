/*
 * Cuts a text wherever the font, bidi level, script or language changes, shapes each piece with
 * HarfBuzz and reports the pieces to a handler in visual order. The simple shape() builds the four
 * iterators itself, and the other overloads end in the one taking features, which collects every
 * run before emitLine() calls the handler. HarfBuzz fonts come from one process-wide cache behind
 * a mutex. The blob handler at the end gathers the line's metrics before it hands out glyph
 * buffers, so it depends on the callback order that emitLine() keeps.
 */
#include "platform/skia/modules/skshaper/SkShaper.h"

#include <hb.h>
#include <unicode/ubidi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace
{
constexpr int kHbScale = 1 << 16; // HarfBuzz positions in 1/65536 em

// HarfBuzz fonts per typeface, shared by all threads (an immutable hb_font_t may shape concurrently).
struct FontCache
{
    // Held while a font is built as well, so two threads asking for the same typeface end up with
    // one font.
    std::mutex mutex;
    // The map owns one reference to each font, which purge() gives back.
    std::map<SkTypefaceID, hb_font_t*> fonts;

    ~FontCache() { purge(); }

    static FontCache& get()
    {
        static FontCache cache;
        return cache;
    }

    // A new reference; the caller destroys it.
    hb_font_t* acquire(const SkTypeface& tf)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = fonts.find(tf.uniqueID()); it != fonts.end())
            return hb_font_reference(it->second);
        const sk_sp<SkData>& data = tf.fontData();
        // Nothing is stored for a typeface without data, so the next call asks it again.
        if (!data)
            return nullptr;
        // The blob reads the font bytes in place, so it needs its own reference to the data; the
        // callback drops it when the blob dies.
        SkData* owner = SkSafeRef(data.get());
        hb_blob_t* blob =
            hb_blob_create(static_cast<const char*>(data->data()), unsigned(data->size()), HB_MEMORY_MODE_READONLY,
                           owner, [](void* p) { static_cast<SkData*>(p)->unref(); });
        hb_face_t* face = hb_face_create(blob, unsigned(tf.faceIndex()));
        // The face holds the blob and the font holds the face, so the local reference to each is
        // dropped once it is handed on.
        hb_blob_destroy(blob);
        hb_font_t* font = hb_font_create(face);
        hb_face_destroy(face);
        hb_font_set_scale(font, kHbScale, kHbScale);
        std::vector<hb_variation_t> variations;
        for (const auto& c : tf.variation())
            variations.push_back({hb_tag_t(c.axis), c.value});
        if (!variations.empty())
            hb_font_set_variations(font, variations.data(), unsigned(variations.size()));
        // Has to follow the scale and the variations, because HarfBuzz ignores setters on an
        // immutable font.
        hb_font_make_immutable(font);
        fonts.emplace(tf.uniqueID(), font);
        return hb_font_reference(font);
    }

    // Releases only the cache's references. A thread still shaping keeps its font alive through
    // the reference acquire() gave it.
    void purge()
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& [id, font] : fonts)
            hb_font_destroy(font);
        fonts.clear();
    }
};

// One shaped piece of text. begin and end are UTF-8 offsets into the whole text, and the four
// vectors run in parallel, one entry per glyph. They stay empty when no HarfBuzz font could be
// had.
struct ShapedRun
{
    SkFont font;
    uint8_t level = 0;
    size_t begin = 0, end = 0;
    std::vector<SkGlyphID> glyphs;
    std::vector<SkPoint> positions; // pen positions from the run's start
    std::vector<SkPoint> offsets;
    std::vector<uint32_t> clusters;
    SkVector advance{};
};

class HarfBuzzShaper final : public SkShaper
{
public:
    explicit HarfBuzzShaper(sk_sp<SkFontMgr> mgr) : fontMgr(mgr ? std::move(mgr) : SkFontMgr::RefDefault()) {}

    void shape(const char* utf8, size_t bytes, const SkFont& srcFont, bool leftToRight, SkScalar width,
               RunHandler* handler) const override
    {
        auto font = MakeFontMgrRunIterator(utf8, bytes, srcFont, fontMgr);
        auto bidi = MakeBiDiRunIterator(utf8, bytes, leftToRight ? 0xFE : 0xFF);
        auto script = MakeHbIcuScriptRunIterator(utf8, bytes);
        auto language = MakeStdLanguageRunIterator(utf8, bytes);
        // Null text with a nonzero length ends here, before any handler callback.
        if (!font || !script || !language)
            return;
        TrivialBiDiRunIterator trivialBidi(leftToRight ? 0 : 1, bytes);
        // When ICU fails, the whole text becomes one run in the requested direction.
        shape(utf8, bytes, *font, bidi ? *bidi : static_cast<BiDiRunIterator&>(trivialBidi), *script, *language,
              nullptr, 0, width, handler);
    }

    void shape(const char* utf8, size_t bytes, FontRunIterator& font, BiDiRunIterator& bidi, ScriptRunIterator& script,
               LanguageRunIterator& language, SkScalar width, RunHandler* handler) const override
    {
        shape(utf8, bytes, font, bidi, script, language, nullptr, 0, width, handler);
    }

    void shape(const char* utf8, size_t bytes, FontRunIterator& font, BiDiRunIterator& bidi, ScriptRunIterator& script,
               LanguageRunIterator& language, const Feature* features, size_t featureCount, SkScalar,
               RunHandler* handler) const override
    {
        if (!handler || (!utf8 && bytes))
            return;
        std::vector<ShapedRun> runs;
        RunIterator* its[4] = {&font, &bidi, &script, &language};
        // Iterators stand before their first run until consumed, and report an end of 0 there.
        for (auto* it : its)
            it->consume();
        std::vector<hb_feature_t> hbFeatures;
        // Feature ranges need no shifting per run, since HarfBuzz matches them against clusters,
        // which are offsets into the whole text here. An end clamped to UINT32_MAX means up to the
        // end of the text.
        for (size_t i = 0; features && i < featureCount; ++i)
            hbFeatures.push_back({hb_tag_t(features[i].tag), features[i].value,
                                  unsigned(std::min<size_t>(features[i].start, UINT32_MAX)),
                                  unsigned(std::min<size_t>(features[i].end, UINT32_MAX))});
        size_t start = 0;
        while (start < bytes)
        {
            size_t end = bytes;
            // The piece ends at the nearest boundary of the four. With a font run ending at 5, a
            // script run at 3 and 8 bytes of text, the pieces are [0,3), [3,5) and [5,8).
            for (auto* it : its)
                end = std::min(end, std::max(it->endOfCurrentRun(), start));
            if (end <= start)
            {
                // A run iterator that does not move forward: take the rest of the text in one piece.
                end = bytes;
            }
            runs.push_back(shapeRun(utf8, bytes, start, end, font.currentFont(), bidi.currentLevel(),
                                    script.currentScript(), language.currentLanguage(), hbFeatures));
            // Only iterators whose run is used up step on; the others keep their value for the
            // next piece.
            for (auto* it : its)
                if (it->endOfCurrentRun() <= end && !it->atEnd())
                    it->consume();
            start = end;
        }
        emitLine(runs, handler);
    }

private:
    static ShapedRun shapeRun(const char* utf8, size_t bytes, size_t begin, size_t end, const SkFont& font,
                              uint8_t level, SkFourByteTag script, const char* language,
                              const std::vector<hb_feature_t>& features)
    {
        ShapedRun run;
        run.font = font;
        if (!run.font.getTypeface())
            run.font.setTypeface(SkTypeface::MakeDefault());
        run.level = level;
        run.begin = begin;
        run.end = end;
        const sk_sp<SkTypeface> tf = run.font.refTypeface();
        hb_font_t* hbFont = tf ? FontCache::get().acquire(*tf) : nullptr;
        // The run is still reported with its byte range, but with zero glyphs and no advance.
        if (!hbFont)
            return run;
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        // HarfBuzz gets the whole text with the piece marked inside it, so it sees the
        // neighbouring characters as context and numbers clusters from the start of the text.
        hb_buffer_add_utf8(buffer, utf8, int(bytes), unsigned(begin), int(end - begin));
        hb_buffer_set_direction(buffer, (level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, hb_script_t(script));
        if (language && *language)
            hb_buffer_set_language(buffer, hb_language_from_string(language, -1));
        // Fills in only what is still unset, such as the language when the iterator gave none.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(hbFont, buffer, features.data(), unsigned(features.size()));
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        // Converts HarfBuzz units to pixels. At size 16 and scale 1, an advance of 32768 becomes
        // 8. The horizontal scale of the font affects x only.
        const float sx = run.font.getSize() * run.font.getScaleX() / kHbScale, sy = run.font.getSize() / kHbScale;
        SkPoint pen{};
        for (unsigned i = 0; i < count; ++i)
        {
            run.glyphs.push_back(SkGlyphID(info[i].codepoint));
            run.clusters.push_back(info[i].cluster);
            run.positions.push_back(pen);
            // HarfBuzz's y axis points up and Skia's down, hence the negated y values.
            run.offsets.push_back({pos[i].x_offset * sx, -pos[i].y_offset * sy});
            pen.fX += pos[i].x_advance * sx;
            pen.fY -= pos[i].y_advance * sy;
        }
        run.advance = pen;
        hb_buffer_destroy(buffer);
        hb_font_destroy(hbFont);
        return run;
    }

    // Passes over the runs twice, because the handler must know the metrics of the whole line
    // before it can place the first glyph. With no runs it still opens and commits an empty line.
    static void emitLine(std::vector<ShapedRun>& runs, RunHandler* handler)
    {
        // Runs are laid out in visual order of their bidi levels.
        std::vector<int32_t> order(runs.size());
        if (!runs.empty())
        {
            std::vector<UBiDiLevel> levels;
            for (auto& r : runs)
                levels.push_back(r.level);
            // Yields the logical index for each visual place: levels 0, 1, 1, 0 give the order 0,
            // 2, 1, 3. Glyphs inside a right-to-left run already come from HarfBuzz in visual
            // order.
            ubidi_reorderVisual(levels.data(), int32_t(levels.size()), order.data());
        }
        handler->beginLine();
        for (int32_t i : order)
        {
            const ShapedRun& r = runs[size_t(i)];
            handler->runInfo(
                {r.font, r.level, r.advance, r.glyphs.size(), RunHandler::Range(r.begin, r.end - r.begin)});
        }
        handler->commitRunInfo();
        for (int32_t i : order)
        {
            const ShapedRun& r = runs[size_t(i)];
            const RunHandler::RunInfo info{r.font, r.level, r.advance, r.glyphs.size(),
                                           RunHandler::Range(r.begin, r.end - r.begin)};
            RunHandler::Buffer buffer = handler->runBuffer(info);
            for (size_t g = 0; g < r.glyphs.size(); ++g)
            {
                if (buffer.glyphs)
                    buffer.glyphs[g] = r.glyphs[g];
                if (buffer.positions)
                {
                    SkPoint p = buffer.point + r.positions[g];
                    // A handler without an offsets array gets the offset folded into the position,
                    // so it is not lost.
                    if (!buffer.offsets)
                        p += r.offsets[g];
                    buffer.positions[g] = p;
                }
                if (buffer.offsets)
                    buffer.offsets[g] = r.offsets[g];
                if (buffer.clusters)
                    buffer.clusters[g] = r.clusters[g];
            }
            handler->commitRunBuffer(info);
        }
        handler->commitLine();
    }

    sk_sp<SkFontMgr> fontMgr;
};
} // namespace

std::unique_ptr<SkShaper> SkShaper::Make(sk_sp<SkFontMgr> fontMgr)
{
    return std::make_unique<HarfBuzzShaper>(std::move(fontMgr));
}

void SkShaper::PurgeCaches() { FontCache::get().purge(); }

void SkTextBlobBuilderRunHandler::beginLine()
{
    current = {0, 0};
    maxAscent = maxDescent = maxLeading = 0;
}

void SkTextBlobBuilderRunHandler::runInfo(const RunInfo& info)
{
    SkFontMetrics m;
    info.fFont.getMetrics(&m);
    // Ascents are negative above the baseline, so the tallest one is the minimum.
    maxAscent = std::min(maxAscent, m.fAscent);
    maxDescent = std::max(maxDescent, m.fDescent);
    maxLeading = std::max(maxLeading, m.fLeading);
}

// Moves from the top of the line to its baseline: a largest ascent of -12 puts it 12 below the
// top.
void SkTextBlobBuilderRunHandler::commitRunInfo() { current.fY -= maxAscent; }

SkShaper::RunHandler::Buffer SkTextBlobBuilderRunHandler::runBuffer(const RunInfo& info)
{
    const int glyphs = int(std::min<size_t>(info.glyphCount, INT32_MAX));
    const int textBytes = int(std::min<size_t>(info.utf8Range.size(), INT32_MAX));
    const auto& run = builder.allocRunTextPos(info.fFont, glyphs, textBytes);
    if (run.utf8text && text)
        std::memcpy(run.utf8text, text + info.utf8Range.begin(), size_t(textBytes));
    // Remembered for commitRunBuffer(), which must run before the next runBuffer() overwrites
    // these fields.
    clusters = run.clusters;
    clusterCount = size_t(glyphs);
    clusterOffset = info.utf8Range.begin();
    return {run.glyphs, run.points(), nullptr, run.clusters, current + offset};
}

void SkTextBlobBuilderRunHandler::commitRunBuffer(const RunInfo& info)
{
    // The blob holds only this run's text, so clusters are rebased to it: cluster 7 in a run
    // starting at byte 5 becomes 2.
    for (size_t i = 0; clusters && i < clusterCount; ++i)
        clusters[i] -= uint32_t(clusterOffset);
    current += info.fAdvance;
}

// With ascent -12, descent 4 and leading 1, the next line starts 17 lower.
void SkTextBlobBuilderRunHandler::commitLine() { offset += {0, maxDescent + maxLeading - maxAscent}; }
