#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace eng {
class Camera;
}

// Keeps a picture on the stage at a place of the camera's view, as a UI anchor does on the
// screen: a frame's corner stays in its corner whatever the screen's shape and the framing.
// It grows and shrinks with the view's height, keeping the scale (and mirror) it was made with.
class ViewAnchor : public eng::Behaviour {
    ENG_CLASS(ViewAnchor)
  public:
    static void Describe(eng::ClassBuilder<ViewAnchor>& c);

    eng::Ref<eng::Camera> view;
    // -1 is the view's left (bottom) edge, 1 its right (top) edge.
    eng::Vec2 anchor;
    // From the anchor, in world units at the reference height.
    eng::Vec2 offset;
    // The view's half height (orthographic size) at which the picture has its own scale.
    float referenceSize = 9;

    // Places the node now.
    void Place();

  protected:
    void Start() override;
    void Update() override;

  private:
    eng::Vec3 ownScale{1, 1, 1};
    bool measured = false;
};
