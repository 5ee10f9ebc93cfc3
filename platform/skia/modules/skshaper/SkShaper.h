#pragma once
// Text shaping with HarfBuzz: text is split into runs of one font, bidi level, script and language,
// each run is shaped with its OpenType features and handed to a RunHandler as positioned glyphs.
// All text goes on one line (the width argument does not wrap); paragraphs wrap in skparagraph.
#include <memory>

#include "platform/skia/core/SkFont.h"
#include "platform/skia/core/SkFontMgr.h"
#include "platform/skia/core/SkTextBlob.h"

class SkShaper
{
public:
    // fontMgr serves the fallback of the simple shape() overload (null: the system's manager).
    static std::unique_ptr<SkShaper> Make(sk_sp<SkFontMgr> fontMgr = nullptr);
    static std::unique_ptr<SkShaper> MakeShaperDrivenWrapper(sk_sp<SkFontMgr> fontMgr = nullptr)
    {
        return Make(std::move(fontMgr));
    }
    static std::unique_ptr<SkShaper> MakeShapeThenWrap(sk_sp<SkFontMgr> fontMgr = nullptr)
    {
        return Make(std::move(fontMgr));
    }
    // Drops the HarfBuzz fonts kept per typeface; the next shaping rebuilds them. Any thread.
    static void PurgeCaches();

    virtual ~SkShaper() = default;

    // Iterators over runs of a property. consume() steps to the next run (the first call to the first);
    // endOfCurrentRun() is the UTF-8 offset where the current run ends; atEnd() is true when no run is left.
    class RunIterator
    {
    public:
        virtual ~RunIterator() = default;
        virtual void consume() = 0;
        virtual size_t endOfCurrentRun() const = 0;
        virtual bool atEnd() const = 0;
    };
    class FontRunIterator : public RunIterator
    {
    public:
        virtual const SkFont& currentFont() const = 0;
    };
    class BiDiRunIterator : public RunIterator
    {
    public:
        // Even levels run left to right, odd ones right to left.
        virtual uint8_t currentLevel() const = 0;
    };
    class ScriptRunIterator : public RunIterator
    {
    public:
        // ISO 15924 tag, such as 'Latn'.
        virtual SkFourByteTag currentScript() const = 0;
    };
    class LanguageRunIterator : public RunIterator
    {
    public:
        // BCP 47 tag.
        virtual const char* currentLanguage() const = 0;
    };

    // One run over the whole text.
    template <typename Base>
    class TrivialRunIterator : public Base
    {
    public:
        explicit TrivialRunIterator(size_t utf8Bytes) : end(utf8Bytes) {}
        void consume() override { done = true; }
        size_t endOfCurrentRun() const override { return done ? end : 0; }
        bool atEnd() const override { return done; }

    private:
        size_t end;
        bool done = false;
    };
    class TrivialFontRunIterator : public TrivialRunIterator<FontRunIterator>
    {
    public:
        TrivialFontRunIterator(const SkFont& f, size_t utf8Bytes) : TrivialRunIterator(utf8Bytes), font(f) {}
        const SkFont& currentFont() const override { return font; }

    private:
        SkFont font;
    };
    class TrivialBiDiRunIterator : public TrivialRunIterator<BiDiRunIterator>
    {
    public:
        TrivialBiDiRunIterator(uint8_t bidiLevel, size_t utf8Bytes) : TrivialRunIterator(utf8Bytes), level(bidiLevel) {}
        uint8_t currentLevel() const override { return level; }

    private:
        uint8_t level;
    };
    class TrivialScriptRunIterator : public TrivialRunIterator<ScriptRunIterator>
    {
    public:
        TrivialScriptRunIterator(SkFourByteTag s, size_t utf8Bytes) : TrivialRunIterator(utf8Bytes), script(s) {}
        SkFourByteTag currentScript() const override { return script; }

    private:
        SkFourByteTag script;
    };
    class TrivialLanguageRunIterator : public TrivialRunIterator<LanguageRunIterator>
    {
    public:
        TrivialLanguageRunIterator(const char* lang, size_t utf8Bytes)
            : TrivialRunIterator(utf8Bytes), language(lang ? lang : "")
        {}
        const char* currentLanguage() const override { return language.c_str(); }

    private:
        SkString language;
    };

