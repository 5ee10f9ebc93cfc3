/*
 * Checks how framework components pass events through a juce component tree. Presses climb towards
 * an ancestor, enablement and resizing travel down to children, and a container's frame update
 * combines its children's answers. Each test builds a small tree, calls the component methods
 * directly with no window open, and reads the results from counters or weak pointers.
 */
#include "tests/ui/render/RenderTestSupport.h"

#include "ui/render/QRBComponent.h"

#include <gtest/gtest.h>

namespace
{
class PressRecorder : public juce::Component
{
public:
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

juce::MouseEvent pressOn(juce::Component& c)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f}, {},
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(),
                            {1.0f, 1.0f}, juce::Time(), 1, false);
}

TEST(FrameworkComponent, APressTravelsUpToTheFirstAncestorThatHandlesIt)
{
    PressRecorder handler;
    QRBComponent middle, leaf;
    handler.addAndMakeVisible(middle);
    middle.addAndMakeVisible(leaf);

    // The press climbs from leaf through middle to handler. middle is a QRBComponent too and
    // passes it on; a count of exactly 1 shows that it arrives once.
    leaf.mouseDown(pressOn(leaf));
    EXPECT_EQ(handler.presses, 1);

    QRBComponent orphan;
    orphan.mouseDown(pressOn(orphan)); // nothing above it: nothing happens
}

TEST(FrameworkComponent, DisablingStopsClicksForItselfAndItsChildrenAndSignals)
{
    struct Counter : QRBSignals::Trackable
    {
        int calls = 0;
        void changed() { ++calls; }
    } counter;

    QRBComponent parent, child;
    parent.addAndMakeVisible(child);
    child.enablementSignal.connect(&counter, &Counter::changed);

    // juce sends an enablement change down the tree, so child signals although only its parent was
    // switched.
    parent.setEnabled(false);
    bool self = true, children = true;
    child.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    EXPECT_EQ(counter.calls, 1);

    parent.setEnabled(true);
    child.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    EXPECT_TRUE(children);
    EXPECT_EQ(counter.calls, 2);

    child.setEnabled(false);
    child.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_EQ(counter.calls, 3);
}

// Answers updateFrame with a preset value and records the call. lastForce starts as true, so
// reading false later proves that a call set it.
class FrameCounter : public QRBComponent
{
public:
    explicit FrameCounter(bool changesIn) : changes(changesIn) {}
    bool updateFrame(bool force) override
    {
        ++calls;
        lastForce = force;
        return changes;
    }
    bool changes;
    int calls = 0;
    bool lastForce = true;
};

TEST(MetaComponent, UpdatesEveryOwnedChildWhenShowingOrForced)
{
    QRBMetaComponent container;
    auto quiet = std::make_shared<FrameCounter>(false);
    auto changing = std::make_shared<FrameCounter>(true);
    auto plain = std::make_shared<juce::Component>();
    auto last = std::make_shared<FrameCounter>(false);
    container.addChild(quiet, true);
    container.addChild(changing, true);
    container.addChild(plain, false);
    container.addChild(last, false);

    EXPECT_EQ(container.getNumChildComponents(), 4);
    EXPECT_EQ(container.getChildComponent(3), last.get()) << "children go to the end of the z-order";
    EXPECT_TRUE(quiet->isVisible());
    EXPECT_FALSE(last->isVisible());

    // Not on a desktop, so not showing.
    EXPECT_FALSE(container.updateFrame(false));
    EXPECT_EQ(quiet->calls, 0);

    // Forcing gets past the showing test, but the children are handed false. The result is true
    // because changing reported a change, and the hidden last is updated as well.
    EXPECT_TRUE(container.updateFrame(true));
    EXPECT_EQ(quiet->calls, 1);
    EXPECT_EQ(changing->calls, 1);
    EXPECT_EQ(last->calls, 1) << "a child after one that changed is still updated";
    EXPECT_FALSE(quiet->lastForce);

    changing->changes = false;
    EXPECT_FALSE(container.updateFrame(true));
}

TEST(MetaComponent, ResizedReachesEveryChildOwnedOrNot)
{
    struct ResizeCounter : juce::Component
    {
        void resized() override { ++calls; }
        int calls = 0;
    };
    QRBMetaComponent container;
    auto owned = std::make_shared<ResizeCounter>();
    ResizeCounter borrowed;
    container.addChild(owned, true);
    // Added through juce instead of addChild, so the container holds no shared pointer to it, yet
    // resized has to reach it.
    container.addAndMakeVisible(borrowed);
    container.resized();
    EXPECT_EQ(owned->calls, 1);
    EXPECT_EQ(borrowed.calls, 1);
}

TEST(MetaComponent, KeepsItsChildrenAliveAndReleasesThemWithItself)
{
    std::weak_ptr<juce::Component> watched;
    {
        QRBMetaComponent container;
        auto child = std::make_shared<QRBComponent>();
        watched = child;
        // The move leaves the container as the one owner, so watched can expire only when the
        // container lets go.
        container.addChild(std::move(child), true);
        EXPECT_FALSE(watched.expired());
    }
    EXPECT_TRUE(watched.expired());
}
} // namespace
