#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Sprite.h"

namespace eng {

// An axis-aligned box in world units.
struct Bounds {
    Vec3 center;
    Vec3 size;
    Vec3 Extents() const { return size * 0.5f; }
    Vec3 Min() const { return center - Extents(); }
    Vec3 Max() const { return center + Extents(); }
    bool Contains(Vec3 p) const {
        Vec3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    }
};

// Draws a sprite at its node: the sprite's pivot sits on the node's position, its
// pixels at `pixelsPerUnit` per world unit, turned and scaled with the node.
// Drawn back to front by sorting layer, then sortingOrder, then scene order.
class SpriteRenderer : public Behaviour {
    ENG_CLASS(SpriteRenderer)
  public:
    static void Describe(ClassBuilder<SpriteRenderer>& c);

    SpriteRef sprite;
    Color color = Color::White(); // multiplies the sprite's pixels
    // The layer by name when set, else by ID (see SortingLayers).
    std::string sortingLayerName;
    int32_t sortingLayerID = 0;
    int32_t sortingOrder = 0;
    // Mirror about the pivot, as a negative scale would.
    bool flipX = false;
    bool flipY = false;

    const SpriteRef& GetSprite() const { return sprite; }
    void SetSprite(SpriteRef s) { sprite = std::move(s); }

    // The world corners of the drawn sprite: bottom left, bottom right, top right,
    // top left as the picture is authored. False without a sprite or a node.
    bool WorldCorners(Vec3 corners[4]) const;
    // The box around the corners; without a sprite, an empty box at the node.
    Bounds GetBounds() const;
    // The sorting layer's place; an unknown name counts as Default (warned once).
    int SortingLayerValue() const;

  private:
    mutable bool warnedLayer = false;
};

} // namespace eng
