/*
 * Runs the dress-up screen: it finds the scene's panels, names the items, makes the dolls from the
 * lists' templates and puts on the stored or default outfit. OnAwake prepares this once and hands
 * over to ResetDressUp, which starts a game or shows the doll selection. A tap on an item then
 * goes through ToggleItemEquippedState, which reaches the doll by way of the item's group and that
 * group's owning list. Items must be named before keys are derived or an outfit is restored, and
 * dolls must exist before anything is worn. Taps on items and resets run between BeginOutfitChange
 * and EndOutfitChange.
 */
#include "dressup/GameDressUp.h"

#include "wardrobe/LookAlbum.h"

#include <algorithm>
#include <string>

#include "ads/BannerAds.h"
#include "ads/InterstitialAds.h"
#include "dressup/AlbumScreen.h"
#include "framework/TouchScreen.h"
#include "gate/WebLinks.h"
#include "locks/Locking.h"
#include "locks/UnlockKeys.h"
#include "platform/app/AutomationScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroup.h"
#include "wardrobe/EquippableItemGroupList.h"
#include "wardrobe/RestoringDollState.h"

using namespace eng;

namespace {

constexpr float SQUAREST_ASPECT = 1.3333334f; // 4:3
constexpr float WIDEST_ASPECT = 1.7777778f;   // 16:9

// Does nothing for an empty link, so callers can pass optional nodes such as popupResetQ or
// dragIcon without a check of their own.
void SetShown(const Ref<SceneNode>& node, bool shown) {
    if (SceneNode* n = node.Get())
        n->SetActive(shown);
}

} // namespace

