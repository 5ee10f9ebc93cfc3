#include "tests/support/PrivateFoldersEnvironment.h"

namespace
{
// The module reads and writes preset files and preferences in the special folders; so do the
// programs these tests start.
const auto* const privateFolders =
    ::testing::AddGlobalTestEnvironment(new lrk::test::PrivateFoldersEnvironment("lrk_plugin_tests"));
} // namespace
