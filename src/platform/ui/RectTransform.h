#pragma once
#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Affine2.h"

namespace eng {

// Where a UI node sits: its rectangle relative to its pivot, and the map from that
// local space to screen pixels (origin bottom left).
struct UiGeometry {
    Affine2 localToScreen;
    Rect rect;
};

// The layout of a UI node inside its parent's rectangle. Anchors are fractions of
// the parent's rectangle; sizeDelta is what the node adds to the anchored span;
// anchoredPosition moves the pivot from its anchored spot, and so does the node's
// own local position (in canvas units, in the parent's space). The node's rotation
// and scale (SceneNode) apply about the pivot.
class RectTransform : public Component {
    ENG_CLASS(RectTransform)
  public:
    static void Describe(ClassBuilder<RectTransform>& c);

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // The local rectangle, relative to the pivot, in canvas units.
    Rect GetRect() const;
    Vec2 Size() const;
    // Screen pixels, clockwise from the bottom left: bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> GetWorldCorners() const;
    // The axis-aligned screen rectangle around the corners.
    Rect GetScreenRect() const;
    bool ContainsScreenPoint(Vec2 screen) const;
    // Between screen pixels and this node's local space (relative to the pivot).
    // ScreenToLocal returns false (and leaves `local`) when the node is scaled to nothing.
    bool ScreenToLocal(Vec2 screen, Vec2& local) const;
    Vec2 LocalToScreen(Vec2 local) const;
    // Moves anchoredPosition so that the pivot lands on the screen point (dragging an icon).
    void SetScreenPosition(Vec2 screen);
    // Fills the parent's rectangle: anchors at the corners, no size or offset of its own.
    void Stretch();

    // The geometry of any node: a root canvas covers the screen divided by its scale
    // factor; a node without a RectTransform takes its parent's rectangle; a node
    // outside any canvas lays out in the screen at scale 1.
    static UiGeometry Geometry(const SceneNode& node);
    UiGeometry Geometry() const;

    // While one lives on this thread, each node's geometry is worked out once and kept: for a
    // pass that moves nothing, such as drawing, where every node would otherwise walk its whole
    // chain of parents again. Nested ones share the outermost.
    class SteadyPass {
      public:
        SteadyPass();
        ~SteadyPass();
        SteadyPass(const SteadyPass&) = delete;
        SteadyPass& operator=(const SteadyPass&) = delete;

      private:
        bool outermost = false;
    };

  private:
    mutable UiGeometry kept; // within the steady pass numbered keptForPass
    mutable uint64_t keptForPass = 0;
};

Rect BoundsOf(const std::array<Vec2, 4>& corners);

} // namespace eng
