#pragma once
#include "framework/CheckedBehaviour.h"

// Base of a game screen's main behaviour: the hardware back key and a close button
// quit the application (the back key closes an open dialog first, see
// CloseOnBackKey); the start step and OnAwake are left to the screen.
class Game : public CheckedBehaviour {
    ENG_CLASS(Game)
  public:
    static void Describe(eng::ClassBuilder<Game>& c);

    // Bound to the close button in the scene.
    void OnClosePressed();

  protected:
    void OnAwake() override;
    void Start() override;
    // Escape is what the platform reports for the Android back button.
    void Update() override;
};
