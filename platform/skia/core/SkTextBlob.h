#pragma once
// Immutable runs of positioned glyphs, each run in one font.
#include <vector>

#include "platform/skia/core/SkFont.h"
#include "platform/skia/core/SkRefCnt.h"

class SkTextBlob final : public SkRefCnt
{
public:
    struct RunData
    {
        SkFont font;
        std::vector<SkGlyphID> glyphs;
        std::vector<SkPoint> positions; // relative to the blob's origin
        std::vector<char> utf8;
        std::vector<uint32_t> clusters;
    };

    // Unshaped text: one glyph per character, placed by advances from (0, 0).
    static sk_sp<SkTextBlob> MakeFromText(const void* text, size_t byteLength, const SkFont& font,
                                          SkTextEncoding encoding = SkTextEncoding::kUTF8);
    static sk_sp<SkTextBlob> MakeFromString(const char* string, const SkFont& font,
                                            SkTextEncoding encoding = SkTextEncoding::kUTF8);

    // Conservative bounds from the fonts' extents and the glyph positions.
    const SkRect& bounds() const { return blobBounds; }
    uint32_t uniqueID() const { return id; }
    const std::vector<RunData>& runs() const { return runList; }
    // Every glyph outline, placed with the blob's origin at (x, y).
    void appendGlyphOutlines(SkScalar x, SkScalar y, SkPath* dst) const;

    class Iter
    {
    public:
        struct Run
        {
            SkTypeface* fTypeface;
            int fGlyphCount;
            const SkGlyphID* fGlyphIndices;
        };
        struct ExperimentalRun
        {
            SkFont font;
            int count;
            const SkGlyphID* glyphs;
            const SkPoint* positions;
        };
        explicit Iter(const SkTextBlob& blob) : blob(&blob) {}
        bool next(Run* run);
        bool experimentalNext(ExperimentalRun* run);

    private:
        const SkTextBlob* blob;
        size_t index = 0;
    };

private:
    friend class SkTextBlobBuilder;
    SkTextBlob(std::vector<RunData> runs);

    std::vector<RunData> runList;
    SkRect blobBounds;
    uint32_t id;
};

class SkTextBlobBuilder
{
public:
    struct RunBuffer
    {
        SkGlyphID* glyphs = nullptr;
        SkScalar* pos = nullptr;
        char* utf8text = nullptr;
        uint32_t* clusters = nullptr;
        SkPoint* points() const { return reinterpret_cast<SkPoint*>(pos); }
    };

    SkTextBlobBuilder() = default;
    SkTextBlobBuilder(const SkTextBlobBuilder&) = delete;
    SkTextBlobBuilder& operator=(const SkTextBlobBuilder&) = delete;

    // Buffers stay valid until the next alloc call or make(). Default runs advance from (x, y); PosH
    // runs take one x per glyph on baseline y; Pos runs take one point per glyph.
    const RunBuffer& allocRun(const SkFont& font, int count, SkScalar x, SkScalar y, const SkRect* bounds = nullptr);
    const RunBuffer& allocRunPosH(const SkFont& font, int count, SkScalar y, const SkRect* bounds = nullptr);
    const RunBuffer& allocRunPos(const SkFont& font, int count, const SkRect* bounds = nullptr);
    // A Pos run that also carries its UTF-8 text and one cluster (byte offset) per glyph.
    const RunBuffer& allocRunTextPos(const SkFont& font, int count, int textByteCount, const SkRect* bounds = nullptr);

    // The blob of all runs so far (null when none has glyphs); the builder starts empty again.
    sk_sp<SkTextBlob> make();

private:
    enum class Mode
    {
        kDefault,
        kHorizontal,
        kFull
    };
    struct Pending
    {
        SkTextBlob::RunData run;
        Mode mode;
        SkPoint origin;
        std::vector<SkScalar> pos;
    };
    const RunBuffer& alloc(const SkFont& font, int count, int textBytes, Mode mode, SkPoint origin);

    std::vector<Pending> pending;
    RunBuffer current;
};
