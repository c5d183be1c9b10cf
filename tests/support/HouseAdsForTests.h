#pragma once
// The desktop's house-ad service on the manual clock, as the game runs it headless: each
// Frame() hands the service the time, lets it raise what is due on its own thread, and
// steps the world. Header-only, so that any test binary that links the game can use it.
#include <memory>
#include <vector>

#include "platform/ads/AdPlatform.h"
#include "platform/ads/HouseAdScreen.h"
#include "platform/ads/HouseAdService.h"
#include "platform/core/MainThread.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace testsupport {

inline std::vector<eng::HouseAdCreative> TestCreatives(int n = 2) {
    std::vector<eng::HouseAdCreative> out;
    for (int i = 0; i < n; ++i) {
        eng::HouseAdCreative c;
        c.title = "Game " + std::to_string(i);
        c.picture = "ads/game" + std::to_string(i) + ".svg";
        c.frames = {c.picture};
        c.store = "https://example.com/game" + std::to_string(i);
        out.push_back(c);
    }
    return out;
}

class HouseAdsForTests {
  public:
    explicit HouseAdsForTests(eng::HouseAdSettings settings = Quick(), int creatives = 2) {
        auto s = std::make_unique<eng::HouseAdService>(settings, creatives, true);
        service = s.get();
        screen = std::make_unique<eng::HouseAdScreen>(*s, TestCreatives(creatives));
        eng::AdPlatform::ClearJournal();
        eng::AdPlatform::Install(std::move(s));
    }
    ~HouseAdsForTests() {
        screen.reset();
        eng::AdPlatform::Shutdown();
        eng::AdPlatform::ClearJournal();
    }
    HouseAdsForTests(const HouseAdsForTests&) = delete;

    // Initialisation at once, loads in a tenth of a second.
    static eng::HouseAdSettings Quick() {
        eng::HouseAdSettings s;
        s.initDelay = 0;
        s.loadLatency = 0.1;
        return s;
    }

    void Frame(eng::World& world, float dt = 1 / 60.f) {
        screen->BeforeFrame();
        world.Step(dt);
    }
    // Frames until `seconds` of real time have passed (the game clock may stand still).
    void RealSeconds(eng::World& world, double seconds, float dt = 1 / 60.f) {
        double end = eng::Time::RealTime() + seconds - dt / 2;
        while (eng::Time::RealTime() < end)
            Frame(world, dt);
    }

    eng::HouseAdService* service = nullptr;
    std::unique_ptr<eng::HouseAdScreen> screen;
};

} // namespace testsupport
