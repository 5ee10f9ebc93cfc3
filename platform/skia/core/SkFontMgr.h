#pragma once
// Finds typefaces by family, style and character.
#include "platform/skia/core/SkTypeface.h"

class SkFontMgr : public SkRefCnt
{
public:
    // The system's fonts through fontconfig. Shared; safe to use from any thread.
    static sk_sp<SkFontMgr> RefDefault();
    // A manager that knows no fonts.
    static sk_sp<SkFontMgr> RefEmpty();

    int countFamilies() const { return onCountFamilies(); }
    void getFamilyName(int index, SkString* familyName) const { onGetFamilyName(index, familyName); }
    // Null when no face of that family exists (generic names such as "sans-serif" resolve through
    // the system's aliases); a null or empty family asks for the default face.
    sk_sp<SkTypeface> matchFamilyStyle(const char familyName[], const SkFontStyle& style) const
    {
        return onMatchFamilyStyle(familyName, style);
    }
    // A face that maps character, preferring the family, style and the last of the BCP 47 languages.
    sk_sp<SkTypeface> matchFamilyStyleCharacter(const char familyName[], const SkFontStyle& style, const char* bcp47[],
                                                int bcp47Count, SkUnichar character) const
    {
        return onMatchFamilyStyleCharacter(familyName, style, bcp47, bcp47Count, character);
    }
    sk_sp<SkTypeface> makeFromData(sk_sp<SkData> data, int ttcIndex = 0) const
    {
        return SkTypeface::MakeFromData(std::move(data), ttcIndex);
    }
    sk_sp<SkTypeface> makeFromFile(const char path[], int ttcIndex = 0) const
    {
        return SkTypeface::MakeFromFile(path, ttcIndex);
    }
    // matchFamilyStyle, falling back to the default face.
    sk_sp<SkTypeface> legacyMakeTypeface(const char familyName[], SkFontStyle style) const
    {
        return onLegacyMakeTypeface(familyName, style);
    }

protected:
    virtual int onCountFamilies() const { return 0; }
    virtual void onGetFamilyName(int, SkString* familyName) const { familyName->reset(); }
    virtual sk_sp<SkTypeface> onMatchFamilyStyle(const char[], const SkFontStyle&) const { return nullptr; }
    virtual sk_sp<SkTypeface> onMatchFamilyStyleCharacter(const char[], const SkFontStyle&, const char*[], int,
                                                          SkUnichar) const
    {
        return nullptr;
    }
    virtual sk_sp<SkTypeface> onLegacyMakeTypeface(const char familyName[], SkFontStyle style) const
    {
        return onMatchFamilyStyle(familyName, style);
    }
};
