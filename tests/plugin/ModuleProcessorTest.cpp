/*
 * Runs the separate render host program on the module and judges it by the exit code, the printed
 * report and the state files it leaves. Each test builds a command line through the fixture, which
 * sends the output into a temporary folder, then searches the text with regular expressions. The
 * tests therefore depend on the wording of the report as well as on the module.
 */
#include "tests/plugin/RenderHostCommand.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

using namespace lrk::test;

namespace
{
// Every file a test makes, the render host's outputs included, lies in a folder of its own.
class ModuleProcessor : public ::testing::Test
{
protected:
    // Appends the output path to every call. Two calls in one test write the same render.wav, so
    // whatever is to be compared must come from the returned report or from separately named
    // files.
    CommandResult renderHost(const std::string& arguments) const
    {
        return runCommand(renderHostCommand() + " " + arguments + " --output '" + temporary("render.wav") + "'");
    }
    std::string temporary(const std::string& name) const { return (folder.path() / name).string(); }

    TemporaryFolder folder{"lrk-module"};
};

// Gives an empty string when the file cannot be opened.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST_F(ModuleProcessor, ShowsSixtyNineParametersWithDecimalIdsInTheirOrder)
{
    const auto result = renderHost("--list-params --tail 0");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("2 in, 2 out, 69 parameters"), std::string::npos) << result.output;

    const std::regex line("param (\\d+) id=(\\S+) name=([^\\n]*) value=");
    // Serves as the expected position and the expected id at once, as both run from 0 without
    // gaps.
    int count = 0;
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), line); it != std::sregex_iterator();
         ++it, ++count)
    {
        EXPECT_EQ((*it)[1].str(), std::to_string(count));
        EXPECT_EQ((*it)[2].str(), std::to_string(count));
    }
    // Without this check a report with no matching line would pass, since the loop would never
    // run.
    EXPECT_EQ(count, 69);
    EXPECT_NE(result.output.find("id=0 name=Master On/Off"), std::string::npos);
    EXPECT_NE(result.output.find("id=68 name=B: Quantize Quarter"), std::string::npos);
}

TEST_F(ModuleProcessor, RendersTheDryInputUnchanged)
{
    const auto result = renderHost("--rate 48000 --block 64 --tail 0");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The default phrase peaks at the same level on both channels in and out.
    const std::regex peak("channel (\\d): peak (-?[0-9.]+) dBFS");
    std::smatch m;
    std::vector<double> peaks;
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), peak); it != std::sregex_iterator();
         ++it)
        peaks.push_back(std::stod((*it)[2].str()));
    ASSERT_EQ(peaks.size(), 2u) << result.output;
    EXPECT_NEAR(peaks[0], peaks[1], 1e-3);
    EXPECT_LT(peaks[0], 0.0);
    // Between -6 and 0 dBFS means a peak of roughly half to full scale, so silence and clipping
    // both fail.
    EXPECT_GT(peaks[0], -6.0);
    EXPECT_NE(result.output.find("output finite: yes"), std::string::npos);
}

TEST_F(ModuleProcessor, StateSavedThroughTheModuleIsRestoredByAnotherInstance)
{
    const auto first = temporary("first.state");
    const auto second = temporary("second.state");
    // One parameter is set by name and one by number. Mix is expected in the saved state as _18.
    auto a =
        renderHost("--param Mix=0.25 --param 17=0.75 --tail 0 --check-state-roundtrip --save-state '" + first + "'");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    EXPECT_NE(a.output.find("state round trip: ok"), std::string::npos) << a.output;

    auto b = renderHost("--state '" + first + "' --tail 0 --save-state '" + second + "'");
    ASSERT_EQ(b.exitCode, 0) << b.output;

    const auto saved = readFile(first);
    EXPECT_EQ(saved, readFile(second));
    // Two unreadable files would compare equal as empty strings, so these searches also prove that
    // a state was really written.
    EXPECT_NE(saved.find("VC2!"), std::string::npos);
    EXPECT_NE(saved.find("<MYPLUGINSETTINGS _0=\"1.0\""), std::string::npos);
    EXPECT_NE(saved.find(" _18=\"0.25\""), std::string::npos);
    EXPECT_NE(saved.find("<PluginState LastPresetRecorded=\"\""), std::string::npos);

    // A fresh instance saves something else: the values came from the state.
    const auto fresh = temporary("fresh.state");
    ASSERT_EQ(renderHost("--tail 0 --save-state '" + fresh + "'").exitCode, 0);
    EXPECT_NE(readFile(fresh), saved);
}

TEST_F(ModuleProcessor, MidiThatDrivesNoParameterLeavesTheAudioAlone)
{
    std::string controllers;
    // Spreads 200 events over controllers 0 to 127, the first 72 of them twice. For i = 130 it
    // sends controller 2 with value 74 (4810 % 128) at 1.3.
    for (int i = 0; i < 200; ++i)
        controllers +=
            " --cc " + std::to_string(i % 128) + "=" + std::to_string((i * 37) % 128) + "@" + std::to_string(0.01 * i);
    const auto plain = renderHost("--block 100 --tail 0");
    const auto withMidi = renderHost("--block 100 --tail 0" + controllers);
    ASSERT_EQ(withMidi.exitCode, 0) << withMidi.output;
    // Keeps only the part from the first channel's level up to "cpu:", because the timing that
    // follows can differ between two runs.
    const auto levels = [](const std::string& output) {
        return output.substr(output.find("channel 0:"), output.find("cpu:") - output.find("channel 0:"));
    };
    EXPECT_EQ(levels(withMidi.output), levels(plain.output));
}
