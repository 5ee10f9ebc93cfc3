#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
std::string runCommand(const std::string& command)
{
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (pipe == nullptr)
        return output;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr)
        output += buffer.data();
    return output;
}
} // namespace

TEST(Vst2Module, ExportsTheVstEntryPoint)
{
    const auto symbols = runCommand(std::string("nm -D --defined-only '") + LRK_VST2_MODULE_PATH + "'");
    EXPECT_NE(symbols.find(" VSTPluginMain"), std::string::npos) << symbols.substr(0, 400);
}
