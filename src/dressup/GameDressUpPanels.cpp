// The group panel, the item panel, their lock markers and the arrow buttons.
#include <algorithm>
#include <cmath>
#include <string>

#include "dressup/GameDressUp.h"
#include "locks/LockItemScript.h"
#include "locks/Locking.h"
#include "locks/UnlockKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroup.h"
#include "wardrobe/EquippableItemGroupList.h"

using namespace eng;

namespace {

// Fills two strips of buttons, item groups and the items of the selected group, from whichever
// list is viewed. ViewItemGroupList copies the list's groups and selects the first;
// SelectItemGroup copies that group's items, refills the item strip and moves the camera. Buttons
// are pooled: clones are added when a strip needs more, and surplus ones are hidden, not
// destroyed. filledItemButtons counts the item buttons in use, and Update raises it as the strip
// scrolls. Lock markers read the stored doll number and Locking's index_group, so both must be set
// before item buttons are refreshed.
ui::Image* ImageOn(SceneNode* node) {
    return node ? node->GetComponent<ui::Image>() : nullptr;
}

// On strip buttons child 0 is the icon and child 1 the lock marker, so the order of children in
// the button templates matters.
ui::Image* ImageOnChild(SceneNode* node, size_t child) {
    return node ? ImageOn(node->GetChild(child)) : nullptr;
}

// A strip's size along its run is the number of buttons times the step; across the run
// it is left to the anchors, so a step pointing left or down still gives a positive size.
void SetPanelSize(SceneNode* panel, Vec3 step, size_t count) {
    auto* rect = panel ? panel->GetComponent<RectTransform>() : nullptr;
    if (!rect)
        return;
    float n = float(count);
    // A step of (0, -120) with 5 buttons gives (0, 600).
    rect->sizeDelta = {std::fabs(step.x * n), std::fabs(step.y * n)};
}

// A newly shown strip starts at its first button, still: a push or a flick still gliding
// would carry the new contents away from there.
void ScrollToStart(ScrollRect* scroll) {
    if (scroll)
        scroll->ScrollToStart();
}

} // namespace

void GameDressUp::CycleItemGroupList(Button* btnCycle) {
    if (itemGroupsLists.empty())
        return;
    // Wraps to the first list after the last: with 3 lists, index 2 becomes (2 + 1) % 3 = 0.
    viewedItemGroupListIndex = (viewedItemGroupListIndex + 1) % int32_t(itemGroupsLists.size());
    if (btnCycle)
        if (ui::Image* icon = ImageOnChild(btnCycle->Node(), 0))
            if (auto* list = itemGroupsLists[size_t(viewedItemGroupListIndex)].Get())
                icon->sprite = list->icon;
    ViewItemGroupList(viewedItemGroupListIndex);
}

void GameDressUp::ViewItemGroupList(int32_t index) {
    if (index < 0 || size_t(index) >= itemGroupsLists.size()) {
        Log::Warning("GameDressUp: there is no item group list " + std::to_string(index));
        return;
    }
    PrefsStore::SetInt(Locking::NUMBER_DOLL_KEY, index);
    viewedItemGroupListIndex = index;
    auto* list = itemGroupsLists[size_t(index)].Get();
    viewedItemGroups = list ? list->groups : std::vector<Ref<EquippableItemGroup>>{};
    // However she was chosen (the switch, a tap on her, a reset), the portrait shows her.
    if (ui::Image* portrait = listPortrait.Get(); portrait && list)
        portrait->sprite = list->icon;
    PopulateItemGroupsButtons();
    if (!viewedItemGroups.empty())
        SelectItemGroup(0);
    CheckingUnlockItem(_itemIndex);
    UpdateDollMarker();
}

void GameDressUp::OnItemGroupBtnPressed(SceneNode* btnItemGroup) {
    if (!btnItemGroup)
        return;
    for (size_t i = 0; i < btnItemGroups.size(); ++i)
        if (btnItemGroups[i].Get() == btnItemGroup) {
            // Only buttons of existing groups are shown, but a binding can be pressed by code.
            if (i < viewedItemGroups.size()) {
                SelectItemGroup(int32_t(i));
                GlideIntoView(groupsGlide, btnItemGroup);
            }
            return;
        }
}

