#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace eng {

enum class CameraClearFlags : int32_t { SolidColor = 0, Nothing = 1 };

// An orthographic view centred on its node, looking down -z at the x-y plane.
// The node's rotation and scale do not turn or zoom the view.
class Camera : public Behaviour {
    ENG_CLASS(Camera)
  public:
    static void Describe(ClassBuilder<Camera>& c);

    float orthographicSize = 5; // half the view's height, in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0; // cameras draw from low depth to high
    // Nothing: drawn over what the cameras before it drew.
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    // Screen pixels along the bottom edge that something covers (the banner): the framing
    // (the node's place and orthographicSize) fills the screen above them, and the view
    // goes on below, under the cover. Set by the game each frame, never stored.
    float bottomInset = 0;

    // Screen pixels with the origin at the bottom left; z is the distance in front of
    // the camera. Screen size from Screen.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The same for a target of another size.
    Vec3 ScreenToWorldPoint(Vec3 screen, int screenWidth, int screenHeight) const;
    Vec3 WorldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const;
    // The world rectangle seen on a screen of that size.
    Rect WorldView(int screenWidth, int screenHeight) const;
    float aspect() const;

    // The first active and enabled camera tagged "MainCamera", else the first active
    // and enabled one, in the current world; null when there is none.
    static Camera* main();
    // Active and enabled cameras of the current world, by depth (scene order for ties).
    static std::vector<Camera*> allCameras();

    static inline const std::string MAIN_TAG = "MainCamera";
};

} // namespace eng
