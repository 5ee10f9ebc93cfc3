#include "tests/ui/editor/EditorTestSupport.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "ui/render/QRBLayoutComponent.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace
{
using lrk::test::EditorTest;

constexpr int backgroundX = 531, backgroundY = 110;

// How long the host shows the window before its first picture: under a sanitizer the first opening
// (the drawing document and the localisation table parsed) takes longer than a second.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr const char* firstPictureSeconds = "3";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr const char* firstPictureSeconds = "3";
#else
constexpr const char* firstPictureSeconds = "1";
#endif
#else
constexpr const char* firstPictureSeconds = "1";
#endif

int channelDistance(juce::Colour a, juce::Colour b)
{
    return std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                     std::abs(a.getBlue() - b.getBlue())});
}

// Pixels of the area whose colours differ by more than the tolerance in a channel.
int differingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance = 24)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += channelDistance(a.getPixelAt(x, y), b.getPixelAt(x, y)) > tolerance ? 1 : 0;
    return count;
}

std::size_t distinctColours(const juce::Image& image)
{
    std::set<uint32_t> colours;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            colours.insert(image.getPixelAt(x, y).getARGB());
    return colours.size();
}

// The editor host opens the built module's editor through the VST2 interface in an X11 window
// while audio plays, and writes its pictures; they show the panel, the controls at their places
// and a moving visualisation, also after the editor was closed and opened again. The editor is set
// to Japanese: its labels (the parameters' names, the buttons' texts) come from the drawing
// document and the localisation table installed beside the data, where an English-only document
// left them blank.
TEST_F(EditorTest, AHostOpensTheModulesEditorAndItDrawsWhileAudioPlays)
{
    LRK_REQUIRE_DESKTOP();
    lrk::test::TemporaryFolder pictures("lrk_editor_host");
    lrk::test::ScopedEnvironment environment;
    environment.set("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR);
    const char* configuration = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(configuration, nullptr);
    const std::filesystem::path registry = std::filesystem::path(configuration) / "Larkspire" / "registry.json";
    std::filesystem::create_directories(registry.parent_path());
    std::ofstream(registry) << R"({"SOFTWARE\\Larkspire": {"Language": {"type": "sz", "data": "Japanese"}}})";
    const std::string prefix = (pictures.path() / "editor").string();

    juce::ChildProcess host;
    ASSERT_TRUE(host.start(
        juce::StringArray{LRK_EDITORHOST_PATH, "--output", prefix.c_str(), "--seconds", firstPictureSeconds}));
    const juce::String output = host.readAllProcessOutput();
    ASSERT_TRUE(host.waitForProcessToFinish(60000));
    ASSERT_EQ(host.getExitCode(), 0u) << output;
    EXPECT_TRUE(output.contains("editor 562 x 340")) << output;

    const auto load = [&](const char* suffix) {
        return juce::ImageFileFormat::loadFrom(juce::File(juce::String(prefix) + suffix));
    };
    const juce::Image first = load("-1.png"), second = load("-2.png"), reopened = load("-reopened.png");
    ASSERT_TRUE(first.isValid() && second.isValid() && reopened.isValid());
    ASSERT_EQ(first.getBounds(), juce::Rectangle<int>(0, 0, 562, 340));

    QRBLayoutComponent background(0, 0, 0, QRBLayoutComponent::documentBuilders());
    background.setBounds(0, 0, 562, 340);
    juce::Image reference(juce::Image::ARGB, 562, 340, true);
    {
        juce::Graphics g(reference);
        background.paintEntireComponent(g, false);
    }

    const unsigned mix = parameterNamed("Mix");
    const auto& mixBounds = LRK0047Params::parameterSpec(mix).bounds;
    const juce::Rectangle<int> mixArea(static_cast<int>(mixBounds.x), static_cast<int>(mixBounds.y),
                                       static_cast<int>(mixBounds.width), static_cast<int>(mixBounds.height));
    for (const juce::Image* picture : {&first, &reopened})
    {
        EXPECT_GT(distinctColours(*picture), 100u) << "a blank window";
        EXPECT_LE(channelDistance(picture->getPixelAt(backgroundX, backgroundY),
                                  reference.getPixelAt(backgroundX, backgroundY)),
                  8);
        EXPECT_GT(differingPixels(*picture, reference, mixArea), mixArea.getWidth() * mixArea.getHeight() / 50)
            << "no control drawn at the Mix parameter's place";
    }
    // The names over the mixer column and under the first quantize slider, the mix slider's name
    // and the text of the first momentary button: drawn by the controls, nowhere in the panel.
    const std::pair<const char*, juce::Rectangle<int>> labels[] = {
        {"spring", {366, 3, 34, 8}},         {"feedback", {410, 3, 40, 8}}, {"output", {457, 3, 40, 8}},
        {"quantization", {329, 105, 28, 9}}, {"mix", {410, 169, 40, 9}},    {"kill all", {380, 215, 82, 10}}};
    for (const auto& [what, area] : labels)
        EXPECT_GT(differingPixels(first, reference, area, 40), 8) << "no label drawn for " << what;
    // The delay diagrams pulse with the host's beat.
    EXPECT_GT(differingPixels(first, second, {0, 0, 500, 288}, 2), 20) << "the visualisation stands still";
}
// What the host saw after one click: its time and the plug-in's answers until the next click.
struct ClickReport
{
    long long timeMs = 0;
    std::vector<std::pair<std::string, long long>> answers; // "resize 674 407", "automate 22" and their times
};

std::vector<ClickReport> clickReports(const juce::String& output)
{
    std::vector<ClickReport> reports;
    std::istringstream lines(output.toStdString());
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        const auto timeOf = [&line] { return std::atoll(line.substr(line.rfind("t=") + 2).c_str()); };
        if (kind == "click")
            reports.push_back({timeOf(), {}});
        else if ((kind == "resize" || kind == "automate") && !reports.empty())
        {
            std::string first, second;
            words >> first >> second;
            const std::string answer = kind == "resize" ? kind + " " + first + " " + second : kind + " " + first;
            reports.back().answers.emplace_back(answer, timeOf());
        }
    }
    return reports;
}

