// The colours and patterns a worn item comes in: the swatch strip beside the item panel, the
// painted button icons, and a script's recolour. A recolour goes through the outfit's change
// path, so undo, the album and the stored outfit follow as they do for a tap on an item.
#include <algorithm>
#include <string>

#include "dressup/GameDressUp.h"
#include "dressup/Sparkle.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Paint.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "scenes/TapSounds.h"
#include "wardrobe/Doll.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/ItemPaint.h"

using namespace eng;

namespace {

// Turns a paint text into a Paint. A text that fails to parse gives a default Paint and the reason
// is dropped, so callers need no error path of their own.
Paint Parsed(const std::string& text) {
    Paint p;
    std::string why;
    if (!Paint::Parse(text, p, why))
        return Paint{};
    return p;
}

// Copies the fills alone into a fresh Paint, which leaves the pattern out of the text. Red with
// dots and plain red therefore compare equal, and that is how a swatch finds its match in the
// current colour.
std::string FillsText(const Paint& p) {
    Paint fills;
    fills.fills = p.fills;
    return fills.Text();
}

// The swatch's ring says "worn now".
void ShowRing(SceneNode* swatch, bool on) {
    if (!swatch)
        return;
    for (auto& child : swatch->Children())
        if (child->GetName() == "Ring")
            child->SetActive(on);
}

} // namespace

void GameDressUp::PaintItemIcon(size_t itemIndex) {
    // The buttons outlive a group and are made a few at a time, so an index can be past the end of
    // either list.
    if (itemIndex >= itemsInSelectedGroup.size() || itemIndex >= btnItems.size())
        return;
    // With no item these defaults stand, and the button's old icon is cleared rather than left
    // showing.
    SpriteRef sprite;
    Color color = Color::White();
    EquippableItem* item = itemsInSelectedGroup[itemIndex].Get();
    if (item) {
        item->GetIcon(sprite, color);
        if (!item->paints.empty())
            sprite = ItemPaint::Painted(sprite, ItemPaint::Drawn(*item));
    }
    SceneNode* btn = btnItems[itemIndex].Get();
    if (auto* icon = btn && btn->GetChild(0) ? btn->GetChild(0)->GetComponent<ui::Image>() : nullptr) {
        // The same picture again is no change: a still panel stays a still frame.
        const bool same =
            icon->sprite == sprite ||
            (icon->sprite && sprite && sprite->texture && icon->sprite->texture == sprite->texture &&
             icon->sprite->path == sprite->path && icon->sprite->pixelsPerUnit == sprite->pixelsPerUnit);
        if (!same)
            icon->sprite = sprite;
        icon->color = color;
    }
}

