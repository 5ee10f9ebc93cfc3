#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

// JSON read from outside (preset files, the registry file, the localisation table, the plug-in
// state's JSON attributes) with its nesting bounded. nlohmann's parser keeps its nesting on the
// heap, but copying, comparing and dumping a value recurse once per level: a document nested
// deeper than any file this system writes is refused whole, so that nothing done with a parsed
// value later can run out of stack.
namespace lrk::win32
{
enum class JsonParseOutcome
{
    parsed,
    notJson, // a syntax error, a comment, or text after the value
    tooDeep, // an array or object nested more than the limit allows
};

struct BoundedJson
{
    nlohmann::json value; // discarded unless parsed
    JsonParseOutcome outcome = JsonParseOutcome::notJson;

    bool parsed() const noexcept { return outcome == JsonParseOutcome::parsed; }
};

// Parses the whole text as one JSON value (comments not accepted). maxDepth counts nested arrays
// and objects: "[]" is 1 deep, "[[1]]" 2, a plain number 0. Never throws except for allocation
// failure.
BoundedJson parseBoundedJson(std::string_view text, std::size_t maxDepth);

// The text with every byte that does not begin or continue a well-formed UTF-8 sequence (RFC 3629:
// no overlong forms, surrogates or code points past U+10FFFF) replaced by U+FFFD, one for each
// maximal ill-formed part, as the Unicode standard recommends. The JSON parser refuses a whole
// document for one such byte; replaced, only the text it stood in changes.
std::string withInvalidUtf8Replaced(std::string_view text);
} // namespace lrk::win32
