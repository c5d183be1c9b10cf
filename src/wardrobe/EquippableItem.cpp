/*
 * Registers the item's fields with the engine, chooses the picture for its button, and finds the
 * item a renderer hangs under by searching upwards from the renderer's node.
 */
#include "wardrobe/EquippableItem.h"

#include "platform/core/SceneNode.h"
#include "platform/render/SpriteRenderer.h"
#include "wardrobe/EquippableItemGroup.h"

using namespace eng;

void EquippableItem::Describe(ClassBuilder<EquippableItem>& c) {
    c.base<CheckedBehaviour>();
    // Set at start-up, so content never sets it; a clone still copies it.
    c.field("group", &EquippableItem::group).hiddenInEditor();
    c.field("neededSlots", &EquippableItem::neededSlots);
    c.field("iconSprite", &EquippableItem::iconSprite).mark<CanBeNull>();
    c.field("iconColor", &EquippableItem::iconColor);
    c.field("locking", &EquippableItem::locking);
    c.field("paints", &EquippableItem::paints).mark<CanBeEmpty>(); // an item of one look has none
    c.field("templateId", &EquippableItem::templateId);
}

void EquippableItem::GetIcon(SpriteRef& outSprite, Color& outColor) const {
    // The icon and its tint go together: with an icon set, iconColor is used and the renderer's
    // colour is not looked at.
    if (iconSprite) {
        outSprite = iconSprite;
        outColor = iconColor;
        return;
    }
    if (!Node())
        return;
    if (auto* renderer = Node()->GetComponentInChildren<SpriteRenderer>()) {
        outSprite = renderer->sprite;
        outColor = renderer->color;
    }
}

// The search starts at the renderer's own node, so a renderer on the item's root finds that item
// too.
Ref<EquippableItem> EquippableItem::GetEquippableItemToWhichSpriteBelongs(Ref<SpriteRenderer> spr) {
    if (!spr || !spr->Node())
        return {};
    return Ref<EquippableItem>(spr->Node()->GetComponentInParent<EquippableItem>());
}
