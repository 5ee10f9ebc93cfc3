/*
 * Keeps typefaces registered by the program, grouped by family name, and picks the closest style
 * within a family on request. One mutex guards the family map, as registration and lookup may come
 * from different threads. The UTF-16 form of ParagraphStyle::setEllipsis is also defined here.
 */
#include "platform/skia/modules/skparagraph/TypefaceFontProvider.h"

#include <cstdlib>

#include "platform/skia/impl/Utf.h"
#include "platform/skia/modules/skparagraph/ParagraphStyle.h"

namespace skia::textlayout
{
void ParagraphStyle::setEllipsis(const std::u16string& e)
{
    // The length is passed in bytes, two per UTF-16 unit.
    const auto chars = lrk::skia::decodeText(e.data(), e.size() * 2, SkTextEncoding::kUTF16);
    std::string utf8;
    for (SkUnichar c : chars)
        lrk::skia::appendUtf8(utf8, c);
    ellipsis = SkString(utf8);
}

size_t TypefaceFontProvider::registerTypeface(sk_sp<SkTypeface> typeface)
{
    if (!typeface)
        return families.size();
    SkString name;
    typeface->getFamilyName(&name);
    // The overload takes the lock itself; holding the non-recursive mutex here would deadlock.
    return registerTypeface(std::move(typeface), name);
}

// Returns the number of families, not typefaces: a second face under the same alias leaves it
// unchanged.
size_t TypefaceFontProvider::registerTypeface(sk_sp<SkTypeface> typeface, const SkString& alias)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (typeface && !alias.isEmpty())
        families[alias].push_back(std::move(typeface));
    return families.size();
}

int TypefaceFontProvider::onCountFamilies() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return int(families.size());
}

void TypefaceFontProvider::onGetFamilyName(int index, SkString* familyName) const
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = families.begin();
    if (index < 0 || index >= int(families.size()))
    {
        familyName->reset();
        return;
    }
    std::advance(it, index);
    *familyName = it->first;
}

sk_sp<SkTypeface> TypefaceFontProvider::onMatchFamilyStyle(const char familyName[], const SkFontStyle& style) const
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = families.find(SkString(familyName ? familyName : ""));
    if (it == families.end() || it->second.empty())
        return nullptr;
    // The closest style: slant first, then weight, then width.
    sk_sp<SkTypeface> best;
    int bestScore = 0;
    for (const auto& tf : it->second)
    {
        const SkFontStyle s = tf->fontStyle();
        // For an upright request at weight 700, an upright 400 scores 3000 and an italic 700
        // scores 100000, so the upright face wins.
        const int score = (s.slant() == style.slant() ? 0 : 100000) + std::abs(s.weight() - style.weight()) * 10 +
                          std::abs(s.width() - style.width());
        // The strict comparison leaves ties with the face registered first.
        if (!best || score < bestScore)
        {
            best = tf;
            bestScore = score;
        }
    }
    return best;
}
} // namespace skia::textlayout
