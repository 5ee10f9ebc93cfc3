#include <cstdlib>

namespace
{
// The program's Program Files folder is the build's staged copy of the installed data (the text
// font files), set before anything reads it: the typefaces are made once per process.
[[maybe_unused]] const bool staged = [] {
    return ::setenv("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR, 1) == 0;
}();
} // namespace
