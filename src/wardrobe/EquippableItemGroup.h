#pragma once
#include <vector>

#include "framework/CheckedBehaviour.h"
#include "platform/core/Sprite.h"

class EquippableItem;
class EquippableItemGroupList;

// A category of items, shown as one button of the group panel. A camera on the group's
// node or beneath it gives the framing used while the group is selected.
class EquippableItemGroup : public CheckedBehaviour {
    ENG_CLASS(EquippableItemGroup)
  public:
    static void Describe(eng::ClassBuilder<EquippableItemGroup>& c);

    // The list that holds this group; set by the dress-up screen at start-up.
    eng::Ref<EquippableItemGroupList> groupList;
    eng::SpriteRef icon;
    eng::SpriteRef bg;
    eng::SpriteRef bgSelected;
    eng::SpriteRef itemBg;
    eng::SpriteRef itemBgEquipped;
    // In button order.
    std::vector<eng::Ref<EquippableItem>> items;
    // Scene data that no code reads.
    bool zoom = false;
    bool forceCamSize = false;
};
