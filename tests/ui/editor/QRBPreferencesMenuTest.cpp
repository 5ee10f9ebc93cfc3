/*
 * Checks the preferences, language and diagnostics menus by building them and reading back their
 * entries. The preferences tests share a fixture in which the preferences work on a recording
 * registry; a test changes a preference or the context and builds the menu again, since a menu
 * shows the values of the moment it was built. Texts, ids, ticks and enabled states are compared,
 * the ids as literal numbers, so that renumbering an item shows up here.
 */
#include "ui/editor/QRBPreferencesMenu.h"

#include "tests/ui/editor/MenuTestSupport.h"

#include <gtest/gtest.h>

using namespace lrk::test;

namespace
{
struct PreferencesMenu : ::testing::Test
{
    // The order of the members matters: the scope puts the registry in place before the
    // preferences are constructed, and being destroyed in reverse order, the preferences go first
    // and the registry last.
    lrk::win32::RecordingRegistry registry;
    lrk::win32::ScopedRegistryStore scope{registry};
    QRBUserPrefs prefs{[] { return true; }};
    QRBPreferencesMenuContext context;

    // Builds from the current values on every call, so a menu made earlier does not follow a later
    // change.
    juce::PopupMenu build() { return buildPreferencesMenu(prefs, context); }
};

TEST_F(PreferencesMenu, OneEntryPerPreferenceSortedByTextWithTheirIdsAndTicks)
{
    const auto entries = entriesOf(build());
    std::vector<std::string> texts;
    for (const auto& e : entries)
        texts.push_back(e.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Always Open Advanced Pane", "Control Granularity", "Dark Mode",
                                        "Enable Hover Markers", "Enable Metering", "Enable Scroll Input",
                                        "Enable Tooltips", "GPU Acceleration", "Keyboard Focus", "Window Size"}));
    // Defaults: AlwaysOpenAdvPane 0, Hover Markers, Metering, Scroll Input and Tooltips 1.
    const std::vector<std::pair<int, bool>> items{{0, false}, {3, true}, {4, true}, {5, true}, {6, true}};
    const std::vector<int> ids{66, 153, 91, 105, 120};
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(entries[static_cast<std::size_t>(items[i].first)].id, ids[i]);
        EXPECT_EQ(entries[static_cast<std::size_t>(items[i].first)].ticked, items[i].second);
    }

    // Each preference gets a value that moves its tick, so the checks below cannot pass on a menu
    // that ignores the preferences.
    prefs.metering.set(QRBUserPrefs::Metering::Disabled);
    prefs.granularity.set(QRBUserPrefs::Granularity::Coarse);
    prefs.doubleClickKeyEntry.set(QRBUserPrefs::DoubleClickKeyEntry::DoubleClick);
    prefs.darkMode.set(QRBUserPrefs::DarkMode::Auto);
    const auto menu = build();
    EXPECT_FALSE(itemWithText(menu, "Enable Metering")->isTicked);
    // The entries are taken from the named menu above, which outlives them.
    const auto sub = [&](const char* name) { return entriesOf(*subMenuOf(menu, name)); };
    const auto granularity = sub("Control Granularity");
    ASSERT_EQ(granularity.size(), 2u);
    EXPECT_EQ(granularity[0].text, "Standard");
    EXPECT_EQ(granularity[1].text, "Coarse");
    EXPECT_EQ(granularity[0].id, 136);
    EXPECT_EQ(granularity[1].id, 154);
    EXPECT_TRUE(granularity[1].ticked && !granularity[0].ticked);
    const auto focus = sub("Keyboard Focus");
    EXPECT_EQ(focus[0].text, "Single-Click");
    EXPECT_EQ(focus[1].id, 92);
    EXPECT_TRUE(focus[1].ticked && !focus[0].ticked);
    const auto dark = sub("Dark Mode");
    ASSERT_EQ(dark.size(), 3u);
    EXPECT_EQ(textsOf(*subMenuOf(menu, "Dark Mode")), (std::vector<std::string>{"Off", "On", "Auto"}));
    EXPECT_EQ(dark[0].id, 325);
    EXPECT_EQ(dark[2].id, 380);
    EXPECT_TRUE(dark[2].ticked && !dark[1].ticked);
}

// With no system setting to follow, Auto counts as Off. The item carries the id of the choice a
// click leads to: while dark mode is on it is 325, the id the three-way sub-menu gives to its Off
// entry.
TEST_F(PreferencesMenu, WithoutASystemDarkModeOneItemSwitchesBetweenOnAndOff)
{
    context.systemHasDarkMode = false;
    struct Case
    {
        QRBUserPrefs::DarkMode value;
        int id;
        bool ticked;
    };
    for (const auto c : {Case{QRBUserPrefs::DarkMode::Auto, 352, false}, Case{QRBUserPrefs::DarkMode::Off, 352, false},
                         Case{QRBUserPrefs::DarkMode::On, 325, true}})
    {
        prefs.darkMode.set(c.value);
        // Kept in a variable because the item pointer refers into the menu.
        const juce::PopupMenu menu = build();
        const auto* item = itemWithText(menu, "Enable Dark Mode");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->itemID, c.id);
        EXPECT_EQ(item->isTicked, c.ticked);
    }
    EXPECT_TRUE(systemHasDarkModeSetting()) << "Linux desktops have one";
}

