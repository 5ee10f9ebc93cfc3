/*
 * Checks the text form of the plug-in's settings in both directions. Building compares plain
 * values with the table defaults and writes those that differ as a query; pasting parses such a
 * text, sets what it names, returns the rest to the table defaults and records one undo step.
 * Building, parsing and the paste check are tested on their own, and the fixture tests go through
 * a processor with a recording listener. Numbers have to read and write the same under any global
 * locale, and a refused text must leave the processor untouched.
 */
#include "tests/core/ProcessorHarness.h"
#include "tests/core/ProcessorValues.h"

#include "core/parameters/QRBAudioParameter.h"
#include "core/processor/QRBAudioProcessor.h"
#include "core/settingsurl/QRBNumberText.h"
#include "core/settingsurl/QRBSettingsUrl.h"
#include "platform/desktop/BrowserLauncher.h"
#include "product/tables/LRK0047Params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <memory>
#include <string>
#include <vector>

using namespace lrk::test;

namespace
{
// Parameter indices, used both for slots in PlainValues and for the processor's parameters. They
// must follow the parameter table, whose order is also the order of the keys in an address.
constexpr int power = 0;
constexpr int aTime = 2;
constexpr int bTime = 7;
constexpr int tempoBpm = 10;
constexpr int multiplier = 13;
constexpr int feedback = 16;
constexpr int outputGain = 17;
constexpr int mix = 18;
constexpr int filterFreq = 30;
constexpr int panLink = 32;
constexpr int aOutputGain = 37;

// The address without a query, which is what a processor at its defaults produces.
const juce::String base = "https://larkspire.com/rv47/3.11.0";

// Taken from the parameter table and not from the processor's getDefaultPlainValue, which follows
// the favourite preset.
float tableDefault(int i) { return LRK0047Params::parameterSpec(static_cast<unsigned>(i)).defaultValue; }

QRBSettingsUrl::PlainValues defaults()
{
    QRBSettingsUrl::PlainValues values{};
    for (int i = 0; i < QRBSettingsUrl::parameterCount; ++i)
        values[static_cast<std::size_t>(i)] = tableDefault(i);
    return values;
}

// The fine step at a value, in plain units.
float stepAt(int i, float plain)
{
    return controlParameterStep(static_cast<unsigned>(i), plain, LRK0047Params::stepModeFine).value();
}

// A numpunct of a comma-decimal locale with "." grouping, as de_DE has.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The byte 3 means groups of three digits, so a stream in this locale writes 12500 as 12.500,
    // which a classic reader would take for twelve and a half.
    std::string do_grouping() const override { return "\3"; }
};

class ScopedGlobalLocale
{
public:
    // std::locale::global returns the locale it replaces, which is kept so that the destructor can
    // put it back for later tests in the same process, even when an assertion leaves the test
    // early.
    explicit ScopedGlobalLocale(const std::locale& locale) : previous(std::locale::global(locale)) {}
    ~ScopedGlobalLocale() { std::locale::global(previous); }

private:
    std::locale previous;
};

class SettingsUrlTest : public ::testing::Test
{
protected:
    SettingsUrlTest() { processor->addListener(&listener); }
    // Members are destroyed in reverse order, the listener before the processor, so it has to be
    // taken off here while both still exist.
    ~SettingsUrlTest() override { processor->removeListener(&listener); }

    QRBAudioParameter& parameter(int i) { return processor->getParameterByIndex(i); }
    float plain(int i) { return parameter(i).getPlainValue(); }
    void set(int i, float plainValue) { setPlainValue(*processor, i, plainValue); }
    std::vector<float> allValues() { return allPlainValues(*processor); }
    bool paste(const juce::String& text) { return QRBSettingsUrl::pasteSettings(*processor, text); }

    // Declared first, so that JUCE is running before the processor is built and until after it is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    std::unique_ptr<QRBAudioProcessor> processor = std::make_unique<QRBAudioProcessor>();
    RecordingListener listener;
};
} // namespace

