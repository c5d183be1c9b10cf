/*
 * Scans an SVG's text once from front to back and returns the first structural fault with its
 * line, or an empty string. A stack of open element names carries the state: a start tag pushes,
 * an end tag must match the top and pops it, and the root counts as closed once the stack is empty
 * again. Comments, CDATA sections and declarations are skipped whole, so tags inside them do not
 * count. Attribute text is stepped over, not checked.
 */
#include "platform/render/SvgCheck.h"

#include <cctype>
#include <vector>

namespace eng {
namespace {

bool NameChar(char c) {
    // The cast matters: isalnum on a negative char is undefined, and UTF-8 bytes are negative
    // where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '-' || c == '_' || c == '.';
}

// Line of a byte offset, for the message.
std::string LineOf(const std::string& text, size_t at) {
    size_t line = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i)
        line += text[i] == '\n';
    return "line " + std::to_string(line);
}

} // namespace

std::string SvgDocumentProblem(const std::string& text) {
    std::vector<std::string> open;
    bool rootSeen = false, rootClosed = false;
    size_t i = 0;
    // Moves i past the next `end`; when there is none, i stays put and the caller reports the
    // fault.
    auto skipTo = [&](const char* end) {
        size_t found = text.find(end, i);
        if (found == std::string::npos)
            return false;
        i = found + std::char_traits<char>::length(end);
        return true;
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            if (!std::isspace(static_cast<unsigned char>(text[i])) && (open.empty()))
                return LineOf(text, i) + ": text outside the <svg> element";
            ++i;
            continue;
        }
        const size_t start = i;
        // Comments and CDATA must be tested before the plain "<!" below, which would stop at the
        // first '>' inside them.
        if (text.compare(i, 4, "<!--") == 0) {
            if (!skipTo("-->"))
                return LineOf(text, start) + ": a comment that never ends (the file is cut off?)";
            continue;
        }
        if (text.compare(i, 9, "<![CDATA[") == 0) {
            if (!skipTo("]]>"))
                return LineOf(text, start) + ": a CDATA section that never ends (the file is cut off?)";
            continue;
        }
        if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) {
            if (!skipTo(">"))
                return LineOf(text, start) + ": a declaration that never ends (the file is cut off?)";
            continue;
        }
        const bool closing = text.compare(i, 2, "</") == 0;
        i += closing ? 2 : 1;
        size_t nameStart = i;
        while (i < text.size() && NameChar(text[i]))
            ++i;
        std::string name = text.substr(nameStart, i - nameStart);
        if (name.empty())
            return LineOf(text, start) + ": a '<' that starts no element";
        // To the tag's end, past quoted attribute values (which may hold '>').
        char quote = 0;
        while (i < text.size() && (quote || text[i] != '>')) {
            if (quote && text[i] == quote)
                quote = 0;
            else if (!quote && (text[i] == '"' || text[i] == '\''))
                quote = text[i];
            ++i;
        }
        if (i >= text.size())
            return LineOf(text, start) + ": the tag <" + (closing ? "/" : "") + name +
                   " never ends (the file is cut off?)";
        // i stands on '>', so "<path/>" has its '/' just before it.
        const bool selfClosing = !closing && text[i - 1] == '/';
        ++i;
        if (closing) {
            if (open.empty() || open.back() != name)
                return LineOf(text, start) + ": </" + name + "> closes " +
                       (open.empty() ? std::string("nothing") : "<" + open.back() + ">");
            open.pop_back();
            if (open.empty())
                rootClosed = true;
            continue;
        }
        if (open.empty()) {
            if (rootSeen)
                return LineOf(text, start) + ": a second root element <" + name + ">";
            if (name != "svg")
                return LineOf(text, start) + ": the root element is <" + name + ">, not <svg>";
            rootSeen = true;
        }
        if (selfClosing) {
            if (open.empty())
                rootClosed = true;
        } else {
            open.push_back(name);
        }
    }
    if (!rootSeen)
        return "no <svg> element";
    // A root that was seen but not closed is still on the stack, so back() has a name to give.
    if (!rootClosed || !open.empty())
        return "ends inside <" + open.back() + "> (the file is cut off?)";
    return "";
}

} // namespace eng
