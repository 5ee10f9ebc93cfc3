/*
 * Builds small trees of juce components, some of them Skia components, and checks the render
 * records made from them. The tests of tree shape, clips and focus lay out a tree, call
 * collectChildren on its top and compare the records with numbers worked out by hand. A record
 * shares ownership of its component's Scaffold, and the later tests follow that link: applying a
 * record hands data down to the Scaffolds of the children, and a held record keeps a Scaffold
 * alive. Others check when a Scaffold asks for a redraw. Tables feed the parameterised tests, so a
 * further geometry case is one more row.
 */
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/render/RenderTestSupport.h"

#include "ui/render/QRBSkiaComponent.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using lrk::test::FlatRecord;
using lrk::test::NamedSkia;
using Record = QRBSkiaComponent::RenderRecord;

// The records go into the caller's storage because the flat list reads them through
// FlatRecord::record. Keep storage alive and unchanged for as long as the returned list is in use.
// It is cleared first, so calling again with the same vector does not mix two snapshots.
std::vector<FlatRecord> snapshotOf(const juce::Component& window, const std::vector<const QRBSkiaComponent*>& all,
                                   std::vector<Record>& storage)
{
    storage.clear();
    collectChildren(storage, window);
    std::vector<FlatRecord> flat;
    lrk::test::flatten(storage, all, flat);
    return flat;
}

// window 400 x 300
//   a (10, 10, 100, 50)          Skia
//     a1 (5, 5, 20, 20)          Skia
//   box (200, 0, 100, 100)       plain juce container
//     b (10, 10, 50, 50)         Skia, flattened into the window's list
//       b1 (40, 40, 30, 30)      Skia, cut by b's edge
//   hidden (0, 100, 10, 10)      Skia, invisible
//     underHidden (0, 0, 5, 5)   Skia
//   thin (0, 200, 0, 10)         Skia, zero width
//   away (500, 10, 10, 10)       Skia, outside the window
//     underAway (0, 0, 5, 5)     Skia
//   edge (380, 280, 50, 50)      Skia, partly outside
TEST(RenderRecords, TreeIsFlattenedThroughPlainContainersAndCutByClips)
{
    juce::Component window;
    window.setBounds(0, 0, 400, 300);
    NamedSkia a("a"), a1("a1"), b("b"), b1("b1"), hidden("hidden"), underHidden("underHidden"), thin("thin"),
        away("away"), underAway("underAway"), edge("edge");
    juce::Component box;

    window.addAndMakeVisible(a);
    a.setBounds(10, 10, 100, 50);
    a.addAndMakeVisible(a1);
    a1.setBounds(5, 5, 20, 20);
    window.addAndMakeVisible(box);
    box.setBounds(200, 0, 100, 100);
    box.addAndMakeVisible(b);
    b.setBounds(10, 10, 50, 50);
    b.addAndMakeVisible(b1);
    b1.setBounds(40, 40, 30, 30);
    // addChildComponent leaves hidden invisible, which addAndMakeVisible would not. underHidden is
    // itself visible, so its absence from the expected list shows that nothing below an invisible
    // Skia component is collected.
    window.addChildComponent(hidden);
    hidden.setBounds(0, 100, 10, 10);
    hidden.addAndMakeVisible(underHidden);
    underHidden.setBounds(0, 0, 5, 5);
    window.addAndMakeVisible(thin);
    thin.setBounds(0, 200, 0, 10);
    // away starts at x = 500, past the window's 400, so no part of it remains after clipping.
    // underAway has to vanish with it, although its own 5 x 5 lies fully inside away.
    window.addAndMakeVisible(away);
    away.setBounds(500, 10, 10, 10);
    away.addAndMakeVisible(underAway);
    underAway.setBounds(0, 0, 5, 5);
    window.addAndMakeVisible(edge);
    edge.setBounds(380, 280, 50, 50);
    edge.setAlpha(0.5f);

    const std::vector<const QRBSkiaComponent*> all{&a,           &a1,   &b,    &b1,        &hidden,
                                                   &underHidden, &thin, &away, &underAway, &edge};
    std::vector<Record> records;
    const auto flat = snapshotOf(window, all, records);

    struct Expected
    {
        const char* name;
        int depth;
        juce::Rectangle<int> bounds;
        juce::Rectangle<float> clip;
        float alpha;
    };
    // Parents come before their children, and siblings keep the order in which they were added.
    // Bounds are relative to the direct juce parent: b stays at (10, 10) of box, not (210, 10) of
    // the window. Depth counts Skia ancestors, so b is at 0 although box lies in between. The clip
    // is in the component's own coordinates: b1 starts at 40 in a parent 50 wide, so 10 of its 30
    // pixels remain.
    const Expected expected[] = {
        {"a", 0, {10, 10, 100, 50}, {0, 0, 100, 50}, 1.0f},
        {"a1", 1, {5, 5, 20, 20}, {0, 0, 20, 20}, 1.0f},
        {"b", 0, {10, 10, 50, 50}, {0, 0, 50, 50}, 1.0f},
        {"b1", 1, {40, 40, 30, 30}, {0, 0, 10, 10}, 1.0f},
        {"edge", 0, {380, 280, 50, 50}, {0, 0, 20, 20}, 128 / 255.0f}, // juce keeps alpha as a byte
    };
    // A length mismatch must end the test here, since the loop below reads expected by the index
    // of flat.
    ASSERT_EQ(flat.size(), std::size(expected));
    for (std::size_t i = 0; i < flat.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(flat[i].name, expected[i].name);
        EXPECT_EQ(flat[i].depth, expected[i].depth);
        EXPECT_EQ(flat[i].record->bounds, expected[i].bounds);
        EXPECT_EQ(flat[i].record->clip, expected[i].clip);
        EXPECT_FLOAT_EQ(flat[i].record->alpha, expected[i].alpha);
        EXPECT_TRUE(flat[i].record->visible);
        EXPECT_EQ(flat[i].record->focusState, 0);
    }
}

