#pragma once
#include <string>

namespace eng {

// A whole text as one finite float ("1.5", "-2", "3e2"): false for an empty text, trailing
// characters, an overflow, inf or nan. Command-line options and automation scripts both read
// numbers through this, so they agree on what a number is.
bool ParseFloat(const std::string& text, float& out);

} // namespace eng