// Ties names to members. The strings are what scene data and calls by name go by, so a member can
// be renamed in C++ freely, while changing its string cuts off whatever uses it.
void GameDressUp::Describe(ClassBuilder<GameDressUp>& c) {
    c.base<Game>();
    c.requireComponents<Camera, TouchScreen>();
    // Run-time state is never written by a scene, so it is not stored with one either.
    c.privateField("touchScreen", &GameDressUp::touchScreen).mark<AutoLink>().nonSerialized();
    c.field("panelDollSelection", &GameDressUp::panelDollSelection).mark<CanBeNull>();
    c.privateField("dolls", &GameDressUp::dolls).nonSerialized();
    c.field("dollInsteadOfSelector", &GameDressUp::dollInsteadOfSelector).mark<CanBeNull>();
    c.field("itemGroupsLists", &GameDressUp::itemGroupsLists);
    c.privateField("viewedItemGroupListIndex", &GameDressUp::viewedItemGroupListIndex).nonSerialized();
    c.privateField("selectedItemGroupIndex", &GameDressUp::selectedItemGroupIndex).nonSerialized();
    c.privateField("panelItemGroups", &GameDressUp::panelItemGroups).nonSerialized();
    c.privateField("btnItemGroup0", &GameDressUp::btnItemGroup0).nonSerialized();
    c.privateField("btnItemGroup1", &GameDressUp::btnItemGroup1).nonSerialized();
    c.privateField("viewedItemGroups", &GameDressUp::viewedItemGroups).nonSerialized();
    c.privateField("btnItemGroups", &GameDressUp::btnItemGroups).nonSerialized();
    c.privateField("itemGroup0LocalPos", &GameDressUp::itemGroup0LocalPos).nonSerialized();
    c.privateField("itemGroupsButtonsStep", &GameDressUp::itemGroupsButtonsStep).nonSerialized();
    c.privateField("panelItems", &GameDressUp::panelItems).nonSerialized();
    c.privateField("btnItem0", &GameDressUp::btnItem0).nonSerialized();
    c.privateField("btnItem1", &GameDressUp::btnItem1).nonSerialized();
    c.privateField("scrollPaneItemGroups", &GameDressUp::scrollPaneItemGroups).nonSerialized();
    c.privateField("scrollPaneItems", &GameDressUp::scrollPaneItems).nonSerialized();
    c.privateField("itemsInSelectedGroup", &GameDressUp::itemsInSelectedGroup).nonSerialized();
    c.privateField("btnItems", &GameDressUp::btnItems).nonSerialized();
    c.privateField("item0LocalPos", &GameDressUp::item0LocalPos).nonSerialized();
    c.privateField("itemsButtonsStep", &GameDressUp::itemsButtonsStep).nonSerialized();
    c.field("itemsEquippedByDefault", &GameDressUp::itemsEquippedByDefault).mark<CanBeEmpty>();
    c.field("slotsThatCantBeEmpty", &GameDressUp::slotsThatCantBeEmpty).mark<CanBeEmpty>();
    c.field("popupScreenshot", &GameDressUp::popupScreenshot);
    c.field("popupUnequipQ", &GameDressUp::popupUnequipQ);
    c.privateField("displayedItemToUnequip", &GameDressUp::displayedItemToUnequip).nonSerialized();
    c.field("imgItemToUnequip", &GameDressUp::imgItemToUnequip);
    c.privateField("camera", &GameDressUp::camera).nonSerialized();
    c.privateField("defaultCameraPos", &GameDressUp::defaultCameraPos).nonSerialized();
    c.privateField("defaultCameraOrthoSize", &GameDressUp::defaultCameraOrthoSize).nonSerialized();
    c.field("cameraTransitionDurationSec", &GameDressUp::cameraTransitionDurationSec).mark<CanBeZero>();
    c.field("_itemIndex", &GameDressUp::_itemIndex);
    c.field("buttonSafeRight", &GameDressUp::buttonSafeRight);
    c.field("buttonSafeLeft", &GameDressUp::buttonSafeLeft);
    c.field("restartBtn", &GameDressUp::restartBtn);
    c.privateField("camStart", &GameDressUp::camStart).nonSerialized();
    // restoreDict is a map, which the registry has no kind for; it is rebuilt at every wake.
    c.field("undoBtn", &GameDressUp::undoBtn).mark<CanBeNull>();
    c.field("surpriseSparkle", &GameDressUp::surpriseSparkle).mark<CanBeNull>();
    c.field("album", &GameDressUp::album).mark<CanBeNull>();
    c.field("lookPictureArea", &GameDressUp::lookPictureArea).mark<CanBeNull>();
    c.field("dragIcon", &GameDressUp::dragIcon).mark<CanBeNull>();
    c.field("dollMarker", &GameDressUp::dollMarker).mark<CanBeNull>();
    c.field("dollMarkerOffset", &GameDressUp::dollMarkerOffset);
    c.field("unmarkedLists", &GameDressUp::unmarkedLists).mark<CanBeEmpty>();
    c.field("lookPictureWidth", &GameDressUp::lookPictureWidth);
    c.field("lookPictureHeight", &GameDressUp::lookPictureHeight);
    c.field("popupResetQ", &GameDressUp::popupResetQ).mark<CanBeNull>();
    c.field("listPortrait", &GameDressUp::listPortrait).mark<CanBeNull>();
    c.field("giggleSound", &GameDressUp::giggleSound).mark<CanBeNull>();
    c.field("paintStrip", &GameDressUp::paintStrip).mark<CanBeNull>();
    c.field("colourSwatches", &GameDressUp::colourSwatches).mark<CanBeEmpty>();
    c.field("patternSwatches", &GameDressUp::patternSwatches).mark<CanBeEmpty>();
    c.field("paintSparkle", &GameDressUp::paintSparkle).mark<CanBeNull>();
    c.field("paintStripLeftX", &GameDressUp::paintStripLeftX).mark<CanBeZero>();
    c.field("stageButtons", &GameDressUp::stageButtons).mark<CanBeEmpty>();

    c.method("StartGameWithDoll", &GameDressUp::StartGameWithDoll);
    c.method("SetButtonScaleModeficator", &GameDressUp::SetButtonScaleModeficator);
    c.method("OnItemBtnPressed", &GameDressUp::OnItemBtnPressed);
    c.method("OnBtnResetPressed", &GameDressUp::OnBtnResetPressed);
    c.method("OnResetA", &GameDressUp::OnResetA);
    c.method("OnBtnMoreGamesPressed", &GameDressUp::OnBtnMoreGamesPressed);
    c.method("OnBtnGiveRatingPressed", &GameDressUp::OnBtnGiveRatingPressed);
    c.method("HideBanner", &GameDressUp::HideBanner);
    c.method("CycleItemGroupList", &GameDressUp::CycleItemGroupList);
    c.method("ViewItemGroupList", &GameDressUp::ViewItemGroupList);
    c.method("OnItemGroupBtnPressed", &GameDressUp::OnItemGroupBtnPressed);
    c.method("CheckingUnlockItem", &GameDressUp::CheckingUnlockItem);
    c.method("ScrollUpItemGroupsList", &GameDressUp::ScrollUpItemGroupsList);
    c.method("ScrollDownItemGroupsList", &GameDressUp::ScrollDownItemGroupsList);
    c.method("ScrollLeftItemGroupsList", &GameDressUp::ScrollLeftItemGroupsList);
    c.method("ScrollRightItemGroupsList", &GameDressUp::ScrollRightItemGroupsList);
    c.method("ScrollUpItemsList", &GameDressUp::ScrollUpItemsList);
    c.method("ScrollDownItemsList", &GameDressUp::ScrollDownItemsList);
    c.method("ScrollLeftItemsList", &GameDressUp::ScrollLeftItemsList);
    c.method("ScrollRightItemsList", &GameDressUp::ScrollRightItemsList);
    c.method("SetCameraDynamicSize", &GameDressUp::SetCameraDynamicSize);
    c.method("BtnEnumGirl", &GameDressUp::BtnEnumGirl);
    c.method("OnUnequipItemA", &GameDressUp::OnUnequipItemA);
    c.method("OnBtnUndoPressed", &GameDressUp::OnBtnUndoPressed);
    c.method("OnSwatchPressed", &GameDressUp::OnSwatchPressed);
    c.method("OnBtnSurprisePressed", &GameDressUp::OnBtnSurprisePressed);
    c.method("OnBtnSaveLookPressed", &GameDressUp::OnBtnSaveLookPressed);
    c.method("OnBtnAlbumPressed", &GameDressUp::OnBtnAlbumPressed);
}