// One child rectangle and the clip it should get. parentClip is in the parent's coordinates,
// expected in the child's. With no parentClip the parent's own 100 x 100 area takes its place: in
// overRightEdge the child spans 90 to 110 and keeps 10 of its 20 pixels.
struct ClipCase
{
    const char* name;
    juce::Rectangle<int> child; // in a 100 x 100 parent
    std::optional<juce::Rectangle<float>> parentClip;
    std::optional<juce::Rectangle<float>> expected; // none: no record
};

class ChildClip : public testing::TestWithParam<ClipCase>
{};

// The clip is moved by the child's origin and then cut to the child's size. For cutByGivenClip,
// (30, 0, 20, 100) less the origin (20, 20) is (10, -20, 20, 100); inside the child's 40 x 40 that
// leaves (10, 0, 20, 40).
TEST_P(ChildClip, IsTheParentClipInChildCoordinatesCutToTheChild)
{
    const ClipCase& c = GetParam();
    juce::Component parent;
    parent.setBounds(0, 0, 100, 100);
    NamedSkia child("child");
    parent.addAndMakeVisible(child);
    child.setBounds(c.child);

    std::vector<Record> records;
    collectChildren(records, parent, c.parentClip);
    if (!c.expected)
    {
        EXPECT_TRUE(records.empty());
        return;
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].clip, *c.expected);
}

const ClipCase clipCases[] = {
    {"inside", {10, 10, 20, 20}, std::nullopt, juce::Rectangle<float>(0, 0, 20, 20)},
    {"overRightEdge", {90, 10, 20, 20}, std::nullopt, juce::Rectangle<float>(0, 0, 10, 20)},
    {"overTopLeft", {-5, -8, 20, 20}, std::nullopt, juce::Rectangle<float>(5, 8, 15, 12)},
    {"coveringParent", {-10, -10, 200, 200}, std::nullopt, juce::Rectangle<float>(10, 10, 100, 100)},
    {"touchingRightEdge", {100, 0, 10, 10}, std::nullopt, std::nullopt},
    {"outsideBelow", {0, 150, 10, 10}, std::nullopt, std::nullopt},
    {"zeroWidth", {10, 10, 0, 10}, std::nullopt, std::nullopt},
    {"zeroHeight", {10, 10, 10, 0}, std::nullopt, std::nullopt},
    {"cutByGivenClip", {20, 20, 40, 40}, juce::Rectangle<float>(30, 0, 20, 100), juce::Rectangle<float>(10, 0, 20, 40)},
    {"outsideGivenClip", {20, 20, 10, 10}, juce::Rectangle<float>(50, 50, 50, 50), std::nullopt},
    {"fractionalClip", {0, 0, 10, 10}, juce::Rectangle<float>(2.5f, 0, 5, 10), juce::Rectangle<float>(2.5f, 0, 5, 10)},
};

