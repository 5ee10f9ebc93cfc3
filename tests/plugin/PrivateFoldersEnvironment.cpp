#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
// The module reads and writes preset files and preferences in the special folders. Every
// program these tests start inherits private ones, so no run touches the real home folder.
class PrivateFoldersEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() / ("lrk_plugin_tests_" + std::to_string(::getpid()));
        for (const char* name :
             {"XDG_CONFIG_HOME", "LRK_DOCUMENTS_DIR", "LRK_PROGRAM_FILES_DIR", "LRK_COMMON_APPDATA_DIR"})
        {
            const auto folder = root / name;
            std::filesystem::create_directories(folder);
            ::setenv(name, folder.c_str(), 1);
        }
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

private:
    std::filesystem::path root;
};

const auto* const privateFolders = ::testing::AddGlobalTestEnvironment(new PrivateFoldersEnvironment);
} // namespace
