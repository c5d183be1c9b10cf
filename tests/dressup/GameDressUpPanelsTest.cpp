#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dressup/DressUpFixture.h"
#include "dressup/GameDressUp.h"
#include "locks/LockItemScript.h"
#include "locks/Locking.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "wardrobe/EquippableItem.h"

using namespace eng;

namespace {

using Names = std::vector<std::string>;

std::vector<Vec3> LocalPositions(const std::vector<Ref<SceneNode>>& nodes) {
    std::vector<Vec3> out;
    for (auto& n : nodes)
        out.push_back(n->GetLocalPosition());
    return out;
}

std::vector<bool> Shown(const std::vector<Ref<SceneNode>>& nodes) {
    std::vector<bool> out;
    for (auto& n : nodes)
        out.push_back(n->IsActiveSelf());
    return out;
}

Vec2 SizeDelta(SceneNode* node) {
    return node->GetComponent<RectTransform>()->sizeDelta;
}

TEST_F(DressUpTest, GroupButtonsArePooledAcrossLists) {
    SceneDef def;
    def.lists = {{"L0", NumberedGroups("A", 2)},
                 {"L1", NumberedGroups("B", 5)},
                 {"L2", NumberedGroups("C", 3)},
                 {"L3", {}}};
    Start(def);
    auto& btns = screen->ItemGroupButtons();
    EXPECT_EQ(NodeNames(btns), (Names{"BtnItemGroup0", "BtnItemGroup1"}));
    EXPECT_EQ(SizeDelta(panelItemGroups), (Vec2{0, 240}));

    // Five groups: three clones of the first button, one step apart, under the panel.
    PressCycle();
    EXPECT_EQ(screen->ViewedItemGroupListIndex(), 1);
    EXPECT_EQ(PrefsStore::GetInt("number_doll"), 1);
    EXPECT_EQ(SpriteOfChild(btnCycle, 0), "list/L1");
    ASSERT_EQ(NodeNames(btns),
              (Names{"BtnItemGroup0", "BtnItemGroup1", "BtnItemGroup2", "BtnItemGroup3", "BtnItemGroup4"}));
    EXPECT_EQ(LocalPositions(btns),
              (std::vector<Vec3>{{0, -60}, {0, -180}, {0, -300}, {0, -420}, {0, -540}}));
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(btns[i]->GetParent(), panelItemGroups);
    EXPECT_EQ(SizeDelta(panelItemGroups), (Vec2{0, 600}));
    Names icons, backgrounds;
    for (auto& b : btns) {
        icons.push_back(SpriteOfChild(b.Get(), 0));
        backgrounds.push_back(SpriteOf(b.Get()));
    }
    EXPECT_EQ(icons, (Names{"B0.icon", "B1.icon", "B2.icon", "B3.icon", "B4.icon"}));
    EXPECT_EQ(backgrounds, (Names{"B0.bgSelected", "B1.bg", "B2.bg", "B3.bg", "B4.bg"}));
    // A clone's binding passes the clone: pressing it selects its own group.
    PressGroup(4);
    EXPECT_EQ(screen->SelectedItemGroupIndex(), 4);
    EXPECT_EQ(SpriteOf(btns[4].Get()), "B4.bgSelected");
    EXPECT_EQ(SpriteOf(btns[0].Get()), "B0.bg");
    std::vector<Ref<SceneNode>> pool = btns;

    // Three groups: the surplus is hidden, not destroyed.
    PressCycle();
    PressGroup(2);
    Frame();
    EXPECT_EQ(Shown(btns), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_TRUE(pool[3] && pool[4]);
    EXPECT_EQ(SizeDelta(panelItemGroups), (Vec2{0, 360}));

    // No groups at all: every button hidden, no size, the selection keeps its index.
    PressCycle();
    EXPECT_EQ(Shown(btns), (std::vector<bool>(5, false)));
    EXPECT_EQ(SizeDelta(panelItemGroups), (Vec2{0, 0}));
    EXPECT_EQ(screen->SelectedItemGroupIndex(), 2);
    EXPECT_EQ(PrefsStore::GetInt("number_doll"), 3);

    // Round to list 0 and on to the five again: the same buttons come back.
    PressCycle();
    EXPECT_EQ(screen->ViewedItemGroupListIndex(), 0);
    EXPECT_EQ(SpriteOfChild(btnCycle, 0), "list/L0");
    PressCycle();
    ASSERT_EQ(btns.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(btns[i].SameHandle(pool[i])) << i;
    EXPECT_EQ(panelItemGroups->ChildCount(), 5u);
    EXPECT_EQ(Shown(btns), (std::vector<bool>(5, true)));

    // A doll start shows list 0 but leaves the cycle button's icon; the next cycle goes to 1.
    screen->OnBtnResetPressed();
    EXPECT_EQ(screen->ViewedItemGroupListIndex(), 0);
    EXPECT_EQ(SpriteOfChild(btnCycle, 0), "list/L1");
    PressCycle();
    EXPECT_EQ(screen->ViewedItemGroupListIndex(), 1);
}

TEST_F(DressUpTest, ItemButtonsArePooledWithTheirLockMarkers) {
    SceneDef def;
    def.lists = {{"L0",
                  {{"G0", NumberedItems("a", 2)},
                   {"G1", NumberedItems("b", 12)},
                   {"G2", NumberedItems("c", 3)},
                   {"G3", {}}}},
                 {"L1", {{"Empty", {}}}}};
    Start(def);
    auto& btns = screen->ItemButtons();

    PressGroup(1);
    ASSERT_EQ(btns.size(), 12u);
    Names names, markers;
    for (size_t i = 0; i < btns.size(); ++i) {
        names.push_back(btns[i]->GetName());
        markers.push_back(btns[i]->GetChild(1)->GetName());
        EXPECT_EQ(btns[i]->GetLocalPosition(), (Vec3{50 + 100.0f * float(i), 0, 0})) << i;
        EXPECT_EQ(SpriteOfChild(btns[i].Get(), 0), "art/G1/b" + std::to_string(i));
        EXPECT_EQ(btns[i]->GetChild(0)->GetComponent<ui::Image>()->color, (Color{0.5f, 0.5f, 1, 1}));
        EXPECT_EQ(SpriteOf(btns[i].Get()), "G1.itemBg");
    }
    EXPECT_EQ(names[2], "BtnItem2");
    EXPECT_EQ(names[11], "BtnItem11");
    EXPECT_EQ(markers[0], "Lock0") << "the scene's own";
    EXPECT_EQ(markers[11], "Lock11");
    EXPECT_EQ(screen->_itemIndex, 11);
    EXPECT_EQ(SizeDelta(panelItems), (Vec2{1200, 0}));
    EXPECT_EQ(screen->ItemsInSelectedGroup().size(), 12u);

    // A marker left mid-animation on a button the next group hides is still put to rest.
    SceneNode* marker9 = btns[9]->GetChild(1);
    marker9->GetComponent<LockItemScript>()->icon->SetLocalScale({2, 2, 2});
    marker9->GetComponent<Button>()->SetEnabled(false);
    PressGroup(2);
    Frame();
    std::vector<bool> shown(12, false);
    shown[0] = shown[1] = shown[2] = true;
    EXPECT_EQ(Shown(btns), shown);
    EXPECT_TRUE(btns[11]) << "hidden, not destroyed";
    EXPECT_EQ(marker9->GetComponent<LockItemScript>()->icon->GetLocalScale(), (Vec3{1, 1, 1}));
    EXPECT_TRUE(marker9->GetComponent<Button>()->IsEnabled());
    EXPECT_EQ(screen->_itemIndex, 2);
    EXPECT_EQ(SizeDelta(panelItems), (Vec2{300, 0}));

    // An empty group hides every button and keeps the last refreshed position.
    PressGroup(3);
    EXPECT_EQ(Shown(btns), std::vector<bool>(12, false));
    EXPECT_EQ(SizeDelta(panelItems), (Vec2{0, 0}));
    EXPECT_EQ(screen->_itemIndex, 2);

    // A list whose first group is empty refreshes that position once more, with no item there.
    PressGroup(1);
    EXPECT_EQ(screen->_itemIndex, 11);
    btns[11]->GetChild(1)->SetActive(true);
    LogCapture log;
    PressCycle();
    EXPECT_FALSE(btns[11]->GetChild(1)->IsActiveSelf());
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// A long group fills only the buttons in view and a view ahead; the rest are made, in their
// places and with their names, as the strip comes near them.
TEST_F(DressUpTest, LongGroupFillsTheButtonsNearTheView) {
    SceneDef def;
    def.lists = {{"L0", {{"G0", NumberedItems("a", 2)}, {"Long", NumberedItems("x", 1000)}}}};
    Start(def);
    auto& btns = screen->ItemButtons();

    PressGroup(1);
    Frame();
    EXPECT_GE(btns.size(), 6u) << "the view shows six";
    EXPECT_LE(btns.size(), 20u);
    EXPECT_EQ(SizeDelta(panelItems), (Vec2{100000, 0})) << "the strip is as long as the group";
    for (auto& b : btns)
        EXPECT_TRUE(b->IsActiveSelf()) << b->GetName();

    // To the far end: the last buttons are there, in their places, and a tap puts the last item on.
    scrollItems->SetHorizontalNormalizedPosition(1);
    Frame(2);
    ASSERT_EQ(btns.size(), 1000u);
    SceneNode* last = btns[999].Get();
    EXPECT_EQ(last->GetName(), "BtnItem999");
    EXPECT_EQ(last->GetChild(1)->GetName(), "Lock999");
    EXPECT_TRUE(last->IsActiveSelf());
    EXPECT_EQ(last->GetLocalPosition(), (Vec3{50 + 100.0f * 999, 0, 0}));
    EXPECT_EQ(SpriteOfChild(last, 0), "art/Long/x999");
    EXPECT_EQ(SpriteOf(last), "Long.itemBg");
    PressItem(999);
    Frame();
    auto worn = Worn(0);
    EXPECT_NE(std::find(worn.begin(), worn.end(), "Long/x999"), worn.end());
    EXPECT_EQ(SpriteOf(last), "Long.itemBgEquipped");

    // Back to a short group and to the long one again: the pool keeps its buttons, and only
    // the first ones show until the strip moves.
    PressGroup(0);
    EXPECT_EQ(btns.size(), 1000u);
    EXPECT_FALSE(btns[2]->IsActiveSelf());
    PressGroup(1);
    EXPECT_TRUE(btns[5]->IsActiveSelf());
    EXPECT_FALSE(btns[999]->IsActiveSelf()) << "far out of view until scrolled to";
}

// The marker of a lockable item shows until its own key (marker, group, list) holds a
// non-zero value; an item that is not lockable never shows one.
TEST_F(DressUpTest, LockMarkersFollowTheUnlockKeys) {
    struct Case {
        const char* what;
        std::string key;
        int value;
        bool hatMarkerShown;
    };
    const std::vector<Case> cases = {
        {"nothing stored", "", 0, true},
        {"unlocked", "Lock3Group1number_doll0", 1, false},
        {"any non-zero value counts", "Lock3Group1number_doll0", 7, false},
        {"a zero value is locked", "Lock3Group1number_doll0", 0, true},
        {"the same position in another list", "Lock3Group1number_doll1", 1, true},
        {"the same position in another group", "Lock3Group2number_doll0", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsStore::DeleteAll();
        if (!c.key.empty())
            PrefsStore::SetInt(c.key, c.value);
        Start(StandardWardrobe());
        PressGroup(1); // Tops: the hat at position 3 is lockable
        auto& btns = screen->ItemButtons();
        ASSERT_EQ(btns.size(), 4u);
        EXPECT_EQ(Locking::Instance()->index_group, 1);
        Names markers;
        std::vector<bool> shown;
        for (auto& b : btns) {
            markers.push_back(b->GetChild(1)->GetName());
            shown.push_back(b->GetChild(1)->IsActiveSelf());
        }
        EXPECT_EQ(markers, (Names{"Lock0", "Lock1", "Lock2", "Lock3"}));
        EXPECT_EQ(shown, (std::vector<bool>{false, false, false, c.hatMarkerShown}));
    }

    // A shown marker is put back to rest by every refresh.
    PrefsStore::DeleteAll();
    Start(StandardWardrobe());
    PressGroup(1);
    auto* animator = screen->ItemButtons()[3]->GetChild(1)->GetComponent<Animator>();
    animator->SetBool(Locking::STAR_EXIT, true);
    PressGroup(1);
    EXPECT_FALSE(animator->GetBool(Locking::STAR_EXIT));

    // Unlocking through the marker hides it at the next refresh.
    screen->ItemButtons()[3]->GetChild(1)->GetComponent<Button>()->Press();
    Locking::Instance()->UnLockObject();
    EXPECT_EQ(PrefsStore::GetInt("Lock3Group1number_doll0"), 1);
    PressGroup(1);
    EXPECT_FALSE(screen->ItemButtons()[3]->GetChild(1)->IsActiveSelf());
}

TEST_F(DressUpTest, ArrowsPushTheScrollViewsAfterMovingThemOffAnExactEnd) {
    SceneDef def;
    def.lists = {{"L0", NumberedGroups("G", 7, 12)}};
    struct Case {
        const char* handler;
        bool groups;
        Vec2 push;
    };
    const std::vector<Case> cases = {
        {"ScrollUpItemGroupsList", true, {0, -500}},  {"ScrollDownItemGroupsList", true, {0, 500}},
        {"ScrollLeftItemGroupsList", true, {500, 0}}, {"ScrollRightItemGroupsList", true, {-500, 0}},
        {"ScrollUpItemsList", false, {0, -500}},      {"ScrollDownItemsList", false, {0, 500}},
        {"ScrollLeftItemsList", false, {500, 0}},     {"ScrollRightItemsList", false, {-500, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        Start(def);
        ScrollRect* pushed = c.groups ? scrollGroups : scrollItems;
        ScrollRect* other = c.groups ? scrollItems : scrollGroups;
        // Filled panels rest exactly at their start: the group strip (tall) at its top, the
        // item strip (wide) at its left end.
        EXPECT_NEAR(scrollGroups->verticalNormalizedPosition(), 1, 1e-6);
        EXPECT_NEAR(scrollItems->horizontalNormalizedPosition(), 0, 1e-6);
        pushed->velocity = {10, 20};

        ASSERT_TRUE(TypeInfo::Call(screen, c.handler).Ok());
        EXPECT_EQ(pushed->velocity, (Vec2{10, 20} + c.push));
        EXPECT_EQ(other->velocity, (Vec2{0, 0}));
        if (c.groups)
            EXPECT_NEAR(scrollGroups->verticalNormalizedPosition(), 0.9999f, 1e-6);
        else
            EXPECT_NEAR(scrollItems->horizontalNormalizedPosition(), 0.0001f, 1e-6);
    }

    // Presses add up; a position inside the range is left alone.
    Start(def);
    scrollItems->SetHorizontalNormalizedPosition(0.5f);
    for (int i = 0; i < 3; ++i)
        screen->ScrollDownItemsList();
    EXPECT_EQ(scrollItems->velocity, (Vec2{0, 1500}));
    EXPECT_NEAR(scrollItems->horizontalNormalizedPosition(), 0.5f, 1e-6);

    // A square view is corrected on its vertical position only.
    scrollItems->Node()->GetComponent<RectTransform>()->sizeDelta = {120, 120};
    scrollItems->SetHorizontalNormalizedPosition(0);
    screen->ScrollLeftItemsList();
    EXPECT_NEAR(scrollItems->horizontalNormalizedPosition(), 0, 1e-6);
}

} // namespace
