/*
 * Builds an outfit by shuffling the group indices, letting the groups in that order each draw one
 * item whose slots are still unclaimed, and sorting the picks back into group order.
 */
#include "wardrobe/SurpriseOutfit.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <utility>

#include "platform/core/Random.h"

using namespace eng;

std::vector<Ref<EquippableItem>> SurpriseOutfit::Pick(const std::vector<std::vector<Candidate>>& groups) {
    std::vector<size_t> order(groups.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Fisher-Yates shuffle from the back. It relies on Range leaving out its upper bound: on the
    // first pass i equals order.size(), one past the last index.
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[size_t(Random::Range(0, int(i)))]);

    std::set<Slot> claimed;
    std::vector<std::pair<size_t, Ref<EquippableItem>>> picks;
    for (size_t g : order) {
        std::vector<Ref<EquippableItem>> open;
        for (const Candidate& c : groups[g]) {
            EquippableItem* item = c.item.Get();
            // An item without slots is never counted as worn, so it cannot be part of an outfit.
            if (!item || c.locked || item->neededSlots.empty())
                continue;
            bool free = std::none_of(item->neededSlots.begin(), item->neededSlots.end(),
                                     [&](Slot s) { return claimed.count(s) != 0; });
            if (free)
                open.push_back(c.item);
        }
        // A group with nothing left adds no pick, and Range below is not asked to choose from zero
        // items.
        if (open.empty())
            continue;
        Ref<EquippableItem> chosen = open[size_t(Random::Range(0, int(open.size())))];
        claimed.insert(chosen->neededSlots.begin(), chosen->neededSlots.end());
        picks.emplace_back(g, chosen);
    }
    // Group indices are unique here, so sorting by index alone gives one definite order.
    std::sort(picks.begin(), picks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Ref<EquippableItem>> out;
    for (auto& [g, item] : picks)
        out.push_back(item);
    return out;
}