void GameDressUp::PopulateItemGroupsButtons() {
    AdjustItemGroupsPanelSize();
    ResetItemGroupsScrollPane();
    // Clones must exist before the loop, which places, paints and shows them along with the old
    // ones. With 6 buttons and 4 groups nothing is cloned, and buttons 4 and 5 are hidden.
    if (btnItemGroups.size() < viewedItemGroups.size())
        CreateNewItemGroupsButtons();
    for (size_t i = 0; i < btnItemGroups.size(); ++i) {
        SceneNode* btn = btnItemGroups[i].Get();
        if (!btn)
            continue;
        if (i < viewedItemGroups.size()) {
            btn->SetActive(true);
            UpdateItemGroupBtnPos(int32_t(i));
            UpdateItemGroupBtnImage(int32_t(i));
        } else {
            btn->SetActive(false);
        }
    }
}

void GameDressUp::AdjustItemGroupsPanelSize() {
    // Both scene buttons always stand at their laid-out places, so this is the measured step.
    Vec3 step = btnItemGroup1->GetLocalPosition() - btnItemGroup0->GetLocalPosition();
    SetPanelSize(panelItemGroups.Get(), step, viewedItemGroups.size());
}

void GameDressUp::ResetItemGroupsScrollPane() {
    groupsGlide.t = -1;
    ScrollToStart(scrollPaneItemGroups.Get());
}

void GameDressUp::CreateNewItemGroupsButtons() {
    // Each call appends one button, so i stays equal to the slot its clone lands in.
    for (size_t i = btnItemGroups.size(); i < viewedItemGroups.size(); ++i)
        CreateNewItemGroupButton(int32_t(i));
}

void GameDressUp::CreateNewItemGroupButton(int32_t itemGroupIndex) {
    SceneNode* clone = World::Current().Instantiate(*btnItemGroup0, panelItemGroups.Get());
    clone->SetName("BtnItemGroup" + std::to_string(itemGroupIndex));
    // Appended before it is placed, since UpdateItemGroupBtnPos finds the button by its index in
    // this vector.
    btnItemGroups.emplace_back(clone);
    UpdateItemGroupBtnPos(itemGroupIndex);
}

void GameDressUp::UpdateItemGroupBtnPos(int32_t itemGroupIndex) {
    if (SceneNode* btn = btnItemGroups[size_t(itemGroupIndex)].Get())
        btn->SetLocalPosition(itemGroup0LocalPos + itemGroupsButtonsStep * float(itemGroupIndex));
}

// The index is not checked here; it must be below the size of both btnItemGroups and
// viewedItemGroups. A null group clears the icon, so a reused button does not keep an old one.
void GameDressUp::UpdateItemGroupBtnImage(int32_t itemGroupIndex) {
    ui::Image* icon = ImageOnChild(btnItemGroups[size_t(itemGroupIndex)].Get(), 0);
    auto* group = viewedItemGroups[size_t(itemGroupIndex)].Get();
    if (icon)
        icon->sprite = group ? group->icon : nullptr;
}

void GameDressUp::SelectItemGroup(int32_t groupIndex) {
    if (groupIndex < 0 || size_t(groupIndex) >= viewedItemGroups.size())
        return;
    if (auto locking = Locking::Instance())
        locking->index_group = groupIndex;
    selectedItemGroupIndex = groupIndex;
    auto* group = viewedItemGroups[size_t(groupIndex)].Get();
    itemsInSelectedGroup = group ? group->items : std::vector<Ref<EquippableItem>>{};
    RefreshSelectedStateOfItemGroupsPanel();
    PopulateItemsButtons();
    RefreshPaintStrip();
    SetCameraParamsForItemGroup(groupIndex);
}

// Repaints the whole strip instead of just two buttons, so the previously selected one returns to
// its plain background without being remembered.
void GameDressUp::RefreshSelectedStateOfItemGroupsPanel() {
    for (size_t i = 0; i < viewedItemGroups.size() && i < btnItemGroups.size(); ++i) {
        auto* group = viewedItemGroups[i].Get();
        if (ui::Image* bg = ImageOn(btnItemGroups[i].Get()))
            bg->sprite = !group                                 ? nullptr
                         : int32_t(i) == selectedItemGroupIndex ? group->bgSelected
                                                                : group->bg;
    }
}

