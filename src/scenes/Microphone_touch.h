#pragma once
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/TextMesh.h"

// A microphone that sends out a music note in a new colour at each tap; the notes'
// animation switches itself off at its end by calling AnimDisable.
class Microphone_touch : public eng::Behaviour {
    ENG_CLASS(Microphone_touch)
  public:
    static void Describe(eng::ClassBuilder<Microphone_touch>& c);

    static constexpr const char* NOTE = "\u266A";  // eighth note
    static constexpr const char* NOTES = "\u266B"; // beamed eighth notes

    eng::Ref<eng::Animator> anim;
    eng::Ref<eng::TextMesh> text;
    std::vector<eng::Color> color;

    void ChangeColor();
    void AnimDisable();
    void OnMouseDown();

  protected:
    void Awake() override;
};
