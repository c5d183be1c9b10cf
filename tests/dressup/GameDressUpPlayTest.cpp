// Undo, surprise me, the album of looks, dragging items onto the doll and the doll marker,
// on the dress-up scene built in code.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dressup/AlbumScreen.h"
#include "dressup/DressUpFixture.h"
#include "dressup/GameDressUp.h"
#include "dressup/ItemDragSource.h"
#include "dressup/Sparkle.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "support/TestSupport.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroupList.h"
#include "wardrobe/LookAlbum.h"

using namespace eng;

namespace {

using Names = std::vector<std::string>;

// The standard scene with the play pieces: an event system, drag sources on the item buttons,
// the drag icon, an undo button, the sparkle, the doll marker and a small album.
class PlayTest : public DressUpTest {
  protected:
    // The play pieces are attached in the beforeStart hook, which has to be set before Start is
    // called at the end. The hook captures only this, so whatever it builds must reach the tests
    // through the fixture's fields or through the screen.
    void StartPlay(SceneDef def = StandardWardrobe()) {
        beforeStart = [this](Scene& scene) {
            scene.CreateNode("EventSystem")->AddComponent<EventSystem>();
            for (size_t i = 0; i < panelItems->ChildCount(); ++i) {
                auto* drag = panelItems->GetChild(i)->AddComponent<ItemDragSource>();
                drag->screen = screen;
                drag->scroll = scrollItems;
            }
            dragIcon = canvasNode->CreateChild("DragIcon");
            dragIcon->AddComponent<RectTransform>()->sizeDelta = {40, 40};
            // The icon travels under the finger, so it must not be a raycast target, or it would
            // itself be what the pointer hits.
            dragIcon->AddComponent<ui::Image>()->raycastTarget = false;
            screen->dragIcon = dragIcon;
            SceneNode* undo = canvasNode->CreateChild("BtnUndo");
            undo->AddComponent<RectTransform>();
            undo->AddComponent<ui::Image>();
            undoBtn = undo->AddComponent<Button>();
            screen->undoBtn = undoBtn;
            sparkle = scene.CreateNode("Sparkle");
            sparkle->AddComponent<SpriteRenderer>();
            sparkle->AddComponent<Sparkle>();
            // It starts hidden, so a test that finds it active knows that a surprise switched it
            // on.
            sparkle->SetActive(false);
            screen->surpriseSparkle = sparkle;
            marker = scene.CreateNode("DollMarker");
            screen->dollMarker = marker;
            screen->dollMarkerOffset = {0, -3, 0};

            SceneNode* albumNode = canvasNode->CreateChild("PopupAlbum");
            albumNode->AddComponent<RectTransform>();
            album = albumNode->AddComponent<AlbumScreen>();
            SceneNode* grid = albumNode->CreateChild("PanelLooks");
            grid->AddComponent<RectTransform>();
            SceneNode* look0 = grid->CreateChild("BtnLook0");
            look0->AddComponent<RectTransform>();
            look0->AddComponent<ui::Image>();
            look0->AddComponent<LookButton>()->album = album;
            // The order of the children counts: the tests read the picture as child 0 and pass
            // child 1 as the bin.
            look0->CreateChild("Picture")->AddComponent<ui::Image>();
            look0->CreateChild("Bin")->AddComponent<ui::Image>();
            popupDelete = albumNode->CreateChild("PopupDeleteLook");
            auto* img = popupDelete->CreateChild("ImgLook")->AddComponent<ui::Image>();
            album->screen = screen;
            album->panelLooks = grid;
            album->btnLook0 = look0;
            album->popupDelete = popupDelete;
            album->imgLookToDelete = img;
            // The placeholder has only a path and no pixels. The path is enough for the tests to
            // recognise it on a button or in the delete question.
            album->placeholder = std::make_shared<Sprite>();
            album->placeholder->path = "placeholder";
            albumNode->SetActive(false);
            screen->album = album;
        };
        Start(def);
    }
    // The centre is measured at the moment of the call, in screen coordinates. After the strip has
    // scrolled it must be asked for again, since the old value may point at another button.
    Vec2 ButtonCentre(size_t i) const {
        return screen->ItemButtons()[i]->GetComponent<RectTransform>()->GetScreenRect().Center();
    }
    // A finger pressed at `from`, moved in a few steps to `to` and lifted there.
    void Drag(Vec2 from, Vec2 to) {
        // Each touch event gets a frame of its own, so the screen handles the press, every move
        // and the lift one after the other. A drag of -150 sideways passes -37.5, -75, -112.5 and
        // -150.
        Input::TouchEvent(0, TouchPhase::Began, from);
        Frame();
        for (int step = 1; step <= 4; ++step) {
            Input::TouchEvent(0, TouchPhase::Moved, from + (to - from) * (float(step) / 4));
            Frame();
            // The icon is hidden again by the time the finger has lifted, so its state is sampled
            // halfway. Each drag overwrites the sample, which therefore tells about the latest
            // drag only.
            if (step == 2)
                iconShownMidway = dragIcon->IsActiveSelf();
        }
        Input::TouchEvent(0, TouchPhase::Ended, to);
        Frame();
    }

