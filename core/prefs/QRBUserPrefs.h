#pragma once

#include "core/i18n/QRBLanguage.h"
#include "core/prefs/QRBRegistryEntry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>

// The editor's eleven user preferences, persisted in the current user's registry: nine under
// "SOFTWARE\Larkspire", AlwaysOpenAdvPane and UIScale under its product sub-key "0047". Constructing
// a QRBUserPrefs loads every preference, repairing missing or invalid stored values by writing the
// repaired form back; set() stores a new value at once. Registry failures are silent (a value that
// cannot be read takes its default, a failed write leaves the value in memory set).
//
// Message thread only. The object points into itself (the map), so it is neither copied nor moved.
class QRBUserPrefs
{
public:
    // Preference ids: the map's keys and the ids the menus use.
    enum class Prefs : int
    {
        AlwaysOpenAdvPane = 0,
        DarkMode = 1,
        Metering = 2,
        DoubleClickKeyEntry = 3,
        Scrolling = 4,
        Tooltips = 5,
        UIScale = 6,
        Language = 7,
        HoverMarkers = 8,
        Granularity = 9,
        GPUAcceleration = 10,
    };

    enum class PrefScope : int
    {
        Global = 0,  // "SOFTWARE\Larkspire"
        Product = 1, // "SOFTWARE\Larkspire\0047"
    };

    // Value types, one per preference.
    enum class AlwaysOpenAdvPane : std::uint8_t
    {
        Disabled = 0,
        Enabled = 1
    };
    enum class DarkMode : int
    {
        Off = 0,
        On = 1,
        Auto = 2
    }; // Auto follows the operating system
    enum class Metering : std::uint8_t
    {
        Disabled = 0,
        Enabled = 1
    };
    enum class DoubleClickKeyEntry : int
    {
        SingleClick = 0,
        DoubleClick = 1
    };
    enum class Scrolling : std::uint8_t
    {
        Disabled = 0,
        Enabled = 1
    };
    enum class Tooltips : std::uint8_t
    {
        Disabled = 0,
        Enabled = 1
    };
    enum class HoverMarkers : std::uint8_t
    {
        Disabled = 0,
        Enabled = 1
    };
    enum class Granularity : int
    {
        Standard = 0,
        Coarse = 1
    };
    enum class GPUAcceleration : int
    {
        Reduced = 0,
        Enabled = 1
    };

    // The product's registry sub-key.
    static constexpr const char* productSubKey = "0047";

    // Window scale limits in percent; a stored UIScale outside them is clamped on load.
    static constexpr int minScalePercent = 50;
    static constexpr int maxScalePercent = 400;

    // What the menus and the diagnostics report see of every preference.
    class PrefBase
    {
    public:
        virtual ~PrefBase() = default;
        virtual std::string getKey() const = 0;       // registry value name
        virtual std::string getLabel() const = 0;     // menu label
        virtual std::string getValueText() const = 0; // name of the current value
        virtual std::string getValueName(int value) const = 0;
    };

    using PrefMap = std::map<Prefs, PrefBase*>;

    // A preference with its value and how it is stored (an int DWORD, or a text for the language).
    template <typename Value, typename Stored>
    class Pref : public PrefBase
    {
    public:
        virtual Value getDefault() const = 0;
        // A stored form that is not accepted gives getDefault().
        virtual Value fromStored(const Stored& stored) const = 0;
        virtual Stored toStored(Value v) const = 0;

        std::string getValueText() const override { return getValueName(static_cast<int>(value)); }

        // Loads the value from the registry under the scope's key, repairs what is stored there when
        // needed, and enters the preference in the map under id.
        void init(PrefScope newScope, Prefs id, PrefMap& map);

        // Stores the value and writes its stored form under the scope's key. The value is not checked.
        void set(Value newValue);

        PrefScope scope = PrefScope::Global;
        Value value{};

    private:
        void load(QRBRegistryEntry entry, bool allowFallback, Prefs id);
        void writeStored(const Stored& stored) const;
    };

    // A preference of a few named int values.
    struct ChoiceTable
    {
        const char* key;
        const char* label;
        std::array<const char*, 3> names;
        int count;
        int defaultValue;
        bool onOff; // every non-zero value is named "Enabled"
    };

    template <typename Value>
    class ChoicePref : public Pref<Value, int>
    {
    public:
        explicit ChoicePref(const ChoiceTable& choices) : table(choices) {}

        std::string getKey() const override { return table.key; }
        std::string getLabel() const override { return table.label; }
        std::string getValueName(int v) const override
        {
            if (table.onOff)
                return v != 0 ? "Enabled" : "Disabled";
            return v >= 0 && v < table.count ? table.names[static_cast<std::size_t>(v)] : "";
        }
        Value getDefault() const override { return static_cast<Value>(table.defaultValue); }
        Value fromStored(const int& stored) const override
        {
            return stored >= 0 && stored < table.count ? static_cast<Value>(stored) : this->getDefault();
        }
        int toStored(Value v) const override { return static_cast<int>(v); }

    private:
        const ChoiceTable& table;
    };

