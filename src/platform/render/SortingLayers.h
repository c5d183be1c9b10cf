#pragma once
#include <string>
#include <vector>

namespace eng {

// The project's sorting layers, back to front. A layer's ID is its place in the list,
// so "Default" (always present, first unless placed elsewhere) is 0 by default.
class SortingLayers {
  public:
    static void Set(std::vector<std::string> backToFront);
    static const std::vector<std::string>& Names();
    // The layer's place, or -1 for a name not in the list.
    static int ValueOf(const std::string& name);
    static int DefaultValue() { return ValueOf(DEFAULT); }
    static void Reset(); // just "Default"

    static inline const std::string DEFAULT = "Default";
};

} // namespace eng
