#pragma once
// The font managers a paragraph looks families up in: dynamic, asset, test, then default (with
// character fallback). Thread-safe.
#include <map>
#include <mutex>
#include <vector>

#include "platform/skia/core/SkFontMgr.h"

namespace skia::textlayout
{
class FontCollection : public SkRefCnt
{
public:
    FontCollection() = default;

    size_t getFontManagersCount() const;
    void setAssetFontManager(sk_sp<SkFontMgr> mgr);
    void setDynamicFontManager(sk_sp<SkFontMgr> mgr);
    void setTestFontManager(sk_sp<SkFontMgr> mgr);
    void setDefaultFontManager(sk_sp<SkFontMgr> mgr);
    void setDefaultFontManager(sk_sp<SkFontMgr> mgr, const char defaultFamilyName[]);
    void setDefaultFontManager(sk_sp<SkFontMgr> mgr, const std::vector<SkString>& defaultFamilyNames);
    sk_sp<SkFontMgr> getFallbackManager() const;

    // The first typeface of each family any manager has; when none of the families exists, the default
    // family (or the default manager's default face).
    std::vector<sk_sp<SkTypeface>> findTypefaces(const std::vector<SkString>& familyNames, SkFontStyle fontStyle);
    // A face of the default manager that maps unicode; null when fallback is off or none does.
    sk_sp<SkTypeface> defaultFallback(SkUnichar unicode, SkFontStyle fontStyle, const SkString& locale);
    sk_sp<SkTypeface> defaultFallback();

    void disableFontFallback();
    void enableFontFallback();
    bool fontFallbackEnabled() const;
    void clearCaches();

private:
    std::vector<sk_sp<SkFontMgr>> managers() const;

    mutable std::mutex mutex;
    sk_sp<SkFontMgr> dynamicMgr, assetMgr, testMgr, defaultMgr;
    std::vector<SkString> defaultFamilies{SkString("sans-serif")};
    bool fallbackEnabled = true;
    std::map<std::pair<std::string, int>, sk_sp<SkTypeface>> cache;
};
} // namespace skia::textlayout
