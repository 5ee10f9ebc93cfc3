#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace lrk::test
{
struct NonRegularFile
{
    std::string description;
    std::filesystem::path path;
};

// Makes, inside `folder` (a temporary folder of the test's own), what a file writer must never
// replace: a FIFO, a folder, a link to the FIFO and, where mknod is allowed (as root), a character
// device with the numbers of /dev/null and a link to it.
inline std::vector<NonRegularFile> makeNonRegularFiles(const std::filesystem::path& folder)
{
    std::vector<NonRegularFile> made;
    if (::mkfifo((folder / "fifo").c_str(), 0600) == 0)
    {
        made.push_back({"a FIFO", folder / "fifo"});
        std::filesystem::create_symlink("fifo", folder / "link-to-fifo");
        made.push_back({"a link to a FIFO", folder / "link-to-fifo"});
    }
    std::filesystem::create_directory(folder / "folder");
    made.push_back({"a folder", folder / "folder"});
    if (::mknod((folder / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    {
        made.push_back({"a character device", folder / "device"});
        std::filesystem::create_symlink(folder / "device", folder / "link-to-device");
        made.push_back({"a link to a character device", folder / "link-to-device"});
    }
    return made;
}

// What a path is, without following a link: its type, device numbers and size, and where a link
// points; equal before and after when it was left alone.
inline std::string nodeFingerprint(const std::filesystem::path& path)
{
    struct stat info
    {};
    if (::lstat(path.c_str(), &info) != 0)
        return "missing";
    std::string text = std::to_string(info.st_mode) + "/" + std::to_string(info.st_rdev) + "/" +
                       std::to_string(S_ISDIR(info.st_mode) ? 0 : info.st_size) + "/" + std::to_string(info.st_ino);
    if (S_ISLNK(info.st_mode))
        text += "->" + std::filesystem::read_symlink(path).string();
    return text;
}

// Keeps a test from hanging on a FIFO: when the object still lives after the timeout, the FIFO is
// opened for writing and closed again, which ends a read blocked on it (it then reads nothing), and
// released() turns true. Destroy it before the FIFO's folder goes.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(std::filesystem::path fifoPath, std::chrono::seconds timeout = std::chrono::seconds(10))
        : fifo(std::move(fifoPath)), thread([this, timeout] {
              std::unique_lock lock(mutex);
              if (wake.wait_for(lock, timeout, [this] { return done; }))
                  return;
              fired = true;
              // Keeps trying until a blocked reader takes it (a writer's open without a reader fails).
              while (!done)
              {
                  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0)
                      ::close(fd);
                  wake.wait_for(lock, std::chrono::milliseconds(10));
              }
          })
    {}
    ~FifoWatchdog()
    {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        wake.notify_all();
        thread.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool released() const
    {
        const std::lock_guard lock(mutex);
        return fired;
    }

private:
    std::filesystem::path fifo;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    bool fired = false;
    std::thread thread;
};
} // namespace lrk::test
