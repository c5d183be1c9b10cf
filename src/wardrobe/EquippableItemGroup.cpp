/*
 * Registers the fields of an item category by name, so that content can fill them in; it adds no
 * behaviour of its own.
 */
#include "wardrobe/EquippableItemGroup.h"

#include "wardrobe/EquippableItem.h"
#include "wardrobe/EquippableItemGroupList.h"

using namespace eng;

void EquippableItemGroup::Describe(ClassBuilder<EquippableItemGroup>& c) {
    c.base<CheckedBehaviour>();
    c.field("groupList", &EquippableItemGroup::groupList);
    c.field("icon", &EquippableItemGroup::icon);
    c.field("bg", &EquippableItemGroup::bg);
    c.field("bgSelected", &EquippableItemGroup::bgSelected);
    c.field("itemBg", &EquippableItemGroup::itemBg);
    c.field("itemBgEquipped", &EquippableItemGroup::itemBgEquipped);
    // The only field marked here: a category without items is accepted, while the sprites get no
    // mark like the one EquippableItem gives its iconSprite.
    c.field("items", &EquippableItemGroup::items).mark<CanBeEmpty>();
    c.field("zoom", &EquippableItemGroup::zoom);
    c.field("forceCamSize", &EquippableItemGroup::forceCamSize);
}