void GameDressUp::OnAwake() {
    InterstitialAds::Show();

    // Only a left inset counts: that is how notched phones report a notch on either side
    // in landscape. A notch beside the laid-out part of a wide screen covers none of it.
    if (Screen::safeLayoutArea().x > Screen::layoutArea().x) {
        // Both sets move inwards by the same amount: right-hand buttons lose x, left-hand ones
        // gain it. The shift is added to the present position, so a second run would push them
        // further in.
        for (auto& ref : buttonSafeRight)
            if (SceneNode* n = ref.Get())
                n->SetPosition(n->GetPosition() - Vec3{SAFE_AREA_SHIFT, 0, 0});
        for (auto& ref : buttonSafeLeft)
            if (SceneNode* n = ref.Get())
                n->SetPosition(n->GetPosition() + Vec3{SAFE_AREA_SHIFT, 0, 0});
    }

    Game::OnAwake();
    // What a game killed while saving or deleting a look left in the album's folder.
    LookAlbum::RemoveStrayPictures();

    camera = Node()->GetComponent<Camera>();
    defaultCameraPos = Node()->GetPosition();
    if (camera)
        defaultCameraOrthoSize = camera->orthographicSize;

    // The result is kept in a member because StartGameWithDoll can still be called by name after
    // the early return below, and has to refuse then.
    panelsFound = FindPanels();
    if (!panelsFound)
        return; // each missing part was logged; without the panels no game can start

    groupsGlide.scroll = scrollPaneItemGroups;
    itemsGlide.scroll = scrollPaneItems;
    btnItemGroups.push_back(btnItemGroup0);
    btnItemGroups.push_back(btnItemGroup1);
    btnItems.push_back(btnItem0);
    btnItems.push_back(btnItem1);

    // Order matters: InitEquippableItems writes each item's templateId, ItemPlaces copies those
    // names, and DeriveUnlockKeys works from the copies.
    InitEquippableItems();
    unlockkeys::DeriveUnlockKeys(ItemPlaces());
    // One pass per verb, with `on` captured by value so that each verb keeps its own. A script may
    // call a verb after this screen has gone, so the verb checks its Ref and answers with a
    // message.
    for (bool on : {true, false}) {
        Ref<GameDressUp> self(this);
        SetScriptVerb(on ? "equip" : "unequip", [self, on](const std::string& templateId) {
            return self ? self->ScriptEquip(templateId, on) : std::string("the dress-up screen is not open");
        });
    }
    {
        Ref<GameDressUp> self(this);
        SetScriptVerb("paint", [self](const std::string& argument) {
            return self ? self->ScriptPaint(argument) : std::string("the dress-up screen is not open");
        });
    }
    // Without a Locking these hooks are skipped and the screen still starts. Each hook checks
    // `self` when called; once the screen has gone, the first answers with an empty key list.
    if (auto locking = Locking::Instance()) {
        Ref<GameDressUp> self(this);
        locking->keysOfSameItem = [self](SceneNode* marker) {
            return self ? self->UnlockKeysOfItemUnder(marker) : std::vector<std::string>{};
        };
        locking->afterUnlock = [self, locking] {
            if (self && locking)
                self->RefreshLockMarkers(locking->curent_Marker.Get());
        };
    }
    history.Load();
    ResetDressUp();
    SetShown(restartBtn, false);
    SetShown(dragIcon, false);
    RefreshUndoButton();
}

