// Undo, surprise me, the album of looks, dragging items onto the doll and the marker under
// the doll being dressed. Every outfit change here goes through the dolls' own equip path,
// so the stored outfit follows exactly as it does for a tap.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "dressup/AlbumScreen.h"
#include "dressup/DollLife.h"
#include "dressup/GameDressUp.h"
#include "dressup/Sparkle.h"
#include "locks/Locking.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageIO.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroup.h"
#include "wardrobe/EquippableItemGroupList.h"
#include "wardrobe/ItemPaint.h"
#include "wardrobe/LookAlbum.h"
#include "wardrobe/RestoringDollState.h"
#include "wardrobe/SurpriseOutfit.h"

using namespace eng;

std::vector<std::string> GameDressUp::StoredOutfit() {
    std::vector<std::string> outfit = RestoringDollState::LoadStrList(EQUIPPED_ITEMS_LIST);
    for (std::string& name : outfit)
        name = ItemPaint::StoredWornName(name);
    return outfit;
}

// Changes nest (a look put on from the album is one step, whatever it takes off and puts on);
// only the outermost one records, and only when the outfit really changed.
std::string GameDressUp::ScriptEquip(const std::string& templateId, bool on) {
    auto found = restoreDict.find(templateId);
    if (found == restoreDict.end() || !found->second)
        return "no item " + templateId + " (GROUP/ITEM: the group node's name, as Hair1, then the item's)";
    Ref<EquippableItem> item = found->second;
    Doll* doll = DollOf(*item);
    if (!doll)
        return "no doll wears " + templateId + " yet (the game has not started)";
    const bool worn = doll->HasItemEquipped(item);
    if (on) {
        if (item->locking && PrefsStore::GetInt(unlockkeys::NamedKey(templateId), 0) == 0)
            return templateId + " is locked";
        if (worn)
            return "";
    } else {
        if (!worn)
            return templateId + " is not worn";
        if (!CanUnequipItemWithoutReplacement(item))
            return templateId + " cannot be taken off: nothing would be left in its place";
    }
    BeginOutfitChange();
    ToggleItemEquippedState(item, true);
    EndOutfitChange();
    return "";
}

void GameDressUp::BeginOutfitChange() {
    if (outfitChangeDepth++ == 0)
        outfitBeforeChange = StoredOutfit();
}

void GameDressUp::EndOutfitChange() {
    if (outfitChangeDepth == 0 || --outfitChangeDepth > 0)
        return;
    if (StoredOutfit() != outfitBeforeChange)
        history.Push(std::move(outfitBeforeChange));
    outfitBeforeChange.clear();
    RefreshUndoButton();
}

void GameDressUp::RefreshUndoButton() {
    if (Button* b = undoBtn.Get())
        b->SetInteractable(history.CanUndo());
}

void GameDressUp::OnBtnUndoPressed() {
    auto before = history.Pop();
    if (!before)
        return;
    PutOnOutfit(*before);
    RefreshUndoButton();
}

void GameDressUp::PutOnLook(const std::vector<std::string>& outfit) {
    BeginOutfitChange();
    PutOnOutfit(outfit);
    EndOutfitChange();
}

void GameDressUp::PutOnOutfit(const std::vector<std::string>& outfit) {
    std::vector<Ref<EquippableItem>> wanted;
    std::vector<std::string> paints;
    std::string missing;
    for (const std::string& name : outfit) {
        std::string templateId, paint;
        ItemPaint::SplitWornName(name, templateId, paint);
        auto it = restoreDict.find(templateId);
        if (it == restoreDict.end() || !it->second) {
            missing += (missing.empty() ? "" : ", ") + templateId;
            continue;
        }
        wanted.push_back(it->second);
        paints.push_back(paint);
    }
    if (!missing.empty())
        Log::Warning("GameDressUp: the look names " + missing +
                     ", which the wardrobe no longer has; the rest of it goes on");

    std::set<EquippableItem*> keep;
    for (auto& item : wanted)
        keep.insert(item.Get());
    // What the look does not name comes off, except where a slot may never be empty: there
    // the look's own item replaces it, or it stays when the look has none.
    for (auto& doll : dolls)
        if (Doll* d = doll.Get())
            for (auto& worn : d->WornItems())
                if (!keep.count(worn.Get()) && CanUnequipItemWithoutReplacement(worn))
                    d->UnequipItem(worn, false);
    // In the look's order, so the stored list comes out as the look lists it; each in the look's paint.
    for (size_t i = 0; i < wanted.size(); ++i) {
        Ref<EquippableItem>& item = wanted[i];
        ItemPaint::PutOn(*item, paints[i]);
        if (Doll* d = DollOf(*item))
            d->EquipItem(item, true);
        else
            Log::Warning("GameDressUp: " + item->templateId +
                         " belongs to a wardrobe without a doll; it is not put on");
    }
    RefreshEquipStateOfItemsPanel();
}

