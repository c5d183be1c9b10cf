#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "wardrobe/EquippableItem.h"

// A random outfit for one doll: at most one item from each group, never a locked item and
// never two items that share a slot (a dress claims the top and the skirt, so it comes
// instead of a top and a bottom). Groups are visited in a random order, so which of two
// exclusive choices wins changes from one surprise to the next.
class SurpriseOutfit {
  public:
    struct Candidate {
        eng::Ref<EquippableItem> item;
        bool locked = false;
    };
    // One entry per group, its items in button order. The picks come back in group order.
    // Uses eng::Random, so a seed makes it repeatable.
    static std::vector<eng::Ref<EquippableItem>> Pick(const std::vector<std::vector<Candidate>>& groups);
};
