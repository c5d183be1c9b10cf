#pragma once
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"

// A figure strolling to and fro along a path that an animation lays out: the float
// "PosX" (0 one end, 1 the other) scrubs it. A tap turns the walker back.
class Bg5Walkers : public eng::Behaviour {
    ENG_CLASS(Bg5Walkers)
  public:
    static void Describe(eng::ClassBuilder<Bg5Walkers>& c);

    eng::Ref<eng::Animator> anim;
    eng::Ref<eng::SceneNode> person; // its horizontal scale's sign is the facing
    float speed = 0.1f;              // path lengths per second

    // Flips the facing.
    void Changelook();
    void OnMouseDown();

    float Position() const { return z; }
    float Direction() const { return dir; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    float z = 0.1f;     // last sent to "PosX", 0..1
    float humanPos = 0; // unclamped
    float dir = 1;
};