Doll* GameDressUp::ViewedDoll() const {
    if (viewedItemGroupListIndex < 0 || size_t(viewedItemGroupListIndex) >= itemGroupsLists.size())
        return nullptr;
    auto* list = itemGroupsLists[size_t(viewedItemGroupListIndex)].Get();
    return list ? list->instDoll.Get() : nullptr;
}

int32_t GameDressUp::PersonListOf(const Doll* doll) const {
    if (!doll)
        return -1;
    for (size_t l = 0; l < itemGroupsLists.size(); ++l) {
        auto* list = itemGroupsLists[l].Get();
        if (!list || list->instDoll.Get() != doll)
            continue;
        bool unmarked = std::any_of(unmarkedLists.begin(), unmarkedLists.end(),
                                    [&](const auto& other) { return other.SameHandle(itemGroupsLists[l]); });
        return unmarked ? -1 : int32_t(l);
    }
    return -1;
}

namespace {

// The hop of a doll answering a tap: how high (world units) and how long (seconds).
constexpr float DOLL_HOP_HEIGHT = 0.45f;
constexpr float DOLL_HOP_SEC = 0.45f;

} // namespace

void GameDressUp::BounceDoll(Doll& doll, bool giggle) {
    if (bounce.doll.Get() != &doll)
        EndDollBounce();
    DollLife* life = doll.Node()->GetComponent<DollLife>();
    if (life && bounce.t < 0)
        life->Settle(); // her sway gives way: the hop starts from where she really stands
    if (bounce.t < 0)
        bounce.restPosition = doll.Node()->GetPosition();
    bounce.doll = &doll;
    bounce.t = 0;
    if (!giggle)
        return;
    if (AudioSource* sound = giggleSound.Get(); sound && sound->IsActiveAndEnabled())
        sound->Play();
    if (life)
        life->Giggled();
}

void GameDressUp::CheerDoll(Doll& doll) {
    if (PersonListOf(&doll) < 0)
        return; // the scene's doll wears the backgrounds: it does not jump
    BounceDoll(doll, false);
    if (DollLife* life = doll.Node()->GetComponent<DollLife>())
        life->Smile();
}

bool GameDressUp::IsDollBouncing() const {
    return bounce.t >= 0 && bounce.doll;
}

void GameDressUp::StepDollBounce() {
    Doll* doll = bounce.doll.Get();
    if (bounce.t < 0 || !doll)
        return;
    bounce.t += Time::deltaTime();
    if (bounce.t >= DOLL_HOP_SEC) {
        EndDollBounce();
        return;
    }
    float k = bounce.t / DOLL_HOP_SEC;
    float lift = std::sin(k * std::numbers::pi_v<float>);
    doll->Node()->SetPosition(bounce.restPosition + Vec3{0, DOLL_HOP_HEIGHT * lift, 0});
}

void GameDressUp::EndDollBounce() {
    if (Doll* doll = bounce.doll.Get(); doll && bounce.t >= 0)
        doll->Node()->SetPosition(bounce.restPosition);
    bounce.t = -1;
    bounce.doll.Reset();
}

