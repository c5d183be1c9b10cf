// The photo studio's poses and the frame's anchoring on the code-built dress-up scene: a lean
// turns a doll about her feet, a turn mirrors her, choosing a pose again stands her up, and
// leaving puts every transform and hidden node back exactly; frame pieces keep to their place
// in the camera's view whatever the framing and the screen's shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dressup/DressUpFixture.h"
#include "dressup/GameDressUp.h"
#include "dressup/PhotoStudio.h"
#include "dressup/ViewAnchor.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "wardrobe/Doll.h"

using namespace eng;

namespace {

void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

constexpr Vec3 FEET{0, -2, 0};
// Longer than PhotoStudio::POSE_SEC.
constexpr int POSE_FRAMES = 30;

class PhotoStudioTest : public DressUpTest {
  protected:
    PhotoStudio* MakeStudio() {
        SceneNode* node = world->ActiveScene().CreateNode("PhotoStudio");
        auto* studio = node->AddComponent<PhotoStudio>();
        studio->screen = screen;
        studio->hidden = {Ref<SceneNode>(edgeLeft), Ref<SceneNode>(edgeRight)};
        // Doll 0 leans, turns, hops; doll 1 likewise.
        studio->poses = {{-10, 0, 0}, {0, 0, 1}, {0, 1.5f, 0}, {10, 0, 0}, {0, 0, 1}, {0, 1.5f, 0}};
        studio->feet = FEET;
        Frame();
        return studio;
    }
};

struct Rest {
    Vec3 position, scale;
    float rotation;
};

Rest RestOf(const SceneNode* n) {
    return {n->GetLocalPosition(), n->GetLocalScale(), n->GetLocalRotation()};
}

TEST_F(PhotoStudioTest, PosesTurnADollAboutHerFeetAndLeavingPutsEverythingBack) {
    Start(StandardWardrobe());
    PhotoStudio* studio = MakeStudio();
    SceneNode* girl1 = DollAt(0)->Node();
    SceneNode* girl2 = DollAt(1)->Node();
    const Rest rest1 = RestOf(girl1), rest2 = RestOf(girl2);
    const Vec3 feet1 = girl1->TransformPoint(FEET);
    edgeRight->SetActive(false); // already away before the studio: it stays away after it

    studio->PickPose(0);
    EXPECT_FALSE(studio->IsOpen());
    EXPECT_EQ(girl1->GetLocalRotation(), rest1.rotation) << "a closed studio poses nobody";

    studio->Open();
    EXPECT_FALSE(edgeLeft->IsActiveSelf());
    studio->PickPose(0);
    Frame(POSE_FRAMES);
    EXPECT_EQ(girl1->GetLocalRotation(), rest1.rotation - 10);
    ExpectNear(girl1->TransformPoint(FEET), feet1, "her feet stay where they stood");
    EXPECT_EQ(studio->ChosenPoses(), (std::vector<int32_t>{0, -1}));
    // Whatever else turns her meanwhile (an idle sway), the pose holds to the photo.
    girl1->SetLocalRotation(33);
    Frame();
    EXPECT_EQ(girl1->GetLocalRotation(), rest1.rotation - 10);

    // A turn from the lean: upright again, facing the other way.
    studio->PickPose(1);
    Frame(POSE_FRAMES);
    EXPECT_EQ(girl1->GetLocalRotation(), rest1.rotation);
    EXPECT_EQ(girl1->GetLocalScale().x, -rest1.scale.x);
    ExpectNear(girl1->TransformPoint(FEET), feet1, "turned round on the spot");
    studio->PickPose(1);
    Frame(POSE_FRAMES);
    EXPECT_EQ(girl1->GetLocalScale().x, rest1.scale.x) << "the chosen pose again: she stands as before";
    EXPECT_EQ(studio->ChosenPoses(), (std::vector<int32_t>{-1, -1}));

    // The other doll's hop, and poses that are not there.
    studio->PickPose(5);
    studio->PickPose(6);
    studio->PickPose(-1);
    Frame(POSE_FRAMES);
    ExpectNear(girl2->GetLocalPosition(), rest2.position + Vec3{0, 1.5f, 0}, "in the air");
    EXPECT_EQ(studio->ChosenPoses(), (std::vector<int32_t>{-1, 2}));

    studio->PickPose(0);
    Frame(3); // half way into a lean
    studio->Close();
    for (auto [node, rest] : {std::pair{girl1, rest1}, std::pair{girl2, rest2}}) {
        EXPECT_EQ(node->GetLocalPosition(), rest.position) << node->GetName();
        EXPECT_EQ(node->GetLocalRotation(), rest.rotation) << node->GetName();
        EXPECT_EQ(node->GetLocalScale(), rest.scale) << node->GetName();
    }
    Frame(POSE_FRAMES);
    EXPECT_EQ(girl1->GetLocalRotation(), rest1.rotation) << "nothing moves her once the studio is shut";
    EXPECT_TRUE(edgeLeft->IsActiveSelf());
    EXPECT_FALSE(edgeRight->IsActiveSelf());
}

// The camera tapped while a doll is still in the air after a tap on her: she lands first, so
// leaving the studio does not leave her floating.
TEST_F(PhotoStudioTest, ADollInTheMiddleOfAHopLandsBeforeTheStudioPosesHer) {
    Start(StandardWardrobe());
    PhotoStudio* studio = MakeStudio();
    SceneNode* girl1 = DollAt(0)->Node();
    const Vec3 rest = girl1->GetPosition();
    TapWorld({2, -3.5f}); // her skin, which asks nothing: a hop
    Frame(10);
    ASSERT_TRUE(screen->IsDollBouncing());
    studio->Open();
    EXPECT_FALSE(screen->IsDollBouncing());
    studio->PickPose(0);
    Frame(POSE_FRAMES);
    studio->Close();
    Frame(POSE_FRAMES);
    EXPECT_EQ(girl1->GetPosition(), rest);
}

TEST_F(PhotoStudioTest, AFramePieceKeepsToItsPlaceInTheViewWhateverTheFramingAndTheShape) {
    struct Case {
        int width, height;
        Vec3 cameraAt;
        float size;
        Vec2 anchor, offset;
        Vec3 ownScale;
        Vec3 position, scale;
    };
    const std::vector<Case> cases = {
        // The top left corner of a 16:9 view of half height 9, drawn at its own size.
        {1280, 720, {0, 0, -10}, 9, {-1, 1}, {2, -2}, {1, 1, 1}, {-16 + 2, 9 - 2, 0}, {1, 1, 1}},
        // The bottom right of a 4:3 view zoomed in to half height 4.5 elsewhere: half the size
        // and half the offset, its mirror kept.
        {1024,
         768,
         {5, 3, -10},
         4.5f,
         {1, -1},
         {-2, 2},
         {-1, 1, 1},
         {5 + 6 - 1, 3 - 4.5f + 1, 0},
         {-0.5f, 0.5f, 1}},
        // The middle of the top edge of a 2:1 view.
        {1440, 720, {1, 0, -10}, 9, {0, 1}, {0, -0.7f}, {1, 1, 1}, {1, 9 - 0.7f, 0}, {1, 1, 1}},
    };
    Start(StandardWardrobe());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        cameraNode->SetPosition(c.cameraAt);
        camera->orthographicSize = c.size;
        SceneNode* node = world->ActiveScene().CreateNode("Piece");
        node->SetLocalScale(c.ownScale);
        auto* anchor = node->AddComponent<ViewAnchor>();
        anchor->view = camera;
        anchor->anchor = c.anchor;
        anchor->offset = c.offset;
        anchor->Place();
        ExpectNear(node->GetPosition(), c.position, "position");
        ExpectNear(node->GetLocalScale(), c.scale, "scale");
        // Placed again at the same framing, it stays: its own scale is read once.
        anchor->Place();
        ExpectNear(node->GetLocalScale(), c.scale, "scale, placed twice");
    }
}

} // namespace
