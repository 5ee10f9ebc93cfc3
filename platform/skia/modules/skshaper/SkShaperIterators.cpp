/*
 * Computes the font, bidi, script and language runs that the shaper walks through. The first three
 * decode the whole text up front into a shared list of end offsets and values, where equal
 * neighbours merge, and iterating afterwards only moves an index. The language iterator is a
 * single run taken from the C locale. The factories at the end turn down null text of nonzero
 * length, and the bidi one also returns null when ICU reports an error.
 */
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ustring.h>

#include <clocale>
#include <cstring>
#include <vector>

#include "platform/skia/impl/Utf.h"
#include "platform/skia/modules/skshaper/SkShaper.h"

namespace
{
// Runs precomputed at construction: end offsets with a value each.
template <typename Base, typename Value>
class ListIterator : public Base
{
public:
    // Past the last run this does nothing, so the last run stays current.
    void consume() override
    {
        if (next < ends.size())
            current = next++;
    }
    size_t endOfCurrentRun() const override { return current < ends.size() ? ends[current] : 0; }
    // True as soon as the last run is current, not only after it has been used.
    bool atEnd() const override { return next >= ends.size(); }

protected:
    // Ends must arrive in ascending order. Adding (1, A), (2, A), (5, B) leaves two runs ending at
    // 2 and 5.
    void add(size_t end, const Value& v)
    {
        if (!values.empty() && values.back() == v)
            ends.back() = end;
        else
        {
            ends.push_back(end);
            values.push_back(v);
        }
    }
    // Before the first consume() this gives the first run's value, so every derived class must add
    // at least one run, even for empty text.
    const Value& value() const { return values[current < values.size() ? current : 0]; }

