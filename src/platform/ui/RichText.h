#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

// A stretch of text in one colour.
struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// Splits rich text into runs of one colour. Understood: <color=name>, <color=#rrggbb>
// and <color=#rrggbbaa> (the value may be quoted), closed by </color>, nested.
// A tag that is not understood, or that has no partner, stays in the text as written,
// so a typo shows up on screen instead of swallowing words. Adjacent runs of one
// colour are merged and empty runs left out.
std::vector<TextRun> ParseRichText(std::string_view text, Color base);

// A colour by name (red, green, blue, yellow, white, black, orange, purple, ...; any
// letter case) or as #rrggbb / #rrggbbaa. False for anything else.
bool ParseColor(std::string_view value, Color& out);

} // namespace eng
