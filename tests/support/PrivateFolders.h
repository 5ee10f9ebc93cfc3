#pragma once

#include <cstdlib>
#include <filesystem>

namespace lrk::test
{
// Points the special folders (preferences, documents, program files, common application data) at
// root/<variable>, made empty here, through the variables platform/win32/KnownFolders.h reads.
// Processes started afterwards inherit them. Throws std::filesystem::filesystem_error when a
// folder cannot be made.
inline void pointKnownFoldersInto(const std::filesystem::path& root)
{
    for (const char* name : {"XDG_CONFIG_HOME", "LRK_DOCUMENTS_DIR", "LRK_PROGRAM_FILES_DIR", "LRK_COMMON_APPDATA_DIR"})
    {
        const auto folder = root / name;
        std::filesystem::create_directories(folder);
        ::setenv(name, folder.c_str(), 1);
    }
}
} // namespace lrk::test
