/*
 * Checks the ways a lone Game component asks the application to quit: the back key and the close
 * handler. Quit and input state are global, so the fixture resets both before and after each test.
 * Input is fed first and Frame then steps the world.
 */
#include <gtest/gtest.h>

#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "platform/app/Application.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

using namespace eng;

namespace {

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterFrameworkClasses();
        Input::Reset();
        Application::ResetQuit();
        game = scene.CreateNode("Camera")->AddComponent<Game>();
    }
    void TearDown() override {
        Input::Reset();
        Application::ResetQuit();
    }
    // One frame as the loop runs it: input fed before, one-frame flags cleared after.
    void Frame() {
        world.Step(1 / 60.f);
        Input::EndFrame();
    }

    World world;
    Scene& scene = world.CreateScene("Test");
    Game* game = nullptr;
};

TEST_F(GameTest, BackKeyQuitsOnTheFrameItGoesDown) {
    Frame();
    Frame();
    EXPECT_FALSE(Application::IsQuitRequested());
    // Another key goes first, to show that not just any press quits.
    Input::KeyPress(KeyCode::DownArrow);
    Frame();
    EXPECT_FALSE(Application::IsQuitRequested());
    Input::KeyPress(KeyCode::Escape);
    Frame();
    EXPECT_TRUE(Application::IsQuitRequested());
}

TEST_F(GameTest, BackKeyIsIgnoredWhileTheScreenIsDisabled) {
    game->SetEnabled(false);
    Input::KeyPress(KeyCode::Escape);
    Frame();
    EXPECT_FALSE(Application::IsQuitRequested());
}

TEST_F(GameTest, CloseButtonQuitsThroughItsBinding) {
    // Calling by name also proves that the handler can be found through its class description.
    EXPECT_TRUE(TypeInfo::Call(game, "OnClosePressed").Ok());
    EXPECT_TRUE(Application::IsQuitRequested());
}

} // namespace
