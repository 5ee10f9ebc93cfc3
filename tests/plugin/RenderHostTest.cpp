/*
 * Runs the render host as a separate process and judges it by exit code, printed text and the
 * files it leaves. Each test builds a shell command line, passes it to runCommand, which merges
 * both output streams, and then inspects the result. Paths lie under a TemporaryFolder made by the
 * test, and stand in single quotes so that the shell takes them as one word.
 */
#include "tests/plugin/RenderHostCommand.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace lrk::test;

TEST(RenderHost, RendersTheDefaultPhraseThroughTheModule)
{
    const TemporaryFolder folder("lrk-renderhost");
    const auto out = (folder.path() / "render.wav").string();
    // A block of 37 frames does not divide the 198450 frames of the render, so the length is not a
    // whole number of blocks.
    const auto result = runCommand(
        renderHostCommand() + " --rate 44100 --block 37 --tail 0.5 --check-state-roundtrip --output '" + out + "'");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("output finite: yes"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("state round trip: ok"), std::string::npos) << result.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(out));
    // A whole WAV file: the 4 s phrase and 0.5 s of tail at 44.1 kHz, two channels of 24 bits.
    std::ifstream wav(out, std::ios::binary);
    // RIFF stands in bytes 0 to 3 and WAVE in bytes 8 to 11; the four bytes between hold a size,
    // which is not compared. The string starts as zeros, so a shorter file fails the comparisons.
    std::string header(12, '\0');
    wav.read(header.data(), 12);
    EXPECT_EQ(header.substr(0, 4), "RIFF");
    EXPECT_EQ(header.substr(8, 4), "WAVE");
    // 4.5 * 44100 gives 198450 frames of 6 bytes, 1190700 bytes of samples. The comparison is
    // strict because the file headers come on top.
    EXPECT_GT(std::filesystem::file_size(out), 6u * static_cast<std::uintmax_t>(4.5 * 44100));
}

TEST(RenderHost, RefusesAModuleThatIsNotAPlugIn)
{
    const TemporaryFolder folder("lrk-renderhost");
    const auto result =
        runCommand(std::string("'") + LRK_RENDERHOST_PATH + "' --module /nonexistent/module.so --output '" +
                   (folder.path() / "render.wav").string() + "'");
    EXPECT_NE(result.exitCode, 0);
}

TEST(RenderHost, RefusesOutputsThatAreNotRegularFilesAndLeavesThemAlone)
{
    const TemporaryFolder folder("lrk-renderhost");
    for (const auto& [description, path] : makeNonRegularFiles(folder.path()))
        for (const std::string option : {"--output", "--save-state"})
        {
            SCOPED_TRACE(description + " as " + option);
            // Taken before the command runs and compared afterwards, so a node that was replaced
            // or changed on the way to the error is noticed.
            const auto before = nodeFingerprint(path);
            // The option not under test gets an ordinary path in the temporary folder, so the
            // refusal can only concern the special node.
            const std::string other = option == "--output"
                                          ? " --save-state '" + (folder.path() / "state").string() + "'"
                                          : " --output '" + (folder.path() / "out.wav").string() + "'";
            const auto result =
                runCommand(renderHostCommand() + " --tail 0 " + option + " '" + path.string() + "'" + other);
            EXPECT_NE(result.exitCode, 0) << result.output;
            // A non-zero exit code alone could come from another failure. The message must name
            // the right role, "output" or "state", and also the path.
            EXPECT_NE(result.output.find("cannot write the " + std::string(option == "--output" ? "output" : "state")),
                      std::string::npos)
                << result.output;
            EXPECT_NE(result.output.find(path.string()), std::string::npos) << result.output;
            EXPECT_EQ(nodeFingerprint(path), before);
        }
}
