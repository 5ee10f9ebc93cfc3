/*
 * Creates a uniquely named folder on construction and deletes its tree on destruction.
 */
#include "tests/support/TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace lrk::test
{
TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    const std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the X's in place, so it gets a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    folder = name.data();
}

TemporaryFolder::~TemporaryFolder()
{
    // With an error_code, a failed removal doesn't throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
} // namespace lrk::test
