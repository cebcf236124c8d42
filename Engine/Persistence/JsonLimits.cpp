/*
 * Checks that a text is one complete JSON document within a nesting limit, keeping none of its
 * values. The parser reports each element to DepthCheck, which counts the arrays and objects now
 * open. A handler that returns false stops the parse and makes the final result false, so bad
 * syntax and excess depth look the same to the caller.
 */
#include "Engine/Persistence/JsonLimits.h"

#include <nlohmann/json.hpp>

namespace KidGameTavlo::Engine
{
namespace
{
// Counts nesting only; stops the parse at the first level too deep.
class DepthCheck final : public nlohmann::json_sax<nlohmann::json>
{
public:
    explicit DepthCheck(int maxDepth) : _maxDepth(maxDepth) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    // With a limit of 2, "[[1]]" reaches depth 2 and passes, while the third bracket of "[[[1]]]"
    // makes 3 and stops.
    bool start_object(std::size_t) override { return ++_depth <= _maxDepth; }
    bool key(string_t&) override { return true; }
    bool end_object() override
    {
        --_depth;
        return true;
    }
    bool start_array(std::size_t) override { return ++_depth <= _maxDepth; }
    bool end_array() override
    {
        --_depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        return false;
    }

private:
    int _maxDepth;
    int _depth = 0;
};
} // namespace

bool JsonNestingWithin(std::string_view text, int maxDepth)
{
    DepthCheck check(maxDepth);
    return nlohmann::json::sax_parse(text.begin(), text.end(), &check, nlohmann::json::input_format_t::json,
                                     /*strict*/ true);
}
} // namespace KidGameTavlo::Engine
