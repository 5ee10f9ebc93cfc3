// gtest first: the X headers juce brings in below define None, Bool and Status as macros.
#include <gtest/gtest.h>

#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/render/MessagePump.h"

// Has to stand before the first include that pulls in juce_gui_basics: the module's header reads
// it once, and only then declares XWindowSystem, X11Symbols and the X types the fixture uses.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/render/QRBWindowVisibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A host's window with a juce window inside it, as a plug-in editor sits in its host's window, and
// X requests made on juce's connection.
class WindowVisibility : public testing::Test
{
protected:
    void SetUp() override
    {
        LRK_REQUIRE_DESKTOP();
        lrk::test::ignoreXErrors();
        // makeWindow and setMapped send their requests on this connection, so it is fetched before
        // the host is made.
        display = juce::XWindowSystem::getInstance()->getDisplay();
        host = makeWindow(40, 40, 200, 120);
        window.setBounds(0, 0, 200, 120);
        // The host's handle as native parent makes juce create its own window inside the host, so
        // that unmapping the host hides it while juce's component state stays as it was.
        window.addToDesktop(0, reinterpret_cast<void*>(host));
        window.setVisible(true);
        lrk::test::pumpMessages(100);
        ASSERT_NE(window.getPeer(), nullptr);
    }

    void TearDown() override
    {
        // The juce window goes first: destroying the host would destroy its child as well, while
        // juce still held the handle.
        window.removeFromDesktop();
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // cover stays 0 in a test that never calls coverWindow, and host stays 0 when SetUp ends
        // early.
        for (const ::Window w : {cover, host})
            if (w != 0)
                juce::X11Symbols::getInstance()->xDestroyWindow(display, w);
        juce::X11Symbols::getInstance()->xSync(display, False);
    }

    // A mapped window on the root, above the others.
    ::Window makeWindow(int x, int y, unsigned width, unsigned height)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* xlib = juce::X11Symbols::getInstance();
        const ::Window root = xlib->xRootWindow(display, xlib->xDefaultScreen(display));
        XSetWindowAttributes attributes{};
        const ::Window made = xlib->xCreateWindow(display, root, x, y, width, height, 0, CopyFromParent, InputOutput,
                                                  nullptr, CWBackPixel, &attributes);
        xlib->xMapRaised(display, made);
        // Waits until the server has handled the requests, so the window exists and is mapped when
        // its handle is returned.
        xlib->xSync(display, False);
        return made;
    }

    // Maps or unmaps the host's window, as a host hides and shows its plug-in window.
    void setMapped(bool mapped)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x = juce::X11Symbols::getInstance();
        if (mapped)
            x->xMapWindow(display, host);
        else
            x->xUnmapWindow(display, host);
        x->xSync(display, False);
    }

    // Spans 0 to 400 by 0 to 300 on the root, which contains the host's 40 to 240 by 40 to 160
    // whole. Call it once per test, since only the last handle is kept for TearDown.
    void coverWindow() { cover = makeWindow(0, 0, 400, 300); }

    // The change arrives as an X event, so messages must be pumped while the state is polled;
    // reading it straight after the request could still give the old one.
    bool waitFor(bool visible)
    {
        return lrk::test::pumpMessagesUntil([&] { return visibility.isVisible() == visible; }, 2000);
    }

    juce::Component window;
    ::Display* display = nullptr;
    ::Window host = 0, cover = 0;
    QRBWindowVisibility visibility;
};

// The return to visible is reported once: the first takeBecameVisible after the remapping gives
// true and clears it. Being visible from the start does not count as a return.
TEST_F(WindowVisibility, AnUnmappedWindowIsNotVisibleUntilItIsMappedAgain)
{
    visibility.follow(window.getPeer());
    EXPECT_TRUE(visibility.isVisible());
    EXPECT_FALSE(visibility.takeBecameVisible());

    setMapped(false);
    EXPECT_TRUE(waitFor(false)) << "the unmapping was not seen";
    EXPECT_TRUE(window.isShowing()) << "juce still counts the window as showing";

    setMapped(true);
    EXPECT_TRUE(waitFor(true));
    EXPECT_TRUE(visibility.takeBecameVisible());
    EXPECT_FALSE(visibility.takeBecameVisible());
}

TEST_F(WindowVisibility, AWindowCoveredWholeByAnotherIsNotVisible)
{
    visibility.follow(window.getPeer());
    coverWindow();
    EXPECT_TRUE(waitFor(false)) << "the covering was not seen";
    {
        // The lock ends with this block, before waitFor pumps messages. The cover is unmapped and
        // not destroyed, so its handle is still valid in TearDown.
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xUnmapWindow(display, cover);
        juce::X11Symbols::getInstance()->xSync(display, False);
    }
    EXPECT_TRUE(waitFor(true));
}

TEST_F(WindowVisibility, NoWindowCountsAsVisible)
{
    visibility.follow(nullptr);
    EXPECT_TRUE(visibility.isVisible());
}
} // namespace
