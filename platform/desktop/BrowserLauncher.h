#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Opens pages of the maker's web site in the user's default browser. Only addresses on our own
// site are opened; anything else is refused before a process is started. Message thread.
namespace lrk::desktop
{
// The maker's web site, defined here alone: the settings addresses, the paste check, the manual
// and the help pages all start with it, so whatever the plug-in links to passes isOwnSiteAddress.
inline constexpr std::string_view siteAddress = "https://larkspire.com";

// Longer addresses are refused (a settings address of all 69 parameters is under 1.5 kB).
inline constexpr std::size_t maxAddressLength = 16384;

// True for siteAddress alone, or followed by a path, query or fragment (starting with "/", "?"
// or "#") of URL characters only: ASCII letters, digits and - . _ ~ / ? # & = + %. A port,
// user information, another host that merely starts with ours, blanks and control characters
// are all refused.
bool isOwnSiteAddress(std::string_view address);

// Where accepted addresses go. The process-wide launcher is an XdgOpenLauncher; tests install
// another with ScopedBrowserLauncher.
class BrowserLauncher
{
public:
    virtual ~BrowserLauncher() = default;
    // False when no browser could be started.
    virtual bool launch(const std::string& address) = 0;
};

// posix_spawnp ("xdg-open", address) with the address as the program's only argument: no shell
// reads it. The child starts with default signal dispositions, an empty signal mask and only the
// standard input, output and error of the host's descriptors. It is not waited for (xdg-open may
// stay until the browser exits); one thread, started with the first child and asleep while none
// runs, reaps each as it ends.
class XdgOpenLauncher final : public BrowserLauncher
{
public:
    bool launch(const std::string& address) override;
};

// Records every address it is given (tests); launch answers `result`.
class RecordingBrowserLauncher final : public BrowserLauncher
{
public:
    bool launch(const std::string& address) override
    {
        addresses.push_back(address);
        return result;
    }

    std::vector<std::string> addresses;
    bool result = true;
};

// Puts a launcher in place of the process-wide one for its lifetime (tests). Not for concurrent use.
class ScopedBrowserLauncher
{
public:
    explicit ScopedBrowserLauncher(BrowserLauncher& launcher);
    ~ScopedBrowserLauncher();
    ScopedBrowserLauncher(const ScopedBrowserLauncher&) = delete;
    ScopedBrowserLauncher& operator=(const ScopedBrowserLauncher&) = delete;

private:
    BrowserLauncher* previous;
};

// Hands the address to the current launcher when isOwnSiteAddress accepts it. False when it was
// refused or the launch failed.
bool openInBrowser(std::string_view address);
} // namespace lrk::desktop
