/*
 * Answers font queries through its own fontconfig configuration and turns matched patterns into
 * typefaces. A match query builds a pattern with makePattern, lets fontconfig rank the fonts,
 * checks the outcome and loads the file through typefaceFor, which caches the result. One
 * non-recursive mutex guards the queries, the cache and the family list: the match methods and
 * families() take it, while makePattern and typefaceFor rely on their caller to hold it.
 * RefDefault and RefEmpty hand out shared instances.
 */
#include "platform/skia/core/SkFontMgr.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>

namespace
{
class FontConfigManager final : public SkFontMgr
{
public:
    // Loads the configuration and scans the fonts up front, so construction can be slow. The
    // manager owns the result.
    FontConfigManager() : config(FcInitLoadConfigAndFonts()) {}
    ~FontConfigManager() override
    {
        if (config)
            FcConfigDestroy(config);
    }

protected:
    int onCountFamilies() const override { return int(families().size()); }
    void onGetFamilyName(int index, SkString* name) const override
    {
        // families() takes the lock itself, so this must not be called with the mutex held. An
        // index out of range gives an empty name.
        const auto& f = families();
        name->set(index >= 0 && index < int(f.size()) ? f[size_t(index)].c_str() : "");
    }

    sk_sp<SkTypeface> onMatchFamilyStyle(const char familyName[], const SkFontStyle& style) const override
    {
        std::lock_guard<std::mutex> lock(mutex);
        FcPattern* pattern = makePattern(familyName, style);
        FcResult result;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match)
            return nullptr;
        sk_sp<SkTypeface> tf;
        // FcFontMatch returns its nearest font even when the family is not installed, so a named
        // family counts only if the match lists it. Generic names are exempt, because the match
        // carries the concrete family's name instead of "serif" or "mono".
        if (!familyName || !*familyName || isGeneric(familyName) || hasFamily(match, familyName))
            tf = typefaceFor(match);
        // typefaceFor reads the file name out of match, so the pattern can be released only after
        // it.
        FcPatternDestroy(match);
        return tf;
    }

    sk_sp<SkTypeface> onMatchFamilyStyleCharacter(const char familyName[], const SkFontStyle& style,
                                                  const char* bcp47[], int bcp47Count,
                                                  SkUnichar character) const override
    {
        std::lock_guard<std::mutex> lock(mutex);
        FcPattern* pattern = makePattern(familyName, style);
        FcCharSet* charSet = FcCharSetCreate();
        FcCharSetAddChar(charSet, FcChar32(character));
        FcPatternAddCharSet(pattern, FC_CHARSET, charSet);
        // The pattern holds its own reference to the set, so this one can be dropped at once.
        FcCharSetDestroy(charSet);
        // Just the last language is passed on; a null or empty last entry adds none.
        if (bcp47 && bcp47Count > 0 && bcp47[bcp47Count - 1] && *bcp47[bcp47Count - 1])
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(bcp47[bcp47Count - 1]));
        FcResult result;
        // FcFalse turns trimming off, so fonts that add no new coverage stay in the list as
        // candidates.
        FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
        sk_sp<SkTypeface> tf;
        // Goes from the closest font to the farthest and stops at the first that yields a
        // typeface. A font whose file cannot be loaded leaves tf null, and the search moves on.
        for (int i = 0; sorted && i < sorted->nfont && !tf; ++i)
        {
            FcCharSet* cs = nullptr;
            // The ranking does not guarantee coverage, so each font's own character set is
            // checked. cs belongs to the pattern and is not freed here.
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
                FcCharSetHasChar(cs, FcChar32(character)))
                tf = typefaceFor(sorted->fonts[i]);
        }
        if (sorted)
            FcFontSetDestroy(sorted);
        return tf;
    }

    sk_sp<SkTypeface> onLegacyMakeTypeface(const char familyName[], SkFontStyle style) const override
    {
        // No lock is taken here: onMatchFamilyStyle locks for each attempt, and holding the mutex
        // across the call would deadlock.
        if (auto tf = onMatchFamilyStyle(familyName, style))
            return tf;
        // A null family skips the family check, so whatever font fontconfig ranks first is
        // accepted.
        return onMatchFamilyStyle(nullptr, style);
    }

