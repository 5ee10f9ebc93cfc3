#include "tests/plugin/RenderHostCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace lrk::test;

TEST(RenderHost, RendersTheDefaultPhraseThroughTheModule)
{
    const auto out = (std::filesystem::temp_directory_path() / "lrk_renderhost_test.wav").string();
    const auto result = runCommand(
        renderHostCommand() + " --rate 44100 --block 37 --tail 0.5 --check-state-roundtrip --output '" + out + "'");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("output finite: yes"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("state round trip: ok"), std::string::npos) << result.output;
    EXPECT_TRUE(std::filesystem::exists(out));
    std::filesystem::remove(out);
}

TEST(RenderHost, RefusesAModuleThatIsNotAPlugIn)
{
    const auto result =
        runCommand(std::string("'") + LRK_RENDERHOST_PATH + "' --module /nonexistent/module.so --output /dev/null");
    EXPECT_NE(result.exitCode, 0);
}
