#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Under `ctest --resource-spec-file` (tools/with-displays), a UI test is given one of several
// virtual displays as "id:<display number>,slots:1"; it runs on that display alone.
void useAllocatedDisplay()
{
    const char* allocation = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
    if (allocation == nullptr)
        return;
    const std::string text(allocation);
    const std::string key = "id:";
    const auto start = text.find(key);
    if (start == std::string::npos)
        return;
    const auto end = text.find(',', start);
    const std::string number =
        text.substr(start + key.size(), end == std::string::npos ? end : end - start - key.size());
    if (!number.empty())
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
}
} // namespace

int main(int argc, char** argv)
{
    useAllocatedDisplay();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
