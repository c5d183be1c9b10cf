#pragma once
#include <string>
#include <vector>

namespace eng {

// One problem in a content file: which file (relative to the content folder),
// where in it (a JSON pointer, empty for the whole file) and what was wrong.
struct ContentError {
    std::string file;
    std::string pointer;
    std::string message;

    // "scenes/Main.json /roots/0/name: expected text, found int 3"
    std::string ToString() const;
    bool operator==(const ContentError&) const = default;
};

using ContentErrors = std::vector<ContentError>;

// A value or the errors that prevented it; content errors never throw.
template <class T> struct ContentResult {
    T value{};
    ContentErrors errors;
    bool Ok() const { return errors.empty(); }
};

// Appends `more`, skipping errors already present (a broken template reached
// through several references reports once).
void AppendUnique(ContentErrors& into, const ContentErrors& more);

// Every error on its own line, for logs and `--check`.
std::string FormatErrors(const ContentErrors& errors);

// Appends one reference token to a JSON pointer, escaping '~' and '/'.
std::string PointerJoin(const std::string& pointer, const std::string& token);
std::string PointerJoin(const std::string& pointer, size_t index);

} // namespace eng
