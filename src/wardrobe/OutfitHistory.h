#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// The outfits before the last changes, newest last, so that each change can be undone. An
// outfit is the stored outfit list: the worn items' stored names in the order they went on.
// Past the limit the oldest step is forgotten.
class OutfitHistory {
  public:
    using Outfit = std::vector<std::string>;
    static constexpr size_t DEFAULT_LIMIT = 30;

    explicit OutfitHistory(size_t limit = DEFAULT_LIMIT) : limit(limit > 0 ? limit : 1) {}

    // Records the outfit as it was before a change.
    void Push(Outfit before);
    // The outfit before the latest change, taken off the history; none when there is nothing to undo.
    std::optional<Outfit> Pop();
    bool CanUndo() const { return !steps.empty(); }
    size_t Size() const { return steps.size(); }
    size_t Limit() const { return limit; }
    void Clear() { steps.clear(); }

  private:
    size_t limit;
    std::deque<Outfit> steps;
};
