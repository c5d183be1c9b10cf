/*
 * Holds the one process-wide list of sorting layer names, where a name's index is its value.
 */
#include "platform/render/SortingLayers.h"

#include <algorithm>

namespace eng {
namespace {

std::vector<std::string>& List() {
    static std::vector<std::string> names{SortingLayers::DEFAULT};
    return names;
}

} // namespace

void SortingLayers::Set(std::vector<std::string> backToFront) {
    // Put in front when missing, so {"Back", "Front"} gives "Front" the value 2 and DefaultValue()
    // does not return -1.
    if (std::find(backToFront.begin(), backToFront.end(), DEFAULT) == backToFront.end())
        backToFront.insert(backToFront.begin(), DEFAULT);
    List() = std::move(backToFront);
}

const std::vector<std::string>& SortingLayers::Names() {
    return List();
}

int SortingLayers::ValueOf(const std::string& name) {
    auto& l = List();
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : int(it - l.begin());
}

void SortingLayers::Reset() {
    List() = {DEFAULT};
}

} // namespace eng