// A user's clicks with a real pointer through the host, the pointer resting on each point until
// the tooltips show: each click lands at once, once, on what is under the pointer at its press.
// The zoom buttons alternate (each a window size of its own, which moves the buttons) and Spring
// Hold, a momentary button, ends the row.
TEST_F(EditorTest, AHostsClicksEachLandOnceAtOnceOnWhatIsUnderThePointer)
{
    LRK_REQUIRE_DESKTOP();
    lrk::test::TemporaryFolder home("lrk_editor_clicks");
    lrk::test::ScopedEnvironment environment;
    environment.set("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR);
    environment.set("HOME", home.path().string());
    environment.set("XDG_CONFIG_HOME", home.path().string());
    environment.set("LRK_DOCUMENTS_DIR", home.path().string());

    // Banner toolbar on the right at x 438 with the pane closed; zoom out at 456, zoom in at 476,
    // each 20 wide, in the 22 high strip at y 318 (editor units).
    const auto at = [](float x, float y, float scale) {
        return juce::String(static_cast<int>(x * scale)) + "," + juce::String(static_cast<int>(y * scale));
    };
    const unsigned springHold = parameterNamed("Spring Hold");
    const auto& hold = LRK0047Params::parameterSpec(springHold).bounds;
    const juce::StringArray points{at(486, 329, 1.0f), at(466, 329, 1.2f), at(486, 329, 1.0f), at(466, 329, 1.2f),
                                   at(hold.x + hold.width / 2, hold.y + hold.height / 2, 1.0f)};
    const std::vector<std::string> expected{"resize 674 407", "resize 562 340", "resize 674 407", "resize 562 340",
                                            "automate " + std::to_string(springHold)};

    juce::ChildProcess host;
    ASSERT_TRUE(host.start(juce::StringArray{LRK_EDITORHOST_PATH, "--output", (home.path() / "e").string().c_str(),
                                             "--seconds", "0.5", "--clicks", points.joinIntoString(";")}));
    const juce::String output = host.readAllProcessOutput();
    ASSERT_TRUE(host.waitForProcessToFinish(60000));
    ASSERT_EQ(host.getExitCode(), 0u) << output;

    const auto reports = clickReports(output);
    ASSERT_EQ(reports.size(), expected.size()) << output;
    for (std::size_t i = 0; i < reports.size(); ++i)
    {
        std::set<std::string> answers;
        for (const auto& [answer, time] : reports[i].answers)
            answers.insert(answer);
        EXPECT_EQ(answers, std::set<std::string>{expected[i]}) << "click " << i << "\n" << output;
        ASSERT_FALSE(reports[i].answers.empty()) << "click " << i;
        // Far sooner than the next input, the pointer's move 1.58 s after the press: a click left
        // waiting would come with that.
        EXPECT_LT(reports[i].answers.front().second - reports[i].timeMs, 1000) << "click " << i << "\n" << output;
    }
}
} // namespace
