/*
 * Starts the dress-up screen on a small wardrobe of two item lists, each worn by its own doll,
 * then presses its buttons and checks the result. A test prepares preferences, screen shape or
 * scene definition first and calls Start afterwards, because the screen takes them up while it
 * starts. Worn gives the outfit of one doll and Stored the single saved list that both dolls
 * share. Both are compared in order, with newly worn items at the end. Where the log matters, the
 * LogCapture is created before the step whose messages are expected.
 */
#include <gtest/gtest.h>

#include "ads/InterstitialAds.h"

#include <string>
#include <vector>

#include "ads/InterstitialAds.h"
#include "dressup/DressUpFixture.h"
#include "dressup/GameDressUp.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroup.h"
#include "wardrobe/EquippableItemGroupList.h"
#include "wardrobe/RestoringDollState.h"

using namespace eng;

namespace {

using Names = std::vector<std::string>;

// Matches whole lines only, so a message that merely contains the text does not count. Expecting
// exactly 1 also catches a message logged twice.
size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return size_t(std::count(lines.begin(), lines.end(), line));
}

TEST_F(DressUpTest, FirstStartPutsOnTheDefaultsOfEachDollAndStoresThem) {
    LogCapture log;
    Start(StandardWardrobe());

    // The streamed front() is evaluated only when the expectation fails, that is when the list has
    // an element, so an empty list is not read here.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_TRUE(log.Warnings().empty()) << log.Warnings().front();
    EXPECT_EQ(InterstitialAds::ShowRequests(), 1) << "the wake asks for an interstitial";
    EXPECT_EQ(Count(log.Texts(LogLevel::Info), "1024 768"), 1u);

    // An ASSERT rather than an EXPECT, because the checks below index dolls 0 and 1 and make no
    // sense without them.
    ASSERT_EQ(screen->Dolls().size(), 2u);
    // Common defaults first, each on its own list's doll, then each doll's own; Top1 was
    // put on and then replaced by the dress.
    EXPECT_EQ(Worn(0), (Names{"Skin/Skin1", "Tops/Dress", "Hair/Hair1"}));
    EXPECT_EQ(Worn(1), (Names{"Bg/Bg1", "Shoes/Shoes1"}));
    // One list holds both dolls: the common defaults Skin1 and Bg1, then the first doll's Dress
    // and Hair1, then the second doll's Shoes1. Top1 left no entry behind when the dress replaced
    // it.
    EXPECT_EQ(Stored(), (Names{"Skin/Skin1", "Bg/Bg1", "Tops/Dress", "Hair/Hair1", "Shoes/Shoes1"}));

    // The wardrobe is wired back to front, and every list's doll is its own.
    EquippableItem* dress = Tmpl("Tops/Dress");
    // The chain from item to group to list to doll must be complete, since it decides which doll a
    // pressed or restored item goes on.
    EXPECT_EQ(dress->templateId, "Tops/Dress");
    EXPECT_EQ(dress->group->groupList->instDoll.Get(), DollAt(0));
    EXPECT_EQ(Tmpl("Bg/Bg1")->group->groupList->instDoll.Get(), DollAt(1));

    // List 0 is shown with its first group selected and painted.
    EXPECT_EQ(screen->ViewedItemGroupListIndex(), 0);
    EXPECT_EQ(screen->SelectedItemGroupIndex(), 0);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PrefsStore::GetInt("number_doll", -1), 0);
    auto& btns = screen->ItemButtons();
    EXPECT_EQ(SpriteOf(btns[0].Get()), "Skin.itemBgEquipped");
    EXPECT_EQ(SpriteOf(btns[1].Get()), "Skin.itemBg");
    EXPECT_EQ(SpriteOfChild(btns[0].Get(), 0), "art/Skin/Skin1")
        << "an item without an icon shows its picture";

    EXPECT_FALSE(popupUnequipQ->IsActiveSelf());
    EXPECT_FALSE(popupScreenshot->IsActiveSelf());
    EXPECT_FALSE(restartBtn->IsActiveSelf());
    EXPECT_FALSE(panelDollSelection->IsActiveSelf());
}

