#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "scenes/Loading.h"
#include "scenes/ScenesClasses.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

constexpr float FRAME = 1 / 60.f;

class LoadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterScenesClasses();
        Time::UseManualClock(true);
        Time::Reset();
        content = fs::temp_directory_path() / ("loading-test-" + std::to_string(::getpid()));
        fs::create_directories(content / "scenes");
        std::ofstream(content / "scenes" / "GameDressUp.json") << R"({"roots": [{"name": "DressUpRoot"}]})";
        previousContent = Resources::ContentFolder();
        Resources::SetContentFolder(content.string());
        StartLoadingScene();
    }
    // A fresh loading scene at game time 0, as the game starts.
    void StartLoadingScene() {
        SceneManager::CancelAll();
        Time::Reset();
        auto scene = std::make_unique<Scene>("Loading");
        auto* canvas = scene->CreateNode("Canvas");
        bar = canvas->CreateChild("Bar")->AddComponent<UiImage>();
        bar->fillAmount = 0;
        loading = canvas->AddComponent<Loading>();
        loading->fill = bar.Get();
        world.ReplaceScenes(std::move(scene));
    }
    void TearDown() override {
        SceneManager::CancelAll();
        Resources::SetContentFolder(previousContent);
        fs::remove_all(content);
        Time::UseManualClock(false);
    }

    World world;
    fs::path content;
    std::string previousContent;
    Ref<UiImage> bar;
    Ref<Loading> loading;
};

TEST_F(LoadingTest, DressUpSceneComesInOnlyWhenTheBarIsFullAndTheLoadIsDone) {
    struct Case {
        const char* name;
        float firstFrame; // length of the first frame
        float loadDoneAt; // game time from which the loader has the scene built
        float switchFrom, switchTo;
    };
    const Case cases[] = {
        // Read at once, yet the screen stays for the bar's five seconds.
        {"fast load", FRAME, 0, 5 - FRAME, 5 + 2 * FRAME},
        // The bar waits full for the load, then the scene comes in that very frame.
        {"slow load", FRAME, 7, 7 - FRAME, 7 + FRAME},
        // The bar fills before the load even starts: allowed the frame after it does.
        {"long first frame", 5, 0, 5 + 2 * FRAME - 0.001f, 5 + 2 * FRAME + 0.001f},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        StartLoadingScene();
        float switchedAt = -1;
        bool barWasFullBeforeSwitch = false;
        for (int frame = 0; frame < 1000 && switchedAt < 0; ++frame) {
            world.Step(frame == 0 ? each.firstFrame : FRAME);
            if (loading && loading->PendingLoad()) {
                EXPECT_LT(std::abs(bar->FillAmount() - std::min(Time::time() / 5, 1.0f)), 0.01f);
                barWasFullBeforeSwitch = bar->FillAmount() >= 1;
                // The loader only builds the scene once its (simulated) load time is up.
                if (Time::time() >= each.loadDoneAt) {
                    loading->PendingLoad()->WaitForFiles();
                    SceneManager::Update();
                }
            }
            if (world.Find("DressUpRoot"))
                switchedAt = Time::time();
        }
        EXPECT_TRUE(barWasFullBeforeSwitch);
        EXPECT_FALSE(loading) << "the loading scene is gone";
        EXPECT_GE(switchedAt, each.switchFrom);
        EXPECT_LE(switchedAt, each.switchTo);
    }
}

TEST_F(LoadingTest, ASceneWithoutABarStillMovesOnAfterFiveSeconds) {
    loading->fill = nullptr;
    LogCapture log;
    for (int frame = 0; frame < 6 * 60 && !world.Find("DressUpRoot"); ++frame) {
        world.Step(FRAME);
        if (loading && loading->PendingLoad()) {
            loading->PendingLoad()->WaitForFiles();
            SceneManager::Update();
        }
    }
    EXPECT_TRUE(world.Find("DressUpRoot"));
    EXPECT_NEAR(Time::time(), 5.0, 2.5 * FRAME);
    EXPECT_EQ(log.Warnings(),
              (std::vector<std::string>{"Loading: no progress bar set; loading GameDressUp without one"}));
}

} // namespace
