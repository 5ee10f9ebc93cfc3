#include "platform/win32/UserFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lrk::win32
{
FileText readFileText(const std::filesystem::path& file, std::uintmax_t maxBytes)
{
    FileText result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        result.outcome = errno == ENOENT || errno == ENOTDIR ? FileReadOutcome::missing : FileReadOutcome::unreadable;
        return result;
    }

    struct stat info
    {};
    if (::fstat(fd, &info) != 0)
    {
        ::close(fd);
        result.outcome = FileReadOutcome::unreadable;
        return result;
    }
    if (!S_ISREG(info.st_mode))
    {
        ::close(fd);
        result.outcome = FileReadOutcome::missing;
        return result;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
    {
        ::close(fd);
        result.outcome = FileReadOutcome::tooLarge;
        return result;
    }

    // One byte more than the size, to see a file that grew since fstat.
    result.text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    while (filled < result.text.size())
    {
        const ssize_t got = ::read(fd, result.text.data() + filled, result.text.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            ::close(fd);
            result.text.clear();
            result.outcome = FileReadOutcome::unreadable;
            return result;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (filled > maxBytes)
    {
        result.text.clear();
        result.outcome = FileReadOutcome::tooLarge;
        return result;
    }
    result.text.resize(filled);
    result.outcome = FileReadOutcome::read;
    return result;
}

std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& file)
{
    std::error_code error;
    for (int n = 0; n < 1000; ++n)
    {
        std::string name = file.string();
        name.append(".corrupt");
        if (n > 0)
            name.append(1, '-').append(std::to_string(n));
        const std::filesystem::path aside(name);
        if (std::filesystem::exists(aside, error) || error)
            continue;
        std::filesystem::rename(file, aside, error);
        if (error)
            return std::nullopt;
        return aside;
    }
    return std::nullopt;
}

ScopedFileLock::ScopedFileLock(const std::filesystem::path& lockFile)
{
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    int result;
    do
        result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0)
    {
        ::close(fd);
        fd = -1;
    }
}

ScopedFileLock::~ScopedFileLock()
{
    if (fd >= 0)
        ::close(fd); // releases the lock
}
} // namespace lrk::win32
