/*
 * Saves a variable's prior state before each first change, then restores the saved entries on
 * destruction.
 */
#include "tests/support/ScopedEnvironment.h"

#include <algorithm>
#include <cstdlib>

namespace lrk::test
{
ScopedEnvironment::~ScopedEnvironment()
{
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
    {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
}

void ScopedEnvironment::set(const std::string& name, const std::string& value)
{
    save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::unset(const std::string& name)
{
    save(name);
    ::unsetenv(name.c_str());
}

void ScopedEnvironment::save(const std::string& name)
{
    // Later changes keep the first entry: setting A to 1, then 2, still restores what preceded 1.
    if (std::any_of(saved.begin(), saved.end(), [&](const auto& entry) { return entry.first == name; }))
        return;
    const char* value = std::getenv(name.c_str());
    // Copies the text, as setenv may invalidate getenv's pointer; nullopt marks an unset variable,
    // distinct from an empty one.
    saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}
} // namespace lrk::test
