/*
 * Answers point queries by testing the active colliders of a world and sorting the hits by depth;
 * the overloads without a world need a current one.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>

#include "platform/core/World.h"

namespace eng {

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 worldPoint) {
    return OverlapPointAll(World::Current(), worldPoint);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const World& world, Vec2 worldPoint) {
    struct Hit {
        Collider2D* collider;
        float z;
    };
    std::vector<Hit> hits;
    for (auto* c : world.FindObjectsOfType<Collider2D>())
        if (c->OverlapPoint(worldPoint))
            hits.push_back({c, c->Node()->GetPosition().z});
    // The sort must be stable to keep scene order: depths 2, -1, 2 become -1, then both 2s as
    // found.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.z < b.z; });
    std::vector<Collider2D*> out;
    out.reserve(hits.size());
    for (auto& h : hits)
        out.push_back(h.collider);
    return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 worldPoint) {
    auto all = OverlapPointAll(worldPoint);
    return all.empty() ? nullptr : all.front();
}

} // namespace eng
