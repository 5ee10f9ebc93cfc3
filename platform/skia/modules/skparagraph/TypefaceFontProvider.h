#pragma once
// A font manager of typefaces registered under family names (for fonts the application carries).
#include <map>
#include <mutex>
#include <vector>

#include "platform/skia/core/SkFontMgr.h"

namespace skia::textlayout
{
class TypefaceFontProvider final : public SkFontMgr
{
public:
    // Registers under the typeface's own family name, or under alias; returns the number of families.
    // A null typeface is ignored.
    size_t registerTypeface(sk_sp<SkTypeface> typeface);
    size_t registerTypeface(sk_sp<SkTypeface> typeface, const SkString& alias);

protected:
    int onCountFamilies() const override;
    void onGetFamilyName(int index, SkString* familyName) const override;
    sk_sp<SkTypeface> onMatchFamilyStyle(const char familyName[], const SkFontStyle& style) const override;

private:
    mutable std::mutex mutex;
    std::map<SkString, std::vector<sk_sp<SkTypeface>>> families;
};
} // namespace skia::textlayout
