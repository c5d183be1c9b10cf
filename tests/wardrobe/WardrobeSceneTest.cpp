/*
 * Loads a complete wardrobe scene and follows it from waking to a dressed doll. Adding the scene
 * to the world makes its components check their setup, and the test compares the logged errors
 * exactly, including their order. It then copies the doll template, equips the default items and
 * checks both the saved outfit and the node attached to the doll. The content folder, template
 * library and preferences store are shared by the process, so the fixture sets them up and puts
 * them back around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TemplateLibrary.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroup.h"
#include "wardrobe/EquippableItemGroupList.h"
#include "wardrobe/RestoringDollState.h"
#include "wardrobe/WardrobeClasses.h"

using namespace eng;

namespace {

// The wardrobe scene of tests/fixtures/wardrobe, loaded headless.
class WardrobeSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterWardrobeClasses();
        previousContent = Resources::ContentFolder();
        Resources::SetContentFolder(TEST_FIXTURES_DIR "/wardrobe/content");
        TemplateLibrary::Clear(); // templates are checked once per load, so none may be left over
        PrefsStore::OpenInMemory();
    }
    void TearDown() override {
        // The world goes first, so its nodes are destroyed while the templates and the store still
        // exist.
        world.reset();
        TemplateLibrary::Clear();
        Resources::SetContentFolder(previousContent);
        PrefsStore::Close();
    }

    std::string previousContent;
    std::unique_ptr<World> world = std::make_unique<World>();
};

TEST_F(WardrobeSceneTest, WakingTheWardrobeReportsExactlyItsMistakes) {
    auto loaded = SceneLoader::LoadSceneFile("scenes/Wardrobe.json");
    ASSERT_TRUE(loaded.Ok()) << FormatErrors(loaded.errors);

    // Capturing starts after loading, so the list below holds only what waking the scene reports.
    LogCapture log;
    Scene& scene = world->AddScene(std::move(loaded.value));
    EXPECT_EQ(
        log.Errors(),
        (std::vector<std::string>{
            "neededSlots array empty in EquippableItem on object Hat1. Make sure you have filled the array "
            "in "
            "Inspector",
            "templateId is empty in EquippableItem on object Hat2. You should set some text for it in the "
            "Inspector",
            "A null element found in array items in EquippableItemGroup on object Tops. Make sure you set up "
            "the links to all array elemens in Inspector",
        }));

    auto* list = scene.FindPath("Wardrobe1")->GetComponent<EquippableItemGroupList>();
    ASSERT_TRUE(list && list->dollTemplate);
    auto* tops = list->groups[1].Get();
    ASSERT_NE(tops, nullptr);
    // Tops is the group reported above for a null element, yet its first entry is usable: one bad
    // link does not spoil the others.
    EquippableItem* top = tops->items[0].Get();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->IsInitialized())
        << "reached through the list and its groups, though templates never wake";
    EXPECT_EQ(top->neededSlots, (std::vector<Slot>{Slot::Girl_1_Top, Slot::Girl_1_Skirt}));

    // The doll template is only a node to the list, so it is checked when a copy wakes.
    log.Clear();
    // Clearing the log first means the next comparison sees only what the copy reports on waking.
    SceneNode* dollNode = world->Instantiate(*list->dollTemplate);
    auto* doll = dollNode->GetComponent<Doll>();
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{"A null element found in array defaultDollSpecificItems in Doll "
                                       "on object Doll1. Make sure you set up the links to all array "
                                       "elemens in Inspector"});

    dollNode->SetPosition({1, -1, 0});
    doll->EquipDefaultDollSpecificItems();
    EXPECT_TRUE(doll->HasItemEquipped(top));
    // Equipping also saves. The null entry reported above adds nothing, so there is one stored
    // name and one child node.
    EXPECT_EQ(RestoringDollState::LoadStrList("EquippedItemsList"), std::vector<std::string>{"Tops/Top1"});
    ASSERT_EQ(dollNode->ChildCount(), 1u);
    // The child has the doll's x and z, with y higher by 0.5: -1 becomes -0.5.
    EXPECT_EQ(dollNode->GetChild(0)->GetPosition(), (Vec3{1, -0.5f, 0}));
}

} // namespace
