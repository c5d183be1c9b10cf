#include "wardrobe/Doll.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/DynamicSprite.h"
#include "wardrobe/ItemPaint.h"
#include "wardrobe/RestoringDollState.h"

using namespace eng;

namespace {

bool IsDollSlot(Slot s) {
    return int32_t(s) >= 0 && int32_t(s) < SLOT_COUNT;
}

} // namespace

void Doll::Describe(ClassBuilder<Doll>& c) {
    c.base<CheckedBehaviour>();
    c.field("defaultDollSpecificItems", &Doll::defaultDollSpecificItems).mark<CanBeEmpty>();
    // Run-time state: a new doll starts with an empty table, whatever it was cloned from.
    c.privateField("itemTemplatesForSlots", &Doll::itemTemplatesForSlots)
        .mark<CanHaveNullElements>()
        .nonSerialized();
    // displayedItems is a map, which the registry has no kind for; nothing reads it by name.
}

Doll::Doll() : itemTemplatesForSlots(size_t(SLOT_COUNT)) {}

bool Doll::HasItemEquipped(Ref<EquippableItem> item) const {
    if (!item)
        return false;
    for (auto& worn : itemTemplatesForSlots)
        if (worn.SameHandle(item))
            return true;
    return false;
}

void Doll::EquipItem(Ref<EquippableItem> newItem, bool needSave) {
    if (!newItem || !Node())
        return;
    UnequipAllItemsSharingSlotWith(newItem, false);
    // An item with no usable slot is never in the table, so the step above cannot find
    // its old copy; take that off too, or every tap would stack another copy on the doll.
    for (auto& [item, copy] : displayedItems)
        if (item.SameHandle(newItem) && copy) {
            UnequipItem(newItem, false);
            break;
        }

    for (Slot s : newItem->neededSlots) {
        if (IsDollSlot(s))
            itemTemplatesForSlots[size_t(s)] = newItem;
        else
            Log::Error("Item " + newItem->Node()->GetName() + " names slot " + std::to_string(int32_t(s)) +
                       ", which no doll has");
    }

    SceneNode* clone = World::Current().Instantiate(*newItem->Node(), nullptr);
    Vec3 p = clone->GetPosition();
    Ref<EquippableItem> shown(clone->GetComponent<EquippableItem>());
    bool known = false;
    for (auto& [item, copy] : displayedItems)
        if (item.SameHandle(newItem)) {
            copy = shown;
            known = true;
            break;
        }
    if (!known)
        displayedItems.emplace_back(newItem, shown);
    clone->SetParent(Node(), true);
    // Templates are authored in the doll's frame: their position is the copy's offset.
    clone->SetLocalPosition(p);
    PaintCopy(*newItem, *clone);

    if (needSave)
        RestoringDollState::Inst().AddToSaved(*newItem);
}

void Doll::UnequipAllItemsSharingSlotWith(Ref<EquippableItem> item, bool needSave) {
    for (Slot s : item->neededSlots)
        if (IsDollSlot(s))
            if (Ref<EquippableItem> worn = itemTemplatesForSlots[size_t(s)])
                UnequipItem(worn, needSave);
}

void Doll::UnequipItem(Ref<EquippableItem> item, bool /*needSave*/) {
    if (!item)
        return;
    // Only the item's own entries: clearing a slot that another worn item holds would
    // leave that item half worn with its copy still shown.
    for (Slot s : item->neededSlots)
        if (IsDollSlot(s) && itemTemplatesForSlots[size_t(s)].SameHandle(item))
            itemTemplatesForSlots[size_t(s)].Reset();

    for (auto& [key, copy] : displayedItems) {
        if (!key.SameHandle(item))
            continue;
        SceneNode* copyNode = copy ? copy->Node() : nullptr;
        if (!copyNode)
            return; // already gone by other means: only the table changes
        copy.Reset();
        // Hidden now, gone at the end of the frame: the frame is drawn before that.
        copyNode->SetActive(false);
        Object::Destroy(copyNode);
        // The doll is in step before the store is touched, so a damaged store (which
        // throws) cannot leave a copy shown for an item that is no longer worn.
        RestoringDollState::Inst().RemoveFromSaved(*item);
        return;
    }
}

void Doll::UnequipDisplayedItem(Ref<EquippableItem> displayedItem) {
    if (!displayedItem)
        return;
    for (auto& [key, copy] : displayedItems)
        if (copy.Get() == displayedItem.Get()) {
            Ref<EquippableItem> found = key;
            UnequipItem(found, false);
            return;
        }
}

bool Doll::HasDisplayedItemEquipped(Ref<EquippableItem> displayedItem) const {
    if (!displayedItem)
        return false;
    for (auto& [key, copy] : displayedItems)
        if (copy.Get() == displayedItem.Get())
            return true;
    return false;
}

void Doll::EquipDefaultDollSpecificItems() {
    for (size_t i = 0; i < defaultDollSpecificItems.size(); ++i)
        if (auto item = defaultDollSpecificItems[i])
            EquipItem(item, true);
}

std::vector<Ref<EquippableItem>> Doll::WornItems() const {
    std::vector<Ref<EquippableItem>> worn;
    for (auto& [key, copy] : displayedItems)
        if (copy && HasItemEquipped(key))
            worn.push_back(key);
    return worn;
}

Ref<EquippableItem> Doll::ItemInSlot(Slot slot) const {
    size_t s = size_t(slot);
    return s < itemTemplatesForSlots.size() ? itemTemplatesForSlots[s] : Ref<EquippableItem>{};
}

void Doll::PaintCopy(const EquippableItem& item, SceneNode& copy) {
    if (item.paints.empty() || !item.Node())
        return;
    const std::string paint = ItemPaint::Drawn(item);
    // The copy has the template's shape, so its renderers come in the same order; the template's
    // pictures are the unpainted ones whatever the copy wore before.
    auto own = item.Node()->GetComponentsInChildren<SpriteRenderer>(true);
    auto shown = copy.GetComponentsInChildren<SpriteRenderer>(true);
    for (size_t i = 0; i < shown.size() && i < own.size(); ++i)
        if (const SpriteRef& authored = own[i]->GetSprite())
            shown[i]->SetSprite(ItemPaint::Painted(authored, paint));
    for (DynamicSprite* layer : copy.GetComponentsInChildren<DynamicSprite>(true))
        layer->SetPaint(paint);
}

void Doll::RepaintItem(Ref<EquippableItem> item) {
    if (!item)
        return;
    for (auto& [key, copy] : displayedItems)
        if (key.SameHandle(item)) {
            if (copy && copy->Node())
                PaintCopy(*item, *copy->Node());
            return;
        }
}
