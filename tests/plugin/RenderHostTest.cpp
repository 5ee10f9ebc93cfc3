#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
struct CommandResult
{
    int exitCode = -1;
    std::string output;
};

CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        result.output += buffer.data();
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string renderHost()
{
    return std::string("'") + LRK_RENDERHOST_PATH + "' --module '" + LRK_VST2_MODULE_PATH + "'";
}
} // namespace

TEST(RenderHost, RendersTheDefaultPhraseThroughTheModule)
{
    const auto out = (std::filesystem::temp_directory_path() / "lrk_renderhost_test.wav").string();
    const auto result =
        runCommand(renderHost() + " --rate 44100 --block 37 --tail 0.5 --check-state-roundtrip --output '" + out + "'");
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
