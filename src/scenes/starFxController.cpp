/*
 * Runs a countdown that reveals one star each time it runs out. Update takes game time off
 * currentDelay, shows the star at currentEa and refills the delay, until the count is reached and
 * isEnd stops it. Start and the down-arrow key both go through Reset.
 */
#include "scenes/starFxController.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "scenes/TapSounds.h"

void starFxController::Describe(eng::ClassBuilder<starFxController>& c) {
    c.base<eng::Behaviour>();
    c.field("starFX", &starFxController::starFX);
    c.field("ea", &starFxController::ea);
    c.field("currentEa", &starFxController::currentEa);
    c.field("delay", &starFxController::delay);
    c.field("currentDelay", &starFxController::currentDelay);
    c.field("isEnd", &starFxController::isEnd);
    c.field("sparkle", &starFxController::sparkle);
    c.method("Reset", &starFxController::Reset);
}

void starFxController::Awake() {
    myStarFxController.Claim(this);
    if (starFX.size() < 3)
        eng::Log::Warning("starFxController on " + Node()->Path() + ": " + std::to_string(starFX.size()) +
                          " star nodes, fewer than the three a reset hides");
}

void starFxController::Start() {
    Reset();
}

void starFxController::Reset() {
    // A shorter list is walked only to its end, and stars past the third keep their state.
    for (size_t i = 0; i < std::min<size_t>(3, starFX.size()); ++i)
        if (auto* star = starFX[i].Get())
            star->SetActive(false);
    currentEa = 0;
    isEnd = false;
    currentDelay = delay;
}

void starFxController::Update() {
    if (!isEnd) {
        currentDelay -= eng::Time::deltaTime();
        // The delay is refilled whole, so even a very long frame reveals at most one star.
        if (currentDelay <= 0) {
            // A count beyond the stars there are ends the sequence at the last one.
            if (currentEa == ea || currentEa >= int32_t(starFX.size()) || currentEa < 0) {
                // With ea = 3 and delay = 0.5 the stars appear at about 0.5, 1.0 and 1.5 seconds,
                // and this is reached at about 2.0.
                isEnd = true;
                currentEa = 0;
                currentDelay = delay;
            } else {
                currentDelay = delay;
                // An empty entry shows nothing but still uses up its turn, sparkle included.
                if (auto* star = starFX[size_t(currentEa)].Get())
                    star->SetActive(true);
                ++currentEa;
                if (sparkle)
                    TapSounds::Sparkle();
            }
        }
    }
    // Outside the countdown, so the key also works once the sequence has ended.
    if (eng::Input::GetKeyDown(eng::KeyCode::DownArrow))
        Reset();
}
