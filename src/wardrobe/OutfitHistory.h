#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// The outfits before the last changes, newest last, so that each change can be undone. An
// outfit is the worn items' worn names (ItemPaint::WornName: the stored name and its paint) in
// the order they went on; a step stored before items had paints holds bare stored names.
// Past the limit the oldest step is forgotten. Given a list name, the steps are kept in the
// store as that named list (one element per step, the names joined by STEP_SEPARATOR) and
// rewritten at every change, so undo outlives a restart.
class OutfitHistory {
  public:
    using Outfit = std::vector<std::string>;
    static constexpr size_t DEFAULT_LIMIT = 30;
    // The list the dress-up screen keeps its steps under.
    static constexpr const char* STORED_LIST = "OutfitHistory";
    // Stored names are group and item node names, which never hold it.
    static constexpr char STEP_SEPARATOR = '|';

    explicit OutfitHistory(size_t limit = DEFAULT_LIMIT, std::string listName = {})
        : limit(limit > 0 ? limit : 1), listName(std::move(listName)) {}

    // Replaces the steps with the stored ones (the newest up to the limit). A step holding a
    // name that is not "group/item" is damage: it is dropped and logged.
    void Load();
    // Records the outfit as it was before a change.
    void Push(Outfit before);
    // The outfit before the latest change, taken off the history; none when there is nothing to undo.
    std::optional<Outfit> Pop();
    bool CanUndo() const { return !steps.empty(); }
    size_t Size() const { return steps.size(); }
    size_t Limit() const { return limit; }
    void Clear();

    static std::string Join(const Outfit& outfit);
    // Every part must be a "group/item" name, with or without a paint after it; none when one is not.
    static std::optional<Outfit> Split(const std::string& text);

  private:
    void Save() const;

    size_t limit;
    std::string listName;
    std::deque<Outfit> steps;
};
