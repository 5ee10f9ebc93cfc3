/*
 * These tests drive a viewer that shows one page at a time, with an optional dismiss button above
 * it. They check who receives a key, which child lies on top, and when a replaced or cleared page
 * is destroyed. Pages set a flag in the test from their destructor, so their lifetime can be
 * watched without owning them; the flag has to outlive the viewer. A page that leaves the viewer
 * is kept until the message loop runs, so the tests pump messages before they expect the flag.
 */
#include "ui/widgets/QRBModalViewer.h"
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/render/MessagePump.h"
#include "tests/ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using lrk::test::key;
using lrk::test::mouseAt;

namespace
{
// A page that counts the keys it sees and reports its destruction.
struct Page : QRBComponent
{
    explicit Page(bool& destroyedFlag) : destroyed(destroyedFlag) {}
    ~Page() override { destroyed = true; }
    bool keyPressed(const juce::KeyPress&) override
    {
        ++keys;
        return true;
    }
    bool& destroyed;
    int keys = 0;
};

// Counts dismissed signals. The lambda captures this object, which is also the trackable side of
// the connection; the tests declare it after the viewer, so it is destroyed first.
struct Dismissals : QRBSignals::Trackable
{
    explicit Dismissals(QRBModalViewer& viewer)
    {
        viewer.dismissed.connect(*this, [this] { ++count; });
    }
    int count = 0;
};

QRBModalViewer::ModalSettings withDismiss()
{
    QRBModalViewer::ModalSettings s;
    s.showDismiss = true;
    return s;
}

bool dismissOnTop(const QRBModalViewer& viewer)
{
    // JUCE paints children in index order, so the last child is the one on top. The test for n > 0
    // keeps the index from becoming -1.
    const int n = viewer.getNumChildComponents();
    return n > 0 && viewer.getChildComponent(n - 1) == viewer.dismissButton.get() && viewer.dismissButton->isVisible();
}

TEST(ModalViewer, EscapeGoesToThePageWithoutTheDismissButton)
{
    bool destroyed = false;
    QRBModalViewer viewer;
    Dismissals dismissals(viewer);
    auto page = std::make_shared<Page>(destroyed);
    viewer.showComponent(page);
    EXPECT_TRUE(viewer.keyPressed(key(juce::KeyPress::escapeKey)));
    EXPECT_EQ(page->keys, 1);
    EXPECT_EQ(dismissals.count, 0);

    viewer.setSettings(withDismiss());
    EXPECT_TRUE(viewer.keyPressed(key(juce::KeyPress::escapeKey)));
    // The count stays at 1: once the dismiss button is shown, Escape goes to the dismissed signal
    // and no longer to the page.
    EXPECT_EQ(page->keys, 1);
    EXPECT_EQ(dismissals.count, 1);
    EXPECT_TRUE(viewer.keyPressed(key('a', 0, 'a'))); // other keys still reach the page
    EXPECT_EQ(page->keys, 2);

    viewer.clear();
    // After clear there is neither a page nor a dismiss button to take Escape, so the key is
    // reported as not handled.
    EXPECT_FALSE(viewer.keyPressed(key(juce::KeyPress::escapeKey)));
}

TEST(ModalViewer, DismissButtonStaysOnTopInEitherCallOrder)
{
    // Declared before the viewer: the page it still holds sets its flag when the viewer goes.
    bool destroyedA = false, destroyedB = false;
    QRBModalViewer viewer;
    viewer.setSize(900, 340);
    Dismissals dismissals(viewer);

    viewer.showComponent(std::make_shared<Page>(destroyedA));
    viewer.setSettings(withDismiss());
    EXPECT_TRUE(dismissOnTop(viewer));

    // Settings first, then a new page replacing the first one.
    viewer.setSettings(withDismiss());
    viewer.showComponent(std::make_shared<Page>(destroyedB));
    EXPECT_TRUE(dismissOnTop(viewer));
    EXPECT_EQ(viewer.getChildComponent(0), viewer.getContent().get());
    // This page arrived after the only setSize call, so showing a page has to size it as well.
    EXPECT_EQ(viewer.getContent()->getBounds(), juce::Rectangle<int>(0, 0, 900, 340));
    EXPECT_TRUE(viewer.keyPressed(key(juce::KeyPress::escapeKey)));
    EXPECT_EQ(dismissals.count, 1);

    viewer.dismissButton->mouseDown(mouseAt(*viewer.dismissButton, {1.0f, 1.0f}));
    EXPECT_EQ(dismissals.count, 2);

    QRBModalViewer::ModalSettings hidden;
    // Settings are replaced as a whole, so a default object hides the button again.
    viewer.setSettings(hidden);
    EXPECT_FALSE(viewer.dismissButton->isVisible());
}

TEST(ModalViewer, ReplacedPageIsReleasedOnALaterMessageLoopTurn)
{
    bool destroyed = false, second = false;
    QRBModalViewer viewer;
    viewer.showComponent(std::make_shared<Page>(destroyed));
    viewer.showComponent(std::make_shared<Page>(second));
    EXPECT_FALSE(destroyed);
    // The first page has been replaced but is still held, waiting for its release; that is why its
    // flag is not set yet.
    EXPECT_EQ(viewer.releasedCount(), 1u);
    EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return destroyed; }));
    EXPECT_FALSE(second);
}