    // Runs of the font where it maps the characters, else of a fallback face found by the manager
    // (preferring requestName and requestStyle, and the language of the language iterator).
    static std::unique_ptr<FontRunIterator> MakeFontMgrRunIterator(const char* utf8, size_t utf8Bytes,
                                                                   const SkFont& font, sk_sp<SkFontMgr> fallback);
    static std::unique_ptr<FontRunIterator> MakeFontMgrRunIterator(const char* utf8, size_t utf8Bytes,
                                                                   const SkFont& font, sk_sp<SkFontMgr> fallback,
                                                                   const char* requestName, SkFontStyle requestStyle,
                                                                   const LanguageRunIterator* language);
    // Unicode bidi levels (ICU); bidiLevel is the paragraph level, 0xFE meaning left to right unless the
    // text starts right to left. Null when ICU fails.
    static std::unique_ptr<BiDiRunIterator> MakeBiDiRunIterator(const char* utf8, size_t utf8Bytes, uint8_t bidiLevel);
    static std::unique_ptr<BiDiRunIterator> MakeIcuBiDiRunIterator(const char* utf8, size_t utf8Bytes,
                                                                   uint8_t bidiLevel)
    {
        return MakeBiDiRunIterator(utf8, utf8Bytes, bidiLevel);
    }
    // Unicode script runs; common characters join their neighbours; text of common characters only
    // gets defaultScript.
    static std::unique_ptr<ScriptRunIterator> MakeScriptRunIterator(const char* utf8, size_t utf8Bytes,
                                                                    SkFourByteTag defaultScript);
    static std::unique_ptr<ScriptRunIterator> MakeHbIcuScriptRunIterator(const char* utf8, size_t utf8Bytes)
    {
        return MakeScriptRunIterator(utf8, utf8Bytes, SkSetFourByteTag('Z', 'y', 'y', 'y'));
    }
    // One run in the process's language (from the C locale; "en" for "C" and "POSIX").
    static std::unique_ptr<LanguageRunIterator> MakeStdLanguageRunIterator(const char* utf8, size_t utf8Bytes);

    // An OpenType feature set to value over the UTF-8 byte range [start, end).
    struct Feature
    {
        SkFourByteTag tag;
        uint32_t value;
        size_t start;
        size_t end;
    };

    class RunHandler
    {
    public:
        virtual ~RunHandler() = default;

        struct Range
        {
            constexpr Range() = default;
            constexpr Range(size_t b, size_t s) : fBegin(b), fSize(s) {}
            size_t begin() const { return fBegin; }
            size_t end() const { return fBegin + fSize; }
            size_t size() const { return fSize; }
            size_t fBegin = 0;
            size_t fSize = 0;
        };
        struct RunInfo
        {
            const SkFont& fFont;
            uint8_t fBidiLevel;
            SkVector fAdvance;
            size_t glyphCount;
            Range utf8Range;
        };
        // Buffers the handler provides for one run. positions get point + the glyph's pen position
        // (plus its offset when offsets is null); clusters get UTF-8 offsets into the whole text.
        struct Buffer
        {
            SkGlyphID* glyphs;
            SkPoint* positions;
            SkPoint* offsets;
            uint32_t* clusters;
            SkPoint point;
        };

        // Per line: beginLine, runInfo for every run, commitRunInfo, then runBuffer and commitRunBuffer
        // for every run in visual order, commitLine.
        virtual void beginLine() = 0;
        virtual void runInfo(const RunInfo&) = 0;
        virtual void commitRunInfo() = 0;
        virtual Buffer runBuffer(const RunInfo&) = 0;
        virtual void commitRunBuffer(const RunInfo&) = 0;
        virtual void commitLine() = 0;
    };

    virtual void shape(const char* utf8, size_t utf8Bytes, const SkFont& srcFont, bool leftToRight, SkScalar width,
                       RunHandler* handler) const = 0;
    virtual void shape(const char* utf8, size_t utf8Bytes, FontRunIterator& font, BiDiRunIterator& bidi,
                       ScriptRunIterator& script, LanguageRunIterator& language, SkScalar width,
                       RunHandler* handler) const = 0;
    virtual void shape(const char* utf8, size_t utf8Bytes, FontRunIterator& font, BiDiRunIterator& bidi,
                       ScriptRunIterator& script, LanguageRunIterator& language, const Feature* features,
                       size_t featuresSize, SkScalar width, RunHandler* handler) const = 0;
};

// Collects shaped runs into a text blob, lines stacked by the fonts' line spacing.
class SkTextBlobBuilderRunHandler final : public SkShaper::RunHandler
{
public:
    SkTextBlobBuilderRunHandler(const char* utf8Text, SkPoint offset) : text(utf8Text), offset(offset) {}
    sk_sp<SkTextBlob> makeBlob() { return builder.make(); }
    SkPoint endPoint() const { return offset; }

    void beginLine() override;
    void runInfo(const RunInfo& info) override;
    void commitRunInfo() override;
    Buffer runBuffer(const RunInfo& info) override;
    void commitRunBuffer(const RunInfo& info) override;
    void commitLine() override;

private:
    SkTextBlobBuilder builder;
    const char* text;
    SkPoint offset;
    SkPoint current{};
    SkScalar maxAscent = 0, maxDescent = 0, maxLeading = 0;
    uint32_t* clusters = nullptr;
    size_t clusterCount = 0;
    size_t clusterOffset = 0;
};
