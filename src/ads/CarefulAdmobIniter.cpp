/*
 * Starts the ad service once per process and records how far that has got in static fields,
 * readable without an instance. Start registers the house-ad tap handler and starts mediation
 * before it asks for the initialisation itself. The completion callback then moves the state to
 * Finish and stores the elapsed time.
 */
#include "ads/CarefulAdmobIniter.h"

#include <stdexcept>

#include "ads/HouseAdLinks.h"
#include "platform/ads/AdPlatform.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

void CarefulAdmobIniter::Describe(eng::ClassBuilder<CarefulAdmobIniter>& c) {
    c.base<eng::Behaviour>();
}

const char* CarefulAdmobIniter::StateName(InitState s) {
    switch (s) {
    case InitState::NotStarted:
        return "NotStarted";
    case InitState::Started:
        return "Started";
    case InitState::Finish:
        return "Finish";
    }
    return "?";
}

void CarefulAdmobIniter::Awake() {
    instance.KeepFirst(this);
}

void CarefulAdmobIniter::Start() {
    eng::AdPlatform::SetGetItHandler(&OpenHouseAdStorePage);
    eng::AdPlatform::InitializeMediation();
    InitAndCall(nullptr);
}

void CarefulAdmobIniter::InitAndCall(std::function<void()> onFinish) {
    if (state != InitState::NotStarted)
        throw std::runtime_error("init error");
    state = InitState::Started;
    initStartTime = eng::Time::time();
    // The service reports from its own thread; the report reaches us on the main thread.
    eng::AdPlatform::Initialize([onFinish = std::move(onFinish)](const eng::AdInitStatus&) {
        state = InitState::Finish;
        // Both fields are final before onFinish runs, so a callback that reads them sees the
        // finished state. A request at 2.0 s completed at 3.5 s stores 1.5.
        initTime = eng::Time::time() - initStartTime;
        if (onFinish)
            onFinish();
    });
}

void CarefulAdmobIniter::ResetForTests() {
    state = InitState::NotStarted;
    initStartTime = -1.0f;
    initTime = -1.0f;
    instance.Reset();
}
