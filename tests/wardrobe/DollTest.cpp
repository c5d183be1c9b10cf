/*
 * Puts item templates on a doll and checks that three things stay in step: the slots taken, the
 * copies under the doll's node and the stored list of template ids. Templates live outside the
 * scene; EquipItem hangs a copy of one under the doll, and its second argument decides whether the
 * id is stored. A removed copy is hidden at once but destroyed only when the frame ends, so CopyOf
 * skips hidden ones and Copies ends the frame before it lists the names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Resources.h"
#include "support/TestSupport.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroup.h"
#include "wardrobe/ItemPaint.h"
#include "wardrobe/RestoringDollState.h"
#include "wardrobe/WardrobeClasses.h"

using namespace eng;

namespace {

class DollTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterWardrobeClasses();
        // Kept in memory, so each test starts with an empty list and the player's own settings
        // stay untouched.
        PrefsStore::OpenInMemory();
        group = groupNode.AddComponent<EquippableItemGroup>();
        SceneNode* node = scene.CreateNode("Doll1");
        // Away from the origin, so that a mix-up of local and world positions shows in the
        // numbers.
        node->SetPosition({3, 2, 0});
        doll = node->AddComponent<Doll>();
    }
    void TearDown() override { PrefsStore::Close(); }

    // An item template outside any scene, wired as the dress-up screen wires it.
    EquippableItem* Item(const std::string& name, std::vector<Slot> slots, Vec3 position = {}) {
        // The vector owns the nodes through pointers, so the items handed out stay valid while it
        // grows.
        templates.push_back(std::make_unique<SceneNode>(name));
        templates.back()->SetLocalPosition(position);
        auto* item = templates.back()->AddComponent<EquippableItem>();
        item->neededSlots = std::move(slots);
        // This id, and not the node's name, is what the stored list holds: an item named Hat is
        // stored as Tops/Hat.
        item->templateId = "Tops/" + name;
        item->group = group;
        return item;
    }
    // The names of the copies under the doll once the frame's destroys have run.
    std::vector<std::string> Copies() {
        world.EndFrame();
        std::vector<std::string> out;
        for (auto& child : doll->Node()->Children())
            out.push_back(child->GetName());
        return out;
    }
    EquippableItem* CopyOf(EquippableItem* item) {
        // Within one frame an old hidden copy and its replacement can carry the same name; the
        // active one is the one worn. With none active the answer is null.
        for (auto& child : doll->Node()->Children())
            if (child->GetName() == item->Node()->GetName() && child->IsActiveSelf())
                return child->GetComponent<EquippableItem>();
        return nullptr;
    }
    static std::vector<std::string> Stored() { return RestoringDollState::LoadStrList("EquippedItemsList"); }

    // Declared before the world and so destroyed after it: the templates and the group outlive the
    // doll that refers to them.
    std::vector<std::unique_ptr<SceneNode>> templates;
    SceneNode groupNode{"Tops"};
    EquippableItemGroup* group = nullptr;
    World world;
    Scene& scene = world.CreateScene("Test");
    Doll* doll = nullptr;
};

TEST_F(DollTest, PuttingOnAnItemTakesOffEveryItemSharingASlot) {
    // The dress and the skirt share only the Skirt slot, yet the dress has to leave both of its
    // slots; the top at the end proves that by fitting in without taking the skirt off.
    auto* dress = Item("Dress", {Slot::Girl_1_Top, Slot::Girl_1_Skirt});
    auto* hair = Item("Hair", {Slot::Girl_1_Hair});
    auto* skirt = Item("Skirt", {Slot::Girl_1_Skirt, Slot::Girl_1_Tights});
    auto* top = Item("Top", {Slot::Girl_1_Top});
    doll->EquipItem(dress, true);
    doll->EquipItem(hair, true);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Tops/Dress", "Tops/Hair"}));

    doll->EquipItem(skirt, false);
    EXPECT_FALSE(doll->HasItemEquipped(dress)) << "the dress leaves its top slot too";
    EXPECT_TRUE(doll->HasItemEquipped(skirt));
    EXPECT_TRUE(doll->HasItemEquipped(hair));
    EXPECT_EQ(Stored(), std::vector<std::string>{"Tops/Hair"})
        << "taken off and unstored, though not saved itself";
    EXPECT_EQ(Copies(), (std::vector<std::string>{"Hair", "Skirt"}));

    // The top slot the dress left is free: a top takes nothing else off.
    doll->EquipItem(top, true);
    EXPECT_TRUE(doll->HasItemEquipped(skirt));
    EXPECT_EQ(Copies(), (std::vector<std::string>{"Hair", "Skirt", "Top"}));
}

TEST_F(DollTest, PuttingOnAWornItemReplacesItsCopyAndStoresItOnce) {
    auto* hat = Item("Hat", {Slot::Girl_1_Hat});
    doll->EquipItem(hat, true);
    // A Ref turns false when its object is destroyed, so it can be asked after the frame ends,
    // where a plain pointer would dangle.
    Ref<EquippableItem> first(CopyOf(hat));
    ASSERT_TRUE(first);

    LogCapture log;
    doll->EquipItem(hat, true);
    EXPECT_TRUE(log.Errors().empty()) << "removed first, so not already stored";
    EXPECT_EQ(Stored(), std::vector<std::string>{"Tops/Hat"});
    EXPECT_FALSE(doll->HasDisplayedItemEquipped(first));
    // This has to come before Copies, which ends the frame and destroys the node being asked.
    EXPECT_FALSE(first->Node()->IsActiveSelf()) << "the old copy is hidden at once";
    EXPECT_EQ(Copies(), std::vector<std::string>{"Hat"});
    EXPECT_FALSE(first) << "and gone at the end of the frame";
    EXPECT_TRUE(doll->HasDisplayedItemEquipped(CopyOf(hat)));
}

TEST_F(DollTest, TakingOffAlwaysUnstoresAndForgetsTheCopy) {
    auto* shoes = Item("Shoes", {Slot::Girl_1_Shoes, Slot::Girl_1_Socks});
    auto* scarf = Item("Scarf", {Slot::Girl_1_Scarf});
    doll->EquipItem(shoes, true);
    doll->EquipItem(scarf, true);
    Ref<EquippableItem> copy(CopyOf(shoes));

    // Passing false here doesn't keep the id: the list loses it either way.
    doll->UnequipItem(shoes, false);
    EXPECT_FALSE(doll->HasItemEquipped(shoes));
    EXPECT_FALSE(doll->HasDisplayedItemEquipped(copy));
    EXPECT_EQ(Stored(), std::vector<std::string>{"Tops/Scarf"});
    EXPECT_EQ(Copies(), std::vector<std::string>{"Scarf"});

    // Taking off an item that is not worn touches neither the store nor other items.
    RestoringDollState::SaveStrList("EquippedItemsList", {"Tops/Scarf", "Tops/Shoes"});
    // The shawl needs the very slot the scarf occupies, so the doll must compare the item and not
    // just find the slot taken.
    auto* shawl = Item("Shawl", {Slot::Girl_1_Scarf});
    doll->UnequipItem(shoes, true);
    doll->UnequipItem(shawl, true);
    EXPECT_TRUE(doll->HasItemEquipped(scarf)) << "the shawl is not worn, so the scarf keeps its slot";
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Tops/Scarf", "Tops/Shoes"}));
}

TEST_F(DollTest, TakingOffByDisplayedCopy) {
    auto* glasses = Item("Glasses", {Slot::Girl_1_Glasses});
    auto* lips = Item("Lips", {Slot::Girl_1_Lips});
    doll->EquipItem(glasses, true);
    doll->EquipItem(lips, true);

    auto other = std::make_unique<SceneNode>("Stray");
    auto* stray = other->AddComponent<EquippableItem>();
    // An item from elsewhere, a worn item's template and null: none is a copy on this doll, so
    // each must be refused without any effect.
    for (EquippableItem* notACopy : {stray, glasses, static_cast<EquippableItem*>(nullptr)}) {
        EXPECT_FALSE(doll->HasDisplayedItemEquipped(notACopy));
        doll->UnequipDisplayedItem(notACopy);
    }
    EXPECT_EQ(Copies(), (std::vector<std::string>{"Glasses", "Lips"}));

    Ref<EquippableItem> copy(CopyOf(glasses));
    EXPECT_TRUE(doll->HasDisplayedItemEquipped(copy));
    // From the copy alone the doll must find the slots to free and the id to unstore.
    doll->UnequipDisplayedItem(copy);
    EXPECT_FALSE(doll->HasItemEquipped(glasses));
    EXPECT_TRUE(doll->HasItemEquipped(lips));
    EXPECT_EQ(Stored(), std::vector<std::string>{"Tops/Lips"});
    EXPECT_EQ(Copies(), std::vector<std::string>{"Lips"});
}

TEST_F(DollTest, CopiesSitAtTheTemplatesOffsetFromTheDollAndKeepItsFields) {
    auto* hair = Item("Hair", {Slot::Girl_1_Hair}, {0, 1.5f, 0});
    doll->EquipItem(hair, false);
    EquippableItem* copy = CopyOf(hair);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Node()->GetLocalPosition(), (Vec3{0, 1.5f, 0}));
    // The doll's (3, 2, 0) plus the template's (0, 1.5, 0) gives (3, 3.5, 0).
    EXPECT_EQ(copy->Node()->GetPosition(), (Vec3{3, 3.5f, 0}));
    EXPECT_NE(copy, hair);
    EXPECT_EQ(copy->group.Get(), group) << "a tap on the copy finds the doll through the copied group";
    EXPECT_EQ(copy->templateId, "Tops/Hair");
    EXPECT_TRUE(copy->IsAwake());
    EXPECT_TRUE(Stored().empty());
}

TEST_F(DollTest, DefaultItemsGoOnInOrderAndAreStored) {
    auto* dress = Item("Dress", {Slot::Girl_1_Top, Slot::Girl_1_Skirt});
    auto* hair = Item("Hair", {Slot::Girl_1_Hair});
    auto* skirt = Item("Skirt", {Slot::Girl_1_Skirt});
    // The empty entry is skipped. The dress goes on first and the skirt then takes it off through
    // their shared slot, which leaves Hair and Skirt, in that order.
    doll->defaultDollSpecificItems = {dress, hair, {}, skirt};
    doll->EquipDefaultDollSpecificItems();
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Tops/Hair", "Tops/Skirt"}));
    EXPECT_EQ(Copies(), (std::vector<std::string>{"Hair", "Skirt"}));
}

TEST_F(DollTest, ACopyDestroyedElsewhereOnlyFreesTheSlots) {
    auto* coat = Item("Coat", {Slot::Girl_1_Coat});
    doll->EquipItem(coat, true);
    // Destroyed at once and without telling the doll, which is left with a reference to a copy
    // that no longer exists. Unequipping then frees the slot, but the stored id stays.
    world.DestroyImmediate(CopyOf(coat)->Node());
    doll->UnequipItem(coat, false);
    EXPECT_FALSE(doll->HasItemEquipped(coat));
    EXPECT_EQ(Stored(), std::vector<std::string>{"Tops/Coat"});
}

TEST_F(DollTest, ItemsWithoutADollSlotNeverCountAsWornAndNeverStack) {
    auto* sticker = Item("Sticker", {});
    // NUM_OF is one past the last real slot, so it must be turned down before it is used as an
    // index.
    auto* beyond = Item("Beyond", {Slot::NUM_OF});
    LogCapture log;
    doll->EquipItem(sticker, false);
    // With no slot to look it up by, the first sticker's copy still has to be found and replaced,
    // or the two would pile up.
    doll->EquipItem(sticker, false);
    doll->EquipItem(beyond, false);
    EXPECT_FALSE(doll->HasItemEquipped(sticker));
    EXPECT_FALSE(doll->HasItemEquipped(beyond));
    EXPECT_EQ(Copies(), (std::vector<std::string>{"Sticker", "Beyond"}))
        << "the second sticker replaced the first";
    // One error for each of the three calls, in order: the item is reported again when it is put
    // on again.
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  "neededSlots array empty in EquippableItem on object Sticker. Make sure you have "
                  "filled the array in Inspector",
                  "neededSlots array empty in EquippableItem on object Sticker. Make sure you have "
                  "filled the array in Inspector",
                  "Item Beyond names slot 171, which no doll has",
              }));
}

// A worn copy is drawn from the template's own pictures: as authored in the item's first paint,
// and in another at the template's scale and pivot (a painted picture comes from the cache at the
// default ones), each repaint starting from the template again.
TEST_F(DollTest, AWornCopyIsDrawnInItsPaintAtTheTemplatesScaleAndPivot) {
    RegisterRenderClasses(); // a copy's renderer is cloned through the class registry
    testsupport::TempDir content;
    testsupport::WriteFile(content.File("top.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" "
                                                    "height=\"8\"><rect class=\"paint-main\" width=\"8\" "
                                                    "height=\"8\" fill=\"#ff0000\"/></svg>");
    // The content folder is shared by the whole process, so the old one is put back at the end.
    const std::string before = Resources::ContentFolder();
    Resources::SetContentFolder(content.Path());
    auto* top = Item("Top", {Slot::Girl_1_Top});
    top->paints = {"main=#ff0000", "main=#0000ff"};
    auto authored = Resources::LoadSprite("top.svg");
    ASSERT_TRUE(authored.value) << (authored.errors.empty() ? "" : authored.errors.front().message);
    // A copy of the loaded sprite, so that the scale and pivot set below don't change the shared
    // one. Both are unlike the defaults, which shows whether a repaint took them from the
    // template.
    auto sprite = std::make_shared<Sprite>(*authored.value);
    sprite->pixelsPerUnit = 64;
    sprite->pivot = {0.5f, 0.f};
    // The renderer sits on a child, as the lookup in shown expects to search beneath the item's
    // node.
    SceneNode* layer = top->Node()->CreateChild("Layer");
    layer->AddComponent<SpriteRenderer>()->SetSprite(sprite);

    doll->EquipItem(top, true);
    // Looks the copy up afresh on every call, since a repaint may have put another in its place;
    // null if there is no copy or no renderer.
    auto shown = [&] {
        EquippableItem* copy = CopyOf(top);
        auto* r = copy ? copy->Node()->GetComponentInChildren<SpriteRenderer>(true) : nullptr;
        return r ? r->GetSprite() : nullptr;
    };
    // The very same sprite object, not merely one that looks alike: the first paint draws nothing
    // anew.
    EXPECT_EQ(shown(), sprite) << "its first paint is the item as drawn";

    // Choosing only records the paint; the worn copy changes when RepaintItem is called after it.
    ASSERT_TRUE(ItemPaint::Choose(*top, "main=#0000ff"));
    doll->RepaintItem(top);
    ASSERT_TRUE(shown());
    EXPECT_NE(shown(), sprite);
    EXPECT_EQ(shown()->path, "top.svg");
    EXPECT_EQ(shown()->pixelsPerUnit, 64.f);
    EXPECT_EQ(shown()->pivot.y, 0.f);
    EXPECT_EQ(sprite->pixelsPerUnit, 64.f) << "the template's own sprite is left alone";

    ASSERT_TRUE(ItemPaint::Choose(*top, "main=#ff0000"));
    doll->RepaintItem(top);
    // Had the repaint started from the blue picture instead of the template, this would be a third
    // sprite and not the authored one.
    EXPECT_EQ(shown(), sprite) << "back in its first paint, it is drawn as authored again";
    Resources::SetContentFolder(before);
}

} // namespace
