/*
 * Keeps a bounded stack of earlier outfits: steps enter and leave at the back, and those past the
 * limit fall off the front.
 */
#include "wardrobe/OutfitHistory.h"

void OutfitHistory::Push(Outfit before) {
    steps.push_back(std::move(before));
    // The constructor keeps the limit at 1 or more, so the step just pushed survives; with a limit
    // of 30, the 31st push drops the first.
    while (steps.size() > limit)
        steps.pop_front();
}

std::optional<OutfitHistory::Outfit> OutfitHistory::Pop() {
    if (steps.empty())
        return std::nullopt;
    // The outfit is moved out before pop_back, which destroys the element and returns nothing.
    Outfit last = std::move(steps.back());
    steps.pop_back();
    return last;
}
