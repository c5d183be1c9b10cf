#pragma once
#include <vector>

#include "framework/CheckedBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/SceneNode.h"
#include "platform/core/Sprite.h"

class Doll;
class EquippableItemGroup;

// One wardrobe: the groups of one doll, and the doll's template and placement.
class EquippableItemGroupList : public CheckedBehaviour {
    ENG_CLASS(EquippableItemGroupList)
  public:
    static void Describe(eng::ClassBuilder<EquippableItemGroupList>& c);

    eng::SpriteRef icon;
    // Cloned at game start when set.
    eng::Ref<eng::SceneNode> dollTemplate;
    // The doll's world position on 4:3 (or narrower) and 16:9 (or wider) screens.
    eng::Vec3 minDollPos;
    eng::Vec3 maxDollPos;
    // The doll cloned from dollTemplate.
    eng::Ref<Doll> instDoll;
    // In button order.
    std::vector<eng::Ref<EquippableItemGroup>> groups;
};
