#include "platform/desktop/BrowserLauncher.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <mutex>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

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

// Children started and not yet reaped.
std::mutex childrenMutex;
std::vector<pid_t> children;

void reapFinishedChildren()
{
    std::erase_if(children, [](pid_t child) {
        int status = 0;
        const pid_t result = ::waitpid(child, &status, WNOHANG);
        // Reaped, or no longer ours to wait for (a host that reaps every child itself).
        return result == child || result < 0;
    });
}

struct SpawnAttributes
{
    SpawnAttributes()
    {
        ready = ::posix_spawnattr_init(&attributes) == 0;
        if (!ready)
            return;
        // The host's blocked signals and ignored ones must not carry over into the browser.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        ready = ::posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
                ::posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
                ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    posix_spawnattr_t attributes;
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
    const std::lock_guard lock(childrenMutex);
    reapFinishedChildren();

    SpawnAttributes spawn;
    if (!spawn.ready)
        return false;
    std::string program = "xdg-open";
    std::string argument = address;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, &spawn.attributes, arguments, environ) != 0)
        return false;
    children.push_back(child);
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