// OnDisable removes the same object and handler, so a disabled screen hears no touches and
// enabling it again does not leave two subscriptions.
void GameDressUp::OnEnable() {
    if (auto* ts = touchScreen.Get())
        ts->OnTouchDownEvent.Subscribe(this, &GameDressUp::HandleOnTouchDownEvent);
}

void GameDressUp::OnDisable() {
    if (auto* ts = touchScreen.Get())
        ts->OnTouchDownEvent.Unsubscribe(this, &GameDressUp::HandleOnTouchDownEvent);
}

// Looks up every part before giving up, so one run logs all that is missing and not just the
// first. The search goes by node name among active nodes, so a panel that is renamed or starts
// hidden counts as missing.
bool GameDressUp::FindPanels() {
    bool ok = true;
    World& world = World::Current();
    auto find = [&](const char* name) -> SceneNode* {
        SceneNode* n = world.Find(name);
        if (!n) {
            Log::Error(std::string("GameDressUp: the scene has no active node named \"") + name +
                       "\"; the dress-up screen cannot start");
            ok = false;
        }
        return n;
    };
    auto scrollOf = [&](const char* name) -> ScrollRect* {
        SceneNode* n = find(name);
        ScrollRect* scroll = n ? n->GetComponent<ScrollRect>() : nullptr;
        if (n && !scroll) {
            Log::Error(std::string("GameDressUp: node \"") + name +
                       "\" has no ScrollRect; the dress-up screen cannot start");
            ok = false;
        }
        return scroll;
    };

    panelItemGroups = find("PanelItemGroups");
    btnItemGroup0 = find("BtnItemGroup0");
    btnItemGroup1 = find("BtnItemGroup1");
    panelItems = find("PanelItems");
    btnItem0 = find("BtnItem0");
    btnItem1 = find("BtnItem1");
    scrollPaneItemGroups = scrollOf("ScrollPaneItemGroups");
    scrollPaneItems = scrollOf("ScrollPaneItems");
    if (!ok)
        return false;

    // The early return above guards these lines, which use the buttons without a null check. The
    // step is button 1 minus button 0: at x 10 and x 130 with equal y it is 120 across and 0 down,
    // so placing two buttons in the scene sets the spacing.
    itemGroup0LocalPos = btnItemGroup0->GetLocalPosition();
    itemGroupsButtonsStep = btnItemGroup1->GetLocalPosition() - itemGroup0LocalPos;
    item0LocalPos = btnItem0->GetLocalPosition();
    itemsButtonsStep = btnItem1->GetLocalPosition() - item0LocalPos;

    if (!Locking::Instance())
        Log::Error("GameDressUp: no Locking on the node \"Canvas\"; lock markers will not be refreshed");
    return true;
}

