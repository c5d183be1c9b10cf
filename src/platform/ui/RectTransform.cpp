/*
 * Turns anchors, pivot, offsets and the node's own position, rotation and scale into a rectangle
 * around the pivot plus a transform from there to screen pixels. Geometry climbs the parents
 * recursively until a root canvas or a parentless node, and WorkOut does the arithmetic for one
 * level. Corners, hit tests and conversions all start from that result. While a SteadyPass lives,
 * each RectTransform keeps its first result, so siblings share their ancestors' work.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/SceneNode.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace eng {

void RectTransform::Describe(ClassBuilder<RectTransform>& c) {
    c.base<Component>();
    c.field("anchorMin", &RectTransform::anchorMin);
    c.field("anchorMax", &RectTransform::anchorMax);
    c.field("pivot", &RectTransform::pivot);
    c.field("anchoredPosition", &RectTransform::anchoredPosition);
    c.field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {
// The pass a RectTransform's kept geometry belongs to; 0 while none is on.
thread_local uint64_t steadyPass = 0;
// Only ever counts up, so geometry kept in an earlier pass cannot match a later one.
thread_local uint64_t lastSteadyPass = 0;

UiGeometry WorkOut(const SceneNode& node, const RectTransform* rt, const Canvas* canvas);
} // namespace

// Passes nest: an inner one joins the pass already on, and only the outermost ends it. A change to
// a node whose geometry is already kept does not show until then.
RectTransform::SteadyPass::SteadyPass() {
    if (!steadyPass) {
        steadyPass = ++lastSteadyPass;
        outermost = true;
    }
}

RectTransform::SteadyPass::~SteadyPass() {
    if (outermost)
        steadyPass = 0;
}

UiGeometry RectTransform::Geometry(const SceneNode& node) {
    // One look through the node's components for both kinds a geometry depends on.
    const RectTransform* rt = nullptr;
    const Canvas* canvas = nullptr;
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        const Component* c = node.GetComponentAt(i);
        if (!rt && c->IsA(RectTransform::StaticType()))
            rt = static_cast<const RectTransform*>(c);
        else if (!canvas && c->IsA(Canvas::StaticType()))
            canvas = static_cast<const Canvas*>(c);
    }
    // Without a RectTransform there is nowhere to keep the result, but the ancestors asked on the
    // way up still use theirs.
    if (!steadyPass || !rt)
        return WorkOut(node, rt, canvas);
    if (rt->keptForPass != steadyPass) {
        rt->kept = WorkOut(node, rt, canvas);
        rt->keptForPass = steadyPass;
    }
    return rt->kept;
}

namespace {
UiGeometry WorkOut(const SceneNode& node, const RectTransform* rt, const Canvas* canvas) {
    const float screenW = float(Screen::width()), screenH = float(Screen::height());
    // A root canvas fills the screen whatever its own anchors say, with its origin in the middle.
    // At 1920 x 1080 and scale 2 the rectangle is {-480, -270, 960, 540}, and local (0, 0) lands
    // on pixel (960, 540).
    if (canvas && canvas->IsRootCanvas()) {
        float s = canvas->scaleFactor();
        UiGeometry g;
        g.rect = {-screenW / (2 * s), -screenH / (2 * s), screenW / s, screenH / s};
        g.localToScreen = Affine2::Translate({screenW / 2, screenH / 2}) * Affine2::Scale({s, s});
        return g;
    }
    UiGeometry parent;
    if (const SceneNode* p = node.GetParent())
        parent = RectTransform::Geometry(*p);
    else
        parent.rect = {0, 0, screenW, screenH};

    // A plain node passes its parent's geometry on unchanged; its own position, rotation and scale
    // do not count.
    if (!rt)
        return parent;

    const Rect& pr = parent.rect;
    Vec2 aMin{pr.x + rt->anchorMin.x * pr.width, pr.y + rt->anchorMin.y * pr.height};
    Vec2 aMax{pr.x + rt->anchorMax.x * pr.width, pr.y + rt->anchorMax.y * pr.height};
    // sizeDelta adds to the span between the anchors: in a parent 400 wide, anchors 0 and 1 with
    // -20 give 380, while equal anchors leave sizeDelta as the whole size.
    Vec2 size = aMax - aMin + rt->sizeDelta;
    // The node's own local position moves it too, so game code can place UI nodes
    // (pooled buttons, edge buttons) through the scene tree like any other node.
    Vec3 local = node.GetLocalPosition();
    Vec2 pivotAt{Lerp(aMin.x, aMax.x, rt->pivot.x) + rt->anchoredPosition.x + local.x,
                 Lerp(aMin.y, aMax.y, rt->pivot.y) + rt->anchoredPosition.y + local.y};
    Vec3 scale = node.GetLocalScale();

    UiGeometry g;
    // Local (0, 0) is the pivot, so the rotation and scale below turn and stretch about it. A
    // width of 380 with pivot 0.5 starts at -190.
    g.rect = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    g.localToScreen = parent.localToScreen * Affine2::Translate(pivotAt) *
                      Affine2::Rotate(node.GetLocalRotation()) * Affine2::Scale({scale.x, scale.y});
    return g;
}
} // namespace

UiGeometry RectTransform::Geometry() const {
    if (!Node())
        return {};
    return Geometry(*Node());
}

Rect RectTransform::GetRect() const {
    return Geometry().rect;
}

Vec2 RectTransform::Size() const {
    Rect r = GetRect();
    return {r.width, r.height};
}

// Bottom left, top left, top right, bottom right, as seen before any rotation.
std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
    UiGeometry g = Geometry();
    const Rect& r = g.rect;
    return {g.localToScreen.Apply({r.x, r.y}), g.localToScreen.Apply({r.x, r.y + r.height}),
            g.localToScreen.Apply({r.x + r.width, r.y + r.height}),
            g.localToScreen.Apply({r.x + r.width, r.y})};
}

Rect RectTransform::GetScreenRect() const {
    return BoundsOf(GetWorldCorners());
}

// Returns false and leaves `local` untouched when the transform has no inverse, as with a scale of
// zero.
bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
    Affine2 inverse;
    if (!Geometry().localToScreen.Invert(inverse))
        return false;
    local = inverse.Apply(screen);
    return true;
}

// Tests in local space, so a rotated rectangle is hit exactly, not by its screen bounds.
bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    UiGeometry g = Geometry();
    Affine2 inverse;
    return g.localToScreen.Invert(inverse) && g.rect.Contains(inverse.Apply(screen));
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
    return Geometry().localToScreen.Apply(local);
}

void RectTransform::SetScreenPosition(Vec2 screen) {
    // The pivot's present place on screen.
    Vec2 now = LocalToScreen({0, 0});
    UiGeometry parent = Node() && Node()->GetParent() ? Geometry(*Node()->GetParent()) : UiGeometry{};
    Affine2 inverse;
    if (!parent.localToScreen.Invert(inverse))
        return;
    // The move in the parent's space is the move of anchoredPosition.
    Vec2 a = inverse.Apply(now), b = inverse.Apply(screen);
    // anchoredPosition is added in the parent's space, before the node's own rotation and scale,
    // so only the parent's transform is undone: under a parent scaled by 2, a move of 100 pixels
    // adds 50.
    anchoredPosition = anchoredPosition + (b - a);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

Rect BoundsOf(const std::array<Vec2, 4>& corners) {
    // Starts from a real corner, not zero, so the bounds do not stretch to the screen's origin.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (auto& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace eng
