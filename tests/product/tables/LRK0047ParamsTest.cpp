/*
 * Checks the full parameter table for agreement with itself, with the range records of the laws
 * and with the other tables that refer to it. Most tests loop over parameterSpecs() and derive a
 * field from other fields: value counts from ranges and steps, labels from names, dependents from
 * the disabling lists, grid fields from note lengths. An edit to one field therefore usually has
 * to be matched in another before they pass again. The last tests cover the colour and rectangle
 * records and what a copied parameter record shares with the table.
 */
#include "product/tables/LRK0047Params.h"
#include "product/tables/LRK0047DSPParams.h"
#include "product/tables/LRK0047Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

namespace
{
using namespace LRK0047Params;

// Identifies a record in failure messages by index and id, as a loop over the table would not show
// which one failed.
std::string labelOf(const QRBParameterSpec& r) { return std::to_string(r.index) + " " + r.id; }

TEST(ParameterTable, HoldsOneRecordPerIndexAndRejectsLargerIndices)
{
    const auto records = parameterSpecs();
    ASSERT_EQ(records.size(), 69u);
    std::set<std::string> ids;
    for (unsigned i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ(records[i].index, static_cast<int32_t>(i));
        // Comparing addresses shows that parameterSpec() hands out the table entry itself, so its
        // position and its index field must both equal i.
        EXPECT_EQ(&parameterSpec(i), &records[i]);
        ids.insert(records[i].id);
    }
    EXPECT_EQ(ids.size(), 69u) << "ids are unique";
    // 69 is the first invalid index; the lookup throws for it, unlike the range functions, which
    // answer 0.
    EXPECT_THROW(parameterSpec(69), std::out_of_range);
    EXPECT_THROW(parameterSpec(1000), std::out_of_range);
}

TEST(ParameterTable, FocusPositionsAreTheInverseOfTheControlOrder)
{
    const auto& order = controlOrder();
    // 69 different values with 0 as the smallest and 68 as the largest can only be each index
    // exactly once.
    std::set<int32_t> seen(order.begin(), order.end());
    ASSERT_EQ(seen.size(), 69u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 68);
    for (const QRBParameterSpec& r : parameterSpecs())
        EXPECT_EQ(order.at(static_cast<size_t>(r.focusPosition)), r.index) << labelOf(r);
    EXPECT_EQ(parameterSpec(0).focusPosition, 42);
    EXPECT_EQ(initControlOrder(), order);
}

TEST(ParameterTable, AgreesWithTheRangeRecords)
{
    for (const QRBParameterSpec& r : parameterSpecs())
    {
        // Both tables are addressed by the same index, so a record added or moved in one needs the
        // same change in the other.
        const LRKDSPParameterSpec& range = dspParameterSpecs()[static_cast<size_t>(r.index)];
        SCOPED_TRACE(labelOf(r));
        EXPECT_EQ(range.index, r.index);
        ASSERT_EQ(r.aliases.size(), 1u);
        // The single alias is the key of the range record, which makes that key a second name for
        // the parameter.
        EXPECT_STREQ(r.aliases[0], range.key);
        EXPECT_EQ(r.defaultValue, range.defaultValue);
        EXPECT_EQ(r.minValue, range.minValue);
        EXPECT_EQ(r.maxValue, range.maxValue);
        EXPECT_EQ(r.stepFine, range.stepFine);
        EXPECT_EQ(r.stepStandard, range.stepStandard);
        EXPECT_EQ(r.stepCoarse, range.stepCoarse);
        EXPECT_EQ(r.finerBelowTen, range.finerBelowTen);
        EXPECT_EQ(range.divisor, -1.0f);
        EXPECT_LT(r.minValue, r.maxValue);
        EXPECT_GT(range.stepFine.numerator, 0);
        EXPECT_GT(range.stepFine.denominator, 0);
        // The default and both bounds lie on the fine grid, so constrain keeps them.
        EXPECT_EQ(constrain(static_cast<unsigned>(r.index), r.defaultValue), r.defaultValue);
        EXPECT_EQ(constrain(static_cast<unsigned>(r.index), r.minValue), r.minValue);
        EXPECT_EQ(constrain(static_cast<unsigned>(r.index), r.maxValue), r.maxValue);
    }
    std::set<std::string> keys;
    for (const LRKDSPParameterSpec& range : dspParameterSpecs())
        keys.insert(range.key);
    EXPECT_EQ(keys.size(), 69u) << "paste-settings keys are unique";
}

TEST(ParameterTable, ValueCountIsTheNumberOfFineSteps)
{
    for (const QRBParameterSpec& r : parameterSpecs())
    {
        // Both ends count, hence the extra 1: index 17 has (24 + 36) / 0.1 + 1 = 601 values, and
        // index 30 has 19980 / 1 + 1 = 19981.
        const float steps = (r.maxValue - r.minValue) / r.stepFine.value();
        // The tolerance covers steps such as 0.1 that a float cannot hold exactly; the next check
        // still demands a whole number.
        EXPECT_NEAR(r.valueCount, steps + 1.0f, 1e-3f) << labelOf(r);
        EXPECT_EQ(r.valueCount, std::round(r.valueCount)) << labelOf(r);
        if (!r.valueLabels.empty())
        {
            // A parameter with labels needs one for each value, so adding a choice changes the
            // range, the count and the labels together.
            EXPECT_EQ(r.valueCount, static_cast<float>(r.valueLabels.size())) << labelOf(r);
        }
    }
    // Written out so that a range and its count changed together still get noticed.
    const std::pair<int, float> listed[] = {{2, 8751}, {7, 8751}, {30, 19981}, {10, 2701}, {11, 1901},
                                            {13, 376}, {17, 601}, {37, 1081},  {38, 1081}, {42, 1999},
                                            {12, 5},   {4, 3},    {3, 101},    {16, 201},  {31, 201}};
    for (const auto& [index, count] : listed)
        EXPECT_EQ(parameterSpec(static_cast<unsigned>(index)).valueCount, count) << index;
}

TEST(ParameterTable, ChoiceAreasAndDisplayLabelsFollowTheValueLabels)
{
    for (const QRBParameterSpec& r : parameterSpecs())
    {
        SCOPED_TRACE(labelOf(r));
        ASSERT_EQ(r.choiceAreas.size(), r.valueLabels.size());
        for (const QRBSpecRect& area : r.choiceAreas)
            EXPECT_EQ(area, r.dragArea.movedBy(r.bounds.x, r.bounds.y));
        if (r.valueLabels.empty())
        {
            EXPECT_TRUE(r.displayLabels.empty());
            continue;
        }
        EXPECT_EQ(r.discrete, 1);
        // A momentary button has no state to show, so it gets one display label, its bare name.
        // Other controls get the name, a colon and the value for each choice.
        if (r.momentary != 0)
        {
            ASSERT_EQ(r.displayLabels.size(), 1u);
            EXPECT_STREQ(r.displayLabels[0], r.name);
            continue;
        }
        ASSERT_EQ(r.displayLabels.size(), r.valueLabels.size());
        for (size_t v = 0; v < r.valueLabels.size(); ++v)
            EXPECT_EQ(std::string(r.displayLabels[v]), std::string(r.name) + ": " + r.valueLabels[v]);
    }
    const QRBParameterSpec& aOnOff = parameterSpec(1);
    EXPECT_STREQ(aOnOff.displayLabels.at(0), "A: On/Off: Off");
    EXPECT_STREQ(aOnOff.displayLabels.at(1), "A: On/Off: On");
    EXPECT_EQ(aOnOff.choiceAreas.at(0), QRBSpecRect(8, 34, 48, 48));
    EXPECT_STREQ(parameterSpec(19).displayLabels.at(0), "Kill All");
    EXPECT_STREQ(parameterSpec(34).valueLabels.at(0), "Right") << "B's input labels run Right, Left, Sum";
}

TEST(ParameterTable, DependentsAreTheUnionOfTheDisabledLists)
{
    int recordsWithDependents = 0;
    for (const QRBParameterSpec& r : parameterSpecs())
    {
        SCOPED_TRACE(labelOf(r));
        std::set<int32_t> unionOfLists;
        // The map goes from a value of this parameter to the indices that are disabled while it
        // has that value.
        for (const auto& [value, disabled] : r.disablesWhen)
        {
            // A key outside the range could never be reached, and its list would have no effect.
            EXPECT_GE(value, r.minValue);
            EXPECT_LE(value, r.maxValue);
            unionOfLists.insert(disabled.begin(), disabled.end());
        }
        const std::set<int32_t> dependents(r.dependents.begin(), r.dependents.end());
        // The set drops repeats, so equal sizes mean that the list had none.
        EXPECT_EQ(dependents.size(), r.dependents.size()) << "no repeats";
        EXPECT_EQ(dependents, unionOfLists);
        // A parameter must not be on its own list, or choosing that value would disable the
        // control needed to leave it.
        EXPECT_EQ(dependents.count(r.index), 0u);
        for (int32_t d : dependents)
            EXPECT_TRUE(d >= 0 && d < 69);
        recordsWithDependents += dependents.empty() ? 0 : 1;
    }
    EXPECT_EQ(recordsWithDependents, 11);
    // 68 is the 69 parameters without the power button itself.
    EXPECT_EQ(parameterSpec(0).dependents.size(), 68u) << "the power button disables everything";
}

TEST(ParameterTable, FieldsGivenByRule)
{
    for (const QRBParameterSpec& r : parameterSpecs())
    {
        SCOPED_TRACE(labelOf(r));
        const int i = r.index;
        // Only these three control kinds are drawn as choice buttons; the set of kinds in use is
        // checked further down.
        const bool buttons = r.controlKind == 1 || r.controlKind == 2 || r.controlKind == 13;
        EXPECT_EQ(r.choiceButtons, buttons ? 1 : 0);
        // Indices 23 to 48 form the advanced block. The group, the pane and the horizontal
        // position all follow from it, so a new advanced control has to be placed inside that run.
        EXPECT_EQ(r.advancedGroup, (i >= 23 && i <= 48) ? 0 : -1);
        EXPECT_EQ(r.pane == 2, i >= 23 && i <= 48);
        EXPECT_EQ(r.momentary, (i >= 19 && i <= 22) ? 1 : 0);
        EXPECT_EQ(r.finerBelowTen, (i == 15 || i == 16 || i == 18) ? 1 : 0);
        EXPECT_EQ(r.timeSlider, (i == 2 || i == 7) ? 1 : 0);
        EXPECT_EQ(r.mirrorLink, i == 36 ? 1 : 0);
        EXPECT_EQ(r.tapFactor, i == 10 ? 60.0f : (i == 11 || i == 42) ? 1000.0f : 0.0f);
        EXPECT_EQ(r.versionHint, 0x30B00);
        EXPECT_EQ(r.partnerIndex, -1);
        EXPECT_EQ(r.pairedIndex, -1);
        EXPECT_EQ(r.inverted, 0);
        EXPECT_EQ(r.watchDependents, 0);
        EXPECT_EQ(r.elementId, -1);
        EXPECT_FALSE(r.extraArea.has_value());
        // Lists per choice are either absent or complete, so a choice number that is valid for the
        // labels is also a valid index into a list that is not empty.
        EXPECT_TRUE(r.hiddenChoices.empty() || r.hiddenChoices.size() == r.valueLabels.size());
        EXPECT_TRUE(r.shownPerChoice.empty() || r.shownPerChoice.size() == r.valueLabels.size());
        EXPECT_EQ(r.shownPerChoice.size(), r.hiddenPerChoice.size());
        const std::set<int> used = {0, 1, 2, 6, 13};
        EXPECT_EQ(used.count(r.controlKind), 1u);
        if (r.controlKind == 0)
        {
            EXPECT_EQ(r.widthHint, 14) << "slider thumb";
        }
        // Controls stay on the 902 x 340 canvas, and the advanced pane starts at x = 562.
        EXPECT_GE(r.bounds.x, 0.0f);
        EXPECT_LE(r.bounds.x + r.bounds.width, 902.0f);
        EXPECT_LE(r.bounds.y + r.bounds.height, 340.0f);
        EXPECT_EQ(r.bounds.x >= 562.0f, r.pane == 2);
        for (const QRBScaleMark& mark : r.scaleMarks)
        {
            EXPECT_GE(mark.value, r.minValue);
            EXPECT_LE(mark.value, r.maxValue);
            // A mark needs a positive length, and its value must lie within the travel.
            EXPECT_LT(mark.start, mark.end);
        }
    }
}

TEST(ParameterTable, QuantizeGridFieldsMatchTheNoteLengths)
{
    // Straight notes of length group g last 2^(g-4) beats, dotted ones 3/2 of that, triplets
    // 2/3 of the next longer straight note.
    for (int32_t side = 0; side < 2; ++side)
    {
        // The two sides hold ten entries each, A on indices 49 to 58 and B on 59 to 68, which is
        // the end of the table.
        const auto& map = side == 0 ? quantizeMapA() : quantizeMapB();
        ASSERT_EQ(map.size(), 10u);
        double previous = 0.0;
        for (const auto& [index, length] : map)
        {
            const QRBParameterSpec& r = parameterSpec(static_cast<unsigned>(index));
            SCOPED_TRACE(labelOf(r));
            EXPECT_EQ(r.gridSide, side);
            // Group 4 is one beat. Its dotted note is then 1.5 beats and its triplet 2/3 of the
            // two-beat note, about 1.333.
            const double straight = std::ldexp(1.0, r.gridLength - 4);
            const double expected = r.gridNoteKind == 1   ? straight
                                    : r.gridNoteKind == 2 ? 1.5 * straight
                                                          : 2.0 / 3.0 * 2.0 * straight;
            EXPECT_DOUBLE_EQ(length.beats(), expected);
            // The map is walked by index, so this fixes the order of the ten controls as well as
            // their lengths.
            EXPECT_GT(length.beats(), previous) << "lengths ascend with the index";
            previous = length.beats();
        }
    }
    EXPECT_EQ(quantizeMapA().begin()->first, 49);
    EXPECT_EQ(quantizeMapB().begin()->first, 59);
    for (const QRBParameterSpec& r : parameterSpecs())
        if (r.index < 49)
        {
            // Records below 49 belong to neither grid, and their three grid fields add up to 0.
            EXPECT_EQ(r.gridNoteKind + r.gridLength + r.gridSide, 0) << labelOf(r);
        }
}

TEST(ParameterTable, LinksCoupleLineAToLineBThroughPanLink)
{
    const QRBParameterSpec& panLink = parameterSpec(32);
    ASSERT_EQ(panLink.linkPairs.size(), 3u);
    // A link is stored in three places: the pair on the switch, the followers on the leader and
    // the leader on the follower. Changing one pair means changing all three.
    for (const auto& [leader, followers] : panLink.linkPairs)
    {
        ASSERT_EQ(followers.size(), 1u);
        const QRBParameterSpec& a = parameterSpec(static_cast<unsigned>(leader));
        const QRBParameterSpec& b = parameterSpec(static_cast<unsigned>(followers[0]));
        EXPECT_EQ(a.linkSource.switchIndex.get(), 32);
        EXPECT_EQ(a.linkSource.followers, followers);
        EXPECT_EQ(b.linkFollower.leader.get(), leader);
        EXPECT_EQ(b.linkFollower.switchIndex, 32);
        // With equal ranges a value of the leader is also valid for its follower, so it needs no
        // conversion.
        EXPECT_EQ(a.minValue, b.minValue);
        EXPECT_EQ(a.maxValue, b.maxValue);
        // While linked, line B's control is dimmed.
        EXPECT_EQ(panLink.disablesWhen.at(1.0f).size(), 3u);
    }
    EXPECT_FALSE(parameterSpec(2).linkSource.switchIndex.isValid());
    // An index that is not set has to be tested with isValid() first, because get() throws for it.
    EXPECT_THROW(parameterSpec(2).linkFollower.leader.get(), std::runtime_error);
}

TEST(ParameterTable, SharedPlacesAndSpecialLists)
{
    const QRBParameterSpec& bpm = parameterSpec(10);
    const QRBParameterSpec& ms = parameterSpec(11);
    // The two tempo controls lie on the same spot, so no more than one of them may be visible. The
    // mode switch does this by naming one to show and another to hide for each of its three
    // choices.
    EXPECT_EQ(bpm.bounds, ms.bounds);
    const QRBParameterSpec& tempoMode = parameterSpec(9);
    for (size_t v = 0; v < 3; ++v)
    {
        ASSERT_EQ(tempoMode.shownPerChoice[v].size(), 1u);
        EXPECT_NE(tempoMode.shownPerChoice[v][0], tempoMode.hiddenPerChoice[v][0]);
    }
    EXPECT_EQ(tempoMode.shownPerChoice[2][0], 11);

    // An explicit list of values for this parameter that starts and ends at the range bounds of 20
    // and 20000.
    const auto& coarse = parameterSpec(30).coarseValues;
    ASSERT_EQ(coarse.size(), 31u);
    EXPECT_EQ(coarse.front(), 20.0f);
    EXPECT_EQ(coarse.back(), 20000.0f);
    EXPECT_TRUE(std::is_sorted(coarse.begin(), coarse.end()));

    // The notches of TapeLofi and TapeWobble are exactly the TapeWobbleStereo toggle.
    const QRBSpecRect toggle = parameterSpec(27).bounds;
    for (unsigned index : {25u, 26u})
    {
        const QRBParameterSpec& r = parameterSpec(index);
        ASSERT_FALSE(r.subAreas.empty());
        // Sub-areas are stored relative to their control, so they are moved by its origin before
        // the comparison. Moving either slider or the toggle alone breaks the match.
        EXPECT_EQ(r.subAreas[0].movedBy(r.bounds.x, r.bounds.y), toggle);
    }

    for (unsigned index : {33u, 34u})
        EXPECT_EQ(parameterSpec(index).layoutValues.at(1).at(2), 0.0f);
}

TEST(SpecRecords, ColoursDropAlphaAndDivideBy255)
{
    // Two colours that differ only in the top byte compare equal, so transparency cannot be stored
    // in this type.
    EXPECT_EQ(QRBSpecColour(0x00ffffffu), QRBSpecColour(0xffffffffu));
    EXPECT_EQ(QRBSpecColour(0xffffffffu).red, 1.0f);
    const QRBSpecColour black(0xff000000u);
    EXPECT_EQ(black.red + black.green + black.blue, 0.0f);
    // The bytes below the top one are red, green and blue in that order: 0x78 is 120, 0x47 is 71
    // and 0x85 is 133. Exact comparison works because the expected values come from the same float
    // division.
    const QRBSpecColour accent(0xff784785u);
    EXPECT_EQ(accent.red, 120.0f / 255.0f);
    EXPECT_EQ(accent.green, 71.0f / 255.0f);
    EXPECT_EQ(accent.blue, 133.0f / 255.0f);
    EXPECT_EQ(parameterSpec(1).colour, accent);
    EXPECT_EQ(QRBSpecRect::fromIntegers(6, 32, 52, 52), QRBSpecRect(6.0f, 32.0f, 52.0f, 52.0f));
}
} // namespace

namespace
{
TEST(ParameterTable, ACopiedRecordIsIndependentAndSharesItsTexts)
{
    const QRBParameterSpec& original = LRK0047Params::parameterSpec(30);
    QRBParameterSpec copy = original;
    // For character pointers EXPECT_EQ compares addresses and not text, so this shows that both
    // records point to one string. The copy stays valid only as long as that string does.
    EXPECT_EQ(copy.name, original.name) << "texts are copied as pointers";
    EXPECT_EQ(copy.coarseValues, original.coarseValues);
    // Both edits touch the copy only. Index 30 disables nothing, so an entry turning up in the
    // original would mean that the two share one map.
    copy.coarseValues.clear();
    copy.disablesWhen[0.0f] = {1};
    EXPECT_EQ(original.coarseValues.size(), 31u) << "lists are deep-copied";
    EXPECT_TRUE(original.disablesWhen.empty());
    // References and pointers to table entries can therefore be kept between calls.
    EXPECT_EQ(&LRK0047Params::parameterSpec(30), &original) << "the table itself never moves";
}
} // namespace