// The case name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Clips, ChildClip, testing::ValuesIn(clipCases),
                         [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

// The child tells whether the transform is undone on the way down. If it were ignored, the child
// would fit whole, as 10 + 60 = 70 is below 100, and the clip would be 60 x 60 instead of 40 x 40.
TEST(RenderRecords, ClipFollowsTheParentsTransform)
{
    juce::Component parent;
    parent.setBounds(0, 0, 100, 100);
    juce::Component scaled;
    parent.addAndMakeVisible(scaled);
    scaled.setBounds(0, 0, 100, 100);
    scaled.setTransform(juce::AffineTransform::scale(2.0f));
    NamedSkia child("child");
    scaled.addAndMakeVisible(child);
    child.setBounds(10, 10, 60, 60);

    // The window's 100 x 100 is 50 x 50 of the scaled container, 40 x 40 of the child.
    std::vector<Record> records;
    collectChildren(records, parent);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].clip, juce::Rectangle<float>(0, 0, 40, 40));
}

// Two nested transforms and the position they should give: the child's origin converted into the
// editor, then divided by the square root of the transforms' combined area factor. juce applies a
// component's transform after its position, in the parent's space, so a scale also multiplies the
// offset of the component that carries it.
struct PositionCase
{
    const char* name;
    juce::AffineTransform outer; // on the container holding the container
    juce::AffineTransform inner; // on the child's own container
    juce::Point<float> expected;
};

class EditorPosition : public testing::TestWithParam<PositionCase>
{};

// editor > outer (30, 40) > inner (5, 6) > child (10, 20)
TEST_P(EditorPosition, IsTheConvertedOriginWithoutAncestorScaling)
{
    const PositionCase& c = GetParam();
    lrk::test::NullProcessor processor;
    lrk::test::NullEditor editor(processor);
    juce::Component outer, inner;
    NamedSkia child("child");
    editor.addAndMakeVisible(outer);
    outer.setBounds(30, 40, 300, 300);
    outer.setTransform(c.outer);
    outer.addAndMakeVisible(inner);
    inner.setBounds(5, 6, 200, 200);
    inner.setTransform(c.inner);
    inner.addAndMakeVisible(child);
    child.setBounds(10, 20, 50, 50);

    // Calling makeRenderRecord directly, with the child's full area as the clip, keeps the tree
    // walk out of this test.
    const Record r = child.makeRenderRecord({0, 0, 50, 50});
    // The rotation and the division by a square root are float arithmetic, so an exact comparison
    // could miss by a last digit.
    EXPECT_NEAR(r.editorPosition.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(r.editorPosition.y, c.expected.y, 1e-4f);
}

// Without transforms the offsets simply add up: 30 + 5 + 10 = 45 and 40 + 6 + 20 = 66. In
// outerRotated a quarter turn sends (x, y) to (-y, x), so (45, 66) becomes (-66, 45); a rotation
// keeps areas, so nothing is divided.
const PositionCase positionCases[] = {
    {"noTransforms", {}, {}, {45, 66}},
    {"outerTranslated", juce::AffineTransform::translation(7, 9), {}, {52, 75}},
    // juce places (45, 66) at (90, 132) under the scale; the factor 1/2 takes it out.
    {"outerScaledBy2", juce::AffineTransform::scale(2.0f), {}, {45, 66}},
    // (15, 26) in outer becomes (30, 52), so (60, 92) in the editor, halved.
    {"innerScaledBy2", {}, juce::AffineTransform::scale(2.0f), {30, 46}},
    // (60, 92) doubled again by outer, then divided by 4.
    {"bothScaledBy2", juce::AffineTransform::scale(2.0f), juce::AffineTransform::scale(2.0f), {30, 46}},
    {"outerRotated", juce::AffineTransform::rotation(juce::MathConstants<float>::halfPi), {}, {-66, 45}},
    // (180, 66) divided by sqrt(4): the factor is per area, not per axis.
    {"outerStretched4x1", juce::AffineTransform::scale(4.0f, 1.0f), {}, {90, 33}},
};

INSTANTIATE_TEST_SUITE_P(Transforms, EditorPosition, testing::ValuesIn(positionCases),
                         [](const testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.name); });

