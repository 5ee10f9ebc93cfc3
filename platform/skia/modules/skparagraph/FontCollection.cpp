/*
 * Resolves family names to typefaces through up to four font managers and remembers the answers.
 * findTypefaces asks for the requested families, then the default families, then
 * defaultFallback(). One mutex guards the managers, the family list, the fallback flag and the
 * cache. It is released around manager calls, which work on copied references.
 */
#include "platform/skia/modules/skparagraph/FontCollection.h"

namespace skia::textlayout
{
size_t FontCollection::getFontManagersCount() const { return managers().size(); }

void FontCollection::setAssetFontManager(sk_sp<SkFontMgr> mgr)
{
    // Cached answers, misses included, depend on the set of managers, so each manager setter
    // clears the cache.
    std::lock_guard<std::mutex> l(mutex);
    assetMgr = std::move(mgr);
    cache.clear();
}
void FontCollection::setDynamicFontManager(sk_sp<SkFontMgr> mgr)
{
    std::lock_guard<std::mutex> l(mutex);
    dynamicMgr = std::move(mgr);
    cache.clear();
}
void FontCollection::setTestFontManager(sk_sp<SkFontMgr> mgr)
{
    std::lock_guard<std::mutex> l(mutex);
    testMgr = std::move(mgr);
    cache.clear();
}
void FontCollection::setDefaultFontManager(sk_sp<SkFontMgr> mgr)
{
    std::lock_guard<std::mutex> l(mutex);
    defaultMgr = std::move(mgr);
    cache.clear();
}

void FontCollection::setDefaultFontManager(sk_sp<SkFontMgr> mgr, const char defaultFamilyName[])
{
    // Takes no lock here: the overload it calls locks the mutex, which isn't recursive.
    setDefaultFontManager(std::move(mgr), std::vector<SkString>{SkString(defaultFamilyName)});
}

void FontCollection::setDefaultFontManager(sk_sp<SkFontMgr> mgr, const std::vector<SkString>& names)
{
    std::lock_guard<std::mutex> l(mutex);
    defaultMgr = std::move(mgr);
    // Replaces the whole family list; the overload that takes only a manager keeps the current
    // one.
    defaultFamilies = names;
    cache.clear();
}

sk_sp<SkFontMgr> FontCollection::getFallbackManager() const
{
    std::lock_guard<std::mutex> l(mutex);
    return defaultMgr;
}

std::vector<sk_sp<SkFontMgr>> FontCollection::managers() const
{
    std::lock_guard<std::mutex> l(mutex);
    // The copied references keep the managers alive after the lock is released, even if a setter
    // replaces one meanwhile. Unset managers are left out.
    std::vector<sk_sp<SkFontMgr>> list;
    for (const auto& m : {dynamicMgr, assetMgr, testMgr, defaultMgr})
        if (m)
            list.push_back(m);
    return list;
}

std::vector<sk_sp<SkTypeface>> FontCollection::findTypefaces(const std::vector<SkString>& familyNames,
                                                             SkFontStyle style)
{
    const auto list = managers();
    // Packs the style into one number: weight 400, width 5 and slant 1 give 40051. Styles stay
    // distinct while width and slant are single digits.
    const int styleKey = style.weight() * 100 + style.width() * 10 + int(style.slant());
    auto lookup = [&](const SkString& family) -> sk_sp<SkTypeface> {
        {
            std::lock_guard<std::mutex> l(mutex);
            // A stored null is a hit too, so a family that no manager has isn't searched for again
            // until the cache is cleared.
            if (auto it = cache.find({family.str(), styleKey}); it != cache.end())
                return it->second;
        }
        sk_sp<SkTypeface> found;
        // The first manager with a match wins, so the order of the list is the priority.
        for (const auto& m : list)
            if ((found = m->matchFamilyStyle(family.c_str(), style)))
                break;
        // Two threads may both miss and search for the same family; the later one simply
        // overwrites the entry.
        std::lock_guard<std::mutex> l(mutex);
        cache[{family.str(), styleKey}] = found;
        return found;
    };
    std::vector<sk_sp<SkTypeface>> result;
    for (const auto& family : familyNames)
        if (auto tf = lookup(family))
            result.push_back(std::move(tf));
    if (result.empty())
    {
        std::vector<SkString> defaults;
        {
            std::lock_guard<std::mutex> l(mutex);
            defaults = defaultFamilies;
        }
        for (const auto& family : defaults)
            if (auto tf = lookup(family))
            {
                result.push_back(std::move(tf));
                // One default face is enough, whereas each requested family found above is kept.
                break;
            }
    }
    // This last resort ignores the fallback flag, which governs only the per-character lookup.
    if (result.empty())
        if (auto tf = defaultFallback())
            result.push_back(std::move(tf));
    return result;
}

sk_sp<SkTypeface> FontCollection::defaultFallback(SkUnichar unicode, SkFontStyle style, const SkString& locale)
{
    sk_sp<SkFontMgr> mgr;
    {
        std::lock_guard<std::mutex> l(mutex);
        if (!fallbackEnabled || !defaultMgr)
            return nullptr;
        mgr = defaultMgr;
    }
    // Borrows the locale's characters for the length of the call. An empty locale is passed as no
    // list at all, not as an empty tag.
    const char* bcp47[1] = {locale.c_str()};
    return mgr->matchFamilyStyleCharacter(nullptr, style, locale.isEmpty() ? nullptr : bcp47, locale.isEmpty() ? 0 : 1,
                                          unicode);
}

sk_sp<SkTypeface> FontCollection::defaultFallback()
{
    sk_sp<SkFontMgr> mgr;
    std::vector<SkString> defaults;
    {
        std::lock_guard<std::mutex> l(mutex);
        mgr = defaultMgr;
        defaults = defaultFamilies;
    }
    // Without a default manager the answer is the built-in default typeface.
    if (!mgr)
        return SkTypeface::MakeDefault();
    // Asks the manager directly in the plain style, bypassing the cache.
    for (const auto& family : defaults)
        if (auto tf = mgr->matchFamilyStyle(family.c_str(), SkFontStyle()))
            return tf;
    return mgr->legacyMakeTypeface(nullptr, SkFontStyle());
}

void FontCollection::disableFontFallback()
{
    // The cache stays, since family lookups don't depend on this flag.
    std::lock_guard<std::mutex> l(mutex);
    fallbackEnabled = false;
}
void FontCollection::enableFontFallback()
{
    std::lock_guard<std::mutex> l(mutex);
    fallbackEnabled = true;
}
bool FontCollection::fontFallbackEnabled() const
{
    std::lock_guard<std::mutex> l(mutex);
    return fallbackEnabled;
}
void FontCollection::clearCaches()
{
    std::lock_guard<std::mutex> l(mutex);
    cache.clear();
}
} // namespace skia::textlayout
