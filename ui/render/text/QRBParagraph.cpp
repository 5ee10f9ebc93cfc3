/*
 * Multi-line text goes through Skia's paragraph module here and is painted centred in a rectangle.
 * begin opens a fresh builder, addText fills it, layout turns it into a paragraph at one width,
 * and paint and the size getters read that result. laidOutWidth ties the steps together: begin and
 * addText clear it, layout sets it, and the getters give 0 while it is unset. Fonts are found by
 * alias family name in a font collection.
 */
#include "ui/render/text/QRBParagraph.h"

#include "platform/skia/core/SkFontMgr.h"
#include "platform/skia/modules/skparagraph/ParagraphStyle.h"
#include "platform/skia/modules/skparagraph/TextStyle.h"
#include "platform/skia/modules/skparagraph/TypefaceFontProvider.h"
#include "ui/render/fonts/QRBFontRuntime.h"
#include "ui/render/fonts/QRBFonts.h"

using namespace skia::textlayout;

sk_sp<SkTypeface> getParagraphTypeface(int32_t fontId)
{
    return getTypefaceForFontId(fontId >= 0 && fontId < fontAliasCount ? fontId : QRBFontId::textRegular);
}

sk_sp<SkTypeface> makeTextTypefaceInstance(float weight, float width, float slant)
{
    return loadVariableTextTypeface(weight, width, slant);
}

sk_sp<FontCollection> makeParagraphFontCollection(const std::array<sk_sp<SkTypeface>, 10>& typefaceForFontId)
{
    auto provider = sk_make_sp<TypefaceFontProvider>();
    for (const int32_t id : {0, 2, 1, 3, 4, 5, 6, 7, 8, 9})
        provider->registerTypeface(typefaceForFontId[static_cast<std::size_t>(id)], fontFamilyAlias(id));
    auto collection = sk_make_sp<FontCollection>();
    collection->setDefaultFontManager(SkFontMgr::RefDefault());
    collection->setAssetFontManager(provider);
    return collection;
}

sk_sp<FontCollection> getParagraphFontCollection()
{
    static const sk_sp<FontCollection> collection = [] {
        ensureGraphicsRuntime();
        std::array<sk_sp<SkTypeface>, 10> typefaces;
        // fontAliasCount must not exceed the array's 10 slots, since the index is not checked.
        for (int32_t id = 0; id < fontAliasCount; ++id)
            typefaces[static_cast<std::size_t>(id)] = getParagraphTypeface(id);
        return makeParagraphFontCollection(typefaces);
    }();
    return collection;
}

QRBParagraph::QRBParagraph(sk_sp<FontCollection> collection)
    : fontCollection(collection ? std::move(collection) : getParagraphFontCollection())
{}

void QRBParagraph::begin(bool ellipsis)
{
    laidOutWidth.reset();
    alignment = 1;
    empty = true;
    ParagraphStyle style;
    if (ellipsis)
        style.setEllipsis(SkString("\xE2\x80\xA6"));
    builder = ParagraphBuilder::make(style, fontCollection);
    paragraph.reset();
}

void QRBParagraph::addText(const std::string& utf8, const QRBParagraphStyle& style)
{
    if (builder == nullptr)
        return;
    TextStyle textStyle;
    textStyle.setFontFamilies({fontFamilyAlias(style.fontId)});
    textStyle.setFontSize(style.size);
    textStyle.setColor(style.fillColour);
    // Alignment belongs to the whole paragraph, so the last text added decides it.
    alignment = style.alignment;
    // The push and pop pair keeps this style from reaching text added later.
    builder->pushStyle(textStyle);
    builder->addText(utf8.c_str(), utf8.size());
    builder->pop();
    laidOutWidth.reset();
    // Adding a zero-length string also counts: empty tells whether addText has run since begin.
    empty = false;
}

void QRBParagraph::layout(float width)
{
    if (empty || builder == nullptr)
        return;
    if (laidOutWidth.isValid() && laidOutWidth.get() == width)
        return;
    laidOutWidth = width;
    paragraph = builder->Build();
    // begin made the builder before the alignment was known, so it is set on the built paragraph,
    // ahead of the layout that uses it.
    paragraph->updateTextAlign(alignment == 1   ? TextAlign::kCenter
                               : alignment == 2 ? TextAlign::kRight
                                                : TextAlign::kLeft);
    paragraph->layout(width);
}

void QRBParagraph::paint(SkCanvas* canvas, const SkRect& rect) const
{
    if (paragraph == nullptr || empty)
        return;
    const float width = laidOutWidth.get();
    // For a rect from 0 to 300 and a laid-out width of 200, the box starts at 150 - 100 = 50, plus
    // xOffset.
    paragraph->paint(canvas, rect.left() + (rect.right() - rect.left()) / 2 - width / 2 + xOffset,
                     rect.top() + (rect.bottom() - rect.top()) / 2 - paragraph->getHeight() / 2 + yOffset);
}

SkRect QRBParagraph::rectForTopLeft(float x, float y) const
{
    // The rectangle has exactly the layout's size, so the centring in paint cancels out; xOffset
    // and yOffset still apply.
    return SkRect::MakeXYWH(x, y, getLaidOutWidth(), getHeight());
}

float QRBParagraph::getLongestLine() const
{
    return paragraph != nullptr && laidOutWidth.isValid() ? paragraph->getLongestLine() : 0.0f;
}

float QRBParagraph::getHeight() const
{
    return paragraph != nullptr && laidOutWidth.isValid() ? paragraph->getHeight() : 0.0f;
}
