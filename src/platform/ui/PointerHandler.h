#pragma once

namespace eng {

class Component;
class PointerEventData;
class SceneNode;

enum class PointerEventKind { Press, Drag, Select };

// Implemented by UI behaviours that take pointer events (buttons, scroll views,
// input fields, game widgets). An event goes to the nearest node, from the one hit
// upwards, with an active and enabled handler that takes that kind of event: so a
// drag that starts on a button inside a scroll view scrolls the view.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;

    // Press: down, up and click. Drag: potential drag, begin, drag, end. Select: focus.
    virtual bool HandlesPointer(PointerEventKind kind) const = 0;

    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    // The pointer went down over the handler; a drag may follow (a scroll view stops gliding).
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

    // The first component on `node` or above that takes `kind` and is active and enabled.
    static Component* FindHandler(SceneNode* node, PointerEventKind kind);
    // The handler interface of a component found by FindHandler, or null.
    static PointerHandler* Of(Component* c);
};

} // namespace eng