    // These pointers stay null until StartPlay's hook has run.
    SceneNode* dragIcon = nullptr;
    SceneNode* sparkle = nullptr;
    SceneNode* marker = nullptr;
    SceneNode* popupDelete = nullptr;
    Button* undoBtn = nullptr;
    AlbumScreen* album = nullptr;
    bool iconShownMidway = false;
};

TEST_F(PlayTest, UndoBringsBackTheOutfitBeforeATapAResetAndALook) {
    StartPlay();
    // The stored outfit is the reference for the whole test: the first undo and the reset must
    // both come back to exactly this list.
    const Names start = Stored();
    EXPECT_FALSE(screen->CanUndo());
    EXPECT_FALSE(undoBtn->IsInteractable()) << "greyed while there is nothing to undo";

    PressItem(1); // Skin2 replaces Skin1
    // The order of the names is compared too. A newly worn item goes to the end, so undo has to
    // restore the old order as well as the old items.
    EXPECT_EQ(Worn(0), (Names{"Tops/Dress", "Hair/Hair1", "Skin/Skin2"}));
    EXPECT_TRUE(undoBtn->IsInteractable());
    PressItem(1); // a worn skin cannot come off: no change, no step
    EXPECT_EQ(screen->UndoSteps(), 1u);
    screen->OnBtnUndoPressed();
    EXPECT_EQ(Stored(), start);
    EXPECT_EQ(Worn(0), (Names{"Skin/Skin1", "Tops/Dress", "Hair/Hair1"}));
    EXPECT_FALSE(undoBtn->IsInteractable());

    // A reset still happens at once; undo puts the whole look before it back on both dolls.
    PressGroup(2);
    // One change is made on each doll, so that the reset below has something to take back on both.
    PressItem(1); // Hair2
    PressCycle();
    PressItem(1); // Shoes2
    const Names before = Stored();
    screen->OnBtnResetPressed();
    Frame();
    EXPECT_EQ(Stored(), start);
    screen->OnBtnUndoPressed();
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Worn(0), (Names{"Skin/Skin1", "Tops/Dress", "Hair/Hair2"}));
    EXPECT_EQ(Worn(1), (Names{"Bg/Bg1", "Shoes/Shoes2"}));

    // A look put on is one step, however much it changes.
    size_t steps = screen->UndoSteps();
    // Compared with the outfit before it, this changes the skin, the tops, the hair and the shoes,
    // and only Bg1 stays. Recording each item separately would add several steps instead of one.
    const Names look{"Skin/Skin2", "Tops/Top1", "Tops/Skirt1", "Hair/Hair1", "Bg/Bg1", "Shoes/Shoes1"};
    screen->PutOnLook(look);
    EXPECT_EQ(Stored(), look);
    EXPECT_EQ(screen->UndoSteps(), steps + 1);
    screen->OnBtnUndoPressed();
    EXPECT_EQ(Stored(), before);
}

TEST_F(PlayTest, UndoKeepsTheLastThirtyChanges) {
    StartPlay();
    std::vector<Names> outfits;
    PressGroup(2);
    // Each entry is the outfit just before the press with the same index, which is what undoing
    // that press must give back.
    for (int i = 0; i < 40; ++i) {
        outfits.push_back(Stored());
        // Hair1 is worn at first, so beginning with position 1 makes each of the forty presses a
        // real change. Pressing the hair already worn would not swap it for the other one.
        PressItem(size_t(i % 2 == 0 ? 1 : 0)); // Hair2, Hair1, Hair2 ...
    }
    ASSERT_EQ(screen->UndoSteps(), OutfitHistory::DEFAULT_LIMIT);
    for (size_t i = 0; i < OutfitHistory::DEFAULT_LIMIT; ++i)
        screen->OnBtnUndoPressed();
    EXPECT_FALSE(screen->CanUndo());
    // With a limit of 30, the ten oldest steps are dropped. Thirty undos take back presses 39 down
    // to 10, which leaves the outfit recorded before press 10.
    EXPECT_EQ(Stored(), outfits[40 - OutfitHistory::DEFAULT_LIMIT]);
    screen->OnBtnUndoPressed(); // nothing left: nothing changes
    EXPECT_EQ(Stored(), outfits[40 - OutfitHistory::DEFAULT_LIMIT]);
}

