/*
 * Checks the tables that place and fill the parts of the interface other than the parameters' own
 * records, and how a graphics adapter's name decides the acceleration default. The layout tests
 * walk the maps by id and compare their rectangles with those of the related parameters, which
 * ties the two tables together. The menu tests check the ids and their order. The adapter tests
 * send a name through classifyAdapterName() and hand the filled record to isDefaultOnFor().
 */
#include "product/tables/LRK0047Layout.h"
#include "product/tables/LRK0047GPUCheck.h"
#include "product/tables/LRK0047Params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <vector>

namespace
{
using namespace LRK0047Params;

TEST(VisualElements, EightElementsKeyedByTheirIdAndLinedUpWithTheirControls)
{
    const auto& elements = visualElements();
    ASSERT_EQ(elements.size(), 8u);
    // The map is walked in ascending key order, so counting along proves that the ids are 0 to 7
    // without a gap.
    int32_t expectedId = 0;
    for (const auto& [id, e] : elements)
    {
        EXPECT_EQ(id, expectedId++);
        EXPECT_EQ(e.id, id);
        EXPECT_STREQ(e.idText, e.name);
        EXPECT_STREQ(e.description, "");
        // The pane number, the advanced flag and the advanced group repeat one fact, so a change
        // to one of them needs the other two.
        EXPECT_EQ(e.advancedPane == 1, e.pane == 2) << e.name;
        EXPECT_EQ(e.advancedGroup, e.pane == 2 ? 0 : -1) << e.name;
    }
    // The timing and picture elements share the rectangle of their delay control, so moving
    // parameter 2 or 7 means moving two elements with it.
    EXPECT_EQ(visualElement(DelayTimingA).bounds, parameterSpec(2).bounds);
    EXPECT_EQ(visualElement(DelayVizA).bounds, parameterSpec(2).bounds);
    EXPECT_EQ(visualElement(DelayTimingB).bounds, parameterSpec(7).bounds);
    EXPECT_EQ(visualElement(DelayVizB).bounds, parameterSpec(7).bounds);
    for (int32_t meter : {AOutputMeter, BOutputMeter})
    {
        const QRBElementSpec& e = visualElement(meter);
        // get() yields the index of the gain control that the meter lies on: 37 for line A and 38
        // for line B.
        const int32_t gain = e.parameter.get();
        EXPECT_EQ(gain, meter == AOutputMeter ? 37 : 38);
        EXPECT_EQ(e.bounds, parameterSpec(static_cast<unsigned>(gain)).bounds);
        EXPECT_EQ(e.meteringOnly, 1);
    }
    EXPECT_FALSE(visualElement(FilterViz).parameter.isValid());
    EXPECT_STREQ(visualElement(DelayTimesReadout).name, "DelayTimesReadout");
}

TEST(VisualElements, AnUnknownIdIsACallerError)
{
    try
    {
        visualElement(8);
        // FAIL() records the failure and returns from the test, so the handler below runs only for
        // a real exception.
        FAIL() << "no throw";
    }
    catch (const std::out_of_range& e)
    {
        // The exact text is compared, so the right exception type with another message still
        // fails.
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    // Id 1 lies inside the range of button ids but has no entry; the ids used are 0 and 2 to 19.
    EXPECT_THROW(taskButton(1), std::out_of_range);
}

TEST(TaskButtons, EachGroupHoldsItsButtonsInKeyOrder)
{
    std::vector<int32_t> groups[4];
    for (const auto& [id, entry] : taskButtonLayout())
    {
        EXPECT_EQ(entry.id, id);
        // An ASSERT because the group is the array index on the next line; going on with a bad one
        // would write outside groups.
        ASSERT_TRUE(entry.group >= 0 && entry.group < 4);
        groups[entry.group].push_back(id);
        EXPECT_EQ(entry.hidden, 0);
        // Right and bottom edges must stay on the canvas of 902 by 340.
        EXPECT_LE(entry.x + entry.width, 902.0f);
        EXPECT_LE(entry.y + entry.height, 340.0f);
    }
    // The ids were added in map order, so each list is ascending. Across the four groups this
    // makes 3 + 8 + 6 + 2 = 19 buttons.
    EXPECT_EQ(groups[0], (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(groups[1], (std::vector<int32_t>{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(groups[2], (std::vector<int32_t>{12, 13, 14, 15, 16, 19}));
    // The zoom pair: 17 sorts first but Zoom Out (18) sits to its left.
    ASSERT_EQ(groups[3], (std::vector<int32_t>{17, 18}));
    EXPECT_LT(taskButton(18).x, taskButton(17).x);
    EXPECT_EQ(taskButton(0).size, 26);
    EXPECT_EQ(taskButton(2).size, 46);
    EXPECT_EQ(taskButton(3).size, 62);
}

TEST(MenuLists, PreferencesAreTheNineMenuPreferences)
{
    const auto& prefs = preferenceMenu();
    // Copying into a set drops repeats, so nine entries here mean nine different preferences.
    const std::set<int32_t> unique(prefs.begin(), prefs.end());
    EXPECT_EQ(unique.size(), 9u);
    EXPECT_EQ(unique.count(7), 0u) << "Language has its own menu";
    EXPECT_EQ(unique.count(10), 0u) << "GPUAcceleration has its own menu";
    EXPECT_EQ(prefs.front(), 0);
    EXPECT_EQ(prefs.back(), 9);
}

TEST(MenuLists, LanguagesCoverEveryLanguageAndTheMenuIsAnOrderedSubset)
{
    const auto& all = allLanguages();
    EXPECT_EQ(std::set<int32_t>(all.begin(), all.end()).size(), 13u);
    EXPECT_EQ(*std::max_element(all.begin(), all.end()), 12);
    EXPECT_EQ(offeredLanguages(), all);
    EXPECT_EQ(all.front(), 0) << "English first";
    EXPECT_EQ(all.back(), 12) << "None last";

    const auto& menu = menuLanguages();
    auto position = all.begin();
    for (int32_t language : menu)
    {
        // The search starts at the previous match instead of at the beginning, so a language that
        // comes earlier in the full list is not found and the order check fails.
        position = std::find(position, all.end(), language);
        ASSERT_NE(position, all.end()) << language << " in the full list, in the same order";
    }
    for (int32_t left : {7, 10, 11, 12}) // Arabic, Asemic, Hebrew, None
        EXPECT_EQ(std::count(menu.begin(), menu.end(), left), 0);
}

TEST(ProductNames, AreLongestFirst)
{
    const auto& names = productNames();
    EXPECT_STREQ(names[0], "Lrk RV47 3");
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(std::strlen(names[i]), std::strlen(names[i - 1]));
    EXPECT_EQ(std::strlen(names[4]), 2u);
    EXPECT_EQ(std::strlen(names[5]), 1u);
}

TEST(EmptyTables, MeterListAndHudAreEmpty)
{
    EXPECT_TRUE(meterList().empty());
    EXPECT_TRUE(hudDefinition().entries.empty());
    EXPECT_EQ(hudDefinition().bounds, QRBSpecRect());
}

// One adapter name with the vendor, the model number and the default it must lead to.
struct AdapterCase
{
    const char* name;
    LRK0047GPU::GPUVendor vendor;
    int32_t model;
    bool defaultOn;
};

class AdapterClassification : public testing::TestWithParam<AdapterCase>
{};

TEST_P(AdapterClassification, GivesVendorModelAndDefault)
{
    const AdapterCase& c = GetParam();
    LRK0047GPU::GPUInfo info;
    // Must come before isDefaultOnFor(), which sees only the filled record and not the name.
    LRK0047GPU::classifyAdapterName(info, c.name);
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(info.vendor, c.vendor);
    EXPECT_EQ(info.model, c.model);
    EXPECT_EQ(LRK0047GPU::isDefaultOnFor(info), c.defaultOn);
}

using LRK0047GPU::GPUVendor;
// The rows probe how the rules combine: with model 620 both the UHD and the HD name switch
// acceleration off, while HD 520 leaves it on. Model 1 is the result for a name without digits and
// also for a number too large to store.
const AdapterCase adapterCases[] = {
    {"Intel(R) UHD Graphics 620", GPUVendor::Intel, 620, false},
    {"Intel(R) UHD Graphics 750", GPUVendor::Intel, 750, false}, // by the UHD rule alone
    {"Intel(R) HD Graphics 620", GPUVendor::Intel, 620, false},
    {"Intel(R) HD Graphics 520", GPUVendor::Intel, 520, true},
    {"Intel(R) HD Graphics 3000", GPUVendor::Intel, 3000, false},
    {"Intel(R) uhd Graphics 520", GPUVendor::Intel, 520, true}, // the rule is case-sensitive
    {"AMD Radeon HD 5450", GPUVendor::AMD, 5450, false},
    {"AMD Radeon RX 580", GPUVendor::AMD, 580, true},
    {"NVIDIA GeForce GTX 1060", GPUVendor::NVIDIA, 1060, true},
    {"NVIDIA AMD Hybrid 630", GPUVendor::NVIDIA, 630, true},               // NVIDIA wins
    {"Intel Graphics 99999999999999999999999", GPUVendor::Intel, 1, true}, // keeps model 1
    {"Microsoft Basic Display Adapter", GPUVendor::Other, 1, true},
    {"", GPUVendor::Other, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Adapters, AdapterClassification, testing::ValuesIn(adapterCases));

TEST(GPUDefault, WithoutAnAdapterAccelerationDefaultsToOn)
{
    const LRK0047GPU::GPUInfo& info = LRK0047GPU::cachedGPUInfo();
    // Equal addresses show that repeated calls return one shared record instead of a new one.
    EXPECT_EQ(&info, &LRK0047GPU::cachedGPUInfo());
    EXPECT_EQ(info.driverVersion, "1.0");
    EXPECT_EQ(info.model, 1);
    EXPECT_EQ(info.vendor, GPUVendor::Other);
    EXPECT_TRUE(gpuAccelerationDefault());
}
} // namespace
