#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"

// On every lock marker: the marker's exit animation scales and turns `icon`, so the panel
// puts it back before it shows the marker again.
class LockItemScript : public eng::Behaviour {
    ENG_CLASS(LockItemScript)
  public:
    static void Describe(eng::ClassBuilder<LockItemScript>& c);

    eng::Ref<eng::SceneNode> icon;

    // The resting look: button enabled, icon at scale 1 and no rotation.
    void DefaultSettings();
};