void GameDressUp::InitEquippableItems() {
    // A group may be shown in several lists (the backgrounds are); its items are worn by one
    // list's doll only: the one the scene names (groupList), else the first list showing it.
    std::map<EquippableItemGroup*, std::string> chosenHere;
    for (auto& listRef : itemGroupsLists) {
        EquippableItemGroupList* list = listRef.Get();
        if (!list)
            continue;
        for (auto& groupRef : list->groups) {
            EquippableItemGroup* group = groupRef.Get();
            if (!group)
                continue;
            if (!group->groupList) {
                group->groupList = list;
                // Only groups that got their owner by default are remembered; one whose groupList
                // the scene set raises no warning. A group without an owner that is shown in lists
                // A, B and C goes to A, B brings the warning and removes the entry, and C stays
                // silent.
                chosenHere[group] = list->Node()->GetName();
            } else if (auto it = chosenHere.find(group);
                       it != chosenHere.end() && group->groupList.Get() != list) {
                Log::Warning("GameDressUp: group " + group->Node()->GetName() + " is shown in " + it->second +
                             " and " + list->Node()->GetName() + " but names no owning list (groupList); " +
                             it->second + " owns it");
                chosenHere.erase(it); // once per group
            }
            for (auto& itemRef : group->items) {
                EquippableItem* item = itemRef.Get();
                if (!item)
                    continue;
                item->group = group;
                // The name is built from the two node names, as in "Hats/Red", and stored outfits
                // use it, so renaming either node makes them lose the item. The list is not part
                // of it: a group met again in a second list gives the same names.
                item->templateId = group->Node()->GetName() + "/" + item->Node()->GetName();
                restoreDict.try_emplace(item->templateId, item); // the first one wins
            }
        }
    }
}

// Records where each item stands as list, group and position. Empty links are counted too, so a
// hole at position 1 leaves the next item at 2. A group shown in two lists yields two places for
// the same templateId.
std::vector<unlockkeys::ItemPlace> GameDressUp::ItemPlaces() const {
    std::vector<unlockkeys::ItemPlace> places;
    for (size_t l = 0; l < itemGroupsLists.size(); ++l) {
        const EquippableItemGroupList* list = itemGroupsLists[l].Get();
        for (size_t g = 0; list && g < list->groups.size(); ++g) {
            const EquippableItemGroup* group = list->groups[g].Get();
            for (size_t p = 0; group && p < group->items.size(); ++p)
                if (const EquippableItem* item = group->items[p].Get())
                    places.push_back({item->templateId, int32_t(l), int32_t(g), int32_t(p)});
        }
    }
    return places;
}

// Serves both the first start and ResetOutfit. It removes no dolls, so a caller that already has
// some must clear them beforehand.
void GameDressUp::ResetDressUp() {
    SetShown(popupScreenshot, false);
    SetShown(popupUnequipQ, false);
    SetShown(popupResetQ, false);
    if (!dollInsteadOfSelector)
        SetShown(panelDollSelection, true); // the selection panel's controls start the game
    else
        StartGameWithDoll(nullptr);
    SetShown(restartBtn, false);
}

