#pragma once
#include <optional>
#include <string>

#include "platform/core/Sprite.h"

class EquippableItem;

// The paint an item is worn in (an eng::Paint text from its `paints`). Kept in the store per item,
// beside the outfit list (whose keys and values stay template ids), so the item goes back on in the
// paint last chosen for it. Outfits that travel (undo steps, saved looks) write each worn item as
// its "worn name": the template id, then PAINT_MARK and its paint when it has paints.
class ItemPaint {
  public:
    // "paint:" + template id ("paint:Hair1/hair2"); the template id says which doll too.
    static constexpr const char* KEY_PREFIX = "paint:";
    // Never in a node name nor in a paint text.
    static constexpr char PAINT_MARK = '@';

    static std::string Key(const std::string& templateId) { return KEY_PREFIX + templateId; }
    // The item's paint now: the stored one when it is one of the item's paints, else its first
    // ("" for an item of one look). A stored text that does not read as a paint, or is none of the
    // item's, is logged once and the first paint worn.
    static std::string Current(const EquippableItem& item);
    // The paint its pictures are drawn in: Current, or "" while that is its first, which is the item
    // as drawn (so the pictures of an outfit in its own colours are the authored ones, not copies).
    static std::string Drawn(const EquippableItem& item);
    // Stores one of the item's paints (any text that reads as one of them, kept in its canonical
    // form); false, storing nothing, for any other text.
    static bool Choose(const EquippableItem& item, const std::string& paint);
    // The item's paint that the text reads as, when it is one of them.
    static std::optional<std::string> Offered(const EquippableItem& item, const std::string& paint);

    // The authored sprite's picture in that paint, at the authored sprite's scale and pivot; the
    // authored sprite itself for an empty paint or one that cannot be drawn (logged).
    static eng::SpriteRef Painted(const eng::SpriteRef& authored, const std::string& paint);

    // The worn name of a stored name: templateId + PAINT_MARK + the stored paint when one that
    // reads as a paint is stored, else templateId alone (the item wears its first paint).
    static std::string StoredWornName(const std::string& templateId);
    // Before the item goes on as an outfit names it: that paint stored, or for an empty one (an
    // outfit from before paints) the first. A paint that is none of the item's is logged and the
    // first worn.
    static void PutOn(const EquippableItem& item, const std::string& paint);
    // Splits a worn name; a name without PAINT_MARK has an empty paint (an outfit kept before
    // items had paints: the item wears its first).
    static void SplitWornName(const std::string& name, std::string& templateId, std::string& paint);
};
