/*
 * Checks which addresses are accepted, what openInBrowser hands to the launcher in place, and how
 * XdgOpenLauncher starts a program. The address rules are tested by direct calls and the hand-over
 * with a recording launcher, so neither starts a process. The process tests put a shell script
 * named xdg-open in a temporary folder, make that folder the whole PATH, and read back the file
 * the script writes. The script runs on its own, so these tests poll for its effects up to a
 * deadline.
 */
#include "platform/desktop/BrowserLauncher.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lrk::desktop;
using lrk::test::ScopedEnvironment;
using lrk::test::TemporaryFolder;
namespace fs = std::filesystem;

namespace
{
// Holds "?" and "&", which a shell would act on, so it shows whether an address arrives whole.
const std::string settingsAddress = "https://larkspire.com/rv47/3.11.0?at=500&fb=45&t-mul-c=1e-05&og=-3.6";

// A stand-in for xdg-open in `folder` that runs the shell `command` and puts what it prints, whole, in
// the file it returns.
fs::path writeStandInBrowser(const fs::path& folder, const std::string& command)
{
    const fs::path output = folder / "output.txt";
    const fs::path program = folder / "xdg-open";
    {
        // The inner block closes the stream before the script can be run: this flushes it, and
        // Linux refuses to execute a file that is still open for writing.
        std::ofstream script(program);
        // The output goes to a .part file that is then renamed, so output.txt never exists half
        // written and contents() may follow appears() at once. mv needs its full path because the
        // tests set PATH to this folder alone.
        script << "#!/bin/sh\n"
               << command << " > '" << output.string() << ".part'\n"
               << "/bin/mv '" << output.string() << ".part' '" << output.string() << "'\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    return output;
}

// Waits up to 30 s for a file the stand-in browser writes.
bool appears(const fs::path& file)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(file);
}

std::string contents(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether a child of this process has ended and not been reaped (looked at, left as it is).
bool hasUnreapedChild()
{
    // waitid returns 0 with si_pid still 0 when children run but none has ended, and -1 when there
    // are no children; both give false. WNOWAIT leaves an ended child in place for its real
    // reaper.
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}
} // namespace

TEST(BrowserLauncher, OnlyAddressesOfOurOwnSiteAreAccepted)
{
    // The address with a zero byte is given its length, 24: 22 characters up to the last slash,
    // the zero and the x. Without the length the string would stop at the zero and equal an
    // accepted address. The long one exceeds maxAddressLength by 22.
    const struct
    {
        std::string address;
        bool accepted;
    } cases[] = {
        {"https://larkspire.com", true},
        {"https://larkspire.com/", true},
        {settingsAddress, true},
        {"https://larkspire.com/rv47/manual/3.11#2", true},
        {"https://larkspire.com/faq#copypaste", true},
        {"https://larkspire.com?x=1", true},
        {"http://larkspire.com/rv47", false},          // not https
        {"https://larkspire.com.example.org/", false}, // another host that starts with ours
        {"https://larkspire.com@example.org/", false}, // user information
        {"https://larkspire.com:8080/", false},        // a port
        {"https://www.larkspire.com/", false},         // another host name
        {"https://example.org/?https://larkspire.com", false},
        {"HTTPS://LARKSPIRE.COM/", false},
        {"https://larkspire.com/a b", false},
        {"https://larkspire.com/$(reboot)", false},
        {"https://larkspire.com/`id`", false},
        {"https://larkspire.com/'x'", false},
        {"https://larkspire.com/;ls", false},
        {"https://larkspire.com/\n", false},
        {std::string("https://larkspire.com/\0x", 24), false},
        {"https://larkspire.com/\xc3\xa9", false},
        {"https://larkspire.com/" + std::string(maxAddressLength, 'a'), false},
        {"--help", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOwnSiteAddress(c.address), c.accepted) << c.address;
}

TEST(BrowserLauncher, AcceptedAddressesReachTheLauncherAndRefusedOnesNever)
{
    RecordingBrowserLauncher recorder;
    // Declared after the recorder and so destroyed before it: the recorder outlives its use as the
    // launcher.
    const ScopedBrowserLauncher scope(recorder);
    EXPECT_TRUE(openInBrowser(settingsAddress));
    EXPECT_FALSE(openInBrowser("https://example.org/"));
    EXPECT_FALSE(openInBrowser("https://larkspire.com/ x"));
    EXPECT_TRUE(openInBrowser("https://larkspire.com/faq#copypaste"));
    EXPECT_EQ(recorder.addresses, (std::vector<std::string>{settingsAddress, "https://larkspire.com/faq#copypaste"}));

    // When the launcher fails, openInBrowser returns false, yet the address has reached it: two
    // recorded before and this one make 3.
    recorder.result = false;
    EXPECT_FALSE(openInBrowser(settingsAddress));
    EXPECT_EQ(recorder.addresses.size(), 3u);
}

TEST(BrowserLauncher, XdgOpenGetsTheAddressAsItsOnlyArgumentWithoutAShell)
{
    const TemporaryFolder folder("lrk-browser");
    // The script prints its argument count and then its first argument, so one intact address
    // gives "1" and the address on two lines.
    const auto output = writeStandInBrowser(folder.path(), "printf '%s\\n' \"$#\" \"$1\"");
    ScopedEnvironment environment;
    environment.set("PATH", folder.path().string());
    XdgOpenLauncher launcher;
    ASSERT_TRUE(launcher.launch(settingsAddress));

    // The child runs on its own; wait for its file (a shell given the address would have cut
    // it at the first "&" and run the rest as commands).
    ASSERT_TRUE(appears(output));
    EXPECT_EQ(contents(output), "1\n" + settingsAddress + "\n");
}

TEST(BrowserLauncher, WithoutXdgOpenNothingIsLaunched)
{
    const TemporaryFolder empty("lrk-browser");
    ScopedEnvironment environment;
    environment.set("PATH", empty.path().string());
    XdgOpenLauncher launcher;
    EXPECT_FALSE(launcher.launch(settingsAddress));
}

TEST(BrowserLauncher, TheBrowserGetsNoDescriptorOfTheHostsAndIsReapedWhenItEnds)
{
    const TemporaryFolder folder("lrk-browser");
    const auto output =
        writeStandInBrowser(folder.path(), "if [ -e /proc/self/fd/200 ]; then echo inherited; else echo closed; fi");

    // A descriptor the host opened without close-on-exec.
    const int opened = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(opened, 0);
    // dup2 gives the descriptor a fixed number that the script can look for, and the copy has
    // close-on-exec off, so exec by itself would pass it on.
    ASSERT_EQ(::dup2(opened, 200), 200);
    ::close(opened);

    ScopedEnvironment environment;
    environment.set("PATH", folder.path().string());
    XdgOpenLauncher launcher;
    // The result is kept and 200 closed before the assertion, because a failing ASSERT_TRUE
    // returns at once and would leave 200 open.
    const bool launched = launcher.launch(settingsAddress);
    ::close(200);
    ASSERT_TRUE(launched);
    ASSERT_TRUE(appears(output));
    EXPECT_EQ(contents(output), "closed\n");

    // The script renames its file before it exits, so the child may end, and be reaped, a little
    // after the file appears.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (hasUnreapedChild() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(hasUnreapedChild());
}
