/*
 * Runs two things side by side: a coroutine that starts the scene load one frame late, and a timer
 * in Update that fills the bar. They meet in allowSceneActivation, which the coroutine turns off
 * and Update turns on.
 */
#include "scenes/Loading.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

void Loading::Describe(eng::ClassBuilder<Loading>& c) {
    c.base<eng::Behaviour>();
    c.field("fill", &Loading::fill);
}

void Loading::Start() {
    if (auto* bar = fill.Get())
        progress = bar->FillAmount();
    else
        eng::Log::Warning("Loading: no progress bar set; loading " + std::string(SCENE_NAME) +
                          " without one");
    StartRoutine(StartLoading());
}

// One frame first, so the loading screen is drawn before the load starts.
eng::StepRoutine Loading::StartLoading() {
    co_await eng::NextFrame{};
    asyncOperation = eng::SceneManager::LoadSceneAsync(SCENE_NAME);
    // Holds the scene back; without this it could come in before the bar is full.
    asyncOperation->allowSceneActivation = false;
}

void Loading::Update() {
    // A frame of 0.05 s adds 0.01; the clamp stops the last step from passing FULL.
    progress = std::min(progress + eng::Time::deltaTime() / FILL_TIME, FULL);
    if (auto* bar = fill.Get())
        bar->SetFillAmount(progress);
    // The load is null until StartLoading has resumed, so it is tested as well.
    if (progress >= FULL && asyncOperation)
        asyncOperation->allowSceneActivation = true;
}
