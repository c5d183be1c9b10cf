#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dressup/DressUpFixture.h"
#include "dressup/GameDressUp.h"
#include "framework/TouchScreen.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"

using namespace eng;

namespace {

using Names = std::vector<std::string>;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Half a second of frames; the clock is the manual one, so 30 steps of 1/60 s.
constexpr int HALF_SECOND = 30;

TEST_F(DressUpTest, TheCameraGlidesLinearlyBetweenFramingsOnTheGameClock) {
    SceneDef def = StandardWardrobe();
    def.cameraTransitionDurationSec = 1;
    Start(def);
    const Vec3 home{0, 0, -10};
    EXPECT_EQ(cameraNode->GetPosition(), home);
    EXPECT_EQ(camera->orthographicSize, 11) << "group 0 has no framing: the default one, already there";
    EXPECT_EQ(screen->RunningRoutineCount(), 0u);

    // Hair's marker moves in front of the doll for good, and the glide starts from here.
    PressGroup(2);
    EXPECT_EQ(groupNodes["Hair"]->Find("CamFrame")->GetPosition(), (Vec3{2, 3, -10}));
    EXPECT_EQ(cameraNode->GetPosition(), home);
    EXPECT_EQ(screen->RunningRoutineCount(), 1u);
    Frame(HALF_SECOND);
    ExpectNear(cameraNode->GetPosition(), {1, 1.5f, -10});
    EXPECT_NEAR(camera->orthographicSize, 7.5f, 1e-4f);

    // Another group half-way: a full new glide from where the camera is, and only that one.
    PressGroup(1);
    EXPECT_EQ(screen->RunningRoutineCount(), 1u);
    Frame(HALF_SECOND);
    ExpectNear(cameraNode->GetPosition(), {0.5f, 0.75f, -10});
    EXPECT_NEAR(camera->orthographicSize, 9.25f, 1e-4f);
    Frame(HALF_SECOND + 1);
    EXPECT_EQ(cameraNode->GetPosition(), home) << "ends exactly on its target";
    EXPECT_EQ(camera->orthographicSize, 11);
    EXPECT_EQ(screen->RunningRoutineCount(), 0u);

    // At the framing already: selecting the group again moves nothing.
    PressGroup(2);
    Frame(2 * HALF_SECOND + 1);
    EXPECT_EQ(cameraNode->GetPosition(), (Vec3{2, 3, -10}));
    EXPECT_EQ(camera->orthographicSize, 4);
    PressGroup(2);
    EXPECT_EQ(screen->RunningRoutineCount(), 0u);

    // BtnEnumGirl glides back to the default framing, also from the middle of a glide.
    PressGroup(1);
    Frame(HALF_SECOND);
    ASSERT_TRUE(TypeInfo::Call(screen, "BtnEnumGirl", MethodArg::Int(3)).Ok());
    Frame(HALF_SECOND);
    ExpectNear(cameraNode->GetPosition(), {0.5f, 0.75f, -10});
    Frame(HALF_SECOND + 1);
    EXPECT_EQ(cameraNode->GetPosition(), home);
    EXPECT_EQ(camera->orthographicSize, 11);
}

TEST_F(DressUpTest, WithoutAGlideTimeFramingsChangeAtOnce) {
    Screen::SetSize(1280, 800); // the doll stands at x = 3.2
    Start(StandardWardrobe());
    EXPECT_NEAR(camera->orthographicSize, 9.8f, 1e-5f);
    PressGroup(2);
    ExpectNear(cameraNode->GetPosition(), {3.2f, 3, -10}, 1e-5f);
    EXPECT_EQ(camera->orthographicSize, 4);
    EXPECT_EQ(screen->RunningRoutineCount(), 0u);
    PressGroup(0);
    EXPECT_EQ(cameraNode->GetPosition(), (Vec3{0, 0, -10}));
    EXPECT_NEAR(camera->orthographicSize, 9.8f, 1e-5f);
}

// A later doll start hands the new default size to the gradual size routine; the glide to
// group 0's framing stops it, except when there is no glide.
TEST_F(DressUpTest, ALaterDollStartWalksTheSizeUnlessAGlideStopsIt) {
    struct Case {
        float duration;
        float finalSize;
    };
    for (const Case& c : std::vector<Case>{{0, 9}, {0.5f, 4}}) {
        SCOPED_TRACE(c.duration);
        SceneDef def = StandardWardrobe();
        auto& groups = def.lists[0].groups;
        std::rotate(groups.begin(), groups.begin() + 2, groups.end()); // Hair first
        def.cameraTransitionDurationSec = c.duration;
        Screen::SetSize(1024, 768);
        Start(def);
        Frame(2 * HALF_SECOND);
        EXPECT_EQ(camera->orthographicSize, 4);

        Screen::SetSize(1600, 800);
        screen->OnBtnResetPressed();
        EXPECT_EQ(screen->DefaultCameraOrthoSize(), 9);
        EXPECT_EQ(screen->RunningRoutineCount(), 1u) << "the size routine or the glide, never both";
        if (c.duration == 0) {
            Frame(10);
            EXPECT_NEAR(camera->orthographicSize, 5, 1e-4f) << "a tenth per frame";
        }
        Frame(100);
        EXPECT_EQ(camera->orthographicSize, c.finalSize);
        EXPECT_EQ(cameraNode->GetPosition(), (Vec3{4, 3, -10}));
        EXPECT_EQ(screen->RunningRoutineCount(), 0u);
    }
}

TEST_F(DressUpTest, ATouchOnARemovableWornItemAsksAboutTheFrontmostOne) {
    struct Case {
        const char* what;
        Vec3 at;
        std::optional<std::string> asked; // the popup's item, if it shows
        std::string found;                // what the touch found, shown or not
        int32_t viewed = 0;               // the list the panels show before the touch
        int32_t viewedAfter = 0;          // and after it
    };
    const std::vector<Case> cases = {
        {"the doll's body", {2, 1.5f}, std::nullopt, ""},
        {"empty scenery", {-1, 4}, std::nullopt, ""},
        {"the skin, whose slot must not be empty", {2, -3.5f}, std::nullopt, "Skin/Skin1"},
        {"the hair over the dress", {2, -1}, "Hair/Hair1", "Hair/Hair1"},
        {"the shoes over the other doll's background", {-3, -1}, "Shoes/Shoes1", "Shoes/Shoes1", 1, 1},
        // The other doll's piece chooses her instead of asking.
        {"the shoes of the doll the panels do not dress", {-3, -1}, std::nullopt, "", 0, 1},
        {"the hair of the doll the panels do not dress", {2, -1}, std::nullopt, "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsStore::DeleteAll();
        Start(StandardWardrobe());
        screen->ViewItemGroupList(c.viewed);
        TapWorld(c.at);
        EXPECT_EQ(screen->ViewedItemGroupListIndex(), c.viewedAfter);
        EXPECT_EQ(popupUnequipQ->IsActiveSelf(), c.asked.has_value());
        auto found = screen->DisplayedItemToUnequip();
        EXPECT_EQ(found ? found->templateId : "", c.found);
        if (found) {
            EXPECT_NE(found.Get(), Tmpl(c.found)) << "the shown copy, not the template";
        }
        if (c.asked) {
            auto* image = screen->imgItemToUnequip.Get();
            EXPECT_EQ(image->sprite->path, "art/" + c.asked->substr(0, c.asked->find('/')) + "/" +
                                               c.asked->substr(c.asked->find('/') + 1));
            EXPECT_EQ(image->color, (Color{0.5f, 0.5f, 1, 1})) << "in its picture's colour";
        }
    }
}

TEST_F(DressUpTest, OverlappingItemsAreOrderedBySortingOrderAloneThenByTheQuery) {
    struct Case {
        int32_t skirtOrder;
        std::string asked;
    };
    for (const Case& c : std::vector<Case>{{7, "Tops/Skirt1"}, {5, "Tops/Top1"}, {4, "Tops/Top1"}}) {
        SCOPED_TRACE(c.skirtOrder);
        SceneDef def = StandardWardrobe();
        def.lists[0].groups[1].items[2].order = c.skirtOrder; // Top1 is 5, on another layer
        PrefsStore::DeleteAll();                              // a new game each time
        Start(def);
        PressGroup(1);
        PressItem(1); // Top1 takes the dress off
        PressItem(2); // Skirt1, put on after Top1
        TapWorld({2, -1});
        ASSERT_TRUE(screen->DisplayedItemToUnequip());
        EXPECT_EQ(screen->DisplayedItemToUnequip()->templateId, c.asked);
    }
}

TEST_F(DressUpTest, TheAnswerTakesTheItemOffOrLeavesItOn) {
    SceneDef def = StandardWardrobe();
    def.lists[0].groups[2].hasMarker = false; // keep the doll where the touches land
    Start(def);
    PressGroup(2); // Hair, so the panel shows the hair's worn state
    SceneNode* yes = popupUnequipQ->Find("BtnYes");
    SceneNode* no = popupUnequipQ->Find("BtnNo");
    const Names stored = Stored();

    TapWorld({2, -1});
    ASSERT_TRUE(popupUnequipQ->IsActiveSelf());
    no->GetComponent<Button>()->Press();
    EXPECT_FALSE(popupUnequipQ->IsActiveSelf());
    EXPECT_FALSE(screen->DisplayedItemToUnequip());
    EXPECT_EQ(Worn(0), (Names{"Skin/Skin1", "Tops/Dress", "Hair/Hair1"}));
    EXPECT_EQ(Stored(), stored);

    TapWorld({2, -1});
    yes->GetComponent<Button>()->Press();
    EXPECT_FALSE(popupUnequipQ->IsActiveSelf());
    EXPECT_EQ(Worn(0), (Names{"Skin/Skin1", "Tops/Dress"}));
    const Names after = Stored();
    EXPECT_EQ(std::count(after.begin(), after.end(), "Hair/Hair1"), 0);
    EXPECT_EQ(SpriteOf(screen->ItemButtons()[0].Get()), "Hair.itemBg");

    // The last press decides: a press on nothing while the question is open leaves nothing to take off.
    TapWorld({2, -1});
    EXPECT_EQ(screen->DisplayedItemToUnequip()->templateId, "Tops/Dress");
    TapWorld({2, 1.5f});
    EXPECT_TRUE(popupUnequipQ->IsActiveSelf());
    EXPECT_FALSE(screen->DisplayedItemToUnequip());
    yes->GetComponent<Button>()->Press();
    EXPECT_FALSE(popupUnequipQ->IsActiveSelf());
    EXPECT_EQ(Worn(0), (Names{"Skin/Skin1", "Tops/Dress"}));

    // An item with an icon of its own shows it, in its own tint.
    PressItem(1); // Hair2
    TapWorld({2, -1});
    auto* image = screen->imgItemToUnequip.Get();
    EXPECT_EQ(image->sprite->path, "icons/Hair2");
    EXPECT_EQ(image->color, (Color{1, 0.5f, 0, 1}));
}

TEST_F(DressUpTest, OnlyAPressOutsideTheUiAsksAndDraggingChangesNothing) {
    Start(StandardWardrobe());
    Vec2 p = ScreenPointOf({2, -1, 0});

    // A sticker of the UI over the doll takes the press.
    SceneNode* sticker = canvasNode->CreateChild("Sticker");
    auto* rect = sticker->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = p;
    rect->sizeDelta = {40, 40};
    sticker->AddComponent<ui::Image>();
    TapWorld({2, -1});
    EXPECT_FALSE(popupUnequipQ->IsActiveSelf());
    sticker->SetActive(false);

    // A drag asks at the press; moving and letting go change nothing.
    Input::TouchEvent(0, TouchPhase::Began, p);
    Frame();
    ASSERT_TRUE(popupUnequipQ->IsActiveSelf());
    Ref<EquippableItem> asked = screen->DisplayedItemToUnequip();
    Input::TouchEvent(0, TouchPhase::Moved, p + Vec2{80, 0});
    Frame();
    Input::TouchEvent(0, TouchPhase::Ended, p + Vec2{80, 0});
    Frame();
    EXPECT_TRUE(popupUnequipQ->IsActiveSelf());
    EXPECT_TRUE(screen->DisplayedItemToUnequip().SameHandle(asked));
    screen->OnUnequipItemA(false);

    // Turning the screen off and on again leaves one subscription; while off, nothing asks.
    screen->SetEnabled(false);
    EXPECT_EQ(touch->OnTouchDownEvent.HandlerCount(), 0u);
    TapWorld({2, -1});
    EXPECT_FALSE(popupUnequipQ->IsActiveSelf());
    screen->SetEnabled(true);
    EXPECT_EQ(touch->OnTouchDownEvent.HandlerCount(), 1u);
    TapWorld({2, -1});
    EXPECT_TRUE(popupUnequipQ->IsActiveSelf());
}

} // namespace

namespace {

// A tap on the dressed doll that asks nothing (her skin, which must stay) is answered all the
// same: she giggles and hops, and lands exactly where she stood.
TEST_F(DressUpTest, ATapThatAsksNothingMakesTheDressedDollGiggleAndHop) {
    Start(StandardWardrobe());
    SceneNode* node = world->ActiveScene().CreateNode("Giggle");
    node->SetActive(false);
    auto* giggle = node->AddComponent<AudioSource>();
    giggle->clip = "audio/giggle.wav";
    giggle->playOnAwake = false;
    node->SetActive(true);
    screen->giggleSound = giggle;
    Vec3 rest = DollAt(0)->Node()->GetPosition();

    TapWorld({2, -3.5f});
    EXPECT_FALSE(popupUnequipQ->IsActiveSelf());
    EXPECT_TRUE(giggle->isPlaying());
    Frame(10);
    EXPECT_TRUE(screen->IsDollBouncing());
    EXPECT_GT(DollAt(0)->Node()->GetPosition().y, rest.y + 0.1f);
    EXPECT_EQ(DollAt(0)->Node()->GetPosition().x, rest.x);
    Frame(30);
    EXPECT_FALSE(screen->IsDollBouncing());
    EXPECT_EQ(DollAt(0)->Node()->GetPosition(), rest);

    world->DestroyImmediate(node);
    AudioSystem::Shutdown();
}

} // namespace
