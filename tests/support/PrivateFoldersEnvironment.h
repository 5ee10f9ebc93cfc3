#pragma once

#include "tests/support/PrivateFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace lrk::test
{
// Private special folders, <temp>/<prefix>_<process id>/<variable>, for a whole test program:
// made before the first test, removed after the last. Programs the tests start inherit them, so
// no run touches the real home folder. Registered once per program with
// ::testing::AddGlobalTestEnvironment.
class PrivateFoldersEnvironment : public ::testing::Environment
{
public:
    explicit PrivateFoldersEnvironment(std::string prefix) : prefix(std::move(prefix)) {}

    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()));
        pointSpecialFoldersInto(root);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

private:
    std::string prefix;
    std::filesystem::path root;
};
} // namespace lrk::test
