/*
 * Converts a Paint to and from its one-line text. Parse cuts the text at the first '/', hands each
 * piece to ReadPair, which checks the name and leaves the colour to ReadColour, and builds the
 * result in a local Paint. Text writes the same form back with colours lowered, and since equality
 * compares that text, fills in another order make a different paint.
 */
#include "platform/render/Paint.h"

#include <algorithm>
#include <cctype>

namespace eng {

namespace {

bool RegionChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The cast matters: std::tolower is undefined for a negative char.
std::string Lower(std::string s) {
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ReadColour(const std::string& s, std::string& out) {
    // The length is tested first, so s[0] is never read from an empty string.
    if (s.size() != 7 || s[0] != '#')
        return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i])))
            return false;
    out = Lower(s);
    return true;
}

// "name=#rrggbb" into its halves; false with why when it is not one.
bool ReadPair(const std::string& item, size_t at, std::string& name, std::string& colour, std::string& why) {
    size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0) {
        why = "expected NAME=#rrggbb at character " + std::to_string(at + 1) + ", found '" + item + "'";
        return false;
    }
    name = item.substr(0, eq);
    if (!std::all_of(name.begin(), name.end(), RegionChar)) {
        why = "'" + name + "' at character " + std::to_string(at + 1) +
              " is not a region name (lower-case letters, digits, '-', '_')";
        return false;
    }
    if (!ReadColour(item.substr(eq + 1), colour)) {
        // Positions count from 1 in the whole text: in "main=#8fd3ff/dots=red", at is 13 and eq is
        // 4, so the message says character 19, the 'r'.
        why = "'" + item.substr(eq + 1) + "' at character " + std::to_string(at + eq + 2) +
              " is not a colour (#rrggbb)";
        return false;
    }
    return true;
}

} // namespace

std::string Paint::Text() const {
    std::string out;
    for (auto& f : fills) {
        if (!out.empty())
            out += ',';
        // Lowered again because the fields are public and may be set without Parse.
        out += f.region + "=" + Lower(f.colour);
    }
    if (!pattern.empty())
        out += "/" + pattern + "=" + Lower(ink);
    return out;
}

bool Paint::Parse(const std::string& text, Paint& out, std::string& why) {
    Paint p;
    size_t slash = text.find('/');
    // With no slash, npos takes the whole text; empty text skips the loop and gives the empty
    // paint.
    std::string fillText = text.substr(0, slash);
    size_t at = 0;
    while (at < fillText.size()) {
        size_t comma = fillText.find(',', at);
        std::string item = fillText.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        Fill f;
        if (!ReadPair(item, at, f.region, f.colour, why))
            return false;
        for (auto& g : p.fills)
            if (g.region == f.region) {
                why = "region '" + f.region + "' is painted twice";
                return false;
            }
        p.fills.push_back(f);
        if (comma == std::string::npos)
            break;
        at = comma + 1;
        // Without this test the loop would simply end and accept "main=#8fd3ff,".
        if (at == fillText.size()) {
            why = "a ',' ends the fills";
            return false;
        }
    }
    if (slash != std::string::npos) {
        std::string item = text.substr(slash + 1);
        if (!ReadPair(item, slash + 1, p.pattern, p.ink, why))
            return false;
        if (std::find(PATTERNS.begin(), PATTERNS.end(), p.pattern) == PATTERNS.end()) {
            why = "'" + p.pattern + "' is not a pattern (dots, stripes, stars, hearts)";
            return false;
        }
    }
    // Reached only when everything passed, so a failed parse leaves out untouched.
    out = std::move(p);
    return true;
}

} // namespace eng
