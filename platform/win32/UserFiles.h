#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What every reader and writer of files outside the build shares (preset files, the registry file,
// the user's folder settings, installed data, the tools' outputs): reading a whole regular file
// with a size limit and without ever blocking on a FIFO or a device, replacing a regular file
// through a temporary beside it and a rename, an exclusive lock around a read-modify-write, and
// keeping a damaged file aside before a new one takes its place. Any thread.
namespace lrk::win32
{
enum class FileReadOutcome
{
    read,
    missing,    // nothing there
    notRegular, // a folder, FIFO, socket or device (or a link to one): never opened
    tooLarge,   // larger than the caller's limit; nothing was read
    unreadable, // there, but it could not be opened or read
};

struct FileText
{
    FileReadOutcome outcome = FileReadOutcome::missing;
    std::string text; // the whole file when read
};

// Reads the whole file when it is a regular file (after symbolic links) of at most maxBytes. It is
// opened without blocking and checked again once open, so a FIFO or device put there meanwhile is
// never read.
FileText readFileText(const std::filesystem::path& file, std::uintmax_t maxBytes);

// The regular file a write of `file` replaces: the file itself, or, for a symbolic link, the file
// it names (links followed to the end, relative ones from their own folder), which need not exist
// yet. Nothing for a folder, FIFO, socket or device, a link to one, or a loop of links; `refusal`
// then says why, naming the path.
struct WriteTarget
{
    std::optional<std::filesystem::path> file;
    std::string refusal;
};
WriteTarget resolveWriteTarget(const std::filesystem::path& file);

struct FileWriteOptions
{
    // Permission bits of a file that did not exist; a replaced file keeps its own.
    unsigned newFileMode = 0644;
    // Removes the hidden temporaries an earlier writer of this file left when it was killed
    // (".<name>.XXXXXX", regular files of this user). Only for callers holding the file's lock,
    // under which no other writer of ours can be at work.
    bool removeStaleTemporaries = false;
};

struct FileWriteResult
{
    bool written = false;
    std::string error; // why not, naming the path, when not written
};

// Replaces the regular file resolveWriteTarget names with `bytes`: a hidden temporary file
// ".<name>.XXXXXX" is written beside it, flushed to disk and renamed over it, so readers see the
// old file or the new one, never a part. Anything that is not a regular file is refused and left
// as it was; on any failure the old file is untouched and the temporary removed.
FileWriteResult writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                    const FileWriteOptions& options = {});

// Moves a damaged file out of the way, to "<name>.corrupt" or, when that is taken,
// "<name>.corrupt-1", "<name>.corrupt-2", ... so earlier copies are kept too. Where it went, or
// nothing when it could not be moved.
std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& file);

// Renames `from` to `to` unless `to` exists (as anything, a link included). False, with errno
// EEXIST, when it exists, or when the rename failed.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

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

    // False when the lock file could not be opened or locked (a read-only or missing folder, or
    // something other than a regular file in its place).
    bool held() const noexcept { return fd >= 0; }

private:
    int fd = -1;
};
} // namespace lrk::win32
