#pragma once
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"

// The loading screen: loads the dress-up scene in the background and lets it in only
// once the bar, which fills at a fixed pace, is full, so the screen stays about five
// seconds however fast the load is.
class Loading : public eng::Behaviour {
    ENG_CLASS(Loading)
  public:
    static void Describe(eng::ClassBuilder<Loading>& c);

    static constexpr const char* SCENE_NAME = "GameDressUp";
    static constexpr float FILL_TIME = 5.0f;
    static constexpr float FULL = 1.0f;

    eng::Ref<eng::UiImage> fill;

    // The background load once started (tests wait on its files), else null.
    const std::shared_ptr<eng::AsyncOperation>& PendingLoad() const { return asyncOperation; }

  protected:
    void Start() override;
    void Update() override;

  private:
    eng::StepRoutine StartLoading();

    std::shared_ptr<eng::AsyncOperation> asyncOperation;
    // Kept here as well as on the bar, so a scene without a bar still moves on.
    float progress = 0;
};
