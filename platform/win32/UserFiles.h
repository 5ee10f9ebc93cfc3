#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// What the stores of user files (preset files, the registry file) share: reading a whole file
// with a size limit, an exclusive lock around a read-modify-write, and keeping a damaged file
// aside before a new one takes its place. Any thread.
namespace lrk::win32
{
enum class FileReadOutcome
{
    read,
    missing,    // no regular file there
    tooLarge,   // larger than the caller's limit; nothing was read
    unreadable, // there, but it could not be opened or read
};

struct FileText
{
    FileReadOutcome outcome = FileReadOutcome::missing;
    std::string text; // the whole file when read
};

// Reads the whole file when it holds at most maxBytes.
FileText readFileText(const std::filesystem::path& file, std::uintmax_t maxBytes);

// Moves a damaged file out of the way, to "<name>.corrupt" or, when that is taken,
// "<name>.corrupt-1", "<name>.corrupt-2", ... so earlier copies are kept too. Where it went, or
// nothing when it could not be moved.
std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& file);

// An exclusive lock for one read-modify-write of a file that is replaced by rename, and so
// cannot carry a lock itself: an advisory flock on a separate lock file, created when missing and
// left in place. Waits until the lock is granted. Every ScopedFileLock opens the lock file anew,
// so two of them exclude each other whether they live in two processes or in two threads of one.
class ScopedFileLock
{
public:
    explicit ScopedFileLock(const std::filesystem::path& lockFile);
    ~ScopedFileLock();

    ScopedFileLock(const ScopedFileLock&) = delete;
    ScopedFileLock& operator=(const ScopedFileLock&) = delete;

    // False when the lock file could not be opened or locked (a read-only or missing folder).
    bool held() const noexcept { return fd >= 0; }

private:
    int fd = -1;
};
} // namespace lrk::win32
