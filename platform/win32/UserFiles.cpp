/*
 * Reads, replaces and locks files that other programs may change at the same moment. Reads check
 * the file's type both before and after opening it. Writes first resolve links to the real
 * destination, then fill a temporary file in the same folder and rename it into place; the order
 * of write, flush, rename and folder flush is what lets the replacement survive a crash. A damaged
 * file can be moved to a free name, and a lock on a separate file serves callers that read, change
 * and rewrite.
 */
#include "platform/win32/UserFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lrk::win32
{
namespace
{
// Linux's own limit on links followed in one lookup.
constexpr int maxLinksFollowed = 40;

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

std::string quoted(const std::filesystem::path& path)
{
    std::string text(1, '"');
    text.append(path.string()).push_back('"');
    return text;
}

std::string systemError(int error) { return std::generic_category().message(error); }

bool writeAll(int fd, std::string_view bytes)
{
    // write may accept only part: of 10 bytes it may take 6, and the next call starts at offset 6.
    // An interrupted call wrote nothing and is repeated.
    std::size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk too.
void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// ".<name>." followed by the six characters mkstemp fills in.
bool isTemporaryOf(std::string_view entry, std::string_view name)
{
    // For the name a.json an entry must be 6 + 2 + 6 = 14 characters long, as .a.json.Ab12Cd is.
    // The length is tested first, which keeps the indexing below inside the entry.
    constexpr std::size_t randomPart = 6;
    if (entry.size() != name.size() + 2 + randomPart || entry.front() != '.' || entry.substr(1, name.size()) != name ||
        entry[name.size() + 1] != '.')
        return false;
    for (const char c : entry.substr(name.size() + 2))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

void removeStaleTemporaries(const std::filesystem::path& folder, const std::string& name)
{
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return;
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing))
    {
        if (!isTemporaryOf(entry->d_name, name))
            continue;
        struct stat info
        {};
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid())
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(listing);
}

std::filesystem::path folderOf(const std::filesystem::path& file)
{
    const auto folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}
} // namespace

FileText readFileText(const std::filesystem::path& file, std::uintmax_t maxBytes)
{
    FileText result;
    const auto fail = [&result](FileReadOutcome outcome) {
        result.text.clear();
        result.outcome = outcome;
        return result;
    };

    // Looked at before it is opened: opening a device can have effects of its own.
    struct stat info
    {};
    // stat follows links, so a link whose target is gone counts as missing, as does a path with a
    // plain file where a folder should be.
    if (::stat(file.c_str(), &info) != 0)
        return fail(errno == ENOENT || errno == ENOTDIR ? FileReadOutcome::missing : FileReadOutcome::unreadable);
    if (!S_ISREG(info.st_mode))
        return fail(FileReadOutcome::notRegular);

    // The path may have changed since stat. O_NONBLOCK keeps the open from waiting for a FIFO's
    // writer, and O_NOCTTY keeps a terminal from becoming the controlling one; fstat then checks
    // the file actually opened.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return fail(errno == ENOENT || errno == ENOTDIR ? FileReadOutcome::missing : FileReadOutcome::unreadable);
    const auto closeAndFail = [&](FileReadOutcome outcome) {
        ::close(fd);
        return fail(outcome);
    };
    if (::fstat(fd, &info) != 0)
        return closeAndFail(FileReadOutcome::unreadable);
    if (!S_ISREG(info.st_mode))
        return closeAndFail(FileReadOutcome::notRegular);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return closeAndFail(FileReadOutcome::tooLarge);

    // One byte more than the size, to see a file that grew since fstat.
    result.text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    while (filled < result.text.size())
    {
        const ssize_t got = ::read(fd, result.text.data() + filled, result.text.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return closeAndFail(FileReadOutcome::unreadable);
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // With a limit of 100 and a file of 100 bytes the buffer holds 101, so growth by even one byte
    // fills it and is caught here.
    if (filled > maxBytes)
        return fail(FileReadOutcome::tooLarge);
    result.text.resize(filled);
    result.outcome = FileReadOutcome::read;
    return result;
}

WriteTarget resolveWriteTarget(const std::filesystem::path& file)
{
    WriteTarget target;
    if (file.empty())
    {
        target.refusal = "no file name given";
        return target;
    }
    std::filesystem::path current = file;
    // Up to 40 links can be followed: the first pass looks at the given path, the 41st at what the
    // 40th link names. A chain of 41 links is refused like a loop.
    for (int links = 0; links <= maxLinksFollowed; ++links)
    {
        struct stat info
        {};
        if (::lstat(current.c_str(), &info) != 0)
        {
            // A missing name is a valid target, either a new file or the end of a dangling link. A
            // missing folder also lands here and shows up only when the temporary file is made.
            if (errno == ENOENT)
            {
                target.file = current;
                return target;
            }
            target.refusal = quoted(current) + " cannot be examined: " + systemError(errno);
            return target;
        }
        if (S_ISREG(info.st_mode))
        {
            target.file = current;
            return target;
        }
        if (!S_ISLNK(info.st_mode))
        {
            target.refusal = current == file
                                 ? quoted(file) + " is " + kindOf(info.st_mode)
                                 : quoted(file) + " links to " + quoted(current) + ", which is " + kindOf(info.st_mode);
            return target;
        }
        std::error_code error;
        const auto named = std::filesystem::read_symlink(current, error);
        if (error)
        {
            target.refusal = quoted(current) + " cannot be followed: " + error.message();
            return target;
        }
        // For /a/b naming ../c this gives /a/../c. The path is not normalised, because .. must be
        // resolved from the real folder when /a is itself a link.
        current = named.is_absolute() ? named : current.parent_path() / named;
    }
    target.refusal = quoted(file) + " is a loop of symbolic links";
    return target;
}

FileWriteResult writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                    const FileWriteOptions& options)
{
    FileWriteResult result;
    const WriteTarget target = resolveWriteTarget(file);
    if (!target.file)
    {
        result.error = target.refusal + "; it was left as it is";
        return result;
    }
    const std::filesystem::path& destination = *target.file;
    const auto folder = folderOf(destination);
    const std::string name = destination.filename().string();
    if (options.removeStaleTemporaries)
        removeStaleTemporaries(folder, name);

    // rename cannot cross file systems, so the temporary lives in the destination's folder.
    // mkostemp writes the random characters into this string, which names the actual file from
    // then on.
    std::string temporaryName = (folder / ("." + name + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporaryName.data(), O_CLOEXEC);
    if (fd < 0)
    {
        result.error = "cannot make a temporary file in " + quoted(folder) + ": " + systemError(errno);
        return result;
    }
    struct stat info
    {};
    // mkostemp creates the file with mode 0600, so the bits are set explicitly. Masking drops the
    // file type: 0100640 becomes 0640. fchmod does not apply the umask to newFileMode.
    const bool replacing = ::stat(destination.c_str(), &info) == 0;
    ::fchmod(fd, replacing ? (info.st_mode & 07777) : static_cast<mode_t>(options.newFileMode & 07777));

    bool ok = writeAll(fd, bytes);
    // Kept at once, since the calls below can change errno. fsync and close still run after a
    // failed write, but the first error is the one reported.
    int error = ok ? 0 : errno;
    // Flushed before the rename; otherwise a crash could leave the name pointing at data that
    // never reached the disk.
    if (::fsync(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    // Something other than a regular file may have taken the place meanwhile; it is never replaced.
    if (ok && ::lstat(destination.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    {
        ::unlink(temporaryName.c_str());
        result.error = quoted(destination) + " is " + kindOf(info.st_mode) + "; it was left as it is";
        return result;
    }
    if (ok && ::rename(temporaryName.c_str(), destination.c_str()) != 0)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
    {
        ::unlink(temporaryName.c_str());
        result.error = "cannot write " + quoted(destination) + ": " + systemError(error);
        return result;
    }
    syncFolder(folder);
    result.written = true;
    return result;
}

bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL can mean that the file system lacks the flag, ENOSYS that the kernel lacks the call.
    // After other errors errno is left for the caller to read.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: checked, then renamed.
    struct stat info
    {};
    // lstat also finds a dangling link. errno is set by hand because a successful lstat does not
    // set it, and setFileAside goes on to its next name only on EEXIST.
    if (::lstat(to.c_str(), &info) == 0)
    {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT)
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& file)
{
    struct stat info
    {};
    if (::lstat(file.c_str(), &info) != 0)
        return std::nullopt;
    // For a.json the names run from a.json.corrupt and a.json.corrupt-1 up to a.json.corrupt-999;
    // when all 1000 are taken the file stays where it is.
    for (int n = 0; n < 1000; ++n)
    {
        std::string name = file.string();
        name.append(".corrupt");
        if (n > 0)
            name.append(1, '-').append(std::to_string(n));
        const std::filesystem::path aside(name);
        if (renameWithoutReplacing(file, aside))
            return aside;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

ScopedFileLock::ScopedFileLock(const std::filesystem::path& lockFile)
{
    // Never opened when something else is in its place: opening a device can have effects.
    struct stat info
    {};
    if (::stat(lockFile.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return;
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        return;
    int result = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? 0 : -1;
    if (result == 0)
        do
            result = ::flock(fd, LOCK_EX);
        while (result != 0 && errno == EINTR);
    if (result != 0)
    {
        ::close(fd);
        fd = -1;
    }
}

// The lock file must stay on disk. If it were removed, one process could hold the lock on the
// deleted file while another locks a new file of the same name, and the two would no longer
// exclude each other.
ScopedFileLock::~ScopedFileLock()
{
    if (fd >= 0)
        ::close(fd); // releases the lock
}
} // namespace lrk::win32
