#pragma once
#include <utility>
#include <vector>

#include "framework/CheckedBehaviour.h"
#include "wardrobe/EquippableItem.h"

// The behaviour on a doll's root node. Knows which item template is worn in each slot and
// shows every worn item as a copy of its template under the doll node. Templates are
// compared by identity and never changed here; the copies belong to the doll.
class Doll : public CheckedBehaviour {
    ENG_CLASS(Doll)
  public:
    static void Describe(eng::ClassBuilder<Doll>& c);
    Doll();

    // Put on, in array order, when no outfit is stored.
    std::vector<eng::Ref<EquippableItem>> defaultDollSpecificItems;

    bool HasItemEquipped(eng::Ref<EquippableItem> item) const;
    // Takes off whatever shares a slot with the item (the item itself too, so a worn item
    // gets a fresh copy), then shows a copy under the doll. needSave records it as worn.
    void EquipItem(eng::Ref<EquippableItem> newItem, bool needSave);
    // Removes the item from the stored outfit whenever a copy was shown; needSave is not consulted.
    void UnequipItem(eng::Ref<EquippableItem> item, bool needSave);
    // Takes off the item whose shown copy is `displayedItem` (the item of a copy, as a tap finds it).
    void UnequipDisplayedItem(eng::Ref<EquippableItem> displayedItem);
    bool HasDisplayedItemEquipped(eng::Ref<EquippableItem> displayedItem) const;
    void EquipDefaultDollSpecificItems();
    // The templates worn now, in the order they were first put on.
    std::vector<eng::Ref<EquippableItem>> WornItems() const;
    // The template worn in the slot, empty when the slot is free.
    eng::Ref<EquippableItem> ItemInSlot(Slot slot) const;
    // Draws the worn item's shown copy in the item's paint now (ItemPaint::Drawn); nothing when
    // the item is not shown.
    void RepaintItem(eng::Ref<EquippableItem> item);

  private:
    // Each layer of the copy drawn from the template's own picture in that paint.
    static void PaintCopy(const EquippableItem& item, eng::SceneNode& copy);
    void UnequipAllItemsSharingSlotWith(eng::Ref<EquippableItem> item, bool needSave);

    // Entry s holds the template worn in the slot with value s; NUM_OF has no entry.
    std::vector<eng::Ref<EquippableItem>> itemTemplatesForSlots;
    // Template to the item on its shown copy, in the order templates were first put on.
    // The value reads empty once the item is taken off; the key stays.
    std::vector<std::pair<eng::Ref<EquippableItem>, eng::Ref<EquippableItem>>> displayedItems;
};