// The stored list is put back as it is, in order; only a slot that may never be empty is
// filled from the defaults, without storing it. A damaged or outdated store never stops the
// start, and later changes still save.
TEST_F(DressUpTest, LaterStartRestoresTheStoredOutfit) {
    const Names defaultsStored{"Skin/Skin1", "Bg/Bg1", "Tops/Dress", "Hair/Hair1", "Shoes/Shoes1"};
    // worn0 and worn1 are the outfits of the first and second doll. storedAfter can differ from
    // both: it may keep names that nobody wears and leave out a skin that was only filled in.
    struct Case {
        const char* what;
        Names stored;
        Names worn0, worn1;
        Names storedAfter;
        Names warnings;
    };
    // The second case, traced: Dress and Hair1 go on, then Top1 takes the dress off, which leaves
    // Hair1 and Top1. The empty skin slot is filled last, so Skin1 ends the worn list but is
    // missing from the store. The second doll may stay bare, as worn1 is empty there: its
    // background and shoes are not filled in.
    const std::vector<Case> cases = {
        {"in stored order; the skin slot, which may never be empty, from the defaults",
         {"Tops/Top1", "Hair/Hair2", "Shoes/Shoes2", "Tops/Skirt1"},
         {"Tops/Top1", "Hair/Hair2", "Tops/Skirt1", "Skin/Skin1"},
         {"Shoes/Shoes2"},
         {"Tops/Top1", "Hair/Hair2", "Shoes/Shoes2", "Tops/Skirt1"},
         {}},
        {"a later element takes off an earlier one, which leaves the store",
         {"Tops/Dress", "Hair/Hair1", "Tops/Top1"},
         {"Hair/Hair1", "Tops/Top1", "Skin/Skin1"},
         {},
         {"Hair/Hair1", "Tops/Top1"},
         {}},
        {"an item the wardrobe no longer has is skipped and kept",
         {"Tops/Gone", "Hair/Hair2"},
         {"Hair/Hair2", "Skin/Skin1"},
         {},
         {"Tops/Gone", "Hair/Hair2"},
         {"GameDressUp: stored outfit element \"Tops/Gone\" names no item of the wardrobe; skipped"}},
        {"unparsable elements are dropped from the store once",
         {"NoSlash", "Hair/Hair2", "a/b/c"},
         {"Hair/Hair2", "Skin/Skin1"},
         {},
         {"Hair/Hair2"},
         {"GameDressUp: stored outfit element \"NoSlash\" is not a group/item name; it is dropped from the "
          "stored outfit",
          "GameDressUp: stored outfit element \"a/b/c\" is not a group/item name; it is dropped from the "
          "stored outfit"}},
        {"nothing usable: the default outfit goes on and is stored",
         {"Gone/Item", "bad"},
         {"Skin/Skin1", "Tops/Dress", "Hair/Hair1"},
         {"Bg/Bg1", "Shoes/Shoes1"},
         [&] {
             // The unknown but well-formed Gone/Item keeps its place at the front and the five
             // defaults follow it, six entries in all. Only "bad", which has no slash, is lost.
             Names n{"Gone/Item"};
             n.insert(n.end(), defaultsStored.begin(), defaultsStored.end());
             return n;
         }(),
         {"GameDressUp: stored outfit element \"bad\" is not a group/item name; it is dropped from the "
          "stored "
          "outfit",
          "GameDressUp: stored outfit element \"Gone/Item\" names no item of the wardrobe; skipped",
          "GameDressUp: the stored outfit put nothing on; the default outfit goes on instead"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs clean preferences, or the list and the counters of the case before would
        // leak into it. The list is seeded before Start, which restores it.
        PrefsStore::DeleteAll();
        RestoringDollState::SaveStrList(GameDressUp::EQUIPPED_ITEMS_LIST, c.stored);
        LogCapture log;
        Start(StandardWardrobe());
        EXPECT_EQ(Worn(0), c.worn0);
        EXPECT_EQ(Worn(1), c.worn1);
        EXPECT_EQ(Stored(), c.storedAfter);
        // Comparing the whole list fixes the number and the order of the warnings too, so a case
        // that expects none fails on any extra one.
        EXPECT_EQ(log.Warnings(), c.warnings);
        EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

        // The store stays loadable: a change through the panel is saved.
        PressItem(1); // Skin2
        // Skin2 pushes out Skin1 even where Skin1 came from the defaults and was never stored. It
        // must be worn exactly once and, as the newest change, be the last stored element.
        Names worn = Worn(0);
        EXPECT_EQ(std::count(worn.begin(), worn.end(), "Skin/Skin2"), 1);
        EXPECT_EQ(Stored().back(), "Skin/Skin2");
        EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    }
}

TEST_F(DressUpTest, AnElementKeyMissingWithinTheCountIsDroppedLikeAnUnparsableOne) {
    RestoringDollState::SaveStrList(GameDressUp::EQUIPPED_ITEMS_LIST,
                                    {"Hair/Hair2", "Tops/Top1", "Tops/Skirt1"});
    // Element keys end in an index that starts at 0, so this removes Tops/Top1 from the middle
    // while the stored count still says 3.
    PrefsStore::DeleteKey("alst_EquippedItemsList_1");
    LogCapture log;
    Start(StandardWardrobe());
    EXPECT_EQ(Worn(0), (Names{"Hair/Hair2", "Tops/Skirt1", "Skin/Skin1"}));
    // The list is written back without the gap: Skirt1 moves up from index 2 to 1, the count drops
    // to 2, and the key for index 2 must go, or a stale element would stay behind the new end.
    EXPECT_EQ(Stored(), (Names{"Hair/Hair2", "Tops/Skirt1"}));
    EXPECT_EQ(PrefsStore::GetInt("alst_EquippedItemsList_cnt"), 2);
    EXPECT_FALSE(PrefsStore::HasKey("alst_EquippedItemsList_2"));
    // One line for the damaged list, not one per missing element (a count of millions once meant millions).
    EXPECT_EQ(log.Warnings(),
              Names{"RestoringDollState: the stored list EquippedItemsList has a count of 3 but 2 "
                    "elements; reading those"});
}

TEST_F(DressUpTest, AGroupShownInTwoListsWithoutAnOwnerIsWornByTheFirstWithAWarning) {
    SceneDef def = StandardWardrobe();
    // The second list now shows the Tops group of the first list as well, and nothing in the
    // definition says which of the two dolls should wear it.
    def.lists[1].alsoShows = {"Tops"};
    LogCapture log;
    Start(def);
    // Ownership falls to the earlier list, so the group keeps pointing at the first doll although
    // the second list shows it too.
    EXPECT_EQ(Tmpl("Tops/Top1")->group->groupList->instDoll.Get(), DollAt(0));
    EXPECT_EQ(Count(log.Warnings(), "GameDressUp: group Tops is shown in " + def.lists[0].name + " and " +
                                        def.lists[1].name + " but names no owning list (groupList); " +
                                        def.lists[0].name + " owns it"),
              1u)
        << (log.Warnings().empty() ? "" : log.Warnings().front());
}

TEST_F(DressUpTest, TwoItemsWithOneStoredNameRestoreAsTheFirst) {
    SceneDef def = StandardWardrobe();
    // Stored names consist of group and item only, with no trace of the doll, so this Tops/Top1
    // cannot be told apart in the store from the one in the first list.
    def.lists[1].groups.emplace_back("Tops", std::vector<ItemDef>{{"Top1", {Slot::Girl_2_Top}}});
    RestoringDollState::SaveStrList(GameDressUp::EQUIPPED_ITEMS_LIST, {"Tops/Top1"});
    Start(def);
    EXPECT_EQ(Worn(0), (Names{"Tops/Top1", "Skin/Skin1"}));
    EXPECT_EQ(Worn(1), Names{});

    // The second one goes on its own doll, under the same name.
    PressCycle();
    // The added group stands behind Bg and Shoes in the second list, hence index 2.
    PressGroup(2);
    PressItem(0);
    EXPECT_EQ(Worn(1), Names{"Tops/Top1"});
    // Both dolls wear an item of this name, yet the store holds it once. As the start above shows,
    // such a list brings back only the first doll's item.
    EXPECT_EQ(Stored(), (Names{"Tops/Top1"})) << "already stored under that name";
}

TEST_F(DressUpTest, ItemButtonsToggleTheirItemsButNeverEmptyAProtectedSlot) {
    Start(StandardWardrobe());
    // The same buttons serve whichever group is selected: index 1 stands for Skin2 here and for
    // Top1 after PressGroup(1). That is why one reference does for the whole test.
    auto& btns = screen->ItemButtons();

    // Skin1 is worn and its slot must not be empty: nothing changes, the panel is repainted.
    PressItem(0);
    EXPECT_EQ(Worn(0), (Names{"Skin/Skin1", "Tops/Dress", "Hair/Hair1"}));
    EXPECT_EQ(SpriteOf(btns[0].Get()), "Skin.itemBgEquipped");
    // Skin2 is not worn: it replaces Skin1, protected slot or not.
    PressItem(1);
    // Replacing is not done in place: Skin1 leaves the front of the list and Skin2 joins at the
    // end.
    EXPECT_EQ(Worn(0), (Names{"Tops/Dress", "Hair/Hair1", "Skin/Skin2"}));
    EXPECT_EQ(SpriteOf(btns[0].Get()), "Skin.itemBg");
    EXPECT_EQ(SpriteOf(btns[1].Get()), "Skin.itemBgEquipped");

    // Top1 takes the dress off; both backgrounds follow at once.
    PressGroup(1);
    PressItem(1);
    EXPECT_EQ(Worn(0), (Names{"Hair/Hair1", "Skin/Skin2", "Tops/Top1"}));
    EXPECT_EQ(SpriteOf(btns[0].Get()), "Tops.itemBg");
    EXPECT_EQ(SpriteOf(btns[1].Get()), "Tops.itemBgEquipped");
    // Traced from the default list: Skin1 goes and Skin2 is appended, then Dress goes and Top1 is
    // appended. Bg1, Hair1 and Shoes1 keep their relative order throughout.
    EXPECT_EQ(Stored(), (Names{"Bg/Bg1", "Hair/Hair1", "Shoes/Shoes1", "Skin/Skin2", "Tops/Top1"}));

    // A worn item without protected slots comes off, and leaves the store.
    PressItem(1);
    EXPECT_EQ(Worn(0), (Names{"Hair/Hair1", "Skin/Skin2"}));
    EXPECT_EQ(SpriteOf(btns[1].Get()), "Tops.itemBg");
    EXPECT_EQ(Stored(), (Names{"Bg/Bg1", "Hair/Hair1", "Shoes/Shoes1", "Skin/Skin2"}));

    // A node that is not an item button changes nothing.
    screen->OnItemBtnPressed(canvasNode);
    // Null must be tolerated just like a node that belongs to no item.
    screen->OnItemBtnPressed(nullptr);
    EXPECT_EQ(Worn(0), (Names{"Hair/Hair1", "Skin/Skin2"}));
}

TEST_F(DressUpTest, ResetReplacesTheDollsWithFreshOnesInTheDefaultOutfit) {
    Start(StandardWardrobe());
    // These steps move everything the reset has to undo away from its start value: the outfit, the
    // viewed list and the three popups.
    PressGroup(1);
    PressItem(1); // Top1 instead of the dress
    PressCycle();
    popupScreenshot->SetActive(true);
    popupUnequipQ->SetActive(true);
    restartBtn->SetActive(true);
    Frame();
    // A copy, because the reset replaces the screen's own list. The references do not keep the
    // dolls alive, which lets the test see below that they are gone.
    std::vector<Ref<Doll>> old = screen->Dolls();

    LogCapture log;
    screen->OnBtnResetPressed();
    // The old doll still exists at this point and is only inactive. It is destroyed when the frame
    // ends, so its node can still be asked here.
    EXPECT_FALSE(old[0]->Node()->IsActiveSelf()) << "hidden at once, not drawn with the new doll";
    ASSERT_EQ(screen->Dolls().size(), 2u);
    EXPECT_FALSE(screen->Dolls()[0].SameHandle(old[0]));
    EXPECT_EQ(Worn(0), (Names{"Skin/Skin1", "Tops/Dress", "Hair/Hair1"}));
    EXPECT_EQ(Worn(1), (Names{"Bg/Bg1", "Shoes/Shoes1"}));
    EXPECT_EQ(Stored(), (Names{"Skin/Skin1", "Bg/Bg1", "Tops/Dress", "Hair/Hair1", "Shoes/Shoes1"}));
    EXPECT_EQ(screen->ViewedItemGroupListIndex(), 0);
    EXPECT_EQ(PrefsStore::GetInt("number_doll", -1), 0);
    EXPECT_FALSE(popupScreenshot->IsActiveSelf());
    EXPECT_FALSE(popupUnequipQ->IsActiveSelf());
    EXPECT_FALSE(restartBtn->IsActiveSelf());
    EXPECT_EQ(InterstitialAds::ShowRequests(), 1) << "within the pause after start-up";
    Frame();
    EXPECT_FALSE(old[0]) << "gone at the end of the frame, with its copies";
    EXPECT_FALSE(old[1]);

    // Past the pause, a reset asks for an interstitial again, once.
    world->Step(31);
    // The second press follows with no time in between and falls into the pause that the first one
    // began. The count therefore goes from 1 to 2 and not to 3.
    screen->OnBtnResetPressed();
    screen->OnBtnResetPressed();
    EXPECT_EQ(InterstitialAds::ShowRequests(), 2);
    // No time passes between the press and this line, so the two times can be compared for
    // equality.
    EXPECT_EQ(InterstitialAds::TimestampLastInterstitialShown(), Time::time());
    EXPECT_TRUE(log.Warnings().empty()) << log.Warnings().front();
}

TEST_F(DressUpTest, TheScreenShapeSetsButtonScaleDollPlaceAndCameraSize) {
    struct Case {
        int width, height;
        float l, scale, dollX, cameraSize;
    };
    // The value l runs from 0 at 4:3 to 1 at 16:9 and is clamped outside. For 1280x800 the ratio
    // is 1.6, and (1.6 - 1.3333) / (1.7778 - 1.3333) = 0.6. From it follow the scale 0.8 + 0.2 *
    // 0.6 = 0.92, the doll's x 2 + 2 * 0.6 = 3.2 and the camera size 11 - 2 * 0.6 = 9.8. The
    // square screen and the 2:1 screen test the clamping.
    for (const Case& c : std::vector<Case>{{1024, 768, 0, 0.8f, 2, 11},
                                           {800, 800, 0, 0.8f, 2, 11},
                                           {1280, 800, 0.6f, 0.92f, 3.2f, 9.8f},
                                           {1280, 720, 1, 1, 4, 9},
                                           {1600, 800, 1, 1, 4, 9}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The size has to be set before Start, which logs it and derives the layout from it.
        Screen::SetSize(c.width, c.height);
        LogCapture log;
        Start(StandardWardrobe());
        EXPECT_EQ(Count(log.Texts(LogLevel::Info), std::to_string(c.width) + " " + std::to_string(c.height)),
                  1u);
        EXPECT_NEAR(screen->GetDollPosModeficator(), c.l, 1e-5f);
        for (SceneNode* edge : {edgeRight, edgeLeft}) {
            EXPECT_NEAR(edge->GetLocalScale().x, c.scale, 1e-5f);
            EXPECT_NEAR(edge->GetLocalScale().z, c.scale, 1e-5f);
        }
        EXPECT_NEAR(DollAt(0)->Node()->GetPosition().x, c.dollX, 1e-5f);
        EXPECT_NEAR(DollAt(1)->Node()->GetPosition().x, -3 - 2 * c.l, 1e-5f) << "each list has its own span";
        EXPECT_NEAR(camera->orthographicSize, c.cameraSize, 1e-5f) << "set at once on the first start";
        EXPECT_NEAR(screen->DefaultCameraOrthoSize(), c.cameraSize, 1e-5f);
    }
}

TEST_F(DressUpTest, OnlyALeftSafeAreaInsetMovesTheEdgeButtonsBy40) {
    struct Case {
        const char* what;
        bool set;
        Rect area;
        float shift;
    };
    // The shift does not grow with the inset: 1 pixel and 88 pixels both give 40. The third area
    // also leaves 88 pixels free on the right (1024 - 88 - 848), which adds nothing.
    for (const Case& c : std::vector<Case>{{"no inset", false, {}, 0},
                                           {"right inset only", true, {0, 0, 980, 768}, 0},
                                           {"left inset of 88 pixels", true, {88, 0, 848, 768}, 40},
                                           {"left inset of 1 pixel", true, {1, 0, 1023, 768}, 40}}) {
        SCOPED_TRACE(c.what);
        if (c.set)
            Screen::SetSafeArea(c.area);
        else
            Screen::ClearSafeArea();
        Start(StandardWardrobe());
        // The two edges move by the same amount in opposite directions, even though only the left
        // inset triggers it. With no shift the expected value is -0.0, which compares equal to 0.
        EXPECT_FLOAT_EQ(edgeRight->GetPosition().x, -c.shift);
        EXPECT_FLOAT_EQ(edgeLeft->GetPosition().x, c.shift);
    }
}

TEST_F(DressUpTest, WithoutADollInsteadOfTheSelectorTheSelectionPanelStartsTheGame) {
    SceneDef def = StandardWardrobe();
    def.dollInsteadOfSelector = false;
    Start(def);
    EXPECT_TRUE(panelDollSelection->IsActiveSelf());
    EXPECT_TRUE(screen->Dolls().empty());
    EXPECT_TRUE(screen->ItemsInSelectedGroup().empty()) << "the panels stay unfilled";
    EXPECT_EQ(SpriteOfChild(screen->ItemGroupButtons()[0].Get(), 0), "");
    EXPECT_EQ(PrefsStore::GetInt("alst_EquippedItemsList_cnt", -1), -1) << "nothing stored yet";

    // Pressing the real button also tests that the scene connects it to the start of the game;
    // calling the screen directly would skip that.
    panelDollSelection->Find("BtnStart")->GetComponent<Button>()->Press();
    EXPECT_FALSE(panelDollSelection->IsActiveSelf());
    ASSERT_EQ(screen->Dolls().size(), 2u);
    EXPECT_EQ(Worn(0), (Names{"Skin/Skin1", "Tops/Dress", "Hair/Hair1"}));
    EXPECT_EQ(SpriteOfChild(screen->ItemGroupButtons()[0].Get(), 0), "Skin.icon");
}

TEST_F(DressUpTest, AMissingPanelNodeIsReportedAndNoGameStarts) {
    for (const std::string name : {"PanelItemGroups", "BtnItem1", "ScrollPaneItems"}) {
        SCOPED_TRACE(name);
        // The hook has to be set before Start, which runs it on the scene before the screen looks
        // for its nodes. It refers to the name of the current pass, so each pass installs a new
        // one.
        beforeStart = [&](Scene& scene) {
            for (SceneNode* root : scene.Roots())
                root->ForEachNode([&](SceneNode& n) {
                    // Renaming leaves the node and its children in place, so that only the lookup
                    // by name fails.
                    if (n.GetName() == name)
                        n.SetName(name + "Renamed");
                });
        };
        LogCapture log;
        Start(StandardWardrobe());
        EXPECT_EQ(log.Errors(), Names{"GameDressUp: the scene has no active node named \"" + name +
                                      "\"; the dress-up screen cannot start"});
        EXPECT_TRUE(screen->Dolls().empty());
        // A direct call must be refused too, with this one warning and no doll, because the panels
        // it would fill were not found.
        screen->StartGameWithDoll(nullptr);
        EXPECT_TRUE(screen->Dolls().empty());
        EXPECT_EQ(log.Warnings(), Names{"GameDressUp: the panels are missing, so no game can start"});
        Frame();
    }
}

} // namespace
