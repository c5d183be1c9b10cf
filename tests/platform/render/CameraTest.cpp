/*
 * Builds small scenes of orthographic cameras and checks the mapping between world and screen
 * points, the part of the world in view, and which camera is main or comes first by depth. Screen
 * is static state that the mapping reads, so the fixture sets it to 1280 x 720 before each test.
 * The World is a fixture member, so each test starts without cameras.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/Screen.h"

using namespace eng;

namespace {

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterRenderClasses();
        Screen::SetSize(1280, 720);
    }
    // Creation order matters: the tests of main() and allCameras() expect ties to be settled by
    // it. The default tag leaves a camera out of the tagged choice.
    Camera* AddCamera(const std::string& name, Vec3 at = {}, const std::string& tag = "Untagged") {
        SceneNode* n = world.ActiveScene().CreateNode(name);
        n->SetLocalPosition(at);
        n->SetTag(tag);
        return n->AddComponent<Camera>();
    }
    World world;
};

TEST_F(CameraTest, ScreenAndWorldPointsMapBothWays) {
    Camera* cam = AddCamera("Main", {1, 2, -10});
    cam->orthographicSize = 5; // 720 pixels show 10 units: 72 per unit
    struct Case {
        Vec3 world;
        Vec3 screen;
    };
    // Screen z is the distance in front of the camera, so world z 0 seen from -10 gives 10. The
    // last case is one unit right and up of the camera: 640 + 72 = 712 and 360 + 72 = 432.
    const Case cases[] = {
        {{1, 2, 0}, {640, 360, 10}}, {{1, 7, 0}, {640, 720, 10}},
        {{1, -3, -10}, {640, 0, 0}}, {{1 - 640.f / 72, 2, 5}, {0, 360, 15}},
        {{2, 3, 0}, {712, 432, 10}},
    };
    for (const Case& c : cases) {
        Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.z, c.screen.z, 1e-4);
        Vec3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        EXPECT_NEAR(w.z, c.world.z, 1e-4);
    }
    // The aspect follows the screen: a portrait phone sees a narrower world.
    Screen::SetSize(720, 1280);
    EXPECT_NEAR(cam->aspect(), 720.f / 1280.f, 1e-6);
    Rect view = cam->WorldView(720, 1280);
    EXPECT_NEAR(view.height, 10, 1e-4);
    EXPECT_NEAR(view.width, 10 * 720.f / 1280.f, 1e-4);
    EXPECT_NEAR(view.Center().x, 1, 1e-4);
}

TEST_F(CameraTest, ABottomInsetKeepsTheFramingAboveItAndTheViewGoesOnBelow) {
    Camera* cam = AddCamera("Main", {1, 2, -10});
    cam->orthographicSize = 5;
    cam->bottomInset = 80; // 640 pixels above it show the 10 units: 64 per unit
    struct Case {
        Vec3 world;
        Vec3 screen;
    };
    // The inset shrinks the scale sideways too: 10 units right of the middle is 640 + 10 * 64 =
    // 1280. Under the framing, 80 pixels / 64 = 1.25 more units show, down to -3 - 1.25 = -4.25.
    const Case cases[] = {
        {{1, 7, 0}, {640, 720, 10}},    // the framing's top stays at the screen's top
        {{1, -3, 0}, {640, 80, 10}},    // its bottom sits on the inset
        {{1, 2, 0}, {640, 400, 10}},    // its middle in the middle of what is left
        {{1, -4.25f, 0}, {640, 0, 10}}, // and the world goes on under the inset
        {{11, 2, 0}, {1280, 400, 10}},
    };
    for (const Case& c : cases) {
        Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.y;
        Vec3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
    }
    // The view includes the strip under the inset: 720 / 64 = 11.25 units high, not 10.
    Rect view = cam->WorldView(1280, 720);
    EXPECT_NEAR(view.y, -4.25f, 1e-4);
    EXPECT_NEAR(view.y + view.height, 7, 1e-4);
}

TEST_F(CameraTest, MainIsTheFirstActiveTaggedCameraElseTheFirstActive) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = AddCamera("Plain");
    Camera* tagged = AddCamera("Tagged", {}, Camera::MAIN_TAG);
    Camera* laterTagged = AddCamera("LaterTagged", {}, Camera::MAIN_TAG);
    EXPECT_EQ(Camera::main(), tagged);
    // Both ways of switching a camera off must count: disabling the component here, deactivating
    // its node below.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), laterTagged);
    laterTagged->Node()->SetActive(false);
    EXPECT_EQ(Camera::main(), plain);
    plain->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AllCamerasComeByDepthWithTiesInSceneOrder) {
    Camera* a = AddCamera("A");
    Camera* b = AddCamera("B");
    Camera* c = AddCamera("C");
    Camera* off = AddCamera("Off");
    a->depth = 2;
    b->depth = -1;
    c->depth = 2;
    off->SetEnabled(false);
    // The two cameras of depth 2 keep their creation order, and the disabled one is left out.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a, c}));
}

} // namespace