// The argument is not used, as the dolls come from the lists' templates. Each call appends to
// `dolls`. Cloning comes first because items find their doll through instDoll, and without it no
// outfit could go on.
void GameDressUp::StartGameWithDoll(SceneNode*) {
    if (!panelsFound) {
        Log::Warning("GameDressUp: the panels are missing, so no game can start");
        return;
    }
    SetShown(panelDollSelection, false);

    float l = GetDollPosModeficator();
    SetButtonScaleModeficator(l);
    SetCameraDynamicSize(l);

    for (auto& listRef : itemGroupsLists) {
        EquippableItemGroupList* list = listRef.Get();
        if (!list || !list->dollTemplate)
            continue;
        SceneNode* clone = World::Current().Instantiate(*list->dollTemplate);
        // The factor picks the place between the two ends: with l at 0.5, a doll given x from 2 to
        // 4 stands at 3.
        clone->SetPosition(Vec3::Lerp(list->minDollPos, list->maxDollPos, l));
        Ref<Doll> doll(clone->GetComponent<Doll>());
        if (!doll) {
            // A doll nobody can dress would only stand in the way; the list stays without one.
            Log::Warning("GameDressUp: the doll template " + list->dollTemplate->GetName() + " of " +
                         list->Node()->GetName() + " has no Doll");
            clone->SetActive(false);
            Object::Destroy(clone);
            continue;
        }
        list->instDoll = doll;
        dolls.push_back(doll);
    }

    if (!itemGroupsLists.empty())
        ViewItemGroupList(0);

    // ResetOutfit clears the saved outfit before it comes here, and that is how a reset ends in
    // the default one.
    if (RestoringDollState::Inst().GetSavedCount() != 0)
        RestoreSavedOutfit();
    else
        EquipDefaultItems();
    UpdateDollMarker();
}

// The store may hold names of items the wardrobe has since lost, or damaged elements;
// neither may stop the doll start, and the doll is never left bare.
void GameDressUp::RestoreSavedOutfit() {
    // Works in steps: keep the elements that parse, put on those the wardrobe still has, then
    // check that something is worn. A name that parses but matches no item is skipped yet kept in
    // the stored list, so only unreadable text is dropped.
    std::vector<std::string> stored = RestoringDollState::LoadStrList(EQUIPPED_ITEMS_LIST);
    std::vector<std::string> readable;
    for (const std::string& text : stored) {
        try {
            // Built only for the check in its constructor, which throws on text of the wrong form.
            // The parsed value is not used; the text itself is kept.
            RestoringDollState::Item parsed(text);
            readable.push_back(text);
        } catch (const RestoringDollState::SplittingError&) {
            Log::Warning("GameDressUp: stored outfit element \"" + text +
                         "\" is not a group/item name; it is dropped from the stored outfit");
        }
    }
    // Written once without them, so that every later outfit change can load the list again.
    if (readable.size() != stored.size() || RestoringDollState::HasDamagedCount(EQUIPPED_ITEMS_LIST))
        RestoringDollState::SaveStrList(EQUIPPED_ITEMS_LIST, readable);

    for (const std::string& text : readable) {
        auto it = restoreDict.find(text);
        if (it == restoreDict.end() || !it->second) {
            Log::Warning("GameDressUp: stored outfit element \"" + text +
                         "\" names no item of the wardrobe; skipped");
            continue;
        }
        ToggleItemEquippedState(it->second, false);
    }

    // Asks the dolls instead of counting the names found, since a known item may still have stayed
    // off, for example when its list has no doll.
    bool anyWorn = std::any_of(restoreDict.begin(), restoreDict.end(), [](const auto& entry) {
        Doll* doll = entry.second ? DollOf(*entry.second) : nullptr;
        return doll && doll->HasItemEquipped(entry.second);
    });
    if (!anyWorn) {
        Log::Warning("GameDressUp: the stored outfit put nothing on; the default outfit goes on instead");
        EquipDefaultItems();
        return;
    }
    // An outfit stored by an older wardrobe, or one holding only a background, must not
    // leave a doll without a face or a body.
    FillNeverEmptySlots();
}

