/*
 * Compares the quads of two frames and checks which areas of the viewport have to be drawn again.
 * Quads are matched by serial, and a difference in version, area, alpha or order adds damage. A
 * table of small edits to one base frame gives the exact areas expected, and a separate test makes
 * more scattered changes than the area limit allows.
 */
#include "ui/render/gl/QRBFrameQuads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const juce::Rectangle<int> viewport(0, 0, 500, 300);

// Leaves the changed rectangle empty, which after a version change means that the whole quad is
// damaged.
QRBFrameQuad quad(uint64_t serial, juce::Rectangle<float> area, uint64_t version = 1)
{
    QRBFrameQuad q;
    q.serial = serial;
    q.version = version;
    q.area = area;
    return q;
}

// Fills the viewport, so a new version of it damages everything.
QRBFrameQuad background(uint64_t version)
{
    QRBFrameQuad q = quad(0, viewport.toFloat(), version);
    q.kind = QRBFrameQuad::Kind::background;
    return q;
}

// The frame before: the background and three quads side by side.
std::vector<QRBFrameQuad> before()
{
    return {background(1), quad(7, {10, 10, 40, 20}), quad(8, {100, 10, 40, 20}), quad(9, {200, 10, 40, 20})};
}

// The expected areas are compared as a list, so their order counts: a moved quad's old place comes
// before its new one, and a new quad before one that has gone.
struct DamageCase
{
    std::string name;
    std::vector<QRBFrameQuad> previous;
    std::vector<QRBFrameQuad> current;
    std::vector<juce::Rectangle<int>> expected; // each area grown by a pixel, held to the viewport
};

std::vector<DamageCase> damageCases()
{
    std::vector<DamageCase> cases;
    cases.push_back({"NothingChanged", before(), before(), {}});
    cases.push_back({"NoFrameBefore", {}, before(), {viewport}});
    {
        auto now = before();
        now[2].version = 2;
        // In the viewport's coordinates, like the quad's area. Grown by a pixel on each side,
        // {110, 14, 3, 2} becomes {109, 13, 5, 4}.
        now[2].changed = {110, 14, 3, 2};
        cases.push_back({"OnlyTheChangedTexelsOfAQuad", before(), now, {{109, 13, 5, 4}}});
    }
    {
        auto now = before();
        now[2].version = 2;
        cases.push_back({"AChangedQuadWithoutItsTexelsIsDrawnWhole", before(), now, {{99, 9, 42, 22}}});
    }
    {
        auto now = before();
        // The version stays at 1: the move alone has to damage the place left behind as well as
        // the new one.
        now[1].area = now[1].area.translated(0, 100);
        cases.push_back({"AMovedQuadAtBothPlaces", before(), now, {{9, 9, 42, 22}, {9, 109, 42, 22}}});
    }
    {
        auto now = before();
        now[3].alpha = 0.5f;
        cases.push_back({"AQuadAtAnotherAlpha", before(), now, {{199, 9, 42, 22}}});
    }
    {
        auto now = before();
        now.erase(now.begin() + 2);
        now.push_back(quad(12, {300, 200, 10, 10}));
        cases.push_back({"AQuadGoneAndOneCome", before(), now, {{299, 199, 12, 12}, {99, 9, 42, 22}}});
    }
    {
        auto now = before();
        // The same quads with nothing else changed. Order decides what is painted on top, and a
        // change of it redraws the whole viewport, even though these quads don't overlap.
        std::swap(now[1], now[2]);
        cases.push_back({"QuadsInAnotherOrder", before(), now, {viewport}});
    }
    {
        auto now = before();
        now[0].version = 2;
        cases.push_back({"ANewBackground", before(), now, {viewport}});
    }
    {
        auto now = before();
        // The old place grown by a pixel covers x 9 to 51 and the new one 29 to 71. They overlap,
        // so they become one area from 9 to 71, which is 62 wide.
        now[1].area = {30, 10, 40, 20};
        cases.push_back({"OverlappingAreasAreJoined", before(), now, {{9, 9, 62, 22}}});
    }
    return cases;
}

class FrameDamage : public testing::TestWithParam<DamageCase>
{};

TEST_P(FrameDamage, CoversWhatCanDifferAndNothingElse)
{
    const DamageCase& c = GetParam();
    QRBFrameDamage damage;
    damage.compute(c.previous, c.current, viewport);
    EXPECT_EQ(damage.areas(), c.expected);
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, FrameDamage, testing::ValuesIn(damageCases()),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST(FrameDamageAreas, ManyScatteredChangesAreJoinedIntoFourAreasCoveringThemAll)
{
    std::vector<QRBFrameQuad> previous{background(1)}, current{background(1)};
    // Nine squares of 8 pixels, 50 apart in x and spread over three rows. Even grown by a pixel
    // they don't touch, so it is the limit on areas that forces them together.
    for (uint64_t i = 0; i < 9; ++i)
    {
        const juce::Rectangle<float> area(static_cast<float>(50 * i), static_cast<float>(30 * (i % 3)), 8, 8);
        previous.push_back(quad(10 + i, area));
        current.push_back(quad(10 + i, area, 2));
    }
    QRBFrameDamage damage;
    damage.compute(previous, current, viewport);
    ASSERT_LE(damage.areas().size(), QRBFrameDamage::maxAreas);
    // Starts at 1 because the background at index 0 hasn't changed.
    for (std::size_t i = 1; i < current.size(); ++i)
    {
        bool covered = false;
        // One area has to contain the whole quad; being covered by two areas in part doesn't
        // count.
        for (const auto& area : damage.areas())
            covered = covered || area.contains(current[i].area.getSmallestIntegerContainer());
        EXPECT_TRUE(covered) << "quad " << i;
    }
    // Joining can make an area grow into another one, so every pair is checked: no pixel may
    // belong to two areas.
    for (std::size_t i = 0; i < damage.areas().size(); ++i)
        for (std::size_t j = i + 1; j < damage.areas().size(); ++j)
            EXPECT_FALSE(damage.areas()[i].intersects(damage.areas()[j]));
}
} // namespace
