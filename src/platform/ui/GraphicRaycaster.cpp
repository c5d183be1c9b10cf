/*
 * Gathers the graphics of one canvas that lie under a pointer. A graphic counts when it wants
 * raycasts, the point is inside its clip area and its own hit test passes. Hits are appended to
 * the caller's list, and only that new part is sorted, so earlier entries keep their places.
 */
#include "platform/ui/GraphicRaycaster.h"

#include <algorithm>

#include "platform/core/SceneNode.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace eng {

void GraphicRaycaster::Describe(ClassBuilder<GraphicRaycaster>& c) {
    c.base<Behaviour>();
}

Canvas* GraphicRaycaster::canvas() const {
    // A canvas that is not a root gives null, and Raycast then adds nothing.
    auto* c = GetComponent<Canvas>();
    return c && c->IsRootCanvas() ? c : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c || !c->IsActiveAndEnabled() || !IsActiveAndEnabled())
        return;

    int canvasIndex = 0;
    if (World::HasCurrent()) {
        auto order = Canvas::InDrawOrder(World::Current());
        canvasIndex = int(std::find(order.begin(), order.end(), c) - order.begin());
    }
    std::vector<CanvasGraphic> graphics;
    c->CollectGraphics(graphics);
    size_t first = results.size();
    for (size_t i = 0; i < graphics.size(); ++i) {
        const CanvasGraphic& g = graphics[i];
        if (!g.graphic->raycastTarget)
            continue;
        if (g.clipped && !g.clip.Contains(data.position))
            continue;
        if (!g.graphic->HitTest(data.position))
            continue;
        RaycastResult r;
        r.node = g.graphic->NodeRef();
        r.graphic = g.graphic;
        r.module = this;
        r.sortingOrder = c->sortingOrder;
        r.canvasIndex = canvasIndex;
        // The index is taken before filtering, so skipped graphics leave gaps but the collected
        // order is kept.
        r.depth = int(i);
        r.screenPosition = data.position;
        results.push_back(r);
    }
    std::sort(results.begin() + std::ptrdiff_t(first), results.end(), DrawsAbove);
}

} // namespace eng
