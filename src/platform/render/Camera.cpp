/*
 * Converts between screen pixels and world units for an orthographic view, and finds the usable
 * cameras of the current world. The overloads without a size take it from Screen and pass on to
 * the sized ones. Those two share FramedHeight and the same middle, which makes them inverses
 * while the height and orthographicSize are positive, so a change to one needs the matching change
 * in the other.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/SceneNode.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"

namespace eng {

void Camera::Describe(ClassBuilder<Camera>& c) {
    c.base<Behaviour>();
    c.field("orthographicSize", &Camera::orthographicSize);
    c.field("backgroundColor", &Camera::backgroundColor);
    c.field("depth", &Camera::depth);
    c.field("clearFlags", &Camera::clearFlags);
    c.field("bottomInset", &Camera::bottomInset).nonSerialized();
}

float Camera::aspect() const {
    return Screen::height() > 0 ? float(Screen::width()) / float(Screen::height()) : 1.f;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ScreenToWorldPoint(screen, Screen::width(), Screen::height());
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return WorldToScreenPoint(world, Screen::width(), Screen::height());
}

namespace {

// The height in pixels that the framing fills: the screen above the inset, never under a
// tenth of the screen.
float FramedHeight(int h, float inset) {
    // A negative inset counts as none. The floor keeps the divisor above zero: on a 720-pixel
    // screen an inset of 700 still frames 72 pixels.
    return std::max(float(h) - std::max(inset, 0.f), float(h) * 0.1f);
}

} // namespace

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, int w, int h) const {
    Vec3 eye = Node() ? Node()->GetPosition() : Vec3{};
    float framed = FramedHeight(h, bottomInset);
    float unitsPerPixel = h > 0 ? 2 * orthographicSize / framed : 0;
    // The node sits at the middle of the part above the inset. With h 720, inset 120 and
    // orthographicSize 5, framed is 600 and middle 420, so the top edge is 5 units above the node
    // and the bottom edge 7 below.
    float middle = float(h) - framed * 0.5f;
    return {eye.x + (screen.x - w * 0.5f) * unitsPerPixel, eye.y + (screen.y - middle) * unitsPerPixel,
            eye.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int w, int h) const {
    Vec3 eye = Node() ? Node()->GetPosition() : Vec3{};
    float framed = FramedHeight(h, bottomInset);
    float pixelsPerUnit = orthographicSize > 0 ? framed / (2 * orthographicSize) : 0;
    float middle = float(h) - framed * 0.5f;
    return {w * 0.5f + (world.x - eye.x) * pixelsPerUnit, middle + (world.y - eye.y) * pixelsPerUnit,
            world.z - eye.z};
}

Rect Camera::WorldView(int w, int h) const {
    Vec3 lo = ScreenToWorldPoint({0, 0, 0}, w, h);
    Vec3 hi = ScreenToWorldPoint({float(w), float(h), 0}, w, h);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::vector<Camera*> Camera::allCameras() {
    if (!World::HasCurrent())
        return {};
    std::vector<Camera*> out;
    for (Camera* c : World::Current().FindObjectsOfType<Camera>())
        if (c->IsActiveAndEnabled())
            out.push_back(c);
    // A stable sort, since cameras of equal depth must keep the order they were found in.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    if (!World::HasCurrent())
        return nullptr;
    Camera* first = nullptr;
    for (Camera* c : World::Current().FindObjectsOfType<Camera>()) {
        if (!c->IsActiveAndEnabled())
            continue;
        if (c->Node()->CompareTag(MAIN_TAG))
            return c;
        if (!first)
            first = c;
    }
    return first;
}

} // namespace eng
