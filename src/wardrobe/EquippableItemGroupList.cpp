/*
 * Registers the fields of a wardrobe by name; the placing and cloning they describe are not done
 * by this class.
 */
#include "wardrobe/EquippableItemGroupList.h"

#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItemGroup.h"

using namespace eng;

void EquippableItemGroupList::Describe(ClassBuilder<EquippableItemGroupList>& c) {
    c.base<CheckedBehaviour>();
    c.field("icon", &EquippableItemGroupList::icon);
    c.field("dollTemplate", &EquippableItemGroupList::dollTemplate);
    c.field("minDollPos", &EquippableItemGroupList::minDollPos);
    c.field("maxDollPos", &EquippableItemGroupList::maxDollPos);
    c.field("instDoll", &EquippableItemGroupList::instDoll);
    // Marked so that a wardrobe with no groups yet is accepted.
    c.field("groups", &EquippableItemGroupList::groups).mark<CanBeEmpty>();
}
