#pragma once
#include "platform/core/Behaviour.h"

namespace eng {

// Keeps its node's rectangle on the screen's safe area (the part no notch or
// cutout covers) within the layout area (at most 2:1, centred), on both sides, so
// that what lies inside stays tappable and placed as at 2:1 on wider screens. Its
// node should be a child of a root canvas; the anchors follow the screen each
// frame, so a rotation or a resize is followed too.
class SafeAreaFitter : public Behaviour {
    ENG_CLASS(SafeAreaFitter)
  public:
    static void Describe(ClassBuilder<SafeAreaFitter>& c);

    // Sets the anchors from the current screen and safe area.
    void Fit();

  protected:
    void Awake() override;
    void Update() override;
};

} // namespace eng
