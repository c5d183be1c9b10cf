/*
 * Works out which paint an item wears, keeps that choice in the preferences store and produces the
 * painted sprites. Offered is the gate for both directions: Choose stores only what it accepts,
 * and Current checks the stored text with it again, since an item's paints may no longer include
 * it. Splitting a worn name gives the id and the paint that PutOn then stores or clears, while
 * StoredWornName builds such a name from the store.
 */
#include "wardrobe/ItemPaint.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Paint.h"
#include "platform/scene/Resources.h"
#include "wardrobe/EquippableItem.h"

using eng::Log;
using eng::Paint;
using eng::PrefsStore;

namespace {

// Template id and stored text of every stored paint already reported, so a bad one is said once.
std::set<std::string> reported;

// Two spellings of one paint give the same text here, so paints can be compared as strings; text
// that does not parse gives nullopt.
std::optional<std::string> Canonical(const std::string& text) {
    Paint p;
    std::string why;
    if (!Paint::Parse(text, p, why))
        return std::nullopt;
    return p.Text();
}

} // namespace

std::optional<std::string> ItemPaint::Offered(const EquippableItem& item, const std::string& paint) {
    // Without this early return an unreadable text would match an unreadable entry of the item,
    // because two empty optionals compare equal.
    auto wanted = Canonical(paint);
    if (!wanted)
        return std::nullopt;
    // The item's own spelling is returned, not the caller's, which lets Drawn compare it with
    // paints.front() directly.
    for (const std::string& offered : item.paints)
        if (Canonical(offered) == wanted)
            return offered;
    return std::nullopt;
}

std::string ItemPaint::Current(const EquippableItem& item) {
    if (item.paints.empty())
        return "";
    const std::string key = Key(item.templateId);
    if (!PrefsStore::HasKey(key))
        return item.paints.front();
    const std::string stored = PrefsStore::GetString(key);
    if (auto offered = Offered(item, stored))
        return *offered;
    // insert reports true only for a new pair of id and text, so repeated calls stay quiet but a
    // different bad text for the same item is logged again.
    if (reported.insert(item.templateId + '\n' + stored).second) {
        Paint p;
        std::string why;
        const bool reads = Paint::Parse(stored, p, why);
        Log::Warning("ItemPaint: the paint stored for " + item.templateId + ", \"" + stored + "\", " +
                     (reads ? std::string("is none of the item's") : "is not a paint (" + why + ")") +
                     "; it wears its first");
    }
    return item.paints.front();
}

std::string ItemPaint::Drawn(const EquippableItem& item) {
    std::string paint = Current(item);
    return item.paints.empty() || paint == item.paints.front() ? std::string() : paint;
}

bool ItemPaint::Choose(const EquippableItem& item, const std::string& paint) {
    auto offered = Offered(item, paint);
    if (!offered)
        return false;
    PrefsStore::SetString(Key(item.templateId), *offered);
    return true;
}

eng::SpriteRef ItemPaint::Painted(const eng::SpriteRef& authored, const std::string& paint) {
    if (paint.empty() || !authored || authored->path.empty())
        return authored;
    Paint p;
    std::string why;
    if (!Paint::Parse(paint, p, why)) {
        Log::Warning("ItemPaint: \"" + paint + "\" is not a paint (" + why + "); " + authored->path +
                     " is drawn as authored");
        return authored;
    }
    // Cached by picture and paint; drawn at the authored sprite's size, pivot and part.
    auto painted = eng::Resources::PaintSprite(authored, p);
    if (!painted.errors.empty())
        Log::Warning("ItemPaint: " + authored->path + " in \"" + paint +
                     "\": " + painted.errors.front().message);
    return painted.value;
}

std::string ItemPaint::StoredWornName(const std::string& templateId) {
    const std::string key = Key(templateId);
    if (!PrefsStore::HasKey(key))
        return templateId;
    // What is no paint at all is worn as the first, and so travels as no paint.
    auto canonical = Canonical(PrefsStore::GetString(key));
    return canonical ? templateId + PAINT_MARK + *canonical : templateId;
}

void ItemPaint::PutOn(const EquippableItem& item, const std::string& paint) {
    if (!paint.empty() && Choose(item, paint))
        return;
    if (!paint.empty())
        Log::Warning("ItemPaint: the outfit puts " + item.templateId + " on in \"" + paint +
                     "\", which is none of its paints; it wears its first");
    // No key is the first paint.
    if (PrefsStore::HasKey(Key(item.templateId)))
        PrefsStore::DeleteKey(Key(item.templateId));
}

void ItemPaint::SplitWornName(const std::string& name, std::string& templateId, std::string& paint) {
    // A name without the mark gives npos, and substr(0, npos) is then the whole name:
    // "Hair1/hair2" yields that id and an empty paint.
    auto mark = name.find(PAINT_MARK);
    templateId = name.substr(0, mark);
    paint = mark == std::string::npos ? std::string() : name.substr(mark + 1);
}