// With no editor among the ancestors the offsets are summed up to the topmost component: 12 + 3 =
// 15 and 13 + 4 = 17. The clip passed in is empty, which has no influence on the position.
TEST(RenderRecords, WithoutAnEditorThePositionIsInTheTopLevelsSpace)
{
    juce::Component top, mid;
    NamedSkia child("child");
    top.setBounds(0, 0, 200, 200);
    top.addAndMakeVisible(mid);
    mid.setBounds(12, 13, 100, 100);
    mid.addAndMakeVisible(child);
    child.setBounds(3, 4, 10, 10);
    EXPECT_EQ(child.makeRenderRecord({}).editorPosition, juce::Point<float>(15, 17));
}

// The state is 1 for the focused component, 2 for a Skia component with the focus somewhere below
// it, and 0 otherwise. The plain container between inner and focused must not break the chain, and
// sibling with its child nephew shows that the mark does not spread sideways.
TEST(RenderRecords, FocusStateMarksTheFocusedComponentAndItsSkiaAncestors)
{
    LRK_REQUIRE_DESKTOP();
    lrk::test::NullProcessor processor;
    lrk::test::NullEditor editor(processor);
    NamedSkia outer("outer"), inner("inner"), focused("focused"), sibling("sibling"), nephew("nephew");
    juce::Component plain;
    editor.addAndMakeVisible(outer);
    outer.setBounds(0, 0, 300, 300);
    outer.addAndMakeVisible(inner);
    inner.setBounds(0, 0, 200, 200);
    inner.addAndMakeVisible(plain);
    plain.setBounds(0, 0, 100, 100);
    plain.addAndMakeVisible(focused);
    focused.setBounds(0, 0, 50, 50);
    focused.setWantsKeyboardFocus(true);
    outer.addAndMakeVisible(sibling);
    sibling.setBounds(200, 200, 50, 50);
    sibling.addAndMakeVisible(nephew);
    nephew.setBounds(0, 0, 10, 10);

    // juce gives keyboard focus only to a component showing in a desktop window, so the editor
    // needs a peer and must be visible before focused can grab it.
    editor.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible(true);
    focused.grabKeyboardFocus();
    ASSERT_TRUE(focused.hasKeyboardFocus(false)) << "the Xvfb window did not take the focus";

    std::vector<Record> records;
    std::vector<FlatRecord> flat;
    collectChildren(records, editor);
    lrk::test::flatten(records, {&outer, &inner, &focused, &sibling, &nephew}, flat);

    const std::pair<const char*, int> expected[] = {
        {"outer", 2}, {"inner", 2}, {"focused", 1}, {"sibling", 0}, {"nephew", 0}};
    ASSERT_EQ(flat.size(), std::size(expected));
    for (std::size_t i = 0; i < flat.size(); ++i)
    {
        EXPECT_EQ(flat[i].name, expected[i].first);
        EXPECT_EQ(flat[i].record->focusState, expected[i].second) << expected[i].first;
    }
    editor.removeFromDesktop();
}

// collectChildren returns one root, a, with a1 and a2 nested in it. Applying that root once has to
// update the Scaffolds of the children as well, with no call on them from here.
TEST(Scaffold, ApplyingARecordReachesEveryScaffoldOfTheTree)
{
    juce::Component window;
    window.setBounds(0, 0, 300, 300);
    NamedSkia a("a"), a1("a1"), a2("a2");
    window.addAndMakeVisible(a);
    a.setBounds(10, 20, 200, 100);
    a.addAndMakeVisible(a1);
    a1.setBounds(1, 2, 30, 40);
    a.addAndMakeVisible(a2);
    a2.setBounds(190, 90, 30, 40);
    a2.setAlpha(0.25f);

    std::vector<Record> roots;
    collectChildren(roots, window);
    ASSERT_EQ(roots.size(), 1u);
    roots[0].scaffold->applyRenderRecord(roots[0]);

    const auto& applied = a.scaffold->applied;
    // Scaffolds are held by shared pointers. If the stored record still pointed at the Scaffold
    // storing it, that cycle would keep it alive for good. The records of the children do keep
    // their pointers, as the check on children[1] shows.
    EXPECT_EQ(applied.scaffold, nullptr) << "a Scaffold must not own itself";
    EXPECT_EQ(applied.bounds, juce::Rectangle<int>(10, 20, 200, 100));
    EXPECT_EQ(applied.editorPosition, juce::Point<float>(10, 20));
    ASSERT_EQ(applied.children.size(), 2u);
    EXPECT_EQ(applied.children[1].scaffold, a2.scaffold);

    EXPECT_EQ(a1.scaffold->applied.bounds, juce::Rectangle<int>(1, 2, 30, 40));
    EXPECT_EQ(a1.scaffold->applied.editorPosition, juce::Point<float>(11, 22));
    // a2 starts at (190, 90) in a parent of 200 x 100, so 10 x 10 of it is left. Its alpha of 0.25
    // is stored as the byte 64, since 0.25 x 255 = 63.75 is rounded.
    EXPECT_EQ(a2.scaffold->applied.clip, juce::Rectangle<float>(0, 0, 10, 10));
    EXPECT_FLOAT_EQ(a2.scaffold->applied.alpha, 64 / 255.0f);
    EXPECT_TRUE(a2.scaffold->applied.visible);
}

