/*
 * Recomputes the node's position and scale from the camera's visible corners at start and on every
 * update, so the node follows changes of framing or screen size.
 */
#include "dressup/ViewAnchor.h"

#include "platform/core/SceneNode.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

using namespace eng;

void ViewAnchor::Describe(ClassBuilder<ViewAnchor>& c) {
    c.base<Behaviour>();
    c.field("view", &ViewAnchor::view);
    c.field("anchor", &ViewAnchor::anchor);
    c.field("offset", &ViewAnchor::offset);
    c.field("referenceSize", &ViewAnchor::referenceSize);
}

void ViewAnchor::Start() {
    Place();
}

void ViewAnchor::Update() {
    Place();
}

void ViewAnchor::Place() {
    Camera* camera = view.Get();
    if (!camera || Screen::width() <= 0 || Screen::height() <= 0)
        return;
    // Taken once, before the first scaling below; reading it again on each update would multiply k
    // in repeatedly.
    if (!measured) {
        ownScale = Node()->GetLocalScale();
        measured = true;
    }
    // The corners of what the camera shows, the banner's strip included: the stage goes on under it.
    Vec3 low = camera->ScreenToWorldPoint({0, 0, 0});
    Vec3 high = camera->ScreenToWorldPoint({float(Screen::width()), float(Screen::height()), 0});
    // With referenceSize 9 and an orthographicSize of 4.5, k is 0.5, which halves offset and
    // scale.
    float k = referenceSize > 0 ? camera->orthographicSize / referenceSize : 1.0f;
    // Anchor -1, 0 and 1 become 0, 0.5 and 1 of the way between the corners; z stays as it is.
    Vec3 at{Lerp(low.x, high.x, (anchor.x + 1) / 2) + offset.x * k,
            Lerp(low.y, high.y, (anchor.y + 1) / 2) + offset.y * k, Node()->GetPosition().z};
    Node()->SetPosition(at);
    Node()->SetLocalScale({ownScale.x * k, ownScale.y * k, ownScale.z});
}
