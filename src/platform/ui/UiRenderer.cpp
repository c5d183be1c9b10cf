#include "platform/ui/UiRenderer.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace eng {

void UiRenderer::DrawCanvases(World& world, Renderer& renderer, int minSorting, int maxSorting) {
    LayoutGroup::ApplyAll(world);
    const RectTransform::SteadyPass steady;           // drawing moves nothing
    thread_local std::vector<CanvasGraphic> graphics; // kept: one frame's list is much like the next's
    bool clipping = false;
    Rect clip;
    for (Canvas* canvas : Canvas::InDrawOrder(world)) {
        if (canvas->sortingOrder < minSorting || canvas->sortingOrder > maxSorting)
            continue;
        graphics.clear();
        canvas->CollectGraphics(graphics);
        for (const CanvasGraphic& g : graphics) {
            if (g.clipped && (g.clip.width <= 0 || g.clip.height <= 0))
                continue; // masked away entirely
            if (g.clipped) {
                // Outside its scroll mask (a long panel's far buttons): not drawn at all.
                RectTransform* rt = g.graphic->rectTransform();
                Rect r = rt ? rt->GetScreenRect() : g.clip;
                if (r.x >= g.clip.x + g.clip.width || r.x + r.width <= g.clip.x ||
                    r.y >= g.clip.y + g.clip.height || r.y + r.height <= g.clip.y)
                    continue;
            }
            if (g.clipped != clipping || (g.clipped && !(g.clip == clip))) {
                renderer.SetClip(g.clipped ? g.clip : Rect{});
                clipping = g.clipped;
                clip = g.clip;
            }
            Ref<Graphic> keep(g.graphic);
            GuardedCall("UI drawing", [&] { g.graphic->Draw(renderer); });
            if (!keep)
                break; // drawing must not destroy, but if it did the list is stale
        }
    }
    if (clipping)
        renderer.SetClip({});
}

int UiRenderer::Install(RenderSystem& render, int order, int minSorting, int maxSorting) {
    // The world is looked up per frame: the render system may outlive a test's world.
    return render.AddOverlay(
        [minSorting, maxSorting](Renderer& r) {
            if (World::HasCurrent())
                DrawCanvases(World::Current(), r, minSorting, maxSorting);
        },
        order);
}

} // namespace eng
