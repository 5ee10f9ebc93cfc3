/*
 * Checks a form that stacks its fields in a centred column and supplies their Tab order. setFields
 * replaces the child list, a size change or a direct call to resized computes the layout, and the
 * result is read from each field's transform, since the bounds stay untouched. The focus tests
 * compare two traversers: the form's works on a copy of the field list and skips fields that
 * cannot take focus, while the preset one follows a list owned by its caller.
 */
#include "ui/render/QRBGenericForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Fields = std::vector<std::shared_ptr<juce::Component>>;

// The form recognises a floating field by this component property, so any juce component can be
// one without a special type.
std::shared_ptr<juce::Component> field(juce::Rectangle<int> bounds, bool floating = false)
{
    auto component = std::make_shared<juce::Component>();
    component->setBounds(bounds);
    if (floating)
        component->getProperties().set("floating", true);
    return component;
}

std::shared_ptr<juce::Component> focusable(bool wantsFocus = true, bool enabled = true)
{
    auto component = std::make_shared<juce::Component>();
    component->setSize(100, 20);
    component->setWantsKeyboardFocus(wantsFocus);
    component->setEnabled(enabled);
    return component;
}

// Also expects a scale of 1 on both axes, so a layout that resized a field through its transform
// would fail here. juce applies the offset on top of the field's own bounds.
juce::Point<float> translationOf(const juce::Component& component)
{
    const juce::AffineTransform t = component.getTransform();
    EXPECT_EQ(t.mat00, 1.0f);
    EXPECT_EQ(t.mat11, 1.0f);
    return {t.getTranslationX(), t.getTranslationY()};
}

TEST(GenericForm, StacksItsFieldsIntoACentredColumnAtTheGoldenSection)
{
    QRBGenericForm form;
    EXPECT_EQ(form.verticalGoldenPlacement, 1);
    // The heights add up to 120. The running offsets 0, 30 and 70 are added to the column's start
    // at 107, giving 107, 137 and 177.
    const Fields fields = {field({0, 0, 200, 30}), field({0, 0, 200, 40}), field({0, 0, 200, 50})};
    form.setFields(fields);
    form.setSize(400, 400);

    // dx = (400 - 200) / 2, dy = round((400 - 120) x 0.38196602) = 107.
    EXPECT_EQ(translationOf(*fields[0]), juce::Point<float>(100, 107));
    EXPECT_EQ(translationOf(*fields[1]), juce::Point<float>(100, 137));
    EXPECT_EQ(translationOf(*fields[2]), juce::Point<float>(100, 177));
    EXPECT_EQ(fields[1]->getBounds(), juce::Rectangle<int>(0, 0, 200, 40)) << "bounds stay the caller's";

    form.verticalGoldenPlacement = 0;
    form.resized();
    // With placement 0 the column starts at the top, which leaves just the running offsets.
    EXPECT_EQ(translationOf(*fields[0]), juce::Point<float>(100, 0));
    EXPECT_EQ(translationOf(*fields[2]), juce::Point<float>(100, 70));
}

TEST(GenericForm, NarrowFieldsAreCentredOnTheWidestAndFloatingOnesTakeNoRoom)
{
    QRBGenericForm form;
    form.verticalGoldenPlacement = 0;
    // A 10 px left margin and a 5 px top margin are the fields' own x and y.
    const Fields fields = {field({10, 0, 200, 30}), field({0, 0, 150, 20}, true), field({0, 5, 151, 40}),
                           field({0, 0, 500, 10}, true)};
    form.setFields(fields);
    form.setSize(410, 300);

    // maxRight 210 (floating fields do not count): dx = 100.
    EXPECT_EQ(translationOf(*fields[0]), juce::Point<float>(100, 0));
    // Centring uses the right edge within the column's 210: (210 - 150) / 2 = 30, and dx adds 100.
    EXPECT_EQ(translationOf(*fields[1]), juce::Point<float>(130, 30)) << "at the column's current y";
    // (210 - 151) / 2 = 29.5 rounds to 30, so x is 130 again. The field's own y of 5 comes on top
    // of the translation, so the column now ends at 30 + 5 + 40 = 75.
    EXPECT_EQ(translationOf(*fields[2]), juce::Point<float>(130, 30)) << "as if the floating one were absent";
    // A floating field wider than the column gets a negative offset: (210 - 500) / 2 = -145, plus
    // 100, is -45.
    EXPECT_EQ(translationOf(*fields[3]), juce::Point<float>(-45, 75)) << "round(-145) = -145 half away";
}