TEST_F(PreferencesMenu, GPUAccelerationMarksAChangeForTheNextOpeningAndFollowsTheCheck)
{
    prefs.gpuAcceleration.set(QRBUserPrefs::GPUAcceleration::Reduced);
    // The temporary menu lives to the end of the full expression, long enough for the entries to
    // be read from its sub-menu.
    auto gpu = entriesOf(*subMenuOf(build(), "GPU Acceleration"));
    ASSERT_EQ(gpu.size(), 2u);
    EXPECT_EQ(gpu[0].text, "Enabled");
    EXPECT_EQ(gpu[0].id, 436);
    EXPECT_FALSE(gpu[0].ticked);
    // The note about reopening goes on the entry chosen, not on the title, and is gone again once
    // the setting is back at Enabled.
    EXPECT_EQ(gpu[1].text, "Reduced (Reopen to Update)");
    EXPECT_EQ(gpu[1].id, 406);
    EXPECT_TRUE(gpu[1].ticked);

    prefs.gpuAcceleration.set(QRBUserPrefs::GPUAcceleration::Enabled);
    gpu = entriesOf(*subMenuOf(build(), "GPU Acceleration"));
    EXPECT_EQ(gpu[0].text, "Enabled");
    EXPECT_EQ(gpu[1].text, "Reduced");
    EXPECT_TRUE(gpu[0].enabled);

    // Enabled is still the stored choice here; it can no longer be picked, while Reduced stays
    // available.
    context.gpuAccelerationRecommended = false;
    gpu = entriesOf(*subMenuOf(build(), "GPU Acceleration"));
    EXPECT_FALSE(gpu[0].enabled);
    EXPECT_TRUE(gpu[1].enabled);
}

TEST_F(PreferencesMenu, WindowSizesTickTheCurrentOneOrShowACustomSize)
{
    prefs.uiScale.set(100);
    auto sizes = entriesOf(*subMenuOf(build(), "Window Size"));
    EXPECT_EQ(textsOf(*subMenuOf(build(), "Window Size")),
              (std::vector<std::string>{"Small (0.8x)", "Standard (1.0x)", "Large (1.2x)", "Extra Large (1.4x)",
                                        "XXL (2.0x)"}));
    EXPECT_EQ(sizes[0].id, 171);
    EXPECT_EQ(sizes[4].id, 253);
    EXPECT_TRUE(sizes[1].ticked);

    // 125 % matches none of the five fixed sizes, so a separator and a seventh entry follow. It
    // shows the size with one decimal, 1.25 becoming 1.3, and is disabled because it reports the
    // size and offers no choice.
    prefs.uiScale.set(125);
    sizes = entriesOf(*subMenuOf(build(), "Window Size"));
    ASSERT_EQ(sizes.size(), 7u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(sizes[i].ticked);
    EXPECT_TRUE(sizes[5].separator);
    EXPECT_EQ(sizes[6].text, "Custom (1.3x)");
    EXPECT_EQ(sizes[6].id, -1);
    EXPECT_FALSE(sizes[6].enabled);
    EXPECT_TRUE(sizes[6].ticked);
}

// The expected ids are in menu order, which is not numeric order, so a menu sorted by id would
// fail. 327, at index 6, is the entry for Japanese and carries the single tick.
TEST(LanguageMenu, TheNineLanguagesByNativeNameWithTheEffectiveOneTicked)
{
    const auto entries = entriesOf(buildLanguageMenu(QRBLanguage::Japanese));
    ASSERT_EQ(entries.size(), 9u);
    const std::vector<int> ids{276, 441, 354, 382, 411, 301, 327, 504, 537};
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].id, ids[i]);
        EXPECT_EQ(entries[i].ticked, entries[i].id == 327);
        EXPECT_TRUE(entries[i].enabled);
    }
    EXPECT_EQ(entries[0].text, "English");
    EXPECT_EQ(entries[1].text, QRBLanguage::nativeName(QRBLanguage::Spanish));
    EXPECT_EQ(entries[6].text, QRBLanguage::nativeName(QRBLanguage::Japanese));
    EXPECT_EQ(entries[8].text, QRBLanguage::nativeName(QRBLanguage::ChineseTraditional));
}

TEST(DiagnosticsMenu, OneUntitledItemHostsTheReadOut)
{
    auto content = std::make_unique<juce::Component>();
    content->setSize(220, 90);
    // The menu takes over the component; its size reaches the popup as the ideal size of the
    // custom item.
    const auto menu = buildDiagnosticsMenu(std::move(content));
    // The iterator walks the items of this menu, so the menu must outlive it.
    juce::PopupMenu::MenuItemIterator it(menu, false);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().itemID, diagnosticsItemId);
    EXPECT_TRUE(it.getItem().text.isEmpty());
    EXPECT_EQ(it.getItem().subMenu, nullptr);
    int width = 0, height = 0;
    it.getItem().customComponent->getIdealSize(width, height);
    EXPECT_EQ(width, 220);
    EXPECT_EQ(height, 90);
    EXPECT_FALSE(it.next());
    // Without a component there is no item at all, not an empty one.
    EXPECT_FALSE(juce::PopupMenu::MenuItemIterator(buildDiagnosticsMenu(nullptr), false).next());
}
} // namespace