// General numbers have six significant digits and switch to an exponent below 1e-4 and from 1e6
// on: 123456 stays plain, 1000000 becomes 1e+06 and 0.00001 becomes 1e-05. Fixed numbers are
// rounded, not cut, so 0.6666667 without decimals is 1.
TEST(SettingsUrlNumbers, NumbersAreWrittenAsADefaultStreamWritesThem)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {500.0, "500"},   {0.5, "0.5"},         {45.0, "45"},   {1.0 / 3.0, "0.333333"}, {0.00001, "1e-05"},
        {1.0e6, "1e+06"}, {123456.0, "123456"}, {-3.6, "-3.6"}, {20000.0, "20000"},      {2.0 / 3.0, "0.666667"},
        {0.0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QRBNumberText::general(c.value), c.text) << c.value;
    EXPECT_EQ(QRBNumberText::fixed(1.5, 2), "1.50");
    EXPECT_EQ(QRBNumberText::fixed(3.14159, 1), "3.1");
    EXPECT_EQ(QRBNumberText::fixed(0.6666667, 0), "1");
}

// Values are held to their range and step before they are written, so a feedback of 900 appears as
// 200 and a mix of 40.4 as 40.
TEST(SettingsUrlBuild, TheAddressCarriesExactlyTheParametersAwayFromTheirDefaults)
{
    const struct
    {
        const char* description;
        std::vector<std::pair<int, float>> changes;
        const char* query;
    } cases[] = {
        {"all defaults: no query at all", {}, ""},
        {"the master switch is never written", {{power, 0.0f}}, ""},
        {"feedback alone", {{feedback, 45.0f}}, "?fb=45"},
        {"in index order", {{feedback, 45.0f}, {aTime, 500.0f}}, "?at=500&fb=45"},
        {"fractions, negatives and large values as plain numbers",
         {{multiplier, 0.33f}, {outputGain, -3.6f}, {filterFreq, 20000.0f}, {tempoBpm, 97.5f}},
         "?t-bpm=97.5&t-mul-c=0.33&og=-3.6&ff=20000"},
        {"a value off the step grid is snapped, one beyond the range held to it",
         {{mix, 40.4f}, {feedback, 900.0f}},
         "?fb=200&mix=40"},
        {"a NaN is the default", {{feedback, std::nanf("")}}, ""},
    };
    for (const auto& c : cases)
    {
        auto values = defaults();
        for (const auto& [index, value] : c.changes)
            values[static_cast<std::size_t>(index)] = value;
        EXPECT_EQ(QRBSettingsUrl::buildSettingsUrl(values), base + c.query) << c.description;
    }
}

TEST(SettingsUrlBuild, AddressesAreWrittenInTheClassicLocaleWhateverTheProcessSet)
{
    auto values = defaults();
    values[outputGain] = -3.6f;
    values[multiplier] = 1.25f;
    values[filterFreq] = 12500.0f;
    const juce::String expected = base + "?t-mul-c=1.25&og=-3.6&ff=12500";

    // The locale takes ownership of the facet made with new and deletes it with its last copy.
    const ScopedGlobalLocale comma(std::locale(std::locale::classic(), new CommaDecimal));
    // What juce::String writes under such a locale; the address must not follow it.
    ASSERT_EQ(juce::String(-3.6), "-3,6");
    EXPECT_EQ(QRBSettingsUrl::buildSettingsUrl(values), expected);
    EXPECT_EQ(QRBNumberText::general(12500.0), "12500");
}