void GameDressUp::RefreshPaintStrip() {
    SceneNode* strip = paintStrip.Get();
    if (!strip)
        return;
    // The item put on last when the panel shows it and it is still worn, else the first worn one
    // there that has paints.
    auto wornWithPaints = [&](const Ref<EquippableItem>& item) {
        if (!item || item->paints.empty())
            return false;
        Doll* doll = DollOf(*item);
        return doll && doll->HasItemEquipped(item);
    };
    Ref<EquippableItem> target;
    for (auto& item : itemsInSelectedGroup)
        if (item.SameHandle(lastPutOn) && wornWithPaints(item))
            target = item;
    if (!target)
        for (auto& item : itemsInSelectedGroup)
            if (wornWithPaints(item)) {
                target = item;
                break;
            }
    // Set even when empty, so that OnSwatchPressed ignores taps once there is nothing to paint.
    stripItem = target;
    // One slot per swatch, colours first and then patterns: with 6 colour swatches, pattern swatch
    // 1 has slot 7. An empty slot means a tap there does nothing.
    swatchPaints.assign(colourSwatches.size() + patternSwatches.size(), "");
    if (!target) {
        strip->SetActive(false);
        return;
    }
    // The unpainted art has to be kept before the loop below puts painted sprites on the same
    // images. Without it each refresh would paint over the last one's result.
    if (patternSwatchArt.size() != patternSwatches.size()) {
        patternSwatchArt.clear();
        for (auto& swatch : patternSwatches) {
            auto* image = swatch ? swatch->GetComponent<ui::Image>() : nullptr;
            patternSwatchArt.push_back(image ? image->sprite : nullptr);
        }
    }
    const Paint now = Parsed(ItemPaint::Current(*target));
    const std::string nowFills = FillsText(now);

    // Counts filled swatches, not paints, so skipped paints leave no gaps: red, red with dots,
    // blue fills swatches 0 and 1 with red and blue. Paints beyond the last swatch are not shown.
    size_t k = 0;
    for (const std::string& text : target->paints) {
        if (k >= colourSwatches.size())
            break;
        Paint p = Parsed(text);
        if (!p.pattern.empty() || p.fills.empty())
            continue;
        swatchPaints[k] = text;
        if (SceneNode* swatch = colourSwatches[k].Get()) {
            if (auto* image = swatch->GetComponent<ui::Image>()) {
                Color c = Color::White();
                ParseColor(p.fills.front().colour, c);
                image->color = c;
            }
            // Only fills are compared, so the red swatch keeps its ring while red with dots is
            // worn. Tapping it then gives plain red.
            ShowRing(swatch, FillsText(p) == nowFills);
        }
        ++k;
    }
    for (size_t i = 0; i < colourSwatches.size(); ++i)
        if (SceneNode* swatch = colourSwatches[i].Get())
            swatch->SetActive(!swatchPaints[i].empty());

    Paint plain;
    plain.fills = now.fills;
    // Swatch i stands for PATTERNS[i], so the scene's swatches must follow that order.
    for (size_t i = 0; i < patternSwatches.size() && i < Paint::PATTERNS.size(); ++i) {
        const std::string& pattern = Paint::PATTERNS[i];
        std::string gives;
        if (now.pattern == pattern) {
            // Worn already: a tap takes it off again, when the plain colour is one of the paints.
            if (auto offered = ItemPaint::Offered(*target, plain.Text()))
                gives = *offered;
        } else {
            // A pattern is offered only in the colour worn now: over red, the dots swatch looks
            // for red with dots and passes by blue with dots.
            for (const std::string& text : target->paints) {
                Paint p = Parsed(text);
                if (p.pattern == pattern && FillsText(p) == nowFills) {
                    gives = text;
                    break;
                }
            }
        }
        std::string& slot = swatchPaints[colourSwatches.size() + i];
        slot = gives;
        SceneNode* swatch = patternSwatches[i].Get();
        if (!swatch)
            continue;
        // A worn pattern stays in view with its ring even when no plain paint exists to take it
        // off to; its slot is then empty.
        swatch->SetActive(!gives.empty() || now.pattern == pattern);
        ShowRing(swatch, now.pattern == pattern);
        if (auto* image = swatch->GetComponent<ui::Image>())
            if (const SpriteRef& art = patternSwatchArt[i])
                image->sprite = ItemPaint::Painted(art, plain.Text());
    }
    // Away from the doll it dresses: she stays in view and her body stays tappable.
    if (auto* rect = strip->GetComponent<RectTransform>()) {
        // Taken once, before the lines below first overwrite these values; read later, they could
        // already be the left-hand ones.
        if (!paintStripRight.known)
            paintStripRight = {rect->anchorMin.x, rect->pivot.x, rect->anchoredPosition.x, true};
        // Where she stands on the whole stage, not in a framing that is still gliding to her.
        Doll* doll = DollOf(*target);
        // A left position of zero or less turns the switch of sides off, and the strip keeps its
        // laid-out place.
        const bool left = doll && paintStripLeftX > 0 && doll->Node()->GetPosition().x > defaultCameraPos.x;
        rect->anchorMin.x = rect->anchorMax.x = left ? 0.f : paintStripRight.anchor;
        rect->pivot.x = left ? 0.f : paintStripRight.pivot;
        rect->anchoredPosition.x = left ? paintStripLeftX : paintStripRight.x;
    }
    strip->SetActive(true);
}

