/*
 * Defines the user preferences: their fixed choices, their defaults, the names shown for their
 * values and the conversion to and from stored form. Preferences with a short list of choices take
 * their data from constant tables, while UI scale and language supply their own conversions. The
 * QRBUserPrefs constructor initialises the preferences one after another with a scope, an id and
 * the shared map byId, which labelOf later searches. keyPathOf turns a scope into a registry path.
 */
#include "core/prefs/QRBUserPrefs.h"

#include "product/tables/LRK0047Layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
using Table = QRBUserPrefs::ChoiceTable;

// In these tables the first number equals the count of names before it, so adding a choice means
// changing both.
const Table alwaysOpenAdvPaneTable{
    "AlwaysOpenAdvPane", "Always Open Advanced Pane", {"Disabled", "Enabled"}, 2, 0, true};
const Table darkModeTable{"DarkMode", "Dark Mode", {"Off", "On", "Auto"}, 3, 2, false};
const Table meteringTable{"Metering", "Enable Metering", {"Disabled", "Enabled"}, 2, 1, true};
const Table doubleClickKeyEntryTable{
    "DoubleClickKeyEntry", "Keyboard Focus", {"Single-Click", "Double-Click"}, 2, 0, false};
const Table scrollingTable{"Scrolling", "Enable Scroll Input", {"Disabled", "Enabled"}, 2, 1, true};
const Table tooltipsTable{"Tooltips", "Enable Tooltips", {"Disabled", "Enabled"}, 2, 1, true};
const Table hoverMarkersTable{"HoverMarkers", "Enable Hover Markers", {"Disabled", "Enabled"}, 2, 1, true};
const Table granularityTable{"Granularity", "Control Granularity", {"Standard", "Coarse"}, 2, 0, false};
// Its default comes from the GPU check instead of the table.
const Table gpuAccelerationTable{"GPUAcceleration", "GPU Acceleration", {"Reduced", "Enabled"}, 2, 1, false};
} // namespace

QRBUserPrefs::AlwaysOpenAdvPanePref::AlwaysOpenAdvPanePref() : ChoicePref(alwaysOpenAdvPaneTable) {}
QRBUserPrefs::DarkModePref::DarkModePref() : ChoicePref(darkModeTable) {}
QRBUserPrefs::MeteringPref::MeteringPref() : ChoicePref(meteringTable) {}
QRBUserPrefs::DoubleClickKeyEntryPref::DoubleClickKeyEntryPref() : ChoicePref(doubleClickKeyEntryTable) {}
QRBUserPrefs::ScrollingPref::ScrollingPref() : ChoicePref(scrollingTable) {}
QRBUserPrefs::TooltipsPref::TooltipsPref() : ChoicePref(tooltipsTable) {}
QRBUserPrefs::HoverMarkersPref::HoverMarkersPref() : ChoicePref(hoverMarkersTable) {}
QRBUserPrefs::GranularityPref::GranularityPref() : ChoicePref(granularityTable) {}

// The function is only kept here; it runs anew at each getDefault call.
QRBUserPrefs::GPUAccelerationPref::GPUAccelerationPref(std::function<bool()> isDefaultOnFunction)
    : ChoicePref(gpuAccelerationTable), isDefaultOn(std::move(isDefaultOnFunction))
{}

QRBUserPrefs::GPUAcceleration QRBUserPrefs::GPUAccelerationPref::getDefault() const
{
    // The first test guards against an empty std::function, whose call would throw; without a
    // function the default is Reduced.
    return isDefaultOn && isDefaultOn() ? GPUAcceleration::Enabled : GPUAcceleration::Reduced;
}

