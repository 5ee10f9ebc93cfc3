#include "platform/win32/KnownFolders.h"

#include "platform/win32/UserFiles.h"

#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <system_error>

namespace lrk::win32
{

namespace
{
const char* environmentText(const char* name) { return std::getenv(name); }

// An absolute path from a text, else nothing.
std::optional<std::filesystem::path> absolutePath(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    std::filesystem::path path(text);
    if (!path.is_absolute())
        return std::nullopt;
    return path.lexically_normal();
}

std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name)
{
    const char* text = environmentText(name);
    return text == nullptr ? std::nullopt : absolutePath(text);
}

// xdg-user-dirs writes a few hundred bytes; a larger file is not one to read line by line.
constexpr std::uintmax_t maxUserDirsBytes = 64u << 10;

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute
// path in quotes.
std::optional<std::filesystem::path> documentsFromUserDirs(const std::filesystem::path& home)
{
    std::optional<std::filesystem::path> config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!config)
        config = home / ".config";
    const FileText file = readFileText(*config / "user-dirs.dirs", maxUserDirsBytes);
    if (file.outcome != FileReadOutcome::read)
        return std::nullopt;
    const std::string prefix = "XDG_DOCUMENTS_DIR=";
    std::istringstream lines(file.text);
    std::string line;
    while (std::getline(lines, line))
    {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0)
            continue;
        std::string value = line.substr(start + prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        const std::string homeVariable = "$HOME";
        if (value.compare(0, homeVariable.size(), homeVariable) == 0)
            value = home.string() + value.substr(homeVariable.size());
        return absolutePath(value);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> documentsFolder()
{
    if (const char* overridden = environmentText("LRK_DOCUMENTS_DIR"))
        return absolutePath(overridden);
    if (auto fromEnvironment = absoluteFromEnvironment("XDG_DOCUMENTS_DIR"))
        return fromEnvironment;
    const std::optional<std::filesystem::path> home = absoluteFromEnvironment("HOME");
    if (!home)
        return std::nullopt;
    if (auto fromUserDirs = documentsFromUserDirs(*home))
        return fromUserDirs;
    return *home / "Documents";
}

// The folder of the file this code was loaded from: the plug-in module inside a host, the program
// itself when linked into one. Symbolic links are followed, so a module linked into a host's
// search folder finds the data installed beside the real file.
std::optional<std::filesystem::path> folderOfThisFile()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&folderOfThisFile), &info) == 0 || info.dli_fname == nullptr ||
        info.dli_fname[0] == '\0')
        return std::nullopt;
    std::error_code error;
    std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    if (error)
    {
        // The main program may be named as it was started; the kernel knows its real file.
        file = std::filesystem::canonical("/proc/self/exe", error);
        if (error)
            return std::nullopt;
    }
    return absolutePath(file.parent_path().string());
}

std::optional<std::filesystem::path> installedFolder(const char* overrideName)
{
    if (const char* overridden = environmentText(overrideName))
        return absolutePath(overridden);
    return folderOfThisFile();
}
} // namespace

std::optional<std::filesystem::path> specialFolderPath(SpecialFolder folder)
{
    switch (folder)
    {
        case SpecialFolder::documents: return documentsFolder();
        case SpecialFolder::programFiles: return installedFolder("LRK_PROGRAM_FILES_DIR");
        case SpecialFolder::commonAppData: return installedFolder("LRK_COMMON_APPDATA_DIR");
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> makerFolderPath(SpecialFolder folder)
{
    std::optional<std::filesystem::path> base = specialFolderPath(folder);
    if (!base)
        return std::nullopt;
    return *base / makerFolderName;
}

} // namespace lrk::win32
