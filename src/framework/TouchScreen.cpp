/*
 * Reads the first touch or the left mouse button once per frame and raises gesture events from it.
 * A press records the start point and clears the drag flag; later frames measure from that start,
 * and on release the flag decides between a last drag and a tap. Touch and mouse share this state
 * but follow their own rules for small moves and for the UI test. Awake has to run first, because
 * it scales the tolerance that separates a tap from a drag.
 */
#include "framework/TouchScreen.h"

#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/PointerEventData.h"

using namespace eng;

void TouchScreen::Describe(ClassBuilder<TouchScreen>& c) {
    c.base<CheckedBehaviour>();
    c.privateField("vTouchStart", &TouchScreen::vTouchStart).nonSerialized();
    c.privateField("vTouchLastPos", &TouchScreen::vTouchLastPos).nonSerialized();
    c.field("tapTolerancePixels", &TouchScreen::tapTolerancePixels);
    c.field("bIsDragging", &TouchScreen::bIsDragging);
    c.field("rootUICanvas", &TouchScreen::rootUICanvas);
}

void TouchScreen::Awake() {
    // Scaled in place, so a second run would scale it again. A tolerance of 10 at scale 1.25
    // becomes 12.5, and the threshold below rounds to 12.
    if (rootUICanvas)
        tapTolerancePixels *= rootUICanvas->scaleFactor();
    else
        Log::Warning("TouchScreen on object " + Node()->GetName() +
                     " has no rootUICanvas: the tolerance stays unscaled and touches are never over the UI");
    // The UI's scroll views then start a drag at the same distance as we do.
    // nearbyint rounds a half to the even neighbour.
    int threshold = int(std::nearbyint(tapTolerancePixels));
    for (EventSystem* es : World::Current().FindObjectsOfType<EventSystem>())
        es->pixelDragThreshold = threshold;
}

void TouchScreen::Update() {
    // Only the first touch counts, and the mouse only when nothing touches the screen.
    if (Input::touchCount() > 0)
        ProcessTouch();
    else
        ProcessMouse();
}

void TouchScreen::ProcessTouch() {
    const Touch& touch = Input::GetTouch(0);
    Vec3 p{touch.position.x, touch.position.y, 0};
    switch (touch.phase) {
    case TouchPhase::Began:
        // Recorded before the UI test, since later phases measure from this point even when the
        // down event is held back.
        vTouchStart = vTouchLastPos = p;
        bIsDragging = false;
        if (IsPointOverUIObject(p.xy()))
            return;
        OnTouchDownEvent.Raise(p);
        return;
    case TouchPhase::Moved:
        // Once set, the flag stays set until the press ends, so a finger that returns to its start
        // does not become a tap again.
        if (!bIsDragging && BeyondTolerance(p))
            bIsDragging = true;
        if (bIsDragging)
            OnDragEvent.Raise(p - vTouchLastPos, p);
        // Followed within the tolerance too, so the first drag carries only this frame's move.
        vTouchLastPos = p;
        return;
    case TouchPhase::Stationary:
        return;
    case TouchPhase::Ended:
        if (!IsPointOverUIObject(p.xy()))
            OnTouchUpEvent.Raise(p);
        // The flag is cleared before the last drag is raised, and the return keeps a drag from
        // also counting as a tap.
        if (bIsDragging) {
            bIsDragging = false;
            OnDragEvent.Raise(p - vTouchLastPos, p);
            return;
        }
        // Tested anew: a touch-up handler may have opened UI under the finger.
        if (!IsPointOverUIObject(p.xy()))
            OnTapEvent.Raise(p);
        return;
    // The system took the touch away, so neither touch up nor tap is raised.
    case TouchPhase::Canceled:
        bIsDragging = false;
        if (!IsPointOverUIObject(p.xy()))
            OnCanceledTapEvent.Raise();
        return;
    }
}

void TouchScreen::ProcessMouse() {
    Vec3 m = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        vTouchStart = vTouchLastPos = m;
        bIsDragging = false;
        if (IsPointerOverUIObject())
            return;
        OnTouchDownEvent.Raise(m);
    } else if (Input::GetMouseButton(0)) {
        if (!bIsDragging) {
            // The last position stays at the press, so the first drag carries the whole move.
            if (!BeyondTolerance(m))
                return;
            bIsDragging = true;
        }
        // Raised on each frame the button is held after the drag began, with a zero movement if
        // the mouse rests; a resting touch raises nothing.
        OnDragEvent.Raise(m - vTouchLastPos, m);
        vTouchLastPos = m;
    } else if (Input::GetMouseButtonUp(0)) {
        if (!IsPointerOverUIObject())
            OnTouchUpEvent.Raise(m);
        if (bIsDragging) {
            if (!IsPointerOverUIObject())
                OnDragEvent.Raise(m - vTouchLastPos, m);
        } else if (!IsPointerOverUIObject()) {
            OnTapEvent.Raise(m);
        }
        // Cleared last, so handlers of the events above still see whether the press was a drag.
        bIsDragging = false;
    }
}

bool TouchScreen::BeyondTolerance(Vec3 p) const {
    // Compares squares to avoid a root. With tolerance 10, a move of (6, 8) gives 100 and is still
    // a tap; (7, 8) gives 113 and is a drag.
    return (p - vTouchStart).SqrMagnitude() > tapTolerancePixels * tapTolerancePixels;
}

// Asks only the root canvas's raycaster, at the given point; without a canvas or raycaster the
// point counts as off the UI.
bool TouchScreen::IsPointOverUIObject(Vec2 screenPosition) {
    Canvas* canvas = rootUICanvas.Get();
    auto* raycaster = canvas ? canvas->GetComponent<GraphicRaycaster>() : nullptr;
    if (!raycaster)
        return false;
    PointerEventData data(EventSystem::current());
    data.position = screenPosition;
    std::vector<RaycastResult> results;
    raycaster->Raycast(data, results);
    return !results.empty();
}

// Asks the event system, and so its raycasters, at the current mouse position instead of testing
// rootUICanvas alone.
bool TouchScreen::IsPointerOverUIObject() {
    EventSystem* es = EventSystem::current();
    if (!es)
        return false;
    PointerEventData data(es);
    data.position = Input::mousePosition().xy();
    std::vector<RaycastResult> results;
    es->RaycastAll(data, results);
    return !results.empty();
}
