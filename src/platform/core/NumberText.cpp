#include "platform/core/NumberText.h"

#include <cmath>
#include <stdexcept>

namespace eng {

// std::stof rather than std::from_chars: the browser's C++ library has no floating-point
// from_chars.
bool ParseFloat(const std::string& text, float& out) {
    try {
        size_t used = 0;
        const float value = std::stof(text, &used);
        if (used != text.size() || !std::isfinite(value))
            return false;
        out = value;
        return true;
    } catch (const std::logic_error&) { // invalid_argument, out_of_range
        return false;
    }
}

} // namespace eng
