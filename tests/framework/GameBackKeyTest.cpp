/*
 * Plays back-key presses against a scene holding a Game and some dialogs, and checks who consumes
 * each press. A dialog carries a CloseOnBackKey that points at its close button, and a press that
 * reaches the dialog shows up as a click on that button. Only when no open dialog claims the key
 * should the press arrive at Game and request a quit.
 */
#include <gtest/gtest.h>

#include "framework/CloseOnBackKey.h"
#include "framework/FrameworkClasses.h"
#include "framework/Game.h"
#include "platform/app/Application.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiClasses.h"

using namespace eng;

namespace {

// Open dialogs take the back key before the screen does: one press closes the front one.
class GameBackKeyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterUiClasses();
        ClassRegistry::Register<CloseOnBackKey>();
        Input::Reset();
        Application::ResetQuit();
        scene.CreateNode("Camera")->AddComponent<Game>();
    }
    void TearDown() override {
        Input::Reset();
        Application::ResetQuit();
    }
    // A dialog whose close button hides it; `closes` counts the presses.
    SceneNode* Dialog(const std::string& name, int& closes) {
        SceneNode* dialog = scene.CreateNode(name);
        SceneNode* close = scene.CreateNode("Close");
        close->SetParent(dialog, false);
        auto* button = close->AddComponent<Button>();
        // The counter is captured by reference, so it has to outlive every press made in the test.
        button->onClick.AddListener([dialog, &closes] {
            ++closes;
            dialog->SetActive(false);
        });
        dialog->AddComponent<CloseOnBackKey>()->closeButton = button;
        return dialog;
    }
    // No key release is fed, yet the tests count each call as a fresh press.
    void Back() {
        Input::KeyPress(KeyCode::Escape);
        world.Step(1 / 60.f);
        Input::EndFrame();
    }

    World world;
    Scene& scene = world.CreateScene("Test");
};

TEST_F(GameBackKeyTest, EachPressClosesTheFrontDialogAndOnlyTheLastPressQuits) {
    int backCloses = 0, frontCloses = 0;
    SceneNode* back = Dialog("Panel", backCloses);
    // Created after Panel, so this is the front dialog and the first press must close it.
    SceneNode* front = Dialog("Gate", frontCloses);
    world.Step(1 / 60.f);

    Back();
    EXPECT_EQ(frontCloses, 1);
    EXPECT_EQ(backCloses, 0);
    EXPECT_FALSE(front->IsActiveSelf());
    EXPECT_TRUE(back->IsActiveSelf());
    EXPECT_FALSE(Application::IsQuitRequested());

    Back();
    EXPECT_EQ(backCloses, 1);
    EXPECT_FALSE(Application::IsQuitRequested());

    Back();
    EXPECT_EQ(frontCloses + backCloses, 2);
    EXPECT_TRUE(Application::IsQuitRequested()) << "nothing open: the back key quits";
}

TEST_F(GameBackKeyTest, ADialogWithoutAUsableCloseButtonHoldsTheKey) {
    int closes = 0;
    SceneNode* waiting = Dialog("Unlock", closes);
    // While it waits for an ad the dialog hides its "no" button.
    waiting->Children()[0]->SetActive(false);
    // This marker is disabled and has no closeButton. It must not hold the key, which the last
    // press of the test proves.
    scene.CreateNode("Bare")->AddComponent<CloseOnBackKey>()->SetEnabled(false);
    world.Step(1 / 60.f);

    Back();
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(waiting->IsActiveSelf());
    EXPECT_FALSE(Application::IsQuitRequested());

    // Hiding the whole dialog gives the key back, while hiding just its button did not.
    waiting->SetActive(false);
    Back();
    EXPECT_TRUE(Application::IsQuitRequested()) << "a hidden dialog and a disabled marker do not count";
}

} // namespace