TEST_F(PlayTest, SurpriseDressesOnlyTheViewedDollAndNeverPicksALockedItem) {
    StartPlay();
    const Names girl2 = Worn(1);
    std::set<std::string> seen;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        // Fixed seeds make the picks the same on every run, so a failure can be repeated from the
        // seed in its message.
        Random::Seed(seed);
        screen->OnBtnSurprisePressed();
        Names worn = Worn(0);
        seen.insert(worn.begin(), worn.end());
        EXPECT_TRUE(DollAt(0)->HasItemEquipped(Tmpl("Skin/Skin1")) ||
                    DollAt(0)->HasItemEquipped(Tmpl("Skin/Skin2")))
            << "the skin may never be empty";
        EXPECT_FALSE(DollAt(0)->HasItemEquipped(Tmpl("Tops/Hat1"))) << "seed " << seed;
        EXPECT_EQ(Worn(1), girl2) << "the other doll is not touched";
        EXPECT_EQ(worn.size(), 3u) << "one item for the skin, the tops and the hair, seed " << seed;
    }
    EXPECT_TRUE(sparkle->IsActiveSelf());
    EXPECT_EQ(sparkle->GetPosition(), DollAt(0)->Node()->GetPosition());
    // These are the unlocked items the doll does not wear at the start. Seeing each at least once
    // shows that the picks vary and do not just keep the first outfit.
    for (const char* name : {"Skin/Skin2", "Tops/Top1", "Tops/Skirt1", "Hair/Hair2"})
        EXPECT_TRUE(seen.count(name)) << name;
    // Sixty frames are about one second.
    Frame(60);
    EXPECT_FALSE(sparkle->IsActiveSelf()) << "the sparkle is short";

    // Unlocked for good, the hat can come up too.
    PrefsStore::SetInt("Lock3Group1number_doll0", 1);
    // The key names position 3, group 1 and list 0, which is the hat. It is written straight to
    // the store with no panel refresh afterwards, so the next surprise has to take it into account
    // by itself. The loop stops at the first hat and fails only if all sixty seeds miss it.
    bool hat = false;
    for (uint32_t seed = 1; seed <= 60 && !hat; ++seed) {
        Random::Seed(seed);
        screen->OnBtnSurprisePressed();
        hat = DollAt(0)->HasItemEquipped(Tmpl("Tops/Hat1"));
    }
    EXPECT_TRUE(hat);
}

TEST_F(PlayTest, AnItemDroppedOnItsDollGoesOnAndElsewhereNothingHappens) {
    StartPlay();
    PressGroup(1); // Dress (worn), Top1, Skirt1, Hat1 (locked)
    const Names start = Stored();
    // Touches are given in screen coordinates, so the point on the first doll is converted from
    // world space.
    Vec2 doll = ScreenPointOf({2, -1, 0});

    // Across the strip (it runs sideways) and off every doll: nothing.
    Drag(ButtonCentre(1), ScreenPointOf({-7, 5, 0}));
    EXPECT_TRUE(iconShownMidway) << "the item's picture follows the finger";
    EXPECT_FALSE(dragIcon->IsActiveSelf());
    EXPECT_EQ(Stored(), start);
    EXPECT_FALSE(screen->CanUndo());

    // On the doll: Top1 goes on as a tap would put it on, and takes the dress off.
    Drag(ButtonCentre(1), doll);
    EXPECT_FALSE(dragIcon->IsActiveSelf());
    EXPECT_TRUE(DollAt(0)->HasItemEquipped(Tmpl("Tops/Top1")));
    EXPECT_FALSE(DollAt(0)->HasItemEquipped(Tmpl("Tops/Dress")));
    // The item put on last is stored last, as it is after a tap.
    EXPECT_EQ(Stored().back(), "Tops/Top1");
    EXPECT_EQ(SpriteOf(screen->ItemButtons()[1].Get()), "Tops.itemBgEquipped");
    screen->OnBtnUndoPressed();
    EXPECT_EQ(Stored(), start);

    // Along the strip: the panel scrolls and nothing is put on.
    Vec2 before = scrollItems->content->anchoredPosition;
    // The movement runs along the strip, so it belongs to the scroll view. The same finger leaving
    // the strip sideways to its direction would pick the item up instead.
    Drag(ButtonCentre(1), ButtonCentre(1) + Vec2{-150, 0});
    EXPECT_FALSE(iconShownMidway);
    EXPECT_NE(scrollItems->content->anchoredPosition.x, before.x);
    EXPECT_EQ(Stored(), start);
    // About two seconds let the motion left by the swipe die down. The button centres measured
    // next would otherwise be out of date while the finger is still on its way.
    Frame(120);

    // A locked item stays in the panel, and a tap still works as before.
    Drag(ButtonCentre(3), doll);
    EXPECT_FALSE(DollAt(0)->HasItemEquipped(Tmpl("Tops/Hat1")));
    // Press and lift happen at one point with no move between them, so this counts as a tap and
    // not as a drag.
    Vec2 top = ButtonCentre(1);
    Input::TouchEvent(0, TouchPhase::Began, top);
    Frame();
    Input::TouchEvent(0, TouchPhase::Ended, top);
    Frame();
    EXPECT_TRUE(DollAt(0)->HasItemEquipped(Tmpl("Tops/Top1")));
}