void GameDressUp::PopulateItemsButtons() {
    AdjustItemsPanelSize();
    // Must come before ItemButtonsWanted, which measures scrolling from the start position
    // recorded here. Otherwise the distance scrolled in the previous group would count towards
    // this one.
    ResetItemsScrollPane();
    // A long group gets its buttons as they come near the view (Update), not all at once.
    size_t fill = std::min(itemsInSelectedGroup.size(), ItemButtonsWanted());
    if (btnItems.size() < fill)
        CreateNewItemsButtons(fill);
    for (size_t i = 0; i < btnItems.size(); ++i) {
        SceneNode* btn = btnItems[i].Get();
        if (!btn)
            continue;
        if (i < fill) {
            btn->SetActive(true);
            UpdateItemBtnPos(int32_t(i));
            UpdateItemBtnImage(int32_t(i));
        } else {
            btn->SetActive(false);
        }
        // Hidden ones too: an exit animation may have been cut short when the panel changed.
        if (SceneNode* marker = btn->GetChild(1))
            if (auto* lock = marker->GetComponent<LockItemScript>())
                lock->DefaultSettings();
    }
    // Set before the repaint below, which covers exactly the first filledItemButtons buttons.
    filledItemButtons = fill;
    RefreshEquipStateOfItemsPanel();
}

// Counts buttons from the start of the strip up to one view beyond what shows. The result ignores
// how many items there are, so callers cap it with the group's size. When the layout cannot be
// measured it returns ALL, and the cap then fills the whole group at once.
size_t GameDressUp::ItemButtonsWanted() const {
    // Enough for every group the wardrobe ships, so those always fill at once.
    constexpr size_t ALWAYS = 16;
    constexpr size_t ALL = size_t(-1);
    ScrollRect* scroll = scrollPaneItems.Get();
    auto* content = panelItems ? panelItems->GetComponent<RectTransform>() : nullptr;
    float step = std::sqrt(itemsButtonsStep.x * itemsButtonsStep.x + itemsButtonsStep.y * itemsButtonsStep.y);
    RectTransform* view = !scroll                  ? nullptr
                          : scroll->viewport.Get() ? scroll->viewport.Get()
                                                   : scroll->GetComponent<RectTransform>();
    if (!content || !view || !(step > 0))
        return ALL;
    // The unit direction of the strip. Projecting the view's size on it gives the height for a
    // vertical strip and the width for a horizontal one.
    float ux = itemsButtonsStep.x / step, uy = itemsButtonsStep.y / step;
    Rect r = view->GetRect();
    float length = std::fabs(ux) * r.width + std::fabs(uy) * r.height;
    if (!(length > 0))
        return ALL;
    // How far along the strip the content has moved since it was put to its start.
    Vec2 moved = content->anchoredPosition - itemsScrollStart;
    // Scrolling on moves the content against the step, hence the minus. With a step of (0, -100)
    // and the content moved up by 900, the dot product is -900 and along is 900. Pulling back past
    // the start would be negative and counts as 0.
    float along = std::max(0.f, -(moved.x * ux + moved.y * uy));
    // What shows, and one more view's worth ahead for a push or a flick.
    float ahead = std::ceil((along + 2 * length) / step) + 2;
    // Catches infinite or huge values before the cast, since converting a float that size_t cannot
    // hold is undefined. The negated form catches NaN too.
    if (!(ahead < 1e7f))
        return ALL;
    return std::max(ALWAYS, size_t(ahead));
}

// Extends the strip and never shrinks it: scrolling back leaves filled buttons shown until the
// next PopulateItemsButtons. Going from 16 to 21 prepares and paints only buttons 16 to 20.
void GameDressUp::FillItemButtonsNearView() {
    size_t want = std::min(itemsInSelectedGroup.size(), ItemButtonsWanted());
    if (want <= filledItemButtons)
        return;
    if (btnItems.size() < want)
        CreateNewItemsButtons(want);
    size_t from = filledItemButtons;
    for (size_t i = from; i < want; ++i) {
        SceneNode* btn = btnItems[i].Get();
        if (!btn)
            continue;
        btn->SetActive(true);
        UpdateItemBtnPos(int32_t(i));
        UpdateItemBtnImage(int32_t(i));
        if (SceneNode* marker = btn->GetChild(1))
            if (auto* lock = marker->GetComponent<LockItemScript>())
                lock->DefaultSettings();
    }
    filledItemButtons = want;
    PaintEquipState(from, want);
}

