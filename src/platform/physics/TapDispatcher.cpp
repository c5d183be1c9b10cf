/*
 * Turns a frame's press into method calls on the components of one hit node. Attach hooks
 * DispatchFrame into the world's frame loop; it picks a press and hands it to TapAt, which tests
 * the UI, converts to world space, queries the colliders there and settles on one node. Handlers
 * then run in component order, each target rechecked just before its call.
 */
#include "platform/physics/TapDispatcher.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"

namespace eng {

TapDispatcher::~TapDispatcher() {
    Detach();
}

void TapDispatcher::Attach(World& w) {
    // Dropping any earlier hook first keeps one dispatcher from holding two, which would tap twice
    // per frame.
    Detach();
    world = &w;
    hookId = w.AddFrameHook(FramePhase::BeginFrame, [this] { DispatchFrame(); });
}

void TapDispatcher::Detach() {
    if (world && World::HasCurrent())
        world->RemoveFrameHook(hookId);
    world = nullptr;
    hookId = 0;
}

std::optional<Vec2> TapDispatcher::FirstPress(const std::vector<Touch>& touches, bool mouseDown, Vec2 mouse) {
    if (!touches.empty() && touches.front().phase == TouchPhase::Began)
        return touches.front().position;
    if (mouseDown)
        return mouse;
    return std::nullopt;
}

SceneNode* TapDispatcher::DispatchFrame() {
    auto press =
        pressSource ? pressSource()
                    : FirstPress(Input::Touches(), Input::GetMouseButtonDown(0), Input::mousePosition().xy());
    return press ? TapAt(*press) : nullptr;
}

SceneNode* TapDispatcher::TapAt(Vec2 screen) {
    if (isOverUi && isOverUi(screen))
        return nullptr;
    if (!screenToWorld) {
        if (!warnedNoCamera)
            Log::Warning("Taps are ignored: no camera converts screen points to the world");
        warnedNoCamera = true;
        return nullptr;
    }
    Vec2 point = screenToWorld({screen.x, screen.y, 0}).xy();
    // Without Attach there is no stored world, so a direct call queries the current one.
    auto hits = Physics2D::OverlapPointAll(world ? *world : World::Current(), point);
    if (hits.empty())
        return nullptr;
    SceneNode* tapped = hits.front()->Node();
    if (drawOrder) {
        // Only a strictly greater order replaces the first hit: orders 2, 5, 5 pick the second
        // hit, not the third.
        int best = drawOrder(*tapped);
        for (auto* c : hits) {
            int order = drawOrder(*c->Node());
            if (order > best)
                best = order, tapped = c->Node();
        }
    }

    // Targets are taken first and looked up again before each call, as a handler may
    // destroy or disable the others.
    std::vector<Ref<Component>> targets;
    for (size_t i = 0; i < tapped->ComponentCount(); ++i) {
        Component* c = tapped->GetComponentAt(i);
        if (c->GetTypeInfo().FindMethod(METHOD))
            targets.emplace_back(c);
    }
    // A handler may destroy the tapped node too, so the result is read back through a Ref, not the
    // raw pointer.
    Ref<SceneNode> tappedRef(tapped);
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c)
            continue;
        // A switched-off behaviour hears no taps, as it gets no Update either.
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->IsActiveAndEnabled())
            continue;
        CallResult r;
        GuardedCall(METHOD, [&] { r = TypeInfo::Call(c, METHOD); });
        if (!r.Ok())
            Log::Error(r.message);
    }
    return tappedRef.Get();
}

} // namespace eng
