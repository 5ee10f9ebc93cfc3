/*
 * Finds standard folders from environment variables, the user's folder settings and the
 * compiled-in install prefix. The sources are tried in a fixed order, and a text counts only if it
 * is an absolute path. Nothing here creates a folder or checks that the result exists, so a
 * returned path may name nothing on disk.
 */
#include "platform/win32/SpecialFolders.h"

#include <cstdlib>
#include <fstream>
#include <string>

#ifndef LRK_INSTALL_PREFIX
#error "LRK_INSTALL_PREFIX must name the install prefix (set by the build)"
#endif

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
    // Works on the text alone: /srv/a/../b becomes /srv/b without looking at the disk or following
    // links.
    return path.lexically_normal();
}

std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name)
{
    const char* text = environmentText(name);
    return text == nullptr ? std::nullopt : absolutePath(text);
}

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute
// path in quotes.
std::optional<std::filesystem::path> documentsFromUserDirs(const std::filesystem::path& home)
{
    std::optional<std::filesystem::path> config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!config)
        config = home / ".config";
    std::ifstream file(*config / "user-dirs.dirs");
    const std::string prefix = "XDG_DOCUMENTS_DIR=";
    std::string line;
    while (std::getline(file, line))
    {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0)
            continue;
        std::string value = line.substr(start + prefix.size());
        // A lone quote is both first and last character; the length check keeps it from counting
        // as a pair.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        const std::string homeVariable = "$HOME";
        // With home /home/u, $HOME/Docs becomes /home/u/Docs. Other variables are not expanded, so
        // $DATA/Docs is not absolute and gives nothing.
        if (value.compare(0, homeVariable.size(), homeVariable) == 0)
            value = home.string() + value.substr(homeVariable.size());
        // The first matching line decides, even when its path is unusable; documentsFolder then
        // falls back to Documents in the home folder.
        return absolutePath(value);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> documentsFolder()
{
    // Once set, this variable has the last word: an empty or relative value gives nothing instead
    // of trying the next source. A bad XDG_DOCUMENTS_DIR, by contrast, falls through.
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

std::optional<std::filesystem::path> installedFolder(const char* overrideName)
{
    if (const char* overridden = environmentText(overrideName))
        return absolutePath(overridden);
    return absolutePath(std::string(LRK_INSTALL_PREFIX) + "/share");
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