void GameDressUp::Update() {
    Game::Update(); // the back key
    StepDollBounce();
    if (!panelsFound)
        return;
    StepGlide(groupsGlide);
    StepGlide(itemsGlide);
    FillItemButtonsNearView();
    FollowPaintStrip();
}

void GameDressUp::RefreshEquipStateOfItemsPanel() {
    PaintEquipState(0, filledItemButtons);
    // An outfit put on (undo, a look, a surprise) may change paints too.
    for (size_t i = 0; i < filledItemButtons; ++i)
        PaintItemIcon(i);
    RefreshPaintStrip();
    // The strip may have come or gone, or what she wears grown wider: the framing makes room.
    Reframe();
}

// Paints the half-open range from..to, so a newly filled stretch can be painted without touching
// the rest.
void GameDressUp::PaintEquipState(size_t from, size_t to) {
    // Before the first selection (or after a list without groups) there is no group to paint with.
    if (selectedItemGroupIndex < 0 || size_t(selectedItemGroupIndex) >= viewedItemGroups.size())
        return;
    auto* selected = viewedItemGroups[size_t(selectedItemGroupIndex)].Get();
    if (!selected)
        return;
    // The items and the button pool can differ in length, so the range is cut to the shorter
    // before either is indexed.
    to = std::min({to, itemsInSelectedGroup.size(), btnItems.size()});
    for (size_t i = from; i < to; ++i) {
        ui::Image* bg = ImageOn(btnItems[i].Get());
        Ref<EquippableItem> item = itemsInSelectedGroup[i];
        if (!bg || !item)
            continue;
        Doll* doll = DollOf(*item);
        // An item whose wardrobe has no doll is painted as not worn.
        bool worn = doll && doll->HasItemEquipped(item);
        bg->sprite = worn ? selected->itemBgEquipped : selected->itemBg;
        // The tick is a node of its own above the icon, so a square icon cannot hide it.
        for (auto& child : btnItems[i]->Children())
            if (child->GetName() == WORN_TICK)
                child->SetActive(worn);
    }
}

void GameDressUp::AdjustItemsPanelSize() {
    // Sized for all items, not just the filled buttons, so the strip can scroll to its real end
    // while later buttons are still to come. 40 items with a step of 100 give a length of 4000.
    SetPanelSize(panelItems.Get(), itemsButtonsStep, itemsInSelectedGroup.size());
}

void GameDressUp::ResetItemsScrollPane() {
    itemsGlide.t = -1;
    ScrollToStart(scrollPaneItems.Get());
    if (auto* content = panelItems ? panelItems->GetComponent<RectTransform>() : nullptr)
        itemsScrollStart = content->anchoredPosition;
}

// count is the total wanted, not the number to add: with 16 buttons and a count of 21, five are
// cloned.
void GameDressUp::CreateNewItemsButtons(size_t count) {
    for (size_t i = btnItems.size(); i < count; ++i)
        CreateNewItemButton(int32_t(i));
}

void GameDressUp::CreateNewItemButton(int32_t itemIndex) {
    SceneNode* clone = World::Current().Instantiate(*btnItem0, panelItems.Get());
    clone->SetName("BtnItem" + std::to_string(itemIndex));
    // The marker's name is part of the unlock key, so it follows the button's position.
    if (SceneNode* marker = clone->GetChild(1))
        marker->SetName("Lock" + std::to_string(itemIndex));
    btnItems.emplace_back(clone);
    UpdateItemBtnPos(itemIndex);
}

void GameDressUp::UpdateItemBtnPos(int32_t itemIndex) {
    if (SceneNode* btn = btnItems[size_t(itemIndex)].Get())
        btn->SetLocalPosition(item0LocalPos + itemsButtonsStep * float(itemIndex));
}

void GameDressUp::UpdateItemBtnImage(int32_t itemIndex) {
    PaintItemIcon(size_t(itemIndex));
    CheckingUnlockItem(itemIndex);
    _itemIndex = itemIndex;
}

