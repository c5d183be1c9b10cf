#include "platform/core/JsonText.h"

namespace eng {
namespace {

std::string At(std::string_view text, size_t offset, const std::string& reason) {
    size_t line = 1, lineStart = 0;
    offset = std::min(offset, text.size());
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n')
            ++line, lineStart = i + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1) + ": " +
           reason;
}

// Where the parser ends a line comment: it takes a carriage return or a NUL for a line's end too.
bool EndsLineComment(char c) {
    return c == '\n' || c == '\r' || c == '\0';
}

// The offset of the first bracket that goes deeper than MAX_JSON_DEPTH, or npos, for the error's
// place; the parser's own depth count is what refuses the text. Strings and comments are skipped as
// the parser skips them.
size_t TooDeep(std::string_view text, bool allowComments) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
        } else if (allowComments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && !EndsLineComment(text[i]))
                ++i;
        } else if (allowComments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_JSON_DEPTH)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The parser's reason without its "[json.exception...] parse error at line L, column C: " prefix.
std::string Reason(const std::string& what) {
    size_t at = what.find("column ");
    if (at != std::string::npos) {
        size_t colon = what.find(": ", at);
        if (colon != std::string::npos)
            return what.substr(colon + 2);
    }
    size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

} // namespace

JsonText ParseJsonText(std::string_view text, bool allowComments) {
    JsonText out;
    if (text.size() > MAX_JSON_BYTES) {
        out.error = "the file is larger than " + std::to_string(MAX_JSON_BYTES >> 20) + " MB";
        return out;
    }
    const std::string tooDeep = "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
    if (size_t deep = TooDeep(text, allowComments); deep != std::string_view::npos) {
        out.error = At(text, deep, tooDeep);
        return out;
    }
    // The parser counts the depth itself, so no comment or string rule of ours can let a deeper
    // document through to the readers that walk it.
    struct TooDeepError {};
    auto bound = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= MAX_JSON_DEPTH)
            throw TooDeepError{};
        return true;
    };
    try {
        out.doc = nlohmann::json::parse(text.begin(), text.end(), bound, true, allowComments);
    } catch (const TooDeepError&) {
        out.error = At(text, 0, tooDeep);
        out.doc = nullptr;
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` counts the characters read, the offending one included.
        out.error = At(text, e.byte == 0 ? 0 : e.byte - 1, Reason(e.what()));
        out.doc = nullptr;
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double ("number overflow parsing '1e400'"): point at the number.
        std::string reason = Reason(e.what());
        size_t offset = 0;
        if (size_t open = reason.find('\''), close = reason.rfind('\'');
            open != std::string::npos && close > open + 1)
            if (size_t found = text.find(reason.substr(open + 1, close - open - 1)); found != text.npos)
                offset = found;
        out.error = At(text, offset, reason);
        out.doc = nullptr;
    }
    return out;
}

} // namespace eng
