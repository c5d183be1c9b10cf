#pragma once
#include <string>
#include <vector>

namespace eng {

// How a picture's marked regions are painted. A picture marks a region by giving its
// elements the class "paint-NAME" (an element may carry other classes too); a paint
// gives some of those regions a colour, and may lay a pattern of `ink` over them.
// What is not marked is drawn as authored, so shading and outlines drawn over a
// region stay.
//
// A paint is written as text, which is also how it is stored and how a painted
// picture is told apart in the picture cache:
//
//   ""                                   the picture as authored
//   "main=#8fd3ff"                       region "main" blue
//   "main=#8fd3ff,trim=#ffffff"          two regions
//   "main=#8fd3ff/dots=#ffffff"          blue with white dots
//
// Region names are lower-case letters, digits, '-' and '_'; colours are "#rrggbb".
struct Paint {
    struct Fill {
        std::string region;
        std::string colour; // "#rrggbb", lower case
    };
    std::vector<Fill> fills;
    std::string pattern; // empty, or one of PATTERNS
    std::string ink;     // the pattern's colour, "#rrggbb"; set exactly when pattern is

    static inline const std::vector<std::string> PATTERNS = {"dots", "stripes", "stars", "hearts"};

    bool Empty() const { return fills.empty() && pattern.empty(); }
    // The canonical text: fills in the given order, colours lower case.
    std::string Text() const;
    // False with `why` (what was wrong, at which character) for text that is not a paint.
    static bool Parse(const std::string& text, Paint& out, std::string& why);
    bool operator==(const Paint& o) const { return Text() == o.Text(); }
};

} // namespace eng