TEST(GenericForm, AnEmptyFormLaysNothingOut)
{
    QRBGenericForm form;
    const Fields fields = {field({0, 0, 200, 30})};
    form.setFields(fields);
    form.setSize(0, 400);
    // With a width of 0 the layout is skipped, so the field keeps the transform it had before.
    EXPECT_TRUE(fields[0]->getTransform().isIdentity());
}

TEST(GenericForm, SetFieldsReplacesTheChildrenAndOwnsTheFrameworkOnes)
{
    QRBGenericForm form;
    bool self = true, children = false;
    form.getInterceptsMouseClicks(self, children);
    // Clicks pass through the form's own area but still reach its fields.
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
    const Fields first = {field({0, 0, 10, 10}), std::make_shared<QRBComponent>()};
    form.setFields(first);
    EXPECT_EQ(form.getNumChildComponents(), 2);
    // Both fields become children, but only the framework component enters ownedChildren; the
    // plain juce one is kept through getFields alone.
    EXPECT_EQ(form.ownedChildren.size(), 1u);
    EXPECT_TRUE(first[0]->isVisible());
    EXPECT_TRUE(first[1]->isVisible());

    const Fields second = {std::make_shared<QRBComponent>(), field({0, 0, 10, 10})};
    form.setFields(second);
    EXPECT_EQ(form.getNumChildComponents(), 2);
    EXPECT_EQ(form.getChildComponent(0), second[0].get());
    EXPECT_EQ(form.getChildComponent(1), second[1].get());
    // Fields of the old list are detached, not merely hidden, so they can be given to another
    // parent.
    EXPECT_EQ(first[0]->getParentComponent(), nullptr);
    EXPECT_EQ(first[1]->getParentComponent(), nullptr);
    EXPECT_EQ(form.ownedChildren, (Fields{second[0]}));
    EXPECT_EQ(form.getFields(), second);
}

TEST(GenericForm, RepaintTreeAsksEveryOwnedFrameworkComponentToRedraw)
{
    auto inner = std::make_shared<QRBMetaComponent>();
    auto leaf = std::make_shared<QRBComponent>();
    inner->addChild(leaf, true);
    auto sibling = std::make_shared<QRBComponent>();
    QRBGenericForm form;
    form.setFields({inner, sibling});
    // The flags are cleared first, so a 1 afterwards can come only from repaintTree. leaf sits
    // inside inner, which shows that the call goes deeper than the form's direct children.
    for (QRBSkiaComponent* c :
         {static_cast<QRBSkiaComponent*>(&form), static_cast<QRBSkiaComponent*>(inner.get()),
          static_cast<QRBSkiaComponent*>(leaf.get()), static_cast<QRBSkiaComponent*>(sibling.get())})
        c->scaffold->needsRedraw = 0;
    form.repaintTree();
    for (QRBSkiaComponent* c :
         {static_cast<QRBSkiaComponent*>(&form), static_cast<QRBSkiaComponent*>(inner.get()),
          static_cast<QRBSkiaComponent*>(leaf.get()), static_cast<QRBSkiaComponent*>(sibling.get())})
        EXPECT_EQ(c->scaffold->needsRedraw.load(), 1);
}

