/*
 * Gathers text and styles and hands copies of them to a ParagraphImpl. Each addText overload ends
 * in append, which cleans the text and records a block with the style on top of the stack at that
 * moment. Later pushes and pops therefore don't alter text already added.
 */
#include "platform/skia/modules/skparagraph/ParagraphBuilder.h"

#include <cstring>

#include "platform/skia/impl/Utf.h"
#include "platform/skia/modules/skparagraph/ParagraphImpl.h"

namespace skia::textlayout
{
namespace
{
class ParagraphBuilderImpl final : public ParagraphBuilder
{
public:
    ParagraphBuilderImpl(const ParagraphStyle& style, sk_sp<FontCollection> fonts)
        : paragraphStyle(style), fontCollection(std::move(fonts))
    {
        // Without a collection from the caller, a new one over the default font manager is used.
        if (!fontCollection)
        {
            fontCollection = sk_make_sp<FontCollection>();
            fontCollection->setDefaultFontManager(SkFontMgr::RefDefault());
        }
    }

    void pushStyle(const TextStyle& style) override { styles.push_back(style); }
    void pop() override
    {
        // An unmatched pop does nothing.
        if (!styles.empty())
            styles.pop_back();
    }
    TextStyle peekStyle() override { return styles.empty() ? paragraphStyle.getTextStyle() : styles.back(); }

    void addText(const std::u16string& u16) override
    {
        // decodeText takes a length in bytes, hence the doubling; unpaired surrogates become
        // U+FFFD.
        std::string utf8;
        for (SkUnichar c : lrk::skia::decodeText(u16.data(), u16.size() * 2, SkTextEncoding::kUTF16))
            lrk::skia::appendUtf8(utf8, c);
        append(utf8.data(), utf8.size());
    }
    void addText(const char* utf8) override
    {
        if (utf8)
            append(utf8, std::strlen(utf8));
    }
    void addText(const char* utf8, size_t len) override
    {
        if (utf8)
            append(utf8, len);
    }

    std::unique_ptr<Paragraph> Build() override
    {
        // Copied, so the builder keeps its own blocks for another Build().
        std::vector<StyleBlock> list = blocks;
        // ParagraphImpl reads a block's style even for empty text, so there has to be at least
        // one.
        if (list.empty())
            list.push_back({0, 0, peekStyle()});
        return std::make_unique<ParagraphImpl>(text, paragraphStyle, std::move(list), fontCollection);
    }

    // The paragraph style and font collection stay.
    void Reset() override
    {
        text.clear();
        blocks.clear();
        styles.clear();
    }

private:
    void append(const char* utf8, size_t len)
    {
        // Malformed UTF-8 is replaced here, so the engine only ever sees valid text.
        std::string clean;
        for (size_t i = 0; i < len;)
            lrk::skia::appendUtf8(clean, lrk::skia::nextUtf8(utf8, len, &i));
        // Offsets are bytes of the cleaned text, where a bad byte has grown to the three of
        // U+FFFD. Blocks adjoin: "ab" then "é" give 0 to 2 and 2 to 4.
        const size_t start = text.size();
        text += clean;
        const TextStyle style = peekStyle();
        blocks.push_back({start, text.size(), style});
    }

    ParagraphStyle paragraphStyle;
    sk_sp<FontCollection> fontCollection;
    std::string text;
    std::vector<StyleBlock> blocks;
    std::vector<TextStyle> styles;
};
} // namespace

std::unique_ptr<ParagraphBuilder> ParagraphBuilder::make(const ParagraphStyle& style,
                                                         sk_sp<FontCollection> fontCollection)
{
    return std::make_unique<ParagraphBuilderImpl>(style, std::move(fontCollection));
}
} // namespace skia::textlayout
