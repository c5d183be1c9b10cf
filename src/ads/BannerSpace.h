#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneNode.h"
#include "platform/render/Camera.h"

// Keeps the game's bottom row clear of the banner: while the banner shows, each listed UI
// node whose bottom edge the banner would cover moves up just far enough to clear it (a
// node stretched along the height keeps its top and gives up the bottom instead); they
// come back down when it is hidden. The stage's camera keeps its framings above the banner
// too (the dolls' feet and the shoes whole), gliding as the banner comes and goes.
class BannerSpace : public eng::Behaviour {
    ENG_CLASS(BannerSpace)
  public:
    static void Describe(eng::ClassBuilder<BannerSpace>& c);

    static constexpr float GAP = 4; // canvas units between the banner and a node above it

    std::vector<eng::Ref<eng::SceneNode>> bottomRow;
    eng::Ref<eng::Camera> stageCamera;
    // Seconds the stage's framing takes to make room for the banner, or to take it back.
    float cameraGlideSec = 0.3f;

  protected:
    void Update() override;

  private:
    std::vector<float> applied; // canvas units each node is moved up by now
    // The camera's inset being glided to, and the whole distance of that glide.
    float glideTarget = 0;
    float glideSpan = 0;
};
