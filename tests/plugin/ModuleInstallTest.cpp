#include "tests/plugin/Vst2TestHost.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

using namespace lrk::test;
namespace fs = std::filesystem;

namespace
{
const char* const moduleName = "Lrk RV47 3.so";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The uuid of the factory set's favourite, which a new instance loads when it finds the set.
std::string favouriteUuid()
{
    const std::string text = readFile(fs::path(LRK_SOURCE_DIR) / "resources" / "presets" / "QRPresets.json");
    std::smatch match;
    return std::regex_search(text, match, std::regex("\"favorite\"\\s*:\\s*\"([^\"]+)\"")) ? match[1].str() : "";
}

// What a fresh instance of the module at path starts with, with the data folders looked up as
// installed (no overrides): the preset, read from its state chunk ("LastPresetRecorded"), and what
// the module wrote on stderr while it loaded.
struct Start
{
    std::string preset;
    std::string errors;
};

Start start(const fs::path& path)
{
    ScopedEnvironment environment;
    environment.unset("LRK_PROGRAM_FILES_DIR");
    environment.unset("LRK_COMMON_APPDATA_DIR");
    Vst2ModuleFile module(path.string());
    if (!module.isOpen())
        return {"(not loaded: " + module.loadError() + ")", ""};
    ::testing::internal::CaptureStderr();
    AEffect* effect = module.instantiate();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    if (effect == nullptr)
        return {"(no instance)", errors};
    dispatch(effect, effOpen);
    void* chunk = nullptr;
    const auto size = dispatch(effect, effGetChunk, 0, 0, &chunk);
    const std::string state(static_cast<const char*>(chunk), chunk == nullptr ? 0 : static_cast<std::size_t>(size));
    dispatch(effect, effClose);
    std::smatch match;
    return {std::regex_search(state, match, std::regex("LastPresetRecorded=\"([^\"]*)\"")) ? match[1].str()
                                                                                           : "(no state)",
            errors};
}

std::string startingPreset(const fs::path& path) { return start(path).preset; }

class ModuleInstallTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directories(home); }

    // cmake --install of this build with HOME set to the test's home folder.
    int install(const fs::path& prefix) const
    {
        const std::string command = "HOME='" + home.string() + "' '" + LRK_CMAKE_COMMAND + "' --install '" +
                                    LRK_BINARY_DIR + "' --prefix '" + prefix.string() + "' > /dev/null";
        return std::system(command.c_str());
    }

    TemporaryFolder folder{"lrk-install"};
    const fs::path root = folder.path();
    const fs::path home = root / "home";
};
} // namespace

TEST_F(ModuleInstallTest, InstallsWhereHostsSearchAndFindsItsDataThere)
{
    const std::string favourite = favouriteUuid();
    ASSERT_FALSE(favourite.empty());

    struct Case
    {
        const char* what;
        fs::path prefix;
        fs::path folder; // where the module and its data folder must land
    };
    const Case cases[] = {
        {"system prefix", root / "usr" / "local", root / "usr" / "local" / "lib" / "vst"},
        {"per-user: the home folder as prefix", home, home / ".vst"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(install(c.prefix), 0);
        EXPECT_TRUE(fs::is_regular_file(c.folder / moduleName));
        EXPECT_TRUE(fs::is_regular_file(c.folder / "Larkspire" / "RV3X" / "QRPresets.json"));
        EXPECT_TRUE(fs::is_regular_file(c.folder / "Larkspire" / "v3.11.0" / "0047_i18n.gz"));
        EXPECT_EQ(startingPreset(c.folder / moduleName), favourite);
    }

    // A symbolic link in a host's search folder finds the data beside the file it names.
    const fs::path linked = root / "vst-path";
    fs::create_directories(linked);
    fs::create_symlink(home / ".vst" / moduleName, linked / moduleName);
    EXPECT_EQ(startingPreset(linked / moduleName), favourite);
}

TEST_F(ModuleInstallTest, AModuleWithoutItsDataFolderStartsWithoutFactoryPresetsAndSaysSo)
{
    const fs::path lone = root / "lone";
    fs::create_directories(lone);
    fs::copy_file(LRK_VST2_MODULE_PATH, lone / moduleName);
    const Start started = start(lone / moduleName);
    EXPECT_EQ(started.preset, "");
    // One line naming both missing files.
    EXPECT_EQ(std::count(started.errors.begin(), started.errors.end(), '\n'), 1) << started.errors;
    EXPECT_NE(started.errors.find((lone / "Larkspire" / "RV3X" / "QRPresets.json").string() + " is missing"),
              std::string::npos)
        << started.errors;
    EXPECT_NE(started.errors.find((lone / "Larkspire" / ".assets" / ".textv.1").string() + " is missing"),
              std::string::npos)
        << started.errors;
}

TEST_F(ModuleInstallTest, TheModuleInTheBuildTreeFindsItsDataBesideItAsInstalled)
{
    const Start started = start(LRK_VST2_MODULE_PATH);
    EXPECT_EQ(started.preset, favouriteUuid());
    EXPECT_EQ(started.errors.find("is missing"), std::string::npos) << started.errors;
}