void GameDressUp::OnBtnSurprisePressed() {
    Doll* doll = ViewedDoll();
    if (!doll)
        return;
    int32_t numberDoll = viewedItemGroupListIndex;
    std::vector<std::vector<SurpriseOutfit::Candidate>> groups;
    for (size_t g = 0; g < viewedItemGroups.size(); ++g) {
        auto& candidates = groups.emplace_back();
        auto* group = viewedItemGroups[g].Get();
        if (!group)
            continue;
        for (size_t i = 0; i < group->items.size(); ++i) {
            Ref<EquippableItem> item = group->items[i];
            // Only what this doll wears: the shared backgrounds belong to the scene's doll.
            if (!item || DollOf(*item) != doll)
                continue;
            // The same key the item's lock marker reads in the panel.
            bool locked = item->locking &&
                          PrefsStore::GetInt(
                              Locking::UnlockKey("Lock" + std::to_string(i), int32_t(g), numberDoll), 0) == 0;
            candidates.push_back({item, locked});
        }
    }
    std::vector<Ref<EquippableItem>> picks = SurpriseOutfit::Pick(groups);

    BeginOutfitChange();
    std::set<EquippableItem*> keep;
    for (auto& item : picks)
        keep.insert(item.Get());
    for (auto& worn : doll->WornItems())
        if (!keep.count(worn.Get()) && CanUnequipItemWithoutReplacement(worn))
            doll->UnequipItem(worn, false);
    bool newOn = false;
    for (auto& item : picks)
        if (!doll->HasItemEquipped(item)) {
            doll->EquipItem(item, true);
            newOn = true;
        }
    // Random colours and patterns too.
    PickSurprisePaints(*doll, picks);
    RefreshEquipStateOfItemsPanel();
    EndOutfitChange();
    if (newOn)
        CheerDoll(*doll);

    if (auto* sparkle = surpriseSparkle.Get())
        if (auto* effect = sparkle->GetComponent<Sparkle>())
            effect->PlayAt(doll->Node()->GetPosition());
}

void GameDressUp::OnBtnSaveLookPressed() {
    // The album keeps at least its limit; past it, the player chooses to let the oldest go.
    if (AlbumScreen* a = album.Get(); a && LookAlbum::IsFull()) {
        a->OfferOldestForRoom();
        return;
    }
    SaveLook();
}

void GameDressUp::SaveLook() {
    std::vector<std::string> outfit = StoredOutfit();
    // The surprise's burst is no part of the look: it must not end up in its picture.
    for (SceneNode* sparkle : {surpriseSparkle.Get(), paintSparkle.Get()})
        if (auto* effect = sparkle ? sparkle->GetComponent<Sparkle>() : nullptr)
            effect->Stop();
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) {
        StoreLook(outfit, nullptr);
        return;
    }
    // The stage alone, as the camera's photo: the buttons over it are no part of the look.
    Ref<GameDressUp> self(this);
    rs->RunAfterNextStage([self, outfit](Renderer& r) {
        Image frame = r.ReadPixels();
        if (GameDressUp* screen = self.Get())
            screen->StoreLook(outfit, &frame);
        else
            LookAlbum::Save(outfit, Image{});
    });
}

void GameDressUp::StoreLook(const std::vector<std::string>& outfit, const Image* frame) {
    Image picture;
    if (frame && !frame->Empty()) {
        Image stage = *frame;
        if (RectTransform* area = lookPictureArea.Get()) {
            // Screen rectangles start at the bottom left, picture rows at the top.
            Rect r = area->GetScreenRect();
            int x = int(r.x), w = int(r.width), h = int(r.height);
            int y = frame->height - int(r.y) - h;
            Image cut = CropImage(*frame, x, y, w, h);
            if (!cut.Empty())
                stage = std::move(cut);
        }
        picture = ResizeToFill(stage, std::max(1, lookPictureWidth), std::max(1, lookPictureHeight));
    }
    StorePicturedLook(outfit, picture);
}

void GameDressUp::StorePicturedLook(const std::vector<std::string>& outfit, const Image& picture) {
    const bool saved = LookAlbum::Save(outfit, picture) != 0;
    if (AlbumScreen* a = album.Get()) {
        if (saved)
            a->OnLookSaved();
        else
            a->OnLookNotSaved();
    }
}

void GameDressUp::OnBtnAlbumPressed() {
    if (AlbumScreen* a = album.Get())
        a->Open();
}

