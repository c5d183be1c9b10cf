#pragma once
#include "framework/CheckedBehaviour.h"
#include "framework/Event.h"
#include "platform/core/Math.h"

namespace eng {
class Canvas;
}

// Turns the raw touch and mouse state into gesture events for scene code: touch down,
// drag, touch up, tap and cancelled tap. Follows one press at a time, tells a tap from
// a drag by a movement tolerance in screen pixels, and holds back events over the UI
// so that a tap on a button does not also act on the scene behind it. Positions are
// screen pixels (origin bottom left, z = 0); subscribers convert them themselves.
class TouchScreen : public CheckedBehaviour {
    ENG_CLASS(TouchScreen)
  public:
    static void Describe(eng::ClassBuilder<TouchScreen>& c);

    // How far a press may move and still be a tap; scaled once by the canvas at wake.
    float tapTolerancePixels = 10;
    bool bIsDragging = false;

    Event<eng::Vec3> OnTouchDownEvent;       // position
    Event<eng::Vec3, eng::Vec3> OnDragEvent; // movement since last processed, position
    Event<eng::Vec3> OnTouchUpEvent;         // position
    Event<eng::Vec3> OnTapEvent;             // position
    Event<> OnCanceledTapEvent;

    // Gives the scale factor at wake and the UI hit test for touches.
    eng::Ref<eng::Canvas> rootUICanvas;

  protected:
    // Replaces the checked wake: this behaviour is checked when GameDressUp's wake reaches it.
    void Awake() override;
    void Update() override;

  private:
    void ProcessTouch();
    void ProcessMouse();
    bool BeyondTolerance(eng::Vec3 p) const;
    bool IsPointOverUIObject(eng::Vec2 screenPosition);
    bool IsPointerOverUIObject();

    eng::Vec3 vTouchStart;
    eng::Vec3 vTouchLastPos;
};
