#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace eng {

class World;
class Graphic;

// A graphic of a canvas in drawing order, with the screen rectangle its masks leave
// visible (only meaningful when `clipped`).
struct CanvasGraphic {
    Graphic* graphic = nullptr;
    bool clipped = false;
    Rect clip;
};

// A screen-space overlay. Its node covers the whole screen; the graphics beneath it
// draw in hierarchy order (later siblings on top). Canvases draw by sortingOrder,
// ties in scene order. A canvas below another canvas is part of that one.
class Canvas : public Behaviour {
    ENG_CLASS(Canvas)
  public:
    static void Describe(ClassBuilder<Canvas>& c);

    int sortingOrder = 0;

    // Screen pixels per canvas unit, from the CanvasScaler on this node (1 without one).
    float scaleFactor() const;
    bool IsRootCanvas() const;
    // The canvas this node's graphics belong to: the top-most one above it.
    Canvas* rootCanvas();

    // Active graphics of this canvas, in drawing order.
    void CollectGraphics(std::vector<CanvasGraphic>& out) const;

    // Active, enabled root canvases of the loaded scenes, bottom first.
    static std::vector<Canvas*> InDrawOrder(const World& world);
    // The root canvas above (or on) a node, or null.
    static Canvas* Of(const SceneNode* node);
};

} // namespace eng
