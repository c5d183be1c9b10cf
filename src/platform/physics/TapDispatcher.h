#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace eng {

class SceneNode;
class World;

// Turns a press outside the UI into a call of "OnMouseDown" on the behaviours of
// the tapped collider's node. Physics knows neither the UI nor the camera, so the
// application hands both in as functions.
class TapDispatcher {
  public:
    static constexpr const char* METHOD = "OnMouseDown";

    TapDispatcher() = default;
    ~TapDispatcher();
    TapDispatcher(const TapDispatcher&) = delete;
    TapDispatcher& operator=(const TapDispatcher&) = delete;

    // True when the screen point (pixels, origin bottom left) lies over the UI.
    // Unset: nothing is UI.
    std::function<bool(Vec2 screen)> isOverUi;
    // The main camera's screen-to-world conversion. Unset: taps are ignored, with one warning.
    std::function<Vec3(Vec3 screen)> screenToWorld;
    // Drawing order of a node (its sprite's order in layer). Set: the hit with the
    // highest order is tapped, ties going to the earlier hit. Unset: the first hit.
    std::function<int(const SceneNode& node)> drawOrder;

    // Where this frame's press comes from. Unset: the frame's Input state, read
    // inline, so physics needs no link to the input library.
    std::function<std::optional<Vec2>()> pressSource;

    // Runs DispatchFrame in the world's BeginFrame phase, before any Update, so
    // handlers see the tap in the same frame as the behaviours that poll input.
    // Detach (or destroy the dispatcher) before the world goes.
    void Attach(World& world);
    void Detach();

    // Taps at this frame's press, if any. Returns the tapped node, or null.
    SceneNode* DispatchFrame();
    // The press in one frame's input: the first touch (index 0) in its Began phase,
    // else a press of the left mouse button. Both in one frame make one tap, at the
    // touch, since backends copy the first finger to the mouse.
    static std::optional<Vec2> FirstPress(const std::vector<Touch>& touches, bool mouseDown, Vec2 mouse);
    // One tap at a screen point, through the same UI test, conversion and choice.
    SceneNode* TapAt(Vec2 screen);

  private:
    World* world = nullptr;
    int hookId = 0;
    bool warnedNoCamera = false;
};

} // namespace eng