void GameDressUp::FillNeverEmptySlots() {
    // A copy, because the dolls' own defaults are appended to it while the scene's list must stay
    // unchanged for the next EquipDefaultItems.
    std::vector<Ref<EquippableItem>> defaults = itemsEquippedByDefault;
    for (auto& doll : dolls)
        if (doll)
            defaults.insert(defaults.end(), doll->defaultDollSpecificItems.begin(),
                            doll->defaultDollSpecificItems.end());
    auto neverEmpty = [&](Slot s) {
        return std::find(slotsThatCantBeEmpty.begin(), slotsThatCantBeEmpty.end(), s) !=
               slotsThatCantBeEmpty.end();
    };
    for (auto& item : defaults) {
        Doll* doll = item ? DollOf(*item) : nullptr;
        if (!doll || doll->HasItemEquipped(item))
            continue;
        // An item goes on only if it fills a free never-empty slot and all the slots it needs are
        // free. One that needs a free never-empty slot and a taken one ends with both flags true
        // and stays off, so nothing from the stored outfit is replaced.
        bool fills = false, takesOff = false;
        for (Slot s : item->neededSlots) {
            bool free = !doll->ItemInSlot(s);
            fills = fills || (free && neverEmpty(s));
            takesOff = takesOff || !free;
        }
        // Not stored: the stored outfit stays as it was, names the wardrobe lost included.
        if (fills && !takesOff) {
            Log::Info("GameDressUp: " + item->templateId +
                      " goes on, as the stored outfit left its slot empty");
            doll->EquipItem(item, false);
        }
    }
    // The items above went on directly and not through ToggleItemEquippedState, which refreshes by
    // itself, so the panel is brought up to date here, once for all of them.
    RefreshEquipStateOfItemsPanel();
}

// Maps width over height to 0 at 4:3 and 1 at 16:9. A 1600 by 1000 screen gives 1.6, and (1.6 -
// 1.3333) / 0.4444 is 0.6; a 2400 by 1080 one gives 2.22, is held at 1.7778 and ends at 1.
float GameDressUp::GetDollPosModeficator() {
    int width = Screen::width();
    int height = Screen::height();
    Log::Info(std::to_string(width) + " " + std::to_string(height));
    // A height of 0 counts as the squarest shape, which avoids dividing by zero. The casts matter:
    // whole-number division would give 1 for both 4:3 and 16:9.
    float r = height > 0 ? float(width) / float(height) : SQUAREST_ASPECT;
    r = std::clamp(r, SQUAREST_ASPECT, WIDEST_ASPECT);
    return (r - SQUAREST_ASPECT) / (WIDEST_ASPECT - SQUAREST_ASPECT);
}

// Sets the scale instead of multiplying it, so repeated calls do not add up. A factor of 0.6 gives
// 0.8 + 0.2 * 0.6 = 0.92.
void GameDressUp::SetButtonScaleModeficator(float l) {
    float s = Lerp(0.8f, 1.0f, l);
    for (auto* edge : {&buttonSafeRight, &buttonSafeLeft})
        for (auto& ref : *edge)
            if (SceneNode* n = ref.Get())
                n->SetLocalScale({s, s, s});
}

// Goes from item to group to owning list to that list's doll, and gives null as soon as a link is
// empty. The owner counts, not the list on view, so a group shown in several lists dresses the
// same doll from each.
Doll* GameDressUp::DollOf(const EquippableItem& item) {
    EquippableItemGroup* group = item.group.Get();
    EquippableItemGroupList* list = group ? group->groupList.Get() : nullptr;
    return list ? list->instDoll.Get() : nullptr;
}

// Puts the item on if its doll is not wearing it, otherwise takes it off when
// CanUnequipItemWithoutReplacement allows. A worn item that needs a never-empty slot therefore
// stays on when tapped again.
void GameDressUp::ToggleItemEquippedState(Ref<EquippableItem> item, bool needSave) {
    if (!item)
        return;
    if (Doll* doll = DollOf(*item)) {
        if (!doll->HasItemEquipped(item)) {
            doll->EquipItem(item, needSave);
            // Reached only when something goes on. Restoring a stored outfit passes through here
            // too, so lastPutOn is then the last item restored and not one the player tapped.
            lastPutOn = item;
            CheerDoll(*doll);
        } else if (CanUnequipItemWithoutReplacement(item))
            doll->UnequipItem(item, false);
    } else {
        Log::Warning("GameDressUp: " + item->templateId +
                     " belongs to a wardrobe without a doll; nothing changes");
    }
    RefreshEquipStateOfItemsPanel();
}

