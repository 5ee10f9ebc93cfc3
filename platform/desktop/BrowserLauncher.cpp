#include "platform/desktop/BrowserLauncher.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <thread>

#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lrk::desktop
{
namespace
{
std::atomic<BrowserLauncher*> installedLauncher{nullptr};

bool isUrlCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("-._~/?#&=+%").find(c) != std::string_view::npos;
}

BrowserLauncher& currentLauncher()
{
    if (BrowserLauncher* launcher = installedLauncher.load(std::memory_order_acquire))
        return *launcher;
    static XdgOpenLauncher processLauncher;
    return processLauncher;
}

// Reaps the browser launcher's children as they end, on one thread started with the first child:
// it sleeps in poll on the children's pidfds and an eventfd that wakes it for a new child or to
// stop, so it never wakes without cause. Its static destructor (the module's unloading) stops and
// joins it; a child still running then is left to the host. Without pidfds (a kernel before
// 5.3), children are reaped without blocking at the next launch.
class ChildReaper
{
public:
    static ChildReaper& instance()
    {
        static ChildReaper reaper;
        return reaper;
    }

    ~ChildReaper()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
            wake();
        }
        if (worker.joinable())
            worker.join();
        for (const auto& child : children)
            ::close(child.pidfd);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void watch(pid_t pid)
    {
        const std::lock_guard lock(mutex);
        std::erase_if(unwatched, [](pid_t child) { return reapedOrGone(child); });
        if (wakeFd < 0)
            wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        // Called directly: glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage.
        const int pidfd = wakeFd >= 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
        if (pidfd < 0)
        {
            unwatched.push_back(pid);
            return;
        }
        children.push_back({pid, pidfd});
        if (worker.joinable())
            wake();
        else
            worker = std::thread([this] { run(); });
    }

private:
    struct Child
    {
        pid_t pid;
        int pidfd;
    };

    ChildReaper() = default;

    // Reaped now, or no longer ours to wait for (a host that reaps every child itself).
    static bool reapedOrGone(pid_t child)
    {
        int status = 0;
        const pid_t result = ::waitpid(child, &status, WNOHANG);
        return result == child || result < 0;
    }

    // A counter already at its limit (the write fails) wakes the worker as well.
    void wake()
    {
        if (wakeFd < 0)
            return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
    }

    void run()
    {
        ::pthread_setname_np(::pthread_self(), "lrk-browser");
        std::vector<pollfd> waits;
        while (true)
        {
            {
                const std::lock_guard lock(mutex);
                std::erase_if(children, [](const Child& child) {
                    if (!reapedOrGone(child.pid))
                        return false;
                    ::close(child.pidfd);
                    return true;
                });
                if (stopping)
                    return;
                waits.assign(1, pollfd{wakeFd, POLLIN, 0});
                for (const auto& child : children)
                    waits.push_back({child.pidfd, POLLIN, 0});
            }
            if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(wakeFd, &count, sizeof count);
        }
    }

    std::mutex mutex;
    std::vector<Child> children;
    std::vector<pid_t> unwatched;
    int wakeFd = -1;
    bool stopping = false;
    std::thread worker;
};

struct SpawnAttributes
{
    SpawnAttributes()
    {
        attributesReady = ::posix_spawnattr_init(&attributes) == 0;
        actionsReady = ::posix_spawn_file_actions_init(&actions) == 0;
        // The host's blocked signals and ignored ones must not carry over into the browser, nor any
        // descriptor the host opened without close-on-exec (only the standard three are kept).
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        ready = attributesReady && actionsReady &&
                ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
                ::posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
                ::posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
                ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }
    ~SpawnAttributes()
    {
        if (actionsReady)
            ::posix_spawn_file_actions_destroy(&actions);
        if (attributesReady)
            ::posix_spawnattr_destroy(&attributes);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    bool attributesReady = false;
    bool actionsReady = false;
    bool ready = false;
};
} // namespace

bool isOwnSiteAddress(std::string_view address)
{
    if (address.size() > maxAddressLength || !address.starts_with(siteAddress))
        return false;
    const std::string_view rest = address.substr(siteAddress.size());
    if (rest.empty())
        return true;
    if (rest.front() != '/' && rest.front() != '?' && rest.front() != '#')
        return false;
    return std::all_of(rest.begin(), rest.end(), isUrlCharacter);
}

bool XdgOpenLauncher::launch(const std::string& address)
{
    SpawnAttributes spawn;
    if (!spawn.ready)
        return false;
    std::string program = "xdg-open";
    std::string argument = address;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), &spawn.actions, &spawn.attributes, arguments, environ) != 0)
        return false;
    ChildReaper::instance().watch(child);
    return true;
}

ScopedBrowserLauncher::ScopedBrowserLauncher(BrowserLauncher& launcher)
    : previous(installedLauncher.exchange(&launcher, std::memory_order_acq_rel))
{}

ScopedBrowserLauncher::~ScopedBrowserLauncher() { installedLauncher.store(previous, std::memory_order_release); }

bool openInBrowser(std::string_view address)
{
    if (!isOwnSiteAddress(address))
        return false;
    return currentLauncher().launch(std::string(address));
}
} // namespace lrk::desktop
