/*
 * Registers the framework's classes and the Slot enumeration ahead of the four wardrobe classes,
 * one of which, EquippableItem, holds a list of Slot values in its neededSlots.
 */
#include "wardrobe/WardrobeClasses.h"

#include "framework/FrameworkClasses.h"
#include "platform/core/TypeInfo.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroup.h"
#include "wardrobe/EquippableItemGroupList.h"
#include "wardrobe/Slot.h"

void RegisterWardrobeClasses() {
    RegisterFrameworkClasses();
    RegisterSlotEnum();
    eng::ClassRegistry::Register<EquippableItem>();
    eng::ClassRegistry::Register<EquippableItemGroup>();
    eng::ClassRegistry::Register<EquippableItemGroupList>();
    eng::ClassRegistry::Register<Doll>();
}