// The shared defaults go on before each doll's own. Passing true stores them as they go on, unlike
// the fill-in items of FillNeverEmptySlots.
void GameDressUp::EquipDefaultItems() {
    for (auto& item : itemsEquippedByDefault) {
        if (!item)
            continue;
        if (Doll* doll = DollOf(*item))
            doll->EquipItem(item, true);
        else
            Log::Warning("GameDressUp: default item " + item->templateId +
                         " belongs to a wardrobe without a doll; it is not put on");
    }
    for (auto& doll : dolls)
        if (doll)
            doll->EquipDefaultDollSpecificItems();
    RefreshEquipStateOfItemsPanel();
}

void GameDressUp::OnItemBtnPressed(SceneNode* btnItem) {
    if (!btnItem)
        return;
    // A button's index in btnItems is its item's index in itemsInSelectedGroup, so both must keep
    // the same order. There can be more buttons than items: in a group of one item, button 1 has
    // no item and its tap is ignored.
    for (size_t i = 0; i < btnItems.size(); ++i)
        if (btnItems[i].Get() == btnItem) {
            if (i < itemsInSelectedGroup.size()) {
                BeginOutfitChange();
                ToggleItemEquippedState(itemsInSelectedGroup[i], true);
                EndOutfitChange();
                // It acts at once; a half-hidden button then comes whole into view.
                GlideIntoView(itemsGlide, btnItem);
            }
            return;
        }
}

// One never-empty slot among those needed is enough to refuse: an item needing two slots, of which
// only one is listed, stays on. An empty link also gives false.
bool GameDressUp::CanUnequipItemWithoutReplacement(Ref<EquippableItem> item) const {
    if (!item)
        return false;
    for (Slot s : item->neededSlots)
        if (std::find(slotsThatCantBeEmpty.begin(), slotsThatCantBeEmpty.end(), s) !=
            slotsThatCantBeEmpty.end())
            return false;
    return true;
}

// Both dolls' outfits in one tap is too much to lose by chance: the reset asks first.
void GameDressUp::OnBtnResetPressed() {
    // With a question in the scene the reset waits for OnResetA; a scene without one resets at
    // once, which is why popupResetQ may be null.
    if (SceneNode* question = popupResetQ.Get()) {
        question->SetActive(true);
        return;
    }
    ResetOutfit();
}

void GameDressUp::OnResetA(bool wantsToReset) {
    SetShown(popupResetQ, false);
    if (wantsToReset)
        ResetOutfit();
}

void GameDressUp::ResetOutfit() {
    // The look before it is one undo away.
    EndDollBounce();
    // Opened while the store, the paints and the dolls still hold the old look; after the steps
    // below there would be nothing left of it to keep.
    BeginOutfitChange();
    // With the store emptied, the start inside ResetDressUp takes the default outfit; otherwise it
    // would bring the old one back.
    RestoringDollState::Inst().ClearSaved();
    // The first look is in the items' own colours.
    ForgetPaints();
    for (auto& doll : dolls)
        if (doll) {
            SceneNode* node = doll->Node();
            // Hidden now, gone at the end of the frame: the new doll must not share a frame with it.
            node->SetActive(false);
            Object::Destroy(node);
        }
    // Emptied before ResetDressUp, because StartGameWithDoll appends the new dolls and the
    // destroyed ones must not stay in front of them.
    dolls.clear();
    ResetDressUp();
    // When dollInsteadOfSelector is set, ResetDressUp has already dressed the new dolls, so the
    // change closes on the new look.
    EndOutfitChange();
    InterstitialAds::ShowSometimes();
}

void GameDressUp::OnBtnMoreGamesPressed() {
    WebLinks::OpenMoreGames();
}

void GameDressUp::OnBtnGiveRatingPressed() {
    WebLinks::RateGame();
}

void GameDressUp::HideBanner() {
    BannerAds::Hide();
}