    class AlwaysOpenAdvPanePref final : public ChoicePref<AlwaysOpenAdvPane>
    {
    public:
        AlwaysOpenAdvPanePref();
    };
    class DarkModePref final : public ChoicePref<DarkMode>
    {
    public:
        DarkModePref();
    };
    class MeteringPref final : public ChoicePref<Metering>
    {
    public:
        MeteringPref();
    };
    class DoubleClickKeyEntryPref final : public ChoicePref<DoubleClickKeyEntry>
    {
    public:
        DoubleClickKeyEntryPref();
    };
    class ScrollingPref final : public ChoicePref<Scrolling>
    {
    public:
        ScrollingPref();
    };
    class TooltipsPref final : public ChoicePref<Tooltips>
    {
    public:
        TooltipsPref();
    };
    class HoverMarkersPref final : public ChoicePref<HoverMarkers>
    {
    public:
        HoverMarkersPref();
    };
    class GranularityPref final : public ChoicePref<Granularity>
    {
    public:
        GranularityPref();
    };

    // Its default is the GPU check's answer.
    class GPUAccelerationPref final : public ChoicePref<GPUAcceleration>
    {
    public:
        explicit GPUAccelerationPref(std::function<bool()> isDefaultOn);
        GPUAcceleration getDefault() const override;

    private:
        std::function<bool()> isDefaultOn;
    };

    // Window size in percent of the base size.
    class UIScalePref final : public Pref<int, int>
    {
    public:
        std::string getKey() const override { return "UIScale"; }
        std::string getLabel() const override { return "Window Size"; }
        // "Small (0.8x)", "Standard (1.0x)", "Custom (1.5x)", ...
        std::string getValueName(int percent) const override;
        int getDefault() const override { return 100; }
        // Clamped to minScalePercent..maxScalePercent: a larger or smaller window cannot be used.
        int fromStored(const int& stored) const override;
        int toStored(int percent) const override { return percent; }
    };

    // Stored as the language's English name; a name that is not one of the product's offered
    // languages (LRK0047Params::offeredLanguages) gives None.
    class LanguagePref final : public Pref<QRBLanguage::Language, std::string>
    {
    public:
        std::string getKey() const override { return "Language"; }
        std::string getLabel() const override { return "Language"; }
        std::string getValueName(int v) const override;
        QRBLanguage::Language getDefault() const override { return QRBLanguage::None; }
        QRBLanguage::Language fromStored(const std::string& stored) const override;
        std::string toStored(QRBLanguage::Language v) const override;
    };

    // Loads every preference (see the class comment). isGPUAccelerationDefaultOn answers the GPU
    // check for the acceleration default; when empty, the product's check run at load does.
    explicit QRBUserPrefs(std::function<bool()> isGPUAccelerationDefaultOn = {});

    QRBUserPrefs(const QRBUserPrefs&) = delete;
    QRBUserPrefs& operator=(const QRBUserPrefs&) = delete;

    // The label of the preference registered under id; empty when there is none.
    std::string labelOf(Prefs id) const;

    // "SOFTWARE\Larkspire" or its product sub-key.
    static std::string keyPathOf(PrefScope scope);

    AlwaysOpenAdvPanePref alwaysOpenAdvPane;
    DarkModePref darkMode;
    LanguagePref language;
    MeteringPref metering;
    DoubleClickKeyEntryPref doubleClickKeyEntry;
    GPUAccelerationPref gpuAcceleration;
    ScrollingPref scrolling;
    TooltipsPref tooltips;
    GranularityPref granularity;
    UIScalePref uiScale;
    HoverMarkersPref hoverMarkers;

    PrefMap byId;
};

template <typename Value, typename Stored>
void QRBUserPrefs::Pref<Value, Stored>::init(PrefScope newScope, Prefs id, PrefMap& map)
{
    scope = newScope;
    load(QRBRegistryEntry{getKey(), keyPathOf(scope)}, true, id);
    map[id] = this;
}

template <typename Value, typename Stored>
void QRBUserPrefs::Pref<Value, Stored>::set(Value newValue)
{
    value = newValue;
    writeStored(toStored(value));
}

// Reads through entry; every write goes to the preference's own key, whatever entry was read.
template <typename Value, typename Stored>
void QRBUserPrefs::Pref<Value, Stored>::load(QRBRegistryEntry entry, bool allowFallback, Prefs id)
{
    Stored stored{};
    if constexpr (std::is_same_v<Stored, std::string>)
        stored = entry.readString();
    else
        stored = static_cast<Stored>(entry.readInt());

    if (entry.ok)
    {
        value = fromStored(stored);
        const Stored repaired = toStored(value);
        if (repaired != stored)
            writeStored(repaired);
        return;
    }

    // AlwaysOpenAdvPane was once kept under the global key: look there before taking the default.
    if (allowFallback && id == Prefs::AlwaysOpenAdvPane && scope == PrefScope::Product)
    {
        load(QRBRegistryEntry{getKey(), keyPathOf(PrefScope::Global)}, false, id);
        return;
    }

    value = getDefault();
    writeStored(toStored(value));
}

template <typename Value, typename Stored>
void QRBUserPrefs::Pref<Value, Stored>::writeStored(const Stored& stored) const
{
    QRBRegistryEntry entry{getKey(), keyPathOf(scope)};
    if constexpr (std::is_same_v<Stored, std::string>)
        entry.writeString(stored);
    else
        entry.writeInt(static_cast<int>(stored));
}