void GameDressUp::CheckingUnlockItem(int32_t itemIndex) {
    if (itemIndex < 0 || size_t(itemIndex) >= btnItems.size())
        return;
    int32_t numberDoll = PrefsStore::GetInt(Locking::NUMBER_DOLL_KEY, 0);
    SceneNode* btn = btnItems[size_t(itemIndex)].Get();
    SceneNode* marker = btn ? btn->GetChild(1) : nullptr;
    auto locking = Locking::Instance();
    if (!marker || !locking)
        return; // a missing Locking was reported at wake
    // Item 3 of group 1 on doll 0 is looked up with the marker name Lock3, group 1 and doll 0.
    std::string key = Locking::UnlockKey(marker->GetName(), locking->index_group, numberDoll);
    // A key never stored reads as 0, which means not unlocked; any other value hides the marker.
    // The item's own locking flag then decides whether 0 shows a lock at all.
    if (PrefsStore::GetInt(key, 0) == 0) {
        // A position past the group's items (the last refreshed one of an earlier, longer
        // group) has no item, so nothing to lock.
        EquippableItem* item = size_t(itemIndex) < itemsInSelectedGroup.size()
                                   ? itemsInSelectedGroup[size_t(itemIndex)].Get()
                                   : nullptr;
        marker->SetActive(item && item->locking);
        if (auto* animator = marker->GetComponent<Animator>())
            animator->SetBool(Locking::STAR_EXIT, false);
    } else {
        marker->SetActive(false);
    }
}

// Gives a name even for positions that have no button yet, as a long group is filled bit by bit
// but its items still need keys.
std::string GameDressUp::MarkerNameAt(size_t itemIndex) const {
    SceneNode* btn = itemIndex < btnItems.size() ? btnItems[itemIndex].Get() : nullptr;
    if (SceneNode* marker = btn ? btn->GetChild(1) : nullptr)
        return marker->GetName();
    return "Lock" + std::to_string(itemIndex); // as CreateNewItemButton names it
}

std::vector<std::string> GameDressUp::UnlockKeysOfItemUnder(SceneNode* marker) const {
    const EquippableItem* item = nullptr;
    for (size_t i = 0; i < btnItems.size() && i < itemsInSelectedGroup.size(); ++i)
        if (SceneNode* btn = btnItems[i].Get(); btn && marker && btn->GetChild(1) == marker)
            item = itemsInSelectedGroup[i].Get();
    std::vector<std::string> keys;
    if (!item)
        return keys;
    // Under its name too, so that its unlock follows it when an update moves it.
    keys.push_back(unlockkeys::NamedKey(item->templateId));
    for (size_t l = 0; l < itemGroupsLists.size(); ++l) {
        const EquippableItemGroupList* list = itemGroupsLists[l].Get();
        for (size_t g = 0; list && g < list->groups.size(); ++g) {
            const EquippableItemGroup* group = list->groups[g].Get();
            for (size_t p = 0; group && p < group->items.size(); ++p)
                if (group->items[p].Get() == item)
                    keys.push_back(Locking::UnlockKey(MarkerNameAt(p), int32_t(g), int32_t(l)));
        }
    }
    return keys;
}

// Re-reads the locks of the current group's buttons but passes over the given marker, since
// CheckingUnlockItem would set its active state at once.
void GameDressUp::RefreshLockMarkers(SceneNode* leaving) {
    for (size_t i = 0; i < btnItems.size() && i < itemsInSelectedGroup.size(); ++i)
        if (SceneNode* btn = btnItems[i].Get(); btn && btn->GetChild(1) != leaving)
            CheckingUnlockItem(int32_t(i));
}

void GameDressUp::CorrectScrollPos(ScrollRect* scroll) {
    auto* rect = scroll->GetComponent<RectTransform>();
    if (!rect)
        return;
    // A square view counts as vertical. On the chosen axis 1 becomes 0.9999 and 0 becomes 0.0001,
    // while 0.5 stays as it is.
    Rect r = rect->GetRect();
    // Only the position along the strip's long side is moved off an exact end.
    if (r.width > r.height)
        scroll->SetHorizontalNormalizedPosition(
            std::clamp(scroll->horizontalNormalizedPosition(), 0.0001f, 0.9999f));
    else
        scroll->SetVerticalNormalizedPosition(
            std::clamp(scroll->verticalNormalizedPosition(), 0.0001f, 0.9999f));
}

