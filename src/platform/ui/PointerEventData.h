#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneNode.h"

namespace eng {

class EventSystem;
class Graphic;
class GraphicRaycaster;

// One hit of a pointer on a graphic.
struct RaycastResult {
    Ref<SceneNode> node; // the node of the graphic hit
    Ref<Graphic> graphic;
    Ref<GraphicRaycaster> module; // the canvas's hit tester that found it
    int sortingOrder = 0;         // of its canvas
    int canvasIndex = 0;          // drawing position of its canvas (higher draws later)
    int depth = 0;                // drawing position within its canvas (higher draws later)
    Vec2 screenPosition;
    bool IsValid() const { return bool(node); }
};

// The state of one pointer (the mouse, or one finger) as the event system routes it.
class PointerEventData {
  public:
    explicit PointerEventData(EventSystem* es);

    Ref<EventSystem> eventSystem;
    int pointerId = -1; // -1 the mouse, else the finger id
    Vec2 position;      // screen pixels, origin bottom left
    Vec2 pressPosition;
    Vec2 delta; // since the last frame
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<SceneNode> pointerPress;    // the node whose handler took the press
    Ref<SceneNode> rawPointerPress; // the node hit by the press, handler or not
    Ref<SceneNode> pointerDrag;     // the node whose handler takes drags
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
};

// Top-most first: later canvases over earlier ones, later graphics over earlier ones.
bool DrawsAbove(const RaycastResult& a, const RaycastResult& b);

} // namespace eng