void GameDressUp::UpdateDollMarker() {
    SceneNode* marker = dollMarker.Get();
    if (!marker)
        return;
    Doll* doll = ViewedDoll();
    bool unmarked = viewedItemGroupListIndex >= 0 &&
                    size_t(viewedItemGroupListIndex) < itemGroupsLists.size() &&
                    std::any_of(unmarkedLists.begin(), unmarkedLists.end(), [&](const auto& list) {
                        return list.SameHandle(itemGroupsLists[size_t(viewedItemGroupListIndex)]);
                    });
    if (!doll || unmarked) {
        marker->SetActive(false);
        return;
    }
    marker->SetPosition(doll->Node()->GetPosition() + dollMarkerOffset);
    marker->SetActive(true);
}

bool GameDressUp::BeginItemDrag(SceneNode* btnItem, Vec2 screenPos) {
    draggedItem.Reset();
    for (size_t i = 0; i < btnItems.size() && i < itemsInSelectedGroup.size(); ++i) {
        if (btnItems[i].Get() != btnItem)
            continue;
        // A shown lock marker means the item is still locked: it cannot be taken out.
        if (SceneNode* marker = btnItem->GetChild(1); marker && marker->IsActiveInHierarchy())
            return false;
        draggedItem = itemsInSelectedGroup[i];
        break;
    }
    if (!draggedItem)
        return false;
    if (SceneNode* icon = dragIcon.Get()) {
        SpriteRef sprite;
        Color color = Color::White();
        draggedItem->GetIcon(sprite, color);
        // In the paint it goes on in.
        if (!draggedItem->paints.empty())
            sprite = ItemPaint::Painted(sprite, ItemPaint::Drawn(*draggedItem));
        if (auto* image = icon->GetComponent<ui::Image>()) {
            image->sprite = sprite;
            image->color = color;
        }
        icon->SetActive(true);
    }
    MoveItemDrag(screenPos);
    return true;
}

void GameDressUp::MoveItemDrag(Vec2 screenPos) {
    if (SceneNode* icon = dragIcon.Get())
        if (auto* rect = icon->GetComponent<RectTransform>())
            rect->SetScreenPosition(screenPos);
}

void GameDressUp::EndItemDrag(Vec2 screenPos) {
    if (SceneNode* icon = dragIcon.Get())
        icon->SetActive(false);
    Ref<EquippableItem> item = draggedItem;
    draggedItem.Reset();
    if (!item)
        return;
    Doll* doll = DollOf(*item);
    if (!doll || !DropLandsOnDoll(*doll, screenPos) || doll->HasItemEquipped(item))
        return; // dropped elsewhere, or already worn: nothing changes
    BeginOutfitChange();
    ToggleItemEquippedState(item, true);
    EndOutfitChange();
}

bool GameDressUp::IsDraggingItem() const {
    return bool(draggedItem);
}

void GameDressUp::CancelItemDrag() {
    if (SceneNode* icon = dragIcon.Get())
        icon->SetActive(false);
    draggedItem.Reset();
}

bool GameDressUp::DropLandsOnDoll(const Doll& doll, Vec2 screenPos) const {
    // Over a panel or a button the drop belongs to the UI, not to the stage behind it.
    if (EventSystem* es = EventSystem::current()) {
        PointerEventData probe(es);
        probe.position = screenPos;
        std::vector<RaycastResult> hits;
        es->RaycastAll(probe, hits);
        if (!hits.empty())
            return false;
    }
    if (!camera)
        return false;
    Vec3 world = camera->ScreenToWorldPoint({screenPos.x, screenPos.y, 0});
    // The pictures' boxes are generous on purpose: a small hand drops roughly.
    for (SpriteRenderer* r : doll.Node()->GetComponentsInChildren<SpriteRenderer>())
        if (r->IsActiveAndEnabled() && r->GetSprite() && r->GetBounds().Contains(world))
            return true;
    for (Collider2D* c : doll.Node()->GetComponentsInChildren<Collider2D>())
        if (c->OverlapPoint(world.xy()))
            return true;
    return false;
}
