#include "platform/win32/BoundedJson.h"

#include <string>

namespace lrk::win32
{
namespace
{
using Json = nlohmann::json;

// The builder json::parse itself uses, with the depth counted on the way: refusing an array or
// object stops the parser at once.
class DepthLimitedBuilder
{
public:
    DepthLimitedBuilder(Json& result, std::size_t limit) : dom(result, false), maxDepth(limit) {}

    bool null() { return dom.null(); }
    bool boolean(bool value) { return dom.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return dom.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return dom.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) { return dom.number_float(value, text); }
    bool string(Json::string_t& value) { return dom.string(value); }
    bool binary(Json::binary_t& value) { return dom.binary(value); }
    bool key(Json::string_t& value) { return dom.key(value); }

    bool start_object(std::size_t elements) { return enter() && dom.start_object(elements); }
    bool start_array(std::size_t elements) { return enter() && dom.start_array(elements); }
    bool end_object()
    {
        --depth;
        return dom.end_object();
    }
    bool end_array()
    {
        --depth;
        return dom.end_array();
    }

    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error)
    {
        return dom.parse_error(position, token, error);
    }

    bool refusedDepth() const noexcept { return tooDeep; }

private:
    bool enter()
    {
        if (depth == maxDepth)
        {
            tooDeep = true;
            return false;
        }
        ++depth;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom;
    std::size_t maxDepth;
    std::size_t depth = 0;
    bool tooDeep = false;
};
} // namespace

BoundedJson parseBoundedJson(std::string_view text, std::size_t maxDepth)
{
    BoundedJson result;
    DepthLimitedBuilder builder(result.value, maxDepth);
    const bool complete = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, false);
    if (complete)
    {
        result.outcome = JsonParseOutcome::parsed;
        return result;
    }
    result.outcome = builder.refusedDepth() ? JsonParseOutcome::tooDeep : JsonParseOutcome::notJson;
    result.value = Json(Json::value_t::discarded);
    return result;
}
} // namespace lrk::win32
