#pragma once
#include <cstdint>
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneSingleton.h"

// Initialises the ad service once per run and publishes how far that has got; the ad
// controllers poll `state` once per frame. The first copy to wake keeps its node across
// scene changes, later copies remove themselves.
class CarefulAdmobIniter : public eng::Behaviour {
    ENG_CLASS(CarefulAdmobIniter)
  public:
    static void Describe(eng::ClassBuilder<CarefulAdmobIniter>& c);

    enum class InitState : int32_t { NotStarted = 0, Started = 1, Finish = 2 };
    static const char* StateName(InitState s);

    static inline InitState state = InitState::NotStarted;
    static inline float initStartTime = -1.0f; // game time of the request
    static inline float initTime = -1.0f;      // game time from the request to the completion

    // Starts the one initialisation; onFinish (may be empty) runs once at its completion.
    // A second call throws "init error" and changes nothing.
    static void InitAndCall(std::function<void()> onFinish);

    // Tests only: the state is process-wide and would carry over from test to test.
    static void ResetForTests();

  protected:
    void Awake() override;
    void Start() override;

  private:
    static inline eng::SceneSingleton<CarefulAdmobIniter> instance;
};