TEST(GenericFormFocus, TabMovesThroughTheFieldsThatCanTakeFocusWrappingAtBothEnds)
{
    const auto a = focusable(), disabled = focusable(true, false), noFocus = focusable(false), d = focusable();
    const auto outsider = focusable();
    QRBGenericForm form;
    form.setFields({a, disabled, noFocus, d});
    const auto traverser = form.createKeyboardFocusTraverser();

    EXPECT_EQ(traverser->getDefaultComponent(&form), nullptr);
    EXPECT_EQ(traverser->getNextComponent(a.get()), d.get());
    EXPECT_EQ(traverser->getNextComponent(d.get()), a.get()) << "from the last to the first";
    EXPECT_EQ(traverser->getPreviousComponent(a.get()), d.get());
    EXPECT_EQ(traverser->getPreviousComponent(d.get()), a.get());
    // The search starts at the given field's place in the list even if that field cannot take
    // focus itself.
    EXPECT_EQ(traverser->getNextComponent(disabled.get()), d.get());
    // A component outside the list, or null, starts the search from the end: forwards gives the
    // first usable field, backwards the last.
    EXPECT_EQ(traverser->getNextComponent(outsider.get()), a.get());
    EXPECT_EQ(traverser->getPreviousComponent(nullptr), d.get());

    // A snapshot: later field lists do not change it.
    form.setFields({});
    EXPECT_EQ(traverser->getNextComponent(a.get()), d.get());
    EXPECT_EQ(form.createKeyboardFocusTraverser()->getNextComponent(a.get()), nullptr) << "no fields";

    form.setFields({disabled, noFocus});
    // The wrapping search has to stop after one pass over the list, or it would never end when no
    // field qualifies.
    EXPECT_EQ(form.createKeyboardFocusTraverser()->getNextComponent(disabled.get()), nullptr) << "none can";
    EXPECT_EQ(form.createKeyboardFocusTraverser()->getPreviousComponent(nullptr), nullptr);
}

TEST(GenericFormFocus, PresetDialogsFollowTheirLiveFocusListWithoutAFocusTest)
{
    Fields focusOrder;
    // The traverser reads the caller's list at each call instead of copying it, so focusOrder must
    // outlive it. Filling the list further down changes the answers of this same object.
    QRBPresetKeyboardFocusTraverser traverser(focusOrder);
    const auto a = focusable(), b = focusable(false, false), c = focusable(), outsider = focusable();

    EXPECT_EQ(traverser.getDefaultComponent(nullptr), nullptr);
    EXPECT_EQ(traverser.getNextComponent(a.get()), a.get()) << "an empty list gives the current one back";
    EXPECT_EQ(traverser.getPreviousComponent(a.get()), a.get());
    EXPECT_TRUE(traverser.getAllComponents(nullptr).empty());

    focusOrder = {a, b, c};
    EXPECT_EQ(traverser.getDefaultComponent(nullptr), a.get());
    // b is disabled and does not want focus, yet it is returned, unlike with the form's traverser.
    EXPECT_EQ(traverser.getNextComponent(a.get()), b.get()) << "no focus test";
    EXPECT_EQ(traverser.getNextComponent(c.get()), a.get());
    EXPECT_EQ(traverser.getPreviousComponent(a.get()), c.get());
    EXPECT_EQ(traverser.getPreviousComponent(b.get()), a.get());
    EXPECT_EQ(traverser.getNextComponent(outsider.get()), a.get());
    // Going backwards, an unknown component leads to the last entry.
    EXPECT_EQ(traverser.getPreviousComponent(outsider.get()), c.get());
    EXPECT_EQ(traverser.getAllComponents(nullptr), (std::vector<juce::Component*>{a.get(), b.get(), c.get()}));
}

TEST(GenericFormFocus, TheFieldsAskTheFormForTheirTabOrder)
{
    // juce moves the focus on Tab with the traverser of the focused component, which by default is
    // its parent's: here the form's, in list order rather than child order or position.
    const auto a = focusable(), disabled = focusable(true, false), c = focusable();
    QRBGenericForm form;
    // The list puts c first while the positions below put a on top, so the two orders differ. The
    // disabled field between them is skipped in both directions.
    form.setFields({c, disabled, a});
    a->setTopLeftPosition(0, 0);
    c->setTopLeftPosition(0, 100);
    EXPECT_EQ(c->createKeyboardFocusTraverser()->getNextComponent(c.get()), a.get());
    EXPECT_EQ(a->createKeyboardFocusTraverser()->getNextComponent(a.get()), c.get());
    EXPECT_EQ(c->createKeyboardFocusTraverser()->getPreviousComponent(c.get()), a.get());
}
} // namespace
