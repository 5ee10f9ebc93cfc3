#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace lrk::test
{
struct CommandResult
{
    int exitCode = -1; // -1 when the command could not be started or did not exit normally
    std::string output;
};

// Runs a shell command line and collects its standard output and standard error.
inline CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        result.output += buffer.data();
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The render host with the built module, quoted for the shell, before its other options. It
// inherits the test program's private folders.
inline std::string renderHostCommand()
{
    return std::string("'") + LRK_RENDERHOST_PATH + "' --module '" + LRK_VST2_MODULE_PATH + "'";
}
} // namespace lrk::test
