#pragma once

#include <filesystem>
#include <optional>

// The three shell folders the plug-in keeps files under. Callers add the maker's folder and their
// file name, as on Windows ("<Documents>/Larkspire/LrkUserPresets.json"); makerFolderPath does the
// first step for them.
//
// Here the folders are:
//   documents      $LRK_DOCUMENTS_DIR, else the XDG documents folder ($XDG_DOCUMENTS_DIR, then the
//                  XDG_DOCUMENTS_DIR line of user-dirs.dirs), else ~/Documents
//   programFiles   $LRK_PROGRAM_FILES_DIR, else the folder that holds the plug-in module
//   commonAppData  $LRK_COMMON_APPDATA_DIR, else the folder that holds the plug-in module
// so the installed maker's folder is "Larkspire" beside the module for both shared folders
// (/usr/local/lib/vst/Larkspire, ~/.vst/Larkspire), wherever the module was installed or copied.
// "The module" is the file this code was loaded from, after symbolic links; in a program that links
// this code it is the program.
//
// A lookup that cannot answer (no HOME, an override that is empty or not absolute) gives nothing;
// callers then skip the file instead of looking for it at the filesystem root. Folders are never
// created. Any thread; the answer is computed at each call, so overrides take effect at once.

namespace lrk::win32
{

enum class SpecialFolder
{
    documents,     // the user's documents
    programFiles,  // installed, read-only program files
    commonAppData, // application data shared by all users
};

inline constexpr const char* makerFolderName = "Larkspire";

std::optional<std::filesystem::path> specialFolderPath(SpecialFolder folder);

// specialFolderPath(folder) / "Larkspire".
std::optional<std::filesystem::path> makerFolderPath(SpecialFolder folder);

} // namespace lrk::win32
