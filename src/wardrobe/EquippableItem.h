#pragma once
#include <string>
#include <vector>

#include "framework/CheckedBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Sprite.h"
#include "wardrobe/Slot.h"

class EquippableItemGroup;
namespace eng {
class SpriteRenderer;
}

// The root of an item template. Putting the item on clones this node onto the doll.
class EquippableItem : public CheckedBehaviour {
    ENG_CLASS(EquippableItem)
  public:
    static void Describe(eng::ClassBuilder<EquippableItem>& c);

    // The picture and tint for the item's button: iconSprite and iconColor when an icon is
    // set, else the sprite and colour of the first renderer on the item's node or beneath
    // it (depth first, active nodes only); with neither, the caller's values stay.
    void GetIcon(eng::SpriteRef& iconSprite, eng::Color& iconColor) const;
    // The item on the renderer's node or its nearest ancestor that has one: for a renderer
    // of a shown copy, the copy's item. Empty for no renderer or no such ancestor.
    static eng::Ref<EquippableItem> GetEquippableItemToWhichSpriteBelongs(eng::Ref<eng::SpriteRenderer> spr);

    // The group that lists this item; set by the dress-up screen at start-up.
    eng::Ref<EquippableItemGroup> group;
    // Values 0 to 170; two items that share one cannot be worn together.
    std::vector<Slot> neededSlots;
    // The picture of the item's button; none means the item's own sprite.
    eng::SpriteRef iconSprite;
    eng::Color iconColor = eng::Color::White();
    // Locked until a rewarded advertisement unlocks it.
    bool locking = false;
    // The paints the item can be worn in (eng::Paint texts), first its own; empty for an
    // item that comes in one look only.
    std::vector<std::string> paints;
    // The stored name: group node name, "/", item node name. Set at start-up.
    std::string templateId;
};