void GameDressUp::Push(Ref<ScrollRect> scroll, Vec2 amount) {
    ScrollRect* s = scroll.Get();
    if (!s)
        return;
    // An arrow takes over from a glide that was bringing a button in.
    for (StripGlide* glide : {&groupsGlide, &itemsGlide})
        if (glide->scroll.Get() == s)
            glide->t = -1;
    CorrectScrollPos(s);
    s->velocity = s->velocity + amount;
}

namespace {

// How long a strip takes to bring a half-hidden button in, and the air left around it.
constexpr float GLIDE_SEC = 0.3f;
constexpr float GLIDE_AIR = 8.0f; // canvas units

} // namespace

void GameDressUp::GlideIntoView(StripGlide& glide, SceneNode* btn) {
    ScrollRect* scroll = glide.scroll.Get();
    auto* button = btn ? btn->GetComponent<RectTransform>() : nullptr;
    RectTransform* view = !scroll                  ? nullptr
                          : scroll->viewport.Get() ? scroll->viewport.Get()
                                                   : scroll->GetComponent<RectTransform>();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!button || !view || !content)
        return;
    const bool across = scroll->horizontal;
    Rect v = view->GetScreenRect(), b = button->GetScreenRect();
    Rect local = view->GetRect();
    float viewUnits = across ? local.width : local.height;
    float viewPixels = across ? v.width : v.height;
    float overflow = (across ? content->GetRect().width : content->GetRect().height) - viewUnits;
    if (!(viewUnits > 0) || !(viewPixels > 0) || !(overflow > 0.5f))
        return;                           // the whole strip shows: nothing to bring in
    float scale = viewPixels / viewUnits; // pixels per canvas unit
    float air = GLIDE_AIR * scale;
    float lo = across ? v.x : v.y, hi = lo + viewPixels;
    float bLo = (across ? b.x : b.y) - air, bHi = (across ? b.x + b.width : b.y + b.height) + air;
    // Along the axis's own direction: how far the view must move to hold the button whole.
    float d = bLo < lo ? bLo - lo : bHi > hi ? bHi - hi : 0.f;
    if (d == 0)
        return;
    float now = across ? scroll->horizontalNormalizedPosition() : scroll->verticalNormalizedPosition();
    glide.from = now;
    glide.to = std::clamp(now + d / scale / overflow, 0.f, 1.f);
    glide.t = 0;
    scroll->StopMovement();
}

void GameDressUp::StepGlide(StripGlide& glide) {
    ScrollRect* scroll = glide.scroll.Get();
    if (glide.t < 0 || !scroll)
        return;
    if (scroll->IsDragging()) { // the finger has the strip now
        glide.t = -1;
        return;
    }
    glide.t += Time::unscaledDeltaTime();
    float k = std::min(1.f, glide.t / GLIDE_SEC);
    float eased = k * k * (3 - 2 * k);
    float at = glide.from + (glide.to - glide.from) * eased;
    scroll->StopMovement();
    if (scroll->horizontal)
        scroll->SetHorizontalNormalizedPosition(at);
    else
        scroll->SetVerticalNormalizedPosition(at);
    if (k >= 1)
        glide.t = -1;
}

// The velocity belongs to the content, not the view: to see what lies further up, the content
// moves down, so the sign is opposite to the name. The left and right pushes follow the same rule.
void GameDressUp::ScrollUpItemGroupsList() {
    Push(scrollPaneItemGroups, {0, -SCROLL_PUSH});
}
void GameDressUp::ScrollDownItemGroupsList() {
    Push(scrollPaneItemGroups, {0, SCROLL_PUSH});
}
void GameDressUp::ScrollLeftItemGroupsList() {
    Push(scrollPaneItemGroups, {SCROLL_PUSH, 0});
}
void GameDressUp::ScrollRightItemGroupsList() {
    Push(scrollPaneItemGroups, {-SCROLL_PUSH, 0});
}
void GameDressUp::ScrollUpItemsList() {
    Push(scrollPaneItems, {0, -SCROLL_PUSH});
}
// As the push carries the content along, Update fills further item buttons; the arrows need not do
// it themselves.
void GameDressUp::ScrollDownItemsList() {
    Push(scrollPaneItems, {0, SCROLL_PUSH});
}
void GameDressUp::ScrollLeftItemsList() {
    Push(scrollPaneItems, {SCROLL_PUSH, 0});
}
void GameDressUp::ScrollRightItemsList() {
    Push(scrollPaneItems, {-SCROLL_PUSH, 0});
}