private:
    static bool isGeneric(const char* family)
    {
        static const char* generic[] = {"sans-serif", "sans",      "serif",   "monospace",
                                        "mono",       "system-ui", "cursive", "fantasy"};
        for (const char* g : generic)
            if (strcasecmp(family, g) == 0)
                return true;
        return false;
    }

    // A font can list several family names, such as localised ones, so the loop tries each index
    // until fontconfig reports no further value. Case is ignored.
    static bool hasFamily(FcPattern* match, const char* family)
    {
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0)
                return true;
        return false;
    }

    // The caller owns the returned pattern and must destroy it.
    FcPattern* makePattern(const char* familyName, const SkFontStyle& style) const
    {
        FcPattern* pattern = FcPatternCreate();
        if (familyName && *familyName)
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName));
        // Fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(style.weight()));
        static const int widths[] = {FC_WIDTH_ULTRACONDENSED, FC_WIDTH_EXTRACONDENSED, FC_WIDTH_CONDENSED,
                                     FC_WIDTH_SEMICONDENSED,  FC_WIDTH_NORMAL,         FC_WIDTH_SEMIEXPANDED,
                                     FC_WIDTH_EXPANDED,       FC_WIDTH_EXTRAEXPANDED,  FC_WIDTH_ULTRAEXPANDED};
        // Widths run from 1 to 9 and the table from 0 to 8, so the normal width 5 picks entry 4,
        // FC_WIDTH_NORMAL.
        FcPatternAddInteger(pattern, FC_WIDTH, widths[std::clamp(style.width(), 1, 9) - 1]);
        FcPatternAddInteger(pattern, FC_SLANT,
                            style.slant() == SkFontStyle::kItalic_Slant    ? FC_SLANT_ITALIC
                            : style.slant() == SkFontStyle::kOblique_Slant ? FC_SLANT_OBLIQUE
                                                                           : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Matching expects both substitutions, in this order: the configuration's rules apply
        // aliases first, then the defaults fill properties that are still unset.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        return pattern;
    }

    // One typeface per file and face index, kept for the life of the manager.
    sk_sp<SkTypeface> typefaceFor(FcPattern* font) const
    {
        FcChar8* file = nullptr;
        int index = 0;
        // file points into the pattern, so it stays valid only as long as font does.
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
            return nullptr;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // The key copies the path and keeps the full index: 65538 is cached under "#65538", while
        // the mask below loads face 2.
        const std::string key = std::string(reinterpret_cast<const char*>(file)) + '#' + std::to_string(index);
        if (auto it = cache.find(key); it != cache.end())
            return it->second;
        // Named instances of variable fonts carry the instance number in the upper bits of the index.
        auto tf = SkTypeface::MakeFromFile(reinterpret_cast<const char*>(file), index & 0xFFFF);
        // A null result is cached too, so a file that failed to load is not tried again.
        cache.emplace(key, tf);
        return tf;
    }

    // Fills the list on first use and returns a reference that outlives the lock; a filled list is
    // not changed again.
    const std::vector<std::string>& families() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!familyList.empty() || !config)
            return familyList;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* set = FcFontList(config, pattern, os);
        // The map removes duplicates and sorts: "B", "A", "B" ends up as "A", "B".
        std::map<std::string, int> unique;
        for (int i = 0; set && i < set->nfont; ++i)
        {
            FcChar8* name = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
                unique.emplace(reinterpret_cast<const char*>(name), 0);
        }
        for (auto& [name, unused] : unique)
            familyList.push_back(name);
        if (set)
            FcFontSetDestroy(set);
        FcObjectSetDestroy(os);
        FcPatternDestroy(pattern);
        return familyList;
    }

    FcConfig* config;
    mutable std::mutex mutex;
    mutable std::map<std::string, sk_sp<SkTypeface>> cache;
    mutable std::vector<std::string> familyList;
};

// Keeps the base class defaults: no families and null matches. The inherited makeFromData and
// makeFromFile are not virtual and still load fonts through it.
class EmptyManager final : public SkFontMgr
{};
} // namespace

sk_sp<SkFontMgr> SkFontMgr::RefDefault()
{
    // Built on the first call; the language makes this initialisation thread-safe, and later calls
    // share the instance.
    static sk_sp<SkFontMgr> manager(new FontConfigManager());
    return manager;
}

sk_sp<SkFontMgr> SkFontMgr::RefEmpty()
{
    static sk_sp<SkFontMgr> manager(new EmptyManager());
    return manager;
}