// The component dies at the end of the inner block while roots still holds its record. watched is
// a weak pointer and adds no owner, so clearing roots must release the Scaffold.
TEST(Scaffold, OutlivesItsComponentWhileARecordHoldsIt)
{
    juce::Component window;
    window.setBounds(0, 0, 100, 100);
    std::vector<Record> roots;
    std::weak_ptr<QRBSkiaComponent::Scaffold> watched;
    {
        NamedSkia a("a");
        window.addAndMakeVisible(a);
        a.setBounds(0, 0, 10, 10);
        collectChildren(roots, window);
        watched = a.scaffold;
    }
    EXPECT_FALSE(watched.expired());
    roots.clear();
    EXPECT_TRUE(watched.expired());
}

// Draws nothing: the test below needs just an object whose identity and lifetime it can follow.
class CountingPainter : public QRBSkiaComponent::PainterBase
{
public:
    void paint(SkCanvas*) override {}
};

TEST(Scaffold, OnlyTheLastOfTwoPaintersIsKeptAndEachSetAsksForARedraw)
{
    NamedSkia a("a");
    EXPECT_EQ(a.scaffold->needsRedraw.load(), 1) << "a new Scaffold is drawn at its first frame";
    EXPECT_EQ(a.scaffold->needsComposite, 1);
    // Clears the request a new Scaffold starts with; otherwise the next check would pass without
    // setPainter doing anything. For the same reason the later checks use exchange(0), which reads
    // the flag and resets it in one step.
    a.scaffold->needsRedraw.store(0);

    auto first = std::make_shared<CountingPainter>();
    std::weak_ptr<QRBSkiaComponent::PainterBase> firstWatched = first;
    // Moving the pointer in leaves the Scaffold side as the painter's owner, so firstWatched can
    // expire once the second painter replaces it.
    a.setPainter(std::move(first));
    EXPECT_EQ(a.scaffold->needsRedraw.exchange(0), 1);

    auto second = std::make_shared<CountingPainter>();
    auto* secondRaw = second.get();
    a.setPainter(std::move(second));
    EXPECT_EQ(a.scaffold->needsRedraw.exchange(0), 1);
    EXPECT_EQ(a.scaffold->getPainter().get(), secondRaw);
    EXPECT_TRUE(firstWatched.expired());
}

TEST(Scaffold, VisibilityAndAlphaChangesAskForARedraw)
{
    NamedSkia a("a");
    a.scaffold->needsRedraw.store(0);
    // A component starts out invisible, so this is a real change; juce sends no notification when
    // the visibility is set to what it already is.
    a.setVisible(true);
    EXPECT_EQ(a.scaffold->needsRedraw.exchange(0), 1);
    a.setAlpha(0.5f);
    EXPECT_EQ(a.scaffold->needsRedraw.exchange(0), 1);
    a.setBounds(0, 0, 5, 5);
    EXPECT_EQ(a.scaffold->needsRedraw.load(), 0) << "moving is not a change of look";
}

// juce need not paint what lies behind an opaque component, so this answer affects how parents are
// repainted.
TEST(SkiaComponent, IsOpaque)
{
    NamedSkia a("a");
    EXPECT_TRUE(a.isOpaque());
}
} // namespace
