/*
 * Works out which canvases draw, in what order, and which graphics each one contributes.
 * InDrawOrder picks the enabled root canvases and CollectGraphics walks the tree below one of
 * them, narrowing the clip rectangle at each mask.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"

namespace eng {
namespace {

// Parents are added before their children, so children draw on top. The clip is passed by value: a
// mask narrows it for its own node and everything below, but not for siblings. A disabled graphic
// is skipped while its children are still visited; an inactive node drops its whole subtree.
void Collect(const SceneNode& node, bool clipped, Rect clip, std::vector<CanvasGraphic>& out) {
    if (!node.IsActiveSelf())
        return;
    if (auto* mask = node.GetComponent<RectMask2D>(); mask && mask->IsEnabled()) {
        Rect r = mask->ClipRect();
        clip = clipped ? Intersect(clip, r) : r;
        clipped = true;
    }
    // Our own type check, not dynamic_cast: this runs for every component of every canvas each frame.
    for (size_t i = 0; i < node.ComponentCount(); ++i)
        if (Component* c = node.GetComponentAt(i); c->IsA(Graphic::StaticType()))
            if (auto* g = static_cast<Graphic*>(c); g->IsEnabled())
                out.push_back({g, clipped, clip});
    for (auto& child : node.Children())
        Collect(*child, clipped, clip, out);
}

} // namespace

void Canvas::Describe(ClassBuilder<Canvas>& c) {
    c.base<Behaviour>();
    c.field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::scaleFactor() const {
    auto* scaler = GetComponent<CanvasScaler>();
    return scaler ? scaler->ComputeScale(float(Screen::width()), float(Screen::height())) : 1.0f;
}

bool Canvas::IsRootCanvas() const {
    // An ancestor canvas counts even when it is disabled.
    for (const SceneNode* n = Node() ? Node()->GetParent() : nullptr; n; n = n->GetParent())
        if (n->GetComponent<Canvas>())
            return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    return Of(Node());
}

Canvas* Canvas::Of(const SceneNode* node) {
    Canvas* found = nullptr;
    // The climb goes on to the root, each find replacing the last, so the top-most canvas wins.
    for (const SceneNode* n = node; n; n = n->GetParent())
        if (auto* c = n->GetComponent<Canvas>())
            found = c;
    return found;
}

void Canvas::CollectGraphics(std::vector<CanvasGraphic>& out) const {
    if (Node() && Node()->IsActiveInHierarchy())
        Collect(*Node(), false, {}, out);
}

std::vector<Canvas*> Canvas::InDrawOrder(const World& world) {
    std::vector<Canvas*> out;
    for (auto* c : world.FindObjectsOfType<Canvas>())
        if (c->IsEnabled() && c->IsRootCanvas())
            out.push_back(c);
    // Stable, so canvases with equal sortingOrder keep the order in which the world listed them.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

} // namespace eng
