/*
 * Checks the wardrobe's building blocks apart from wearing them: the numbering of slots, the icon
 * an item offers, the item a renderer belongs to, and the checks made when a wardrobe enters a
 * scene. Most tests build small node trees by hand and ask one item about them. The last one adds
 * a list and a doll to a scene and reads the logged errors, which shows that checking follows
 * references from list to group to item, even to nodes outside the scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroup.h"
#include "wardrobe/EquippableItemGroupList.h"
#include "wardrobe/Slot.h"
#include "wardrobe/WardrobeClasses.h"

using namespace eng;

namespace {

// Sets only the path and loads no picture. The tests compare sprites by pointer, so two calls with
// the same path would give unequal sprites; the path serves to name one in a failure message.
SpriteRef NamedSprite(const std::string& path) {
    auto s = std::make_shared<Sprite>();
    s->path = path;
    return s;
}

class WardrobeTest : public ::testing::Test {
  protected:
    // Runs before each test in the same process, so registering has to stand being repeated.
    void SetUp() override { RegisterWardrobeClasses(); }
    World world;
};

TEST_F(WardrobeTest, SlotValuesAreFixedAndRegisteredByName) {
    const EnumInfo* info = ClassRegistry::FindEnum(typeid(Slot));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Slot");
    // 171 slots plus NUM_OF itself, which is registered as a value too. The loop below then
    // requires every value to equal its index, which rules out gaps, duplicates and reordering.
    ASSERT_EQ(info->values.size(), 172u);
    for (size_t i = 0; i < info->values.size(); ++i)
        EXPECT_EQ(info->values[i].second, int32_t(i));

    struct Case {
        const char* name;
        Slot slot;
        int32_t value;
    };
    // Value 0 is the background, then each girl takes 31 values: Girl_1 has 1 to 31 and Girl_2
    // starts at 32. Girl_4_Necklace is 1 + 31 * 3 + 25 = 119, and Girl_5 ends at 155, just before
    // FloorLeft. Inserting a slot in the middle would shift all later values and fail here.
    for (auto c : std::vector<Case>{{"BackgroundPicture", Slot::BackgroundPicture, 0},
                                    {"Girl_1_Skin", Slot::Girl_1_Skin, 1},
                                    {"Girl_1_FaceExtra_5", Slot::Girl_1_FaceExtra_5, 31},
                                    {"Girl_2_Skin", Slot::Girl_2_Skin, 32},
                                    {"Girl_3_Hair", Slot::Girl_3_Hair, 73},
                                    {"Girl_4_Necklace", Slot::Girl_4_Necklace, 1 + 31 * 3 + 25},
                                    {"Girl_5_FaceExtra_5", Slot::Girl_5_FaceExtra_5, 155},
                                    {"FloorLeft", Slot::FloorLeft, 156},
                                    {"BgExtraCenter", Slot::BgExtraCenter, 164},
                                    {"Effect", Slot::Effect, 170},
                                    {"NUM_OF", Slot::NUM_OF, 171}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int32_t(c.slot), c.value);
        EXPECT_EQ(SlotName(c.slot), c.name);
        // Must stop the test on null, since the next line dereferences the result.
        ASSERT_NE(info->ValueOf(c.name), nullptr);
        EXPECT_EQ(*info->ValueOf(c.name), c.value);
    }
    EXPECT_EQ(SLOT_COUNT, 171);
}

TEST_F(WardrobeTest, IconComesFromTheItemOrItsFirstActiveRenderer) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 0.5f}, callers{0.3f, 0.3f, 0.3f, 1};
    auto own = NamedSprite("own"), first = NamedSprite("first"), later = NamedSprite("later"),
         hidden = NamedSprite("hidden"), defaults = NamedSprite("caller");

    struct Case {
        const char* what;
        bool ownIcon;
        bool hideFirstChild;
        bool renderers;
        SpriteRef sprite;
        Color color;
    };
    const std::vector<Case> cases = {
        {"own icon wins over renderers", true, false, true, own, red},
        {"first renderer depth first", false, false, true, first, blue},
        {"inactive nodes are passed over", false, true, true, later, red},
        {"nothing found: caller's values stay", false, false, false, defaults, callers},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Item/Body(first, inactive in one case)/Deep(hidden) and Item/Arm(later)
        SceneNode root("Item");
        auto* item = root.AddComponent<EquippableItem>();
        if (c.ownIcon) {
            item->iconSprite = own;
            item->iconColor = red;
        }
        if (c.renderers) {
            SceneNode* body = root.CreateChild("Body");
            auto* r1 = body->AddComponent<SpriteRenderer>();
            r1->sprite = first;
            r1->color = blue;
            auto* deep = body->CreateChild("Deep")->AddComponent<SpriteRenderer>();
            deep->sprite = hidden;
            auto* r2 = root.CreateChild("Arm")->AddComponent<SpriteRenderer>();
            r2->sprite = later;
            r2->color = red;
            // Only Body is switched off, while Deep stays active itself. The expected icon is
            // Arm's, so an inactive node hides its whole branch from the search.
            if (c.hideFirstChild)
                body->SetActive(false);
        }
        // Both are filled beforehand because GetIcon leaves them untouched when it finds nothing,
        // which the last case relies on.
        SpriteRef sprite = defaults;
        Color color = callers;
        item->GetIcon(sprite, color);
        EXPECT_EQ(sprite, c.sprite) << (sprite ? sprite->path : "none");
        EXPECT_EQ(color, c.color);
    }
}

TEST_F(WardrobeTest, ARendererBelongsToTheNearestItemAbove) {
    SceneNode outer("Outer");
    // This item sits above the copy and must not be the answer: the search stops at the nearest
    // item, whether that is on the renderer's own node (onItem) or two levels up (sleeve).
    auto* outerItem = outer.AddComponent<EquippableItem>();
    SceneNode* copy = outer.CreateChild("Copy");
    auto* copyItem = copy->AddComponent<EquippableItem>();
    auto* onItem = copy->AddComponent<SpriteRenderer>();
    auto* sleeve = copy->CreateChild("Arm")->CreateChild("Sleeve")->AddComponent<SpriteRenderer>();
    SceneNode loose("Background");
    auto* background = loose.AddComponent<SpriteRenderer>();

    EXPECT_EQ(EquippableItem::GetEquippableItemToWhichSpriteBelongs(onItem).Get(), copyItem);
    EXPECT_EQ(EquippableItem::GetEquippableItemToWhichSpriteBelongs(sleeve).Get(), copyItem);
    EXPECT_FALSE(EquippableItem::GetEquippableItemToWhichSpriteBelongs(background));
    EXPECT_FALSE(EquippableItem::GetEquippableItemToWhichSpriteBelongs(nullptr));
    EXPECT_NE(copyItem, outerItem);
}

TEST_F(WardrobeTest, TheWardrobeIsCheckedThroughItsReferencesBeforeAnyItemWakes) {
    // Templates live outside the scene; only the list is in it.
    auto itemNode = std::make_unique<SceneNode>("Hat1");
    auto* item = itemNode->AddComponent<EquippableItem>();
    auto groupNode = std::make_unique<SceneNode>("Hats");
    auto* group = groupNode->AddComponent<EquippableItemGroup>();
    group->items = {item};
    auto listNode = std::make_unique<SceneNode>("Wardrobe1");
    auto* list = listNode->AddComponent<EquippableItemGroupList>();
    list->groups = {group};
    auto dollNode = std::make_unique<SceneNode>("Doll1");
    dollNode->AddComponent<Doll>();

    LogCapture log;
    Scene& scene = world.CreateScene("Test");
    // Only the list moves into the scene. The group and the item stay owned by this test and are
    // reached through `groups` and `items`, which is how the errors about Hat1 come to be logged.
    scene.AddRoot(std::move(listNode));
    scene.AddRoot(std::move(dollNode));
    EXPECT_EQ(
        log.Errors(),
        (std::vector<std::string>{
            "neededSlots array empty in EquippableItem on object Hat1. Make sure you have filled the array "
            "in "
            "Inspector",
            "templateId is empty in EquippableItem on object Hat1. You should set some text for it in the "
            "Inspector",
        }))
        << "empty groups, items and doll defaults are allowed; a doll's slot table is never checked";
    // Being referenced gets the item initialised, but it does not wake, as its node is in no
    // scene.
    EXPECT_TRUE(item->IsInitialized());
    EXPECT_FALSE(item->IsAwake());
}

} // namespace