// The paste check finds an address inside other text but wants https, lower case and the product
// path, so a bare query fails. Pasting itself is more lenient and accepts that same query.
TEST(SettingsUrlCheck, ThePasteCheckAndTheBrowserAcceptOurOwnAddresses)
{
    const struct
    {
        const char* text;
        bool pastable;
    } cases[] = {
        {"https://larkspire.com/rv47/3.11.0?fb=45", true},
        {"have a listen: https://larkspire.com/rv47/3.11.0?at=500 !", true},
        {"https://larkspire.com/rv47", true},
        {"https://larkspire.com/faq#copypaste", false},
        {"http://larkspire.com/rv47/3.11.0?fb=45", false},
        {"HTTPS://LARKSPIRE.COM/RV47/3.11.0", false},
        {"?fb=45", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QRBSettingsUrl::isSettingsText(c.text), c.pastable) << c.text;

    // Everything the plug-in writes passes its own paste check and may be opened in the browser.
    auto values = defaults();
    EXPECT_TRUE(QRBSettingsUrl::isSettingsText(QRBSettingsUrl::buildSettingsUrl(values)));
    EXPECT_TRUE(lrk::desktop::isOwnSiteAddress(QRBSettingsUrl::buildSettingsUrl(values).toStdString()));
    // Starts at 1 because the master switch at index 0 is never written. One normalised position
    // for all the others gives a long address with many kinds of value.
    for (int i = 1; i < QRBSettingsUrl::parameterCount; ++i)
        values[static_cast<std::size_t>(i)] = LRK0047Params::fromNormalised(static_cast<unsigned>(i), 0.713f);
    const auto full = QRBSettingsUrl::buildSettingsUrl(values);
    EXPECT_TRUE(QRBSettingsUrl::isSettingsText(full));
    EXPECT_TRUE(lrk::desktop::isOwnSiteAddress(full.toStdString())) << full;
}

TEST_F(SettingsUrlTest, TheAddressOfTheProcessorReadsItsCurrentValues)
{
    EXPECT_EQ(QRBSettingsUrl::getSettingsUrl(*processor), base);
    set(feedback, 45.0f);
    set(aTime, 500.0f);
    EXPECT_EQ(QRBSettingsUrl::getSettingsUrl(*processor), base + "?at=500&fb=45");
}

// One grammar separates with & and =, the other with / and :. A value that does not start with a
// number reads as 0 and is then held to the range, which is why an empty at gives 125, its lower
// bound. Leading spaces and trailing letters around a number are skipped.
TEST_F(SettingsUrlTest, BothGrammarsSetWhatTheyNameAndEverythingElseReturnsToItsDefault)
{
    const struct
    {
        const char* description;
        const char* text;
        std::vector<std::pair<int, float>> expected; // every other parameter at its table default
    } cases[] = {
        {"first grammar", "https://larkspire.com/rv47/3.11.0?at=500&fb=45", {{aTime, 500.0f}, {feedback, 45.0f}}},
        {"second grammar", "https://larkspire.com/rv47/3.11.0?at:500/fb:45", {{aTime, 500.0f}, {feedback, 45.0f}}},
        {"any text with the query", "?fb=120", {{feedback, 120.0f}}},
        {"an unknown key is ignored", "?at=500&nosuch=3", {{aTime, 500.0f}}},
        {"keys are case-sensitive", "?AT=500&fb=45", {{feedback, 45.0f}}},
        {"an empty value reads 0, held to the range", "?at=", {{aTime, 125.0f}}},
        {"a key without a value reads 0", "?at", {{aTime, 125.0f}}},
        {"a malformed number reads its leading part", "?fb=45abc&og= -3.6dB", {{feedback, 45.0f}, {outputGain, -3.6f}}},
        {"a key named twice: the later value", "?fb=10&fb=20", {{feedback, 20.0f}}},
        {"the master switch is taken when named", "?power=0", {{power, 0.0f}}},
        {"values beyond the range are held to it", "?fb=1e30&og=-1e30", {{feedback, 200.0f}, {outputGain, -36.0f}}},
        {"a value off the grid is snapped", "?mix=40.4", {{mix, 40.0f}}},
        {"text without a query resets everything", "https://larkspire.com/rv47/3.11.0", {}},
        {"a quoted stretch is one value, and not a number", "?fb=\"45&at=500\"", {{feedback, 0.0f}}},
    };
    for (const auto& c : cases)
    {
        // A state away from the defaults everywhere the case looks.
        set(power, 0.0f);
        set(bTime, 250.0f);
        set(mix, 75.0f);
        set(aOutputGain, -12.0f);
        ASSERT_TRUE(paste(c.text)) << c.description;
        for (int i = 0; i < QRBAudioProcessor::parameterCount; ++i)
        {
            // Parameters the case does not name are expected at the table default, so a value left
            // over from the setup or from the case before would show up here.
            float expected = tableDefault(i);
            for (const auto& [index, value] : c.expected)
                if (index == i)
                    expected = value;
            EXPECT_NEAR(plain(i), expected, 1e-4f) << c.description << ": parameter " << i;
        }
    }
}

TEST_F(SettingsUrlTest, APasteIsOneUndoStepAndNotifiesTheHostWithoutGestures)
{
    set(mix, 75.0f);
    set(bTime, 250.0f);
    const auto before = allValues();
    auto& undo = processor->getUndoManager();
    // Taken after the two set calls, so that only the paste can account for the one step counted
    // below.
    const auto position = undo.getPosition();
    // The set calls above have notified the listener too; without this their entries would mix
    // with those of the paste.
    listener.entries.clear();

    ASSERT_TRUE(paste(base + "?at=500&fb=45"));
    EXPECT_EQ(undo.getPosition(), position + 1);
    EXPECT_FALSE(processor->getParameterManager().hasOpenAction());
    EXPECT_FLOAT_EQ(plain(aTime), 500.0f);
    EXPECT_FLOAT_EQ(plain(mix), tableDefault(mix));
    for (int i = 0; i < QRBAudioProcessor::parameterCount; ++i)
    {
        // Every parameter is announced, including those whose value the paste did not change. No
        // gesture may begin, since nobody is holding a control.
        EXPECT_GE(listener.count(RecordingListener::Entry::value, i), 1) << "parameter " << i;
        EXPECT_EQ(listener.count(RecordingListener::Entry::gestureBegin, i), 0) << "parameter " << i;
    }

    undo.undo();
    // An exact comparison: undo has to bring back the very floats from before, not values rounded
    // to a step.
    EXPECT_EQ(allValues(), before);
    undo.redo();
    EXPECT_FLOAT_EQ(plain(aTime), 500.0f);
    EXPECT_FLOAT_EQ(plain(feedback), 45.0f);
    EXPECT_FLOAT_EQ(plain(bTime), tableDefault(bTime));
}

// One bad value refuses the whole text, even when a good one such as at=500 precedes it. Finite
// text can be refused too: 1e39 lies beyond the largest float, about 3.4e38, and 1e400 beyond the
// largest double. By contrast 1e30 fits a float and is merely held to the range.
TEST_F(SettingsUrlTest, NonFiniteValuesRefuseTheWholeTextAndChangeNothing)
{
    set(mix, 75.0f);
    set(feedback, 120.0f);
    const auto before = allValues();
    const auto position = processor->getUndoManager().getPosition();
    listener.entries.clear();

    for (const char* text : {"?fb=nan", "?fb=NaN", "?at=500&fb=inf", "?og=-Infinity", "?at=1e39", "?og=-1e39",
                             "?at=1e400", "?at:500/fb:nan", "https://larkspire.com/rv47/3.11.0?mix=50&fb=-inf"})
    {
        EXPECT_FALSE(paste(text)) << text;
        EXPECT_FALSE(QRBSettingsUrl::parseSettings(text).has_value()) << text;
    }
    // Checked once after the loop, since a change made by any of the texts would still be visible
    // here.
    EXPECT_EQ(allValues(), before);
    EXPECT_EQ(processor->getUndoManager().getPosition(), position);
    EXPECT_FALSE(processor->getParameterManager().hasOpenAction());
    EXPECT_TRUE(listener.entries.empty());

    // A non-number under a key that names nothing is not read at all.
    EXPECT_TRUE(paste("?nosuch=nan&fb=45"));
    EXPECT_FLOAT_EQ(plain(feedback), 45.0f);
    // The largest finite floats are values like any other.
    EXPECT_TRUE(paste("?at=3.4e38&og=-3.4e38"));
    // 1000 is the upper bound of the time and -36 the lower bound of the output gain.
    EXPECT_FLOAT_EQ(plain(aTime), 1000.0f);
    EXPECT_FLOAT_EQ(plain(outputGain), -36.0f);
}

TEST_F(SettingsUrlTest, EveryParameterSurvivesTheRoundTripWithinItsStep)
{
    // Pan link off, so that B's panner holds a value of its own.
    std::vector<float> wanted(QRBAudioProcessor::parameterCount);
    for (int i = QRBAudioProcessor::parameterCount - 1; i >= 0; --i)
    {
        const auto u = static_cast<unsigned>(i);
        float value = LRK0047Params::fromNormalised(u, i == panLink ? 0.0f : 0.37f);
        // A parameter at its default is not written to the address and would pass the round trip
        // without proving anything, so a second position is used where the first happens to hit
        // the default.
        if (value == tableDefault(i))
            value = LRK0047Params::fromNormalised(u, 0.81f);
        ASSERT_NE(value, tableDefault(i)) << "parameter " << i;
        wanted[static_cast<std::size_t>(i)] = value;
    }
    set(panLink, wanted[panLink]);
    for (int i = 0; i < QRBAudioProcessor::parameterCount; ++i)
        set(i, wanted[static_cast<std::size_t>(i)]);
    for (int i = 0; i < QRBAudioProcessor::parameterCount; ++i)
    {
        // The processor may hold a slightly different value from the one it was given, so what it
        // really holds becomes the reference for the comparison.
        wanted[static_cast<std::size_t>(i)] = plain(i);
        ASSERT_NE(plain(i), tableDefault(i)) << "parameter " << i;
    }

    const auto address = QRBSettingsUrl::getSettingsUrl(*processor);
    // Another instance, at its defaults, takes the address.
    processor->removeListener(&listener);
    // A new processor starts at its defaults, so whatever differs from them afterwards can only
    // have come from the address.
    processor = std::make_unique<QRBAudioProcessor>();
    processor->addListener(&listener);
    ASSERT_TRUE(paste(address));
    for (int i = 1; i < QRBAudioProcessor::parameterCount; ++i)
    {
        const float expected = wanted[static_cast<std::size_t>(i)];
        // The address carries values snapped to the step and written with six digits, so one fine
        // step at that value is the accepted difference.
        EXPECT_NEAR(plain(i), expected, stepAt(i, expected)) << "parameter " << i << " from " << address;
    }
    // The master switch is not part of the address: a paste returns it to its default.
    EXPECT_EQ(plain(power), tableDefault(power));
    // Snapping a value that is already on its step must not move it again, or addresses would
    // drift each time they are passed on.
    EXPECT_EQ(QRBSettingsUrl::getSettingsUrl(*processor), address);
}

// In this locale the point groups digits, so a reader that followed it would not take -3.6 as a
// fraction. The last check writes the pasted values back under the same locale.
TEST_F(SettingsUrlTest, PastingReadsNumbersInTheClassicLocaleWhateverTheProcessSet)
{
    const ScopedGlobalLocale comma(std::locale(std::locale::classic(), new CommaDecimal));
    ASSERT_TRUE(paste("?og=-3.6&t-mul-c=1.25&ff=12500"));
    EXPECT_NEAR(plain(outputGain), -3.6f, 1e-5f);
    EXPECT_FLOAT_EQ(plain(multiplier), 1.25f);
    EXPECT_FLOAT_EQ(plain(filterFreq), 12500.0f);
    EXPECT_EQ(QRBSettingsUrl::getSettingsUrl(*processor), base + "?t-mul-c=1.25&og=-3.6&ff=12500");
}

TEST_F(SettingsUrlTest, ATextLongerThanAnyAddressIsRefusedUnread)
{
    set(feedback, 120.0f);
    const auto before = allValues();
    const auto position = processor->getUndoManager().getPosition();
    const juce::String address = base + "?fb=45";
    // Pads with trailing spaces of one byte each, so that only the length can be the reason for a
    // refusal. The subtraction is unsigned, so the wanted size must not be below the address's own
    // length.
    const auto padded = [&](std::size_t bytes) {
        return address + juce::String::repeatedString(" ", static_cast<int>(bytes - address.getNumBytesAsUTF8()));
    };

    // The limit counts UTF-8 bytes and is inclusive: a text of exactly that size is read, one byte
    // more is refused.
    const juce::String longest = padded(QRBSettingsUrl::maxSettingsTextBytes);
    EXPECT_TRUE(QRBSettingsUrl::isSettingsText(longest));
    EXPECT_TRUE(QRBSettingsUrl::parseSettings(longest).has_value());

    // A whole document holding an address, as a clipboard may.
    const juce::String document = padded(10u << 20);
    EXPECT_FALSE(QRBSettingsUrl::isSettingsText(padded(QRBSettingsUrl::maxSettingsTextBytes + 1)));
    EXPECT_FALSE(QRBSettingsUrl::isSettingsText(document));
    EXPECT_FALSE(QRBSettingsUrl::parseSettings(document).has_value());
    EXPECT_FALSE(paste(document));
    EXPECT_EQ(allValues(), before);
    EXPECT_EQ(processor->getUndoManager().getPosition(), position);
}
