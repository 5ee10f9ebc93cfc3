#pragma once

#include "tests/support/PrivateFolders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace lrk::test
{
// Private special folders, <temp>/<prefix>_XXXXXX/<variable> (a new folder of its own), for a whole
// test program: made before the first test, removed after the last. Programs the tests start inherit them, so
// no run touches the real home folder. Registered once per program with
// ::testing::AddGlobalTestEnvironment.
class PrivateFoldersEnvironment : public ::testing::Environment
{
public:
    explicit PrivateFoldersEnvironment(std::string prefix) : prefix(std::move(prefix)) {}

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        root = pattern;
        pointKnownFoldersInto(root);
    }

    void TearDown() override
    {
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }

private:
    std::string prefix;
    std::filesystem::path root;
};
} // namespace lrk::test