TEST(ModalViewer, PageThatClearsFromItsOwnHandlerOutlivesTheHandler)
{
    struct ClosingPage : QRBComponent
    {
        ClosingPage(QRBModalViewer& v, bool& d) : viewer(v), destroyed(d) {}
        ~ClosingPage() override { destroyed = true; }
        bool keyPressed(const juce::KeyPress&) override
        {
            // The page clears the viewer from inside its own handler. If clear destroyed the page
            // at once, the next statement would write to a dead object.
            viewer.clear();
            aliveAfterClear = !destroyed;
            return true;
        }
        QRBModalViewer& viewer;
        bool& destroyed;
        bool aliveAfterClear = false;
    };
    bool destroyed = false;
    QRBModalViewer viewer;
    auto page = std::make_shared<ClosingPage>(viewer, destroyed);
    // After the move below, the test no longer owns the page. This pointer may be read only until
    // messages are pumped, because the pending release then destroys the page.
    const ClosingPage* raw = page.get();
    viewer.showComponent(std::move(page));
    viewer.keyPressed(key(juce::KeyPress::returnKey));
    EXPECT_TRUE(raw->aliveAfterClear);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(viewer.getContent(), nullptr);
    EXPECT_FALSE(viewer.getSettings().showDismiss);
    EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return destroyed; }));
}

TEST(ModalViewer, BackgroundIsThePaletteColourAtHalfOpacity)
{
    QRBModalViewer viewer;
    viewer.setSize(10, 10);
    viewer.scaffold->setColour(0x3000002, 0x10FF0000); // its own alpha is not used
    lrk::test::Raster raster(10, 10, 0xFFFFFFFF);
    lrk::test::paintInto(viewer, raster);
    // Half of 255 rounds to 128, or 0x80. Premultiplied pure red then has 0x80 in both alpha and
    // red, and zero in green and blue.
    EXPECT_EQ(raster.alpha(5, 5), 128);
    EXPECT_EQ(raster.pixel(5, 5), 0x80800000u); // premultiplied red
}

TEST(ModalSettings, GetStringGivesTheTextFormOfAValue)
{
    QRBModalViewer::ModalSettings s;
    s.values[1] = juce::var("Tape Echo");
    s.values[2] = juce::var(42);
    s.values[3] = juce::var(juce::String::fromUTF8("caf\xC3\xA9"));
    EXPECT_EQ(s.getString(1), "Tape Echo");
    EXPECT_EQ(s.getString(2), "42");
    // The result is UTF-8: the accented letter comes back as the same two bytes.
    EXPECT_EQ(s.getString(3), "caf\xC3\xA9");
    // A missing key gives an empty optional, which callers can tell apart from an empty text.
    EXPECT_FALSE(s.getString(4).has_value());
    // Clearing the original afterwards shows that a copy of the settings has its own values.
    const QRBModalViewer::ModalSettings copy = s;
    s.values.clear();
    EXPECT_EQ(copy.getString(1), "Tape Echo");
}

TEST(ModalViewer, BackgroundContainerLetsClicksThroughToItsChildren)
{
    QRBMetaComponentWithBackground container;
    // The flags start opposite to the expected result, so both have to be written.
    bool self = true, children = false;
    container.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
}
} // namespace