void GameDressUp::OnSwatchPressed(SceneNode* swatch) {
    if (!swatch || !stripItem)
        return;
    // The slots are empty until the strip is first refreshed, hence the extra bound.
    for (size_t i = 0; i < colourSwatches.size() + patternSwatches.size() && i < swatchPaints.size(); ++i) {
        SceneNode* node = i < colourSwatches.size() ? colourSwatches[i].Get()
                                                    : patternSwatches[i - colourSwatches.size()].Get();
        if (node == swatch) {
            if (!swatchPaints[i].empty())
                PaintItem(stripItem, swatchPaints[i]);
            return;
        }
    }
}

// The item comes by value and the paint is read only before the change begins, because a tap
// passes stripItem and a slot of swatchPaints, and the refresh below reassigns both.
void GameDressUp::PaintItem(Ref<EquippableItem> item, const std::string& paint) {
    if (!item)
        return;
    auto offered = ItemPaint::Offered(*item, paint);
    // Leaving here, before the change is opened, keeps a repeated or unlisted paint from counting
    // as an outfit change.
    if (!offered || *offered == ItemPaint::Current(*item))
        return;
    BeginOutfitChange();
    ItemPaint::Choose(*item, *offered);
    Doll* doll = DollOf(*item);
    if (doll)
        doll->RepaintItem(item);
    EndOutfitChange();
    // Swatch slots depend on the paint worn, so they are worked out anew: after blue is chosen,
    // the dots swatch must give blue with dots.
    RefreshEquipStateOfItemsPanel();

    if (!doll || !doll->HasItemEquipped(item))
        return; // a paint chosen for later: it shows when the item goes on
    TapSounds::Sparkle();
    if (auto* sparkle = paintSparkle.Get())
        if (auto* effect = sparkle->GetComponent<Sparkle>())
            effect->PlayAt(doll->Node()->GetPosition());
}

// Takes an item id, a space and a paint number, and returns an empty string when done or else a
// message for the script. Asking for the paint already chosen also returns empty.
std::string GameDressUp::ScriptPaint(const std::string& argument) {
    auto space = argument.find(' ');
    const std::string templateId = argument.substr(0, space);
    auto found = restoreDict.find(templateId);
    if (found == restoreDict.end() || !found->second)
        return "no item " + templateId + " (GROUP/ITEM: the group node's name, as Hair1, then the item's)";
    Ref<EquippableItem> item = found->second;
    // Must come before the range message below, where size() - 1 would wrap round for an empty
    // list.
    if (item->paints.empty())
        return templateId + " comes in one look only";
    // An id without a number becomes -1 and so gets the range as its answer: an item with 4 paints
    // replies 0 to 3.
    const int n = space == std::string::npos ? -1 : std::atoi(argument.c_str() + space + 1);
    if (n < 0 || size_t(n) >= item->paints.size())
        return templateId + " has paints 0 to " + std::to_string(item->paints.size() - 1);
    PaintItem(item, item->paints[size_t(n)]);
    return "";
}

// Removes the stored choices only; nothing is redrawn here.
void GameDressUp::ForgetPaints() {
    for (auto& [templateId, item] : restoreDict)
        if (PrefsStore::HasKey(ItemPaint::Key(templateId)))
            PrefsStore::DeleteKey(ItemPaint::Key(templateId));
}

// Unlike PaintItem, this opens no outfit change and refreshes no panel. A pick that is not worn
// still has its paint chosen, but only worn ones are repainted.
void GameDressUp::PickSurprisePaints(Doll& doll, const std::vector<Ref<EquippableItem>>& picks) {
    for (auto& item : picks) {
        if (!item || item->paints.empty())
            continue;
        // The index goes in unchecked, so it relies on Range leaving out its upper bound: 3 paints
        // must give 0, 1 or 2.
        ItemPaint::Choose(*item, item->paints[size_t(Random::Range(0, int(item->paints.size())))]);
        if (doll.HasItemEquipped(item))
            doll.RepaintItem(item);
    }
}
