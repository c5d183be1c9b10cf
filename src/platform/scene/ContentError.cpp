/*
 * Builds the texts of content errors and the JSON pointers that say where they are, and merges
 * error lists without repeats.
 */
#include "platform/scene/ContentError.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace eng {

std::string ContentError::ToString() const {
    std::string out = file;
    if (!pointer.empty())
        out += " " + pointer;
    return out + ": " + message;
}

// Compares with the growing list, so repeats inside `more` are dropped too.
void AppendUnique(ContentErrors& into, const ContentErrors& more) {
    for (auto& e : more)
        if (std::find(into.begin(), into.end(), e) == into.end())
            into.push_back(e);
}

std::string FormatErrors(const ContentErrors& errors) {
    std::string out;
    for (auto& e : errors)
        out += e.ToString() + "\n";
    return out;
}

// "/a" and "b/c" give "/a/b~1c".
std::string PointerJoin(const std::string& pointer, const std::string& token) {
    return pointer + (nlohmann::json::json_pointer() / token).to_string();
}

// Digits need no escaping.
std::string PointerJoin(const std::string& pointer, size_t index) {
    return pointer + "/" + std::to_string(index);
}

} // namespace eng
