#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
class Button;
}

// On a dialog or panel: while it is open, the back key (Escape on a desktop) presses
// its close button instead of quitting the game. Without a usable close button (none
// set, or hidden while the dialog waits for something) the key does nothing while
// the dialog is open.
class CloseOnBackKey : public eng::Behaviour {
    ENG_CLASS(CloseOnBackKey)
  public:
    static void Describe(eng::ClassBuilder<CloseOnBackKey>& c);

    eng::Ref<eng::Button> closeButton;

    // For the front-most open dialog (the last in scene order, which is drawn on top):
    // presses its close button. Returns whether a dialog was open.
    static bool HandleBackKey();
};
