/*
 * Turns mouse and touch state into calls on UI handlers. Each frame Process applies the layouts,
 * then feeds the mouse and one finger through the same three steps: Press raycasts and picks the
 * handlers, Move decides when a press becomes a drag, and Release ends both and decides on a
 * click. The state between frames lives in one Pointer for the mouse and one for touch. Handlers
 * are held as Refs and looked up again before each call, because an earlier handler may have
 * destroyed them or this event system.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/SceneNode.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PointerHandler.h"

namespace eng {
namespace {

// Calls a handler if its component is still there and still takes events.
template <class F> void Send(const Ref<Component>& handler, const char* what, F&& call) {
    // A component that is gone gives null here and the cast passes that on, so the event is
    // dropped. One that is not a Behaviour has no enabled state of its own, so only its node's
    // activity is checked.
    Component* c = handler.Get();
    PointerHandler* h = PointerHandler::Of(c);
    if (!h)
        return;
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b ? !b->IsActiveAndEnabled() : !(c->Node() && c->Node()->IsActiveInHierarchy()))
        return;
    GuardedCall(what, [&] { call(*h); });
}

// Looks at this node alone, unlike FindHandler, because the selected node is already the one that
// carries the handler.
PointerHandler* SelectHandlerOn(SceneNode* node) {
    if (!node)
        return nullptr;
    for (size_t i = 0; i < node->ComponentCount(); ++i)
        if (auto* h = dynamic_cast<PointerHandler*>(node->GetComponentAt(i));
            h && h->HandlesPointer(PointerEventKind::Select))
            return h;
    return nullptr;
}

} // namespace

PointerEventData::PointerEventData(EventSystem* es) : eventSystem(es) {}

// Sorts the top-most hit first: sortingOrder decides, then canvasIndex, then depth. With equal
// sortingOrder, a hit on canvas 2 at depth 0 comes before one on canvas 1 at depth 9. Equal hits
// return false both ways, as a sort comparison must.
bool DrawsAbove(const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder > b.sortingOrder;
    if (a.canvasIndex != b.canvasIndex)
        return a.canvasIndex > b.canvasIndex;
    return a.depth > b.depth;
}

PointerHandler* PointerHandler::Of(Component* c) {
    return dynamic_cast<PointerHandler*>(c);
}

// Climbs from the hit node towards the root and returns the first component that takes this kind
// of event, so a press on a button's label reaches the button. A disabled handler is passed over,
// not treated as a stop, so the event can land on an ancestor.
Component* PointerHandler::FindHandler(SceneNode* node, PointerEventKind kind) {
    for (SceneNode* n = node; n; n = n->GetParent())
        for (size_t i = 0; i < n->ComponentCount(); ++i) {
            Component* c = n->GetComponentAt(i);
            auto* h = dynamic_cast<PointerHandler*>(c);
            if (!h || !h->HandlesPointer(kind))
                continue;
            auto* b = dynamic_cast<Behaviour*>(c);
            if (b && !b->IsActiveAndEnabled())
                continue;
            if (!n->IsActiveInHierarchy())
                continue;
            return c;
        }
    return nullptr;
}

void EventSystem::Describe(ClassBuilder<EventSystem>& c) {
    c.base<Behaviour>();
    c.field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

// Systems are appended as they are enabled, so walking from the back finds the latest. Dead
// references are erased first, since the loop dereferences each entry.
EventSystem* EventSystem::current() {
    std::erase_if(enabledSystems, [](const Ref<EventSystem>& r) { return !r; });
    for (auto it = enabledSystems.rbegin(); it != enabledSystems.rend(); ++it)
        if ((*it)->IsActiveAndEnabled())
            return it->Get();
    return nullptr;
}

void EventSystem::OnEnable() {
    enabledSystems.emplace_back(this);
    if (World::HasCurrent()) {
        // The hook holds a Ref, not `this`, so it does nothing once the system is destroyed. The
        // current() check keeps two enabled systems from both handling the same input.
        Ref<EventSystem> self(this);
        hookId = World::Current().AddFrameHook(FramePhase::BeginFrame, [self] {
            if (EventSystem* es = self.Get(); es && current() == es)
                es->Process();
        });
    }
}

void EventSystem::OnDisable() {
    if (hookId && World::HasCurrent())
        World::Current().RemoveFrameHook(hookId);
    hookId = 0;
    // Whatever was held is let go without a click, so no button stays pressed.
    if (mouse && mouse->down)
        Release(*mouse, mouse->data.position, true);
    if (touch && touch->down)
        Release(*touch, touch->data.position, true);
    std::erase_if(enabledSystems, [this](const Ref<EventSystem>& r) { return !r || r.Get() == this; });
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    if (!World::HasCurrent())
        return;
    for (auto* raycaster : World::Current().FindObjectsOfType<GraphicRaycaster>())
        if (raycaster->IsActiveAndEnabled())
            raycaster->Raycast(data, results);
    std::stable_sort(results.begin(), results.end(), DrawsAbove);
}

bool EventSystem::IsPointerOverGameObject() {
    if (Input::touchCount() > 0)
        return IsPointerOverGameObject(Input::GetTouch(0).fingerId);
    return IsPointerOverGameObject(-1);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    PointerEventData data(this);
    data.pointerId = pointerId;
    if (pointerId < 0) {
        data.position = Input::mousePosition().xy();
    } else {
        // Any other id must match a finger now in the input; an unknown one counts as over
        // nothing.
        auto& touches = Input::Touches();
        auto it = std::find_if(touches.begin(), touches.end(),
                               [&](const Touch& t) { return t.fingerId == pointerId; });
        if (it == touches.end())
            return false;
        data.position = it->position;
    }
    std::vector<RaycastResult> hits;
    RaycastAll(data, hits);
    return !hits.empty();
}

void EventSystem::SetSelectedGameObject(SceneNode* node) {
    if (selected.Get() == node)
        return;
    SceneNode* old = selected.Get();
    // Set before the handlers run, so OnDeselect already sees the new selection and may replace it
    // by a nested call. The test after it then stops this outer call, and the new choice is not
    // told OnSelect twice.
    selected = node;
    if (auto* h = SelectHandlerOn(old))
        GuardedCall("OnDeselect", [&] { h->OnDeselect(); });
    if (selected.Get() != node)
        return; // the old one moved the focus itself
    if (auto* h = SelectHandlerOn(node))
        GuardedCall("OnSelect", [&] { h->OnSelect(); });
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    // A negative id picks the mouse, yet the id must still match: -1 finds a held mouse, -2 gives
    // null.
    const std::optional<Pointer>& p = pointerId < 0 ? mouse : touch;
    if (!p || !p->down || p->data.pointerId != pointerId)
        return nullptr;
    return &p->data;
}

void EventSystem::Process() {
    Ref<EventSystem> self(this);
    // Layouts are applied before the raycasts so that hits are tested against up-to-date
    // positions.
    if (World::HasCurrent())
        LayoutGroup::ApplyAll(World::Current());
    ProcessMouse();
    if (self)
        ProcessTouch();
}

void EventSystem::ProcessMouse() {
    Vec2 at = Input::mousePosition().xy();
    if (!mouse)
        mouse.emplace(this);
    Ref<EventSystem> self(this);
    if (Input::GetMouseButtonDown(0)) {
        // Still marked down at a new press means the earlier release never arrived, so the old
        // press is cancelled without a click.
        if (mouse->down)
            Release(*mouse, at, true);
        if (self)
            Press(*mouse, -1, at);
        return;
    }
    if (!mouse->down)
        return;
    if (Input::GetMouseButtonUp(0)) {
        // Moving first lets a jump past the drag threshold in this last frame start a drag and
        // rule out the click. A handler called by the move may already have ended the press, hence
        // the second test of `down`.
        Move(*mouse, at);
        if (self && mouse->down)
            Release(*mouse, at, false);
    } else if (!Input::GetMouseButton(0)) {
        Release(*mouse, at, true); // the input was reset under us
    } else {
        Move(*mouse, at);
    }
}

void EventSystem::ProcessTouch() {
    // Copied: a handler may feed or reset Input while we walk it.
    const std::vector<Touch> touches = Input::Touches();
    if (!touch)
        touch.emplace(this);
    Ref<EventSystem> self(this);
    if (touch->down) {
        // One finger is followed until it lifts, is cancelled or vanishes from the list; other
        // fingers are ignored meanwhile.
        int id = touch->data.pointerId;
        auto it =
            std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == id; });
        if (it == touches.end() || it->phase == TouchPhase::Canceled) {
            Release(*touch, touch->data.position, true);
        } else if (it->phase == TouchPhase::Ended) {
            Move(*touch, it->position);
            if (self && touch->down)
                Release(*touch, it->position, false);
        } else {
            Move(*touch, it->position);
        }
    } else if (!touches.empty()) {
        const Touch& t = touches.front();
        // Tells a quick tap from the end of an ignored finger. If finger 5 landed while finger 3
        // was tracked, it is in fingersSeen, so its later Ended starts no press; an Ended finger
        // not seen before does.
        bool seen = std::find(fingersSeen.begin(), fingersSeen.end(), t.fingerId) != fingersSeen.end();
        // A finger that went down and up between two frames arrives already Ended: a tap.
        if (t.phase == TouchPhase::Began || (!seen && t.phase == TouchPhase::Ended)) {
            Press(*touch, t.fingerId, t.position);
            if (self && touch->down && t.phase == TouchPhase::Ended)
                Release(*touch, t.position, false);
        }
    }
    if (!self)
        return;
    // Rebuilt after the events, without lifted fingers, so an id that is reused counts as new.
    fingersSeen.clear();
    for (auto& t : touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            fingersSeen.push_back(t.fingerId);
}

// Handlers may destroy anything, this event system included (a button that changes
// the scene), so each step below checks that we are still here before going on.
void EventSystem::Press(Pointer& p, int pointerId, Vec2 position) {
    Ref<EventSystem> self(this);
    // Starts from fresh data, so no drag flag or handler node from the previous press carries
    // over.
    p.data = PointerEventData(this);
    p.data.pointerId = pointerId;
    p.data.position = p.data.pressPosition = position;
    p.data.eligibleForClick = true;
    p.down = true;

    std::vector<RaycastResult> hits;
    RaycastAll(p.data, hits);
    if (!hits.empty())
        p.data.pointerCurrentRaycast = p.data.pointerPressRaycast = hits.front();
    SceneNode* target = p.data.pointerCurrentRaycast.node.Get();
    p.data.rawPointerPress = target;

    // A press anywhere else takes the focus away from a focused field.
    Ref<SceneNode> targetRef(target);
    // Without a selectable handler above the hit this passes null, which clears the focus.
    Component* select = PointerHandler::FindHandler(target, PointerEventKind::Select);
    SetSelectedGameObject(select ? select->Node() : nullptr);
    if (!self || !p.down)
        return;
    // Read again through the Ref, because the focus handlers may have destroyed the node that was
    // hit.
    target = targetRef.Get();

    // The two are looked up separately and may sit on different nodes, such as a button inside a
    // scrolling list.
    p.pressHandler = PointerHandler::FindHandler(target, PointerEventKind::Press);
    p.dragHandler = PointerHandler::FindHandler(target, PointerEventKind::Drag);
    p.data.pointerPress = p.pressHandler ? p.pressHandler->NodeRef() : Ref<SceneNode>();
    p.data.pointerDrag = p.dragHandler ? p.dragHandler->NodeRef() : Ref<SceneNode>();
    Ref<Component> drag = p.dragHandler;
    Send(p.pressHandler, "OnPointerDown", [&](PointerHandler& h) { h.OnPointerDown(p.data); });
    if (!self || !p.down)
        return;
    Send(drag, "OnInitializePotentialDrag", [&](PointerHandler& h) { h.OnInitializePotentialDrag(p.data); });
}

void EventSystem::Move(Pointer& p, Vec2 position) {
    Ref<EventSystem> self(this);
    // Taken before the position is overwritten: the movement since the last call, not since the
    // press.
    p.data.delta = position - p.data.position;
    p.data.position = position;
    if (!p.data.dragging) {
        Vec2 moved = position - p.data.pressPosition;
        float sq = moved.x * moved.x + moved.y * moved.y;
        float threshold = float(std::max(0, pixelDragThreshold));
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100 and
        // is a drag, while (6, 7) gives 85 and is not. The `sq > 0` test keeps a still pointer
        // from dragging when the threshold is 0.
        if (sq > 0 && sq >= threshold * threshold) {
            // Lost even when nothing takes the drag, and moving back to the start does not restore
            // it.
            p.data.eligibleForClick = false;
            if (p.dragHandler) {
                p.data.dragging = true;
                Send(p.dragHandler, "OnBeginDrag", [&](PointerHandler& h) { h.OnBeginDrag(p.data); });
                if (!self || !p.down)
                    return;
            }
            // The press handler is let go unless it is the one being dragged.
            if (p.pressHandler && !(p.dragHandler == p.pressHandler)) {
                Ref<Component> press = p.pressHandler;
                // Emptied before the call, so neither a later Move nor Release sends this handler
                // a second OnPointerUp.
                p.pressHandler.Reset();
                p.data.pointerPress.Reset();
                Send(press, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(p.data); });
                if (!self || !p.down)
                    return;
            }
        }
    }
    // Runs in the same call as OnBeginDrag too, so the movement that crossed the threshold is not
    // lost. A pointer that stays still sends nothing.
    if (p.data.dragging && (p.data.delta.x != 0 || p.data.delta.y != 0))
        Send(p.dragHandler, "OnDrag", [&](PointerHandler& h) { h.OnDrag(p.data); });
}

void EventSystem::Release(Pointer& p, Vec2 position, bool cancelled) {
    Ref<EventSystem> self(this);
    // A cancelled release keeps the last known position and hit, and can never click.
    if (!cancelled) {
        p.data.delta = position - p.data.position;
        p.data.position = position;
        std::vector<RaycastResult> hits;
        RaycastAll(p.data, hits);
        p.data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    }
    // The handlers get a copy: the pointer is reset before they run.
    PointerEventData data = p.data;
    Ref<Component> press = p.pressHandler, drag = p.dragHandler;
    // The handler found under the release point must be the one that was pressed. Coming up on
    // another child of the same button still clicks, since the search climbs to the button from
    // there.
    bool clicks = !cancelled && data.eligibleForClick && press &&
                  PointerHandler::FindHandler(data.pointerCurrentRaycast.node.Get(),
                                              PointerEventKind::Press) == press.Get();
    bool wasDragging = data.dragging;
    // Cleared before any handler runs, so one that disables this event system does not make
    // OnDisable release the pointer again. From here on only locals are used, since `p` goes away
    // with the event system.
    p.down = false;
    p.pressHandler.Reset();
    p.dragHandler.Reset();
    p.data.dragging = false;
    p.data.eligibleForClick = false;
    p.data.pointerPress.Reset();
    p.data.pointerDrag.Reset();

    Send(press, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(data); });
    if (clicks && self)
        Send(press, "OnPointerClick", [&](PointerHandler& h) { h.OnPointerClick(data); });
    if (wasDragging && self)
        Send(drag, "OnEndDrag", [&](PointerHandler& h) { h.OnEndDrag(data); });
}

} // namespace eng
