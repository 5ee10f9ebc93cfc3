#pragma once
// Collects styled text for a paragraph. Build() may be called again; each call gives a new paragraph
// of everything added so far.
#include <memory>
#include <string>

#include "platform/skia/modules/skparagraph/Paragraph.h"

namespace skia::textlayout
{
class ParagraphBuilder
{
public:
    static std::unique_ptr<ParagraphBuilder> make(const ParagraphStyle& style, sk_sp<FontCollection> fontCollection);

    virtual ~ParagraphBuilder() = default;
    // Text added after a push takes that style until the matching pop; with no style pushed, the
    // paragraph style's text style applies.
    virtual void pushStyle(const TextStyle& style) = 0;
    virtual void pop() = 0;
    virtual TextStyle peekStyle() = 0;
    virtual void addText(const std::u16string& text) = 0;
    virtual void addText(const char* text) = 0;
    virtual void addText(const char* text, size_t len) = 0;
    virtual std::unique_ptr<Paragraph> Build() = 0;
    virtual void Reset() = 0;
};
} // namespace skia::textlayout
