#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

// Deeper than any file of ours: a scene's 64 levels of children take about 130.
constexpr int MAX_JSON_DEPTH = 256;
// Larger than any content or script file of ours by far.
constexpr size_t MAX_JSON_BYTES = 16 << 20;

// JSON text parsed with bounds: nesting deeper than MAX_JSON_DEPTH or text longer than MAX_JSON_BYTES
// is refused before the parser builds anything, and every parser error (numbers too large for a double
// included) is a message with the line and column, never an exception.
struct JsonText {
    nlohmann::json doc;
    std::string error; // "line L, column C: reason"; empty when doc holds the document
    bool Ok() const { return error.empty(); }
};

JsonText ParseJsonText(std::string_view text, bool allowComments);

} // namespace eng