std::string QRBUserPrefs::UIScalePref::getValueName(int percent) const
{
    // Only the exact percentages below have a name of their own, so 110 reads "Custom (1.1x)" and
    // 120 reads "Large (1.2x)".
    const char* size = "Custom";
    switch (percent)
    {
        case 80: size = "Small"; break;
        case 100: size = "Standard"; break;
        case 120: size = "Large"; break;
        case 140: size = "Extra Large"; break;
        case 200: size = "XXL"; break;
        default: break;
    }

    // In single precision on purpose: 105 % and 95 % both come out as 1.0x, as the menus show them.
    const float factor = std::round(static_cast<float>(percent) / 100.0f / 0.1f) * 0.1f;
    char digits[48];
    // to_chars ignores the locale, so the decimal separator is a point everywhere. It writes no
    // terminating zero, which is why the string is built up to written.ptr.
    const auto written = std::to_chars(digits, digits + sizeof digits, factor, std::chars_format::fixed, 1);
    return std::string(size) + " (" + std::string(digits, written.ptr) + "x)";
}

int QRBUserPrefs::UIScalePref::fromStored(const int& stored) const
{
    // A stored scale outside the limits moves to the nearer limit instead of falling back to the
    // default.
    return std::clamp(stored, minScalePercent, maxScalePercent);
}

std::string QRBUserPrefs::LanguagePref::getValueName(int v) const
{
    return QRBLanguage::englishName(static_cast<QRBLanguage::Language>(v));
}

// The match is exact, including case. A language that exists but is not offered by this product
// ends at the default, just like an unknown text.
QRBLanguage::Language QRBUserPrefs::LanguagePref::fromStored(const std::string& stored) const
{
    // The product's languages in menu order; the first equal name wins.
    for (const std::int32_t offered : LRK0047Params::offeredLanguages())
        if (stored == QRBLanguage::englishName(static_cast<QRBLanguage::Language>(offered)))
            return static_cast<QRBLanguage::Language>(offered);
    return getDefault();
}

// Must yield the same name that fromStored compares with, or a saved language would not be found
// again. Storing the name keeps saved values independent of the enum's numbers.
std::string QRBUserPrefs::LanguagePref::toStored(QRBLanguage::Language v) const { return QRBLanguage::englishName(v); }

// An empty function is replaced by the product's own check, so the GPU preference built here has
// one to call.
QRBUserPrefs::QRBUserPrefs(std::function<bool()> isGPUAccelerationDefaultOn)
    : gpuAcceleration(isGPUAccelerationDefaultOn ? std::move(isGPUAccelerationDefaultOn)
                                                 : std::function<bool()>(LRK0047Params::gpuAccelerationDefault))
{
    // The order in which the registry is read and repaired.
    alwaysOpenAdvPane.init(PrefScope::Product, Prefs::AlwaysOpenAdvPane, byId);
    darkMode.init(PrefScope::Global, Prefs::DarkMode, byId);
    doubleClickKeyEntry.init(PrefScope::Global, Prefs::DoubleClickKeyEntry, byId);
    gpuAcceleration.init(PrefScope::Global, Prefs::GPUAcceleration, byId);
    language.init(PrefScope::Global, Prefs::Language, byId);
    metering.init(PrefScope::Global, Prefs::Metering, byId);
    scrolling.init(PrefScope::Global, Prefs::Scrolling, byId);
    tooltips.init(PrefScope::Global, Prefs::Tooltips, byId);
    uiScale.init(PrefScope::Product, Prefs::UIScale, byId);
    hoverMarkers.init(PrefScope::Global, Prefs::HoverMarkers, byId);
    granularity.init(PrefScope::Global, Prefs::Granularity, byId);
}

// An id that is not in the map gives an empty label rather than an error.
std::string QRBUserPrefs::labelOf(Prefs id) const
{
    const auto found = byId.find(id);
    return found == byId.end() ? std::string() : found->second->getLabel();
}

std::string QRBUserPrefs::keyPathOf(PrefScope scope)
{
    // Any scope other than Product takes the second branch, so a new PrefScope value needs its own
    // case here to get a separate key.
    return registryKeyPath(scope == PrefScope::Product ? productSubKey : "");
}
