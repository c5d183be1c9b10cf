/*
 * Turns a sprite and its node's transform into world-space corners and bounds, and resolves which
 * sorting layer it is drawn in. The bounds are built from the corners, so flips, scale and
 * rotation count in both.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/render/SortingLayers.h"

namespace eng {

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer>& c) {
    c.base<Behaviour>();
    c.field("sprite", &SpriteRenderer::sprite);
    c.field("color", &SpriteRenderer::color);
    c.field("sortingLayerName", &SpriteRenderer::sortingLayerName);
    c.field("sortingLayerID", &SpriteRenderer::sortingLayerID);
    c.field("sortingOrder", &SpriteRenderer::sortingOrder);
    c.field("flipX", &SpriteRenderer::flipX);
    c.field("flipY", &SpriteRenderer::flipY);
}

// Returns false and leaves `corners` untouched without a node, a sprite or a positive
// pixelsPerUnit, which is divided by below.
bool SpriteRenderer::WorldCorners(Vec3 corners[4]) const {
    SceneNode* n = Node();
    if (!n || !sprite || sprite->pixelsPerUnit <= 0)
        return false;
    const Sprite& s = *sprite;
    float w = s.rect.width / s.pixelsPerUnit, h = s.rect.height / s.pixelsPerUnit;
    float left = -s.pivot.x * w, bottom = -s.pivot.y * h;
    float right = left + w, top = bottom + h;
    // Coordinates are relative to the pivot, so negating mirrors around it: 100 pixels at 50 per
    // unit with pivot.x 0.25 span -0.5 to 1.5, flipped 0.5 to -1.5. Left may then exceed right.
    if (flipX)
        left = -left, right = -right;
    if (flipY)
        bottom = -bottom, top = -top;
    const Vec2 local[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};

    // The node's world transform once, rather than once per corner up the tree.
    Vec3 origin = n->GetPosition();
    Vec3 scale = n->GetLossyScale();
    float rad = n->GetRotation() * float(std::numbers::pi) / 180.f;
    float cs = std::cos(rad), sn = std::sin(rad);
    // Scale goes before rotation, so it acts along the sprite's own axes.
    for (int i = 0; i < 4; ++i) {
        float x = local[i].x * scale.x, y = local[i].y * scale.y;
        corners[i] = {origin.x + x * cs - y * sn, origin.y + x * sn + y * cs, origin.z};
    }
    return true;
}

Bounds SpriteRenderer::GetBounds() const {
    Vec3 c[4];
    if (!WorldCorners(c))
        return {Node() ? Node()->GetPosition() : Vec3{}, {}};
    // Flips and rotation can put any corner at an extreme, so all four are compared.
    Vec3 lo = c[0], hi = c[0];
    for (int i = 1; i < 4; ++i) {
        lo = {std::min(lo.x, c[i].x), std::min(lo.y, c[i].y), lo.z};
        hi = {std::max(hi.x, c[i].x), std::max(hi.y, c[i].y), hi.z};
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

// A non-empty name decides alone: if unknown, the ID is not tried.
int SpriteRenderer::SortingLayerValue() const {
    if (sortingLayerName.empty()) {
        if (sortingLayerID >= 0 && size_t(sortingLayerID) < SortingLayers::Names().size())
            return sortingLayerID;
    } else if (int v = SortingLayers::ValueOf(sortingLayerName); v >= 0) {
        return v;
    }
    // Warns once per renderer, as this may be asked repeatedly.
    if (!warnedLayer) {
        warnedLayer = true;
        std::string which =
            sortingLayerName.empty() ? "ID " + std::to_string(sortingLayerID) : "'" + sortingLayerName + "'";
        Log::Warning("SpriteRenderer on " + (Node() ? Node()->Path() : std::string("?")) +
                     ": no sorting layer " + which + "; drawn in Default");
    }
    return SortingLayers::DefaultValue();
}

} // namespace eng