TEST_F(PlayTest, TheMarkerStandsUnderTheDollBeingDressed) {
    SceneDef def = StandardWardrobe();
    StartPlay(def);
    EXPECT_TRUE(marker->IsActiveSelf());
    EXPECT_EQ(marker->GetPosition(), DollAt(0)->Node()->GetPosition() + Vec3(0, -3, 0));
    PressCycle();
    EXPECT_EQ(marker->GetPosition(), DollAt(1)->Node()->GetPosition() + Vec3(0, -3, 0));
    // The setting is changed while list 1 is viewed and takes effect at the next cycle. There are
    // two lists, so that cycle comes back to list 0, the one named here.
    screen->unmarkedLists = {screen->itemGroupsLists[0]};
    PressCycle();
    EXPECT_FALSE(marker->IsActiveSelf()) << "no marker for a wardrobe whose doll is not a person";
}

class AlbumPlayTest : public PlayTest {
  protected:
    // The store is a real file here because a test closes and reopens it, and a store in memory
    // would come back empty. The base set-up runs first, so that this file is the store in use
    // when the test begins.
    void SetUp() override {
        PlayTest::SetUp();
        ASSERT_TRUE(PrefsStore::Open(dir.File("prefs.sqlite")));
    }
    testsupport::TempDir dir;
};

TEST_F(AlbumPlayTest, ASavedLookIsListedPutBackOnAndDeletedOnlyWhenTheAnswerIsYes) {
    StartPlay();
    PressItem(1); // Skin2
    const Names saved = Stored();
    // The capture starts before the save, so the single warning counted below covers both saving
    // the look and showing it in the album.
    LogCapture log;
    screen->OnBtnSaveLookPressed(); // no renderer here: the look is kept without a picture
    ASSERT_EQ(LookAlbum::Count(), 1);

    // The outfit is changed on both dolls first. Without that, putting the look back on could pass
    // without doing anything.
    screen->OnBtnSurprisePressed();
    PressCycle();
    PressItem(1);
    ASSERT_NE(Stored(), saved);

    // The album survives a restart of the store.
    PrefsStore::Close();
    // The name must be the one used in SetUp, or a new and empty album would be opened.
    ASSERT_TRUE(PrefsStore::Open(dir.File("prefs.sqlite")));
    screen->OnBtnAlbumPressed();
    EXPECT_TRUE(album->Node()->IsActiveSelf());
    ASSERT_EQ(album->Looks().size(), 1u);
    EXPECT_EQ(SpriteOfChild(album->LookButtons()[0].Get(), 0), "placeholder");
    EXPECT_EQ(log.Warnings().size(), 1u) << "one warning for the missing picture";
    album->OnLookPressed(album->LookButtons()[0].Get());
    EXPECT_FALSE(album->Node()->IsActiveSelf());
    EXPECT_EQ(Stored(), saved);

    // Putting a look on closed the album, so it is opened again before a look can be held.
    screen->OnBtnAlbumPressed();
    album->OnLookLongPressed(album->LookButtons()[0].Get());
    EXPECT_TRUE(popupDelete->IsActiveSelf());
    EXPECT_EQ(SpriteOf(popupDelete->GetChild(0)), "placeholder") << "the question shows the look";
    album->OnDeleteAnswer(false);
    EXPECT_EQ(LookAlbum::Count(), 1);
    // The handler is given the bin itself, not the look button around it, and has to find the look
    // from there.
    album->OnBinPressed(album->LookButtons()[0]->GetChild(1));
    album->OnDeleteAnswer(true);
    EXPECT_EQ(LookAlbum::Count(), 0);
    EXPECT_TRUE(album->Looks().empty());
    // Opening the album again and asking about the look twice has added no second warning.
    EXPECT_EQ(log.Warnings().size(), 1u);
}

