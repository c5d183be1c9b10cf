/*
 * Loads the dress-up scene from a content file and drives it by pressing its buttons by path, so a
 * wrong binding or reference in the content shows up as a failure. The fixture registers the
 * component classes and sets up the content folder, preferences and clock before the scene is
 * loaded. A single long test then walks through lock, items, groups, camera, arrows, cycle and
 * reset, and each part starts from the state the one before it left. Log errors and warnings are
 * captured from before the scene is added until the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsClasses.h"
#include "dressup/DressupClasses.h"
#include "dressup/GameDressUp.h"
#include "locks/Locking.h"
#include "platform/anim/AnimClasses.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/Screen.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiClasses.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/RestoringDollState.h"

using namespace eng;

namespace {

using Names = std::vector<std::string>;

// tests/fixtures/dressup: the screen's wiring as a content file, driven through its own bindings.
class GameDressUpSceneTest : public ::testing::Test {
  protected:
    // Classes are registered before anything is loaded, since the content refers to components by
    // name. The manual clock makes time move only as the test steps it, and the in-memory store
    // keeps earlier unlocks and outfits out.
    void SetUp() override {
        RegisterDressupClasses();
        RegisterUiClasses();
        RegisterRenderClasses();
        RegisterPhysicsClasses();
        RegisterAnimClasses();
        previousContent = Resources::ContentFolder();
        Resources::SetContentFolder(TEST_FIXTURES_DIR "/dressup/content");
        TemplateLibrary::Clear();
        PrefsStore::OpenInMemory();
        Time::UseManualClock(true);
        Time::Reset();
        ResetAdsForTests();
        Screen::SetSize(1024, 768);
        Screen::ClearSafeArea();
    }
    // The world goes first, so its nodes are destroyed while the templates, the content folder and
    // the store they may use are still there. The global settings are then put back for the tests
    // that follow.
    void TearDown() override {
        world.reset();
        TemplateLibrary::Clear();
        Resources::SetContentFolder(previousContent);
        PrefsStore::Close();
        Time::UseManualClock(false);
        Screen::SetSize(1280, 720);
    }

    // A path that leads nowhere is reported with its text, since the null alone would not tell
    // which one was wrong.
    SceneNode* Node(const std::string& path) const {
        SceneNode* n = world->ActiveScene().FindPath(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    // The press goes through the button, so what runs is the binding from the content file and not
    // a direct call on the screen.
    void Press(const std::string& path) const { Node(path)->GetComponent<Button>()->Press(); }
    // Children that are hidden or are no items are left out. The names come in child order, so an
    // item put on later stands further back.
    Names Worn() const {
        Names out;
        for (auto& child : screen->Dolls().front()->Node()->Children())
            if (auto* item = child->GetComponent<EquippableItem>(); item && child->IsActiveSelf())
                out.push_back(item->templateId);
        return out;
    }

    std::string previousContent;
    std::unique_ptr<World> world = std::make_unique<World>();
    GameDressUp* screen = nullptr;
};

TEST_F(GameDressUpSceneTest, TheContentWiringStartsCleanlyAndEveryBindingReachesTheScreen) {
    auto loaded = SceneLoader::LoadSceneFile("scenes/GameDressUp.json");
    ASSERT_TRUE(loaded.Ok()) << FormatErrors(loaded.errors);
    // The capture has to exist before the scene is added, or messages from its start would be
    // missed.
    LogCapture log;
    world->AddScene(std::move(loaded.value));
    screen = Node("Main Camera")->GetComponent<GameDressUp>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_TRUE(log.Warnings().empty()) << log.Warnings().front();

    ASSERT_EQ(screen->Dolls().size(), 1u);
    EXPECT_EQ(Worn(), (Names{"Tops/Top1", "Hair/Hair1"}));
    EXPECT_EQ(screen->Dolls().front()->Node()->GetPosition(), (Vec3{0, -1, 0}));
    const char* lock1 = "Canvas/ScrollPaneItems/PanelItems/BtnItem1/Lock1";
    EXPECT_TRUE(Node(lock1)->IsActiveSelf()) << "Top2 is locked";
    EXPECT_FALSE(Node("Canvas/ScrollPaneItems/PanelItems/BtnItem0/Lock0")->IsActiveSelf());

    // Item buttons, through the lock: the unlock puts Top2 on at once, in place of Top1.
    Press(lock1);
    Locking::Instance()->UnLockObject();
    // Top2 comes last because it was put on after the hair, while Top1 has left the list.
    EXPECT_EQ(Worn(), (Names{"Hair/Hair1", "Tops/Top2"}));
    // From then on its button toggles it like any other.
    Press("Canvas/ScrollPaneItems/PanelItems/BtnItem1");
    EXPECT_EQ(Worn(), (Names{"Hair/Hair1"}));
    Press("Canvas/ScrollPaneItems/PanelItems/BtnItem1");
    EXPECT_EQ(Worn(), (Names{"Hair/Hair1", "Tops/Top2"}));

    // Group buttons and the camera framing under the group: the glide ends in front of the doll.
    Press("Canvas/ScrollPaneItemGroups/PanelItemGroups/BtnItemGroup1");
    EXPECT_EQ(screen->SelectedItemGroupIndex(), 1);
    // Forty steps of a sixtieth are two thirds of a second, long enough for the glide to finish.
    // The exact comparisons below hold only once it has.
    for (int i = 0; i < 40; ++i)
        world->Step(1 / 60.f);
    auto* camera = Node("Main Camera")->GetComponent<Camera>();
    EXPECT_EQ(Node("Main Camera")->GetPosition(), (Vec3{0, 2, -10}));
    EXPECT_EQ(camera->orthographicSize, 4);
    Press("Canvas/BtnHome");
    for (int i = 0; i < 40; ++i)
        world->Step(1 / 60.f);
    EXPECT_EQ(Node("Main Camera")->GetPosition(), (Vec3{0, 0, -10}));
    EXPECT_EQ(camera->orthographicSize, 11);

    // The hair's slot must not be empty: its button leaves it on.
    Press("Canvas/ScrollPaneItems/PanelItems/BtnItem0");
    EXPECT_EQ(Worn(), (Names{"Hair/Hair1", "Tops/Top2"}));

    // The answer buttons, the arrows, the cycle and the reset.
    Node("Canvas/PopupUnequipQ")->SetActive(true);
    // The popup was switched on by hand, so this tests only that the No button's binding closes
    // it.
    Press("Canvas/PopupUnequipQ/BtnNo");
    EXPECT_FALSE(Node("Canvas/PopupUnequipQ")->IsActiveSelf());
    Press("Canvas/BtnItemsRight");
    // No step runs between the press and this check, so the push is still exactly -500 and has not
    // been slowed down.
    EXPECT_EQ(Node("Canvas/ScrollPaneItems")->GetComponent<ScrollRect>()->velocity, (Vec2{-500, 0}));
    Press("Canvas/BtnCycle");
    EXPECT_EQ(screen->ViewedItemGroupListIndex(), 0) << "one list: the cycle comes back to it";
    // Group 1 was selected until now, so the cycle also goes back to the first group.
    EXPECT_EQ(screen->SelectedItemGroupIndex(), 0);
    Press("Canvas/BtnReset");
    EXPECT_EQ(Worn(), (Names{"Tops/Top1", "Hair/Hair1"}));
    // The reset must reach the store as well as the doll, in the same order.
    EXPECT_EQ(RestoringDollState::LoadStrList(GameDressUp::EQUIPPED_ITEMS_LIST),
              (Names{"Tops/Top1", "Hair/Hair1"}));
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_TRUE(log.Warnings().empty()) << log.Warnings().front();
}

} // namespace