    std::vector<size_t> ends;
    std::vector<Value> values;
    // The largest size_t stands for "before the first run", which makes endOfCurrentRun() return
    // 0.
    size_t current = size_t(-1);
    size_t next = 0;
};

class FontMgrIterator final : public ListIterator<SkShaper::FontRunIterator, SkFont>
{
public:
    FontMgrIterator(const char* utf8, size_t bytes, const SkFont& font, sk_sp<SkFontMgr> fallback,
                    const char* requestName, SkFontStyle requestStyle, const SkShaper::LanguageRunIterator* language)
    {
        const sk_sp<SkTypeface> primary = font.getTypeface() ? font.refTypeface() : nullptr;
        // The language is read once, so the whole text is matched with what the iterator reports
        // at this moment. bcp47 points into this string, which must stay unchanged during the
        // loop.
        std::string lang = language ? language->currentLanguage() : "";
        const char* bcp47[1] = {lang.c_str()};
        sk_sp<SkTypeface> lastFallback;
        sk_sp<SkTypeface> previous = primary;
        for (size_t i = 0; i < bytes;)
        {
            const SkUnichar c = lrk::skia::nextUtf8(utf8, bytes, &i);
            sk_sp<SkTypeface> chosen;
            // Spaces and controls stay with the run before them rather than splitting it.
            const bool neutral = c <= 0x20 || c == 0x7F || (c >= 0x2000 && c <= 0x200F) || c == 0xFEFF;
            // Faces are tried from cheapest to dearest, and the manager is asked only when the
            // primary and the last fallback both lack the character. For "a漢字" with a Latin
            // primary and a fallback that has both ideographs, the manager is asked once and the
            // runs end at bytes 1 and 7.
            if (primary && primary->unicharToGlyph(c) != 0)
                chosen = primary;
            else if (neutral && previous)
                chosen = previous;
            else if (lastFallback && lastFallback->unicharToGlyph(c) != 0)
                chosen = lastFallback;
            else if (fallback)
            {
                chosen = fallback->matchFamilyStyleCharacter(requestName, requestStyle, lang.empty() ? nullptr : bcp47,
                                                             lang.empty() ? 0 : 1, c);
                if (chosen)
                    lastFallback = chosen;
            }
            if (!chosen)
                chosen = primary ? primary : previous; // no face has it: the primary's missing glyph
            // Reached only when there is neither a primary nor an earlier face to fall back on.
            if (!chosen)
                chosen = SkTypeface::MakeDefault();
            previous = chosen;
            SkFont f = font;
            f.setTypeface(chosen);
            add(i, f);
        }
        // Empty text still gets one run, ending at 0, so currentFont() has a font to return.
        if (ends.empty())
        {
            SkFont f = font;
            if (!f.getTypeface())
                f.setTypeface(SkTypeface::MakeDefault());
            add(0, f);
        }
    }
    const SkFont& currentFont() const override { return value(); }
};

class BiDiIterator final : public ListIterator<SkShaper::BiDiRunIterator, uint8_t>
{
public:
    bool build(const char* utf8, size_t bytes, uint8_t level)
    {
        // Only text with characters of right-to-left scripts needs the full algorithm.
        std::vector<SkUnichar> chars;
        // The UTF-8 end of each character, used to turn ICU's UTF-16 limits back into byte
        // offsets.
        std::vector<size_t> byteEnds;
        bool maybeRtl = false;
        for (size_t i = 0; i < bytes;)
        {
            const SkUnichar c = lrk::skia::nextUtf8(utf8, bytes, &i);
            chars.push_back(c);
            byteEnds.push_back(i);
            // Besides right-to-left letters this catches the directional marks, embeddings and
            // isolates, which can change levels in purely Latin text.
            maybeRtl = maybeRtl || (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFEFC) ||
                       (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) ||
                       (c >= 0x200E && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        }
        const bool defaultLevel = level == UBIDI_DEFAULT_LTR || level == UBIDI_DEFAULT_RTL;
        // An explicit odd level takes the long way even for Latin text, because left-to-right
        // letters inside a right-to-left paragraph get level 2, not 1.
        if ((!maybeRtl && (defaultLevel || level % 2 == 0)) || chars.empty())
        {
            add(bytes, defaultLevel ? 0 : level);
            return true;
        }
        std::vector<UChar> u16;
        std::vector<size_t> unitToChar;
        for (size_t k = 0; k < chars.size(); ++k)
        {
            const SkUnichar c = chars[k];
            if (c >= 0x10000)
            {
                // A character above U+FFFF becomes two units that both map to it. U+1F600 leaves
                // 0xF600, giving 0xD83D and 0xDE00.
                u16.push_back(UChar(0xD800 + ((c - 0x10000) >> 10)));
                unitToChar.push_back(k);
                u16.push_back(UChar(0xDC00 + ((c - 0x10000) & 0x3FF)));
            }
            else
                u16.push_back(UChar(c));
            unitToChar.push_back(k);
        }
        UErrorCode status = U_ZERO_ERROR;
        UBiDi* bidi = ubidi_openSized(int32_t(u16.size()), 0, &status);
        if (U_FAILURE(status) || !bidi)
            return false;
        // ICU keeps a pointer to the text rather than a copy, so u16 must outlive bidi.
        ubidi_setPara(bidi, u16.data(), int32_t(u16.size()), level, nullptr, &status);
        if (U_FAILURE(status))
        {
            ubidi_close(bidi);
            return false;
        }
        int32_t pos = 0;
        while (pos < int32_t(u16.size()))
        {
            int32_t limit = 0;
            UBiDiLevel runLevel = 0;
            ubidi_getLogicalRun(bidi, pos, &limit, &runLevel);
            // limit is exclusive, so the run's last unit is the one before it. For "a" followed by
            // a Hebrew alef in a left-to-right paragraph, limits 1 and 2 become byte ends 1 and 3,
            // with levels 0 and 1.
            add(byteEnds[unitToChar[size_t(limit - 1)]], runLevel);
            pos = limit;
        }
        ubidi_close(bidi);
        return true;
    }
    uint8_t currentLevel() const override { return value(); }
};

class ScriptIterator final : public ListIterator<SkShaper::ScriptRunIterator, SkFourByteTag>
{
public:
    ScriptIterator(const char* utf8, size_t bytes, SkFourByteTag defaultScript)
    {
        // Borrowed from HarfBuzz, so it is not destroyed here.
        hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
        std::vector<std::pair<size_t, hb_script_t>> perChar;
        for (size_t i = 0; i < bytes;)
        {
            const SkUnichar c = lrk::skia::nextUtf8(utf8, bytes, &i);
            perChar.push_back({i, hb_unicode_script(funcs, hb_codepoint_t(c))});
        }
        // Common and inherited characters take the script before them, or the first real one after.
        hb_script_t firstReal = HB_SCRIPT_INVALID;
        for (auto& pc : perChar)
            if (pc.second != HB_SCRIPT_COMMON && pc.second != HB_SCRIPT_INHERITED && pc.second != HB_SCRIPT_UNKNOWN)
            {
                firstReal = pc.second;
                break;
            }
        // Starting with the first real script lets leading digits or punctuation join the text
        // after them. In "12 abc, где" the first 8 bytes are Latin, digits and comma included, and
        // the Cyrillic run ends at 14. Characters of unknown script are treated like common ones.
        hb_script_t running = firstReal == HB_SCRIPT_INVALID ? hb_script_t(defaultScript) : firstReal;
        for (auto& pc : perChar)
        {
            if (pc.second != HB_SCRIPT_COMMON && pc.second != HB_SCRIPT_INHERITED && pc.second != HB_SCRIPT_UNKNOWN)
                running = pc.second;
            add(pc.first, SkFourByteTag(running));
        }
        if (ends.empty())
            add(0, defaultScript);
    }
    SkFourByteTag currentScript() const override { return value(); }
};
} // namespace

std::unique_ptr<SkShaper::FontRunIterator>
SkShaper::MakeFontMgrRunIterator(const char* utf8, size_t utf8Bytes, const SkFont& font, sk_sp<SkFontMgr> fallback)
{
    return MakeFontMgrRunIterator(utf8, utf8Bytes, font, std::move(fallback), nullptr, SkFontStyle(), nullptr);
}

std::unique_ptr<SkShaper::FontRunIterator>
SkShaper::MakeFontMgrRunIterator(const char* utf8, size_t utf8Bytes, const SkFont& font, sk_sp<SkFontMgr> fallback,
                                 const char* requestName, SkFontStyle requestStyle, const LanguageRunIterator* language)
{
    // A null pointer with length 0 is accepted and gives the single run of an empty text.
    if (!utf8 && utf8Bytes)
        return nullptr;
    return std::make_unique<FontMgrIterator>(utf8, utf8Bytes, font, std::move(fallback), requestName, requestStyle,
                                             language);
}

std::unique_ptr<SkShaper::BiDiRunIterator> SkShaper::MakeBiDiRunIterator(const char* utf8, size_t utf8Bytes,
                                                                         uint8_t bidiLevel)
{
    if (!utf8 && utf8Bytes)
        return nullptr;
    auto it = std::make_unique<BiDiIterator>();
    // build() can fail partway with a list that is empty or incomplete, so the iterator is
    // dropped.
    if (!it->build(utf8, utf8Bytes, bidiLevel))
        return nullptr;
    return it;
}

std::unique_ptr<SkShaper::ScriptRunIterator> SkShaper::MakeScriptRunIterator(const char* utf8, size_t utf8Bytes,
                                                                             SkFourByteTag defaultScript)
{
    if (!utf8 && utf8Bytes)
        return nullptr;
    return std::make_unique<ScriptIterator>(utf8, utf8Bytes, defaultScript);
}

std::unique_ptr<SkShaper::LanguageRunIterator> SkShaper::MakeStdLanguageRunIterator(const char*, size_t utf8Bytes)
{
    // A null locale argument queries the current setting without changing it.
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    std::string lang = locale ? locale : "";
    // Cuts off the encoding and modifier, then turns underscores into hyphens: "en_US.UTF-8"
    // becomes "en-US".
    lang = lang.substr(0, lang.find_first_of(".@"));
    for (char& ch : lang)
        if (ch == '_')
            ch = '-';
    if (lang.empty() || lang == "C" || lang == "POSIX")
        lang = "en";
    return std::make_unique<TrivialLanguageRunIterator>(lang.c_str(), utf8Bytes);
}
