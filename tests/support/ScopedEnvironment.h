#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lrk::test
{
// Environment variables a test changes, each put back at the end of the scope as it was before
// its first change here: set to its old value, or unset. A variable the test changes directly
// (setenv, unsetenv) after changing it through this object once is put back too.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

private:
    void save(const std::string& name);

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
} // namespace lrk::test
