#pragma once

#include <filesystem>
#include <string>

namespace lrk::test
{
// An empty folder of its own, <temp>/<prefix>-XXXXXX (mkdtemp), removed with everything in it at
// the end of the scope. Throws std::system_error when it cannot be made.
class TemporaryFolder
{
public:
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();

    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const noexcept { return folder; }

private:
    std::filesystem::path folder;
};
} // namespace lrk::test