TEST_F(AlbumPlayTest, AFullAlbumOffersItsOldestLookBeforeSaving) {
    StartPlay();
    // The album is filled directly, past the screen, since the screen would also take a picture.
    // The names alternate: look 0 has Hair1, look 1 has Hair2, and so on.
    for (int i = 0; i < LookAlbum::MAX_LOOKS; ++i)
        LookAlbum::Save({"Hair/Hair" + std::to_string(1 + i % 2)}, Image{});
    // The id is kept now because the look will be gone when it is compared.
    int64_t oldest = LookAlbum::Oldest()->id;
    screen->OnBtnSaveLookPressed();
    EXPECT_EQ(LookAlbum::Count(), LookAlbum::MAX_LOOKS) << "nothing is saved before the answer";
    EXPECT_TRUE(popupDelete->IsActiveSelf());
    EXPECT_EQ(album->LookToDelete(), oldest);
    // A yes does two things here: it deletes the oldest look and then carries out the save that
    // was waiting. The count therefore ends where it began, at the maximum.
    album->OnDeleteAnswer(true);
    EXPECT_EQ(LookAlbum::Count(), LookAlbum::MAX_LOOKS);
    EXPECT_NE(LookAlbum::Oldest()->id, oldest);
    // The list begins with the newest look.
    EXPECT_EQ(LookAlbum::List().front().outfit, Stored());
}

TEST_F(AlbumPlayTest, ALookNamingLostItemsPutsOnTheRestAndSaysSo) {
    StartPlay();
    LookAlbum::Save({"Skin/Skin2", "Gone/Cape", "Hair/Hair2"}, Image{});
    screen->OnBtnAlbumPressed();
    // The capture starts only after the album has listed the look, which has no picture. The one
    // warning expected below is then about the lost item and not about the listing.
    LogCapture log;
    album->OnLookPressed(album->LookButtons()[0].Get());
    EXPECT_TRUE(DollAt(0)->HasItemEquipped(Tmpl("Skin/Skin2")));
    EXPECT_TRUE(DollAt(0)->HasItemEquipped(Tmpl("Hair/Hair2")));
    EXPECT_FALSE(DollAt(0)->HasItemEquipped(Tmpl("Tops/Dress"))) << "what the look does not name comes off";
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("Gone/Cape"), std::string::npos) << log.Warnings()[0];
    // Putting the look on is one undoable change.
    screen->OnBtnUndoPressed();
    EXPECT_TRUE(DollAt(0)->HasItemEquipped(Tmpl("Tops/Dress")));
}

} // namespace

namespace {

// Through the pointer, as a finger does it: a held press asks to delete, a tap puts the look on.
TEST_F(AlbumPlayTest, AHeldLookAsksToDeleteItAndATapPutsItOn) {
    StartPlay();
    const Names saved = Stored();
    screen->OnBtnSaveLookPressed();
    // The outfit must differ from the saved one, so that a look put on by mistake after the long
    // press would be noticed.
    PressItem(1);
    const Names changed = Stored();
    screen->OnBtnAlbumPressed();
    // A frame passes after opening, before the button's rectangle is read.
    Frame();
    Vec2 look = album->LookButtons()[0]->GetComponent<RectTransform>()->GetScreenRect().Center();

    Input::TouchEvent(0, TouchPhase::Began, look);
    Frame(20);
    EXPECT_FALSE(popupDelete->IsActiveSelf()) << "a third of a second is not a long press yet";
    // Forty frames in all, about two thirds of a second, are enough for a long press. The limit
    // lies somewhere between the two checks.
    Frame(20);
    EXPECT_TRUE(popupDelete->IsActiveSelf());
    Input::TouchEvent(0, TouchPhase::Ended, look);
    Frame();
    EXPECT_EQ(Stored(), changed) << "the long press does not also put the look on";
    EXPECT_TRUE(album->Node()->IsActiveSelf());
    // The question has to be answered before the look can be tapped, and a no keeps the look for
    // the second half.
    album->OnDeleteAnswer(false);

    Input::TouchEvent(0, TouchPhase::Began, look);
    Frame();
    Input::TouchEvent(0, TouchPhase::Ended, look);
    Frame();
    EXPECT_FALSE(album->Node()->IsActiveSelf());
    EXPECT_EQ(Stored(), saved);
    EXPECT_EQ(LookAlbum::Count(), 1);
}

} // namespace
