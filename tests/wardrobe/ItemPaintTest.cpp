/*
 * Checks how an item's chosen paint is stored, read back and carried inside worn names. The
 * fixture registers the component classes and keeps an in-memory prefs store open during each
 * test. Choose and PutOn change the stored paint, Current compares it with the item's own list,
 * and StoredWornName joins item name and paint with "@". The last test follows such names through
 * SplitWornName and the undo steps that OutfitHistory splits on "|".
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/prefs/PrefsStore.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/ItemPaint.h"
#include "wardrobe/OutfitHistory.h"
#include "wardrobe/WardrobeClasses.h"

using namespace eng;

namespace {

// The first paint is what an item wears when nothing usable is stored. The second and third share
// main=#7fc8ff, so a match on the main colour alone would mix them up.
const std::vector<std::string> PAINTS = {"main=#ff9ecb", "main=#7fc8ff", "main=#7fc8ff/dots=#ffffff"};

class ItemPaintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterWardrobeClasses();
        PrefsStore::OpenInMemory();
    }
    void TearDown() override { PrefsStore::Close(); }

    // Nodes are held by pointer, so a later call that grows the vector does not move the node
    // behind a reference already handed out.
    EquippableItem& Item(const std::string& templateId, std::vector<std::string> paints = PAINTS) {
        nodes.push_back(std::make_unique<SceneNode>("Item"));
        auto* item = nodes.back()->AddComponent<EquippableItem>();
        item->templateId = templateId;
        item->paints = std::move(paints);
        return *item;
    }
    std::vector<std::unique_ptr<SceneNode>> nodes;
};

// What a stored paint reads as: only one of the item's own paints is worn, and the rest is said
// once, however often it is read.
TEST_F(ItemPaintTest, AStoredPaintIsWornOnlyWhenItIsOneOfTheItems) {
    struct Case {
        const char* what;
        const char* stored; // nullptr: nothing stored
        std::string worn;
        bool warned;
    } cases[] = {
        {"nothing stored", nullptr, PAINTS[0], false},
        {"one of its paints", "main=#7fc8ff/dots=#ffffff", PAINTS[2], false},
        {"one of them in capitals", "main=#7FC8FF", PAINTS[1], false},
        {"no paint at all", "main=blue", PAINTS[0], true},
        {"a paint it does not offer", "main=#000000", PAINTS[0], true},
        {"a pattern it does not offer", "main=#ff9ecb/stars=#ffffff", PAINTS[0], true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh name per case, Tops1/top1 to Tops1/top6, keeps a stored paint or an earlier
        // warning from reaching the next case.
        const std::string id = "Tops1/top" + std::to_string(++n);
        EquippableItem& item = Item(id);
        if (c.stored)
            PrefsStore::SetString(ItemPaint::Key(id), c.stored);
        LogCapture log;
        EXPECT_EQ(ItemPaint::Current(item), c.worn) << c.what;
        // The second read must give the same paint without adding to the warning count below.
        EXPECT_EQ(ItemPaint::Current(item), c.worn) << c.what;
        EXPECT_EQ(log.Warnings().size(), c.warned ? 1u : 0u) << c.what;
    }
    // With an empty paint list there is no first paint to fall back to, so the answer is the empty
    // string.
    EXPECT_EQ(ItemPaint::Current(Item("Skin1/skin1", {})), "") << "an item of one look";
}

TEST_F(ItemPaintTest, OnlyTheItemsPaintsAreChosenAndAnOutfitPutsItsOwnOn) {
    EquippableItem& top = Item("Tops1/top1");
    EXPECT_FALSE(ItemPaint::Choose(top, "main=#000000"));
    EXPECT_FALSE(PrefsStore::HasKey("paint:Tops1/top1")) << "nothing stored for a paint it lacks";
    EXPECT_TRUE(ItemPaint::Choose(top, "main=#7FC8FF/dots=#FFFFFF"));
    EXPECT_EQ(PrefsStore::GetString("paint:Tops1/top1"), PAINTS[2]) << "kept as the item lists it";
    EXPECT_EQ(ItemPaint::StoredWornName("Tops1/top1"), "Tops1/top1@" + PAINTS[2]);

    // An outfit from before paints names the item bare: it wears its first.
    ItemPaint::PutOn(top, "");
    // An empty paint removes the key instead of storing an empty value, so the worn name is bare
    // again.
    EXPECT_FALSE(PrefsStore::HasKey("paint:Tops1/top1"));
    EXPECT_EQ(ItemPaint::StoredWornName("Tops1/top1"), "Tops1/top1");
    ItemPaint::PutOn(top, PAINTS[1]);
    EXPECT_EQ(ItemPaint::Current(top), PAINTS[1]);
    LogCapture log;
    // Unlike Choose, which refuses an unknown paint, PutOn falls back to the first one and warns.
    ItemPaint::PutOn(top, "main=#000000");
    EXPECT_EQ(ItemPaint::Current(top), PAINTS[0]);
    EXPECT_EQ(log.Warnings().size(), 1u);

    // Written past Choose, since Choose would refuse this text.
    PrefsStore::SetString("paint:Tops1/top1", "not a paint");
    EXPECT_EQ(ItemPaint::StoredWornName("Tops1/top1"), "Tops1/top1") << "no paint travels as none";
}

// Worn names in undo steps: the paint rides after the stored name, whose "/" alone is checked.
TEST_F(ItemPaintTest, UndoStepsReadWornNamesWithAndWithoutPaints) {
    std::string templateId, paint;
    ItemPaint::SplitWornName("Tops1/top1@" + PAINTS[2], templateId, paint);
    EXPECT_EQ(templateId, "Tops1/top1");
    EXPECT_EQ(paint, PAINTS[2]);
    // The same two strings are reused, so the paint left by the first split has to be cleared.
    ItemPaint::SplitWornName("Tops1/top1", templateId, paint);
    EXPECT_EQ(templateId, "Tops1/top1");
    EXPECT_EQ(paint, "");

    // The middle name holds a second "/" inside its paint, which must not upset the split into
    // three.
    const std::string step = "Hair1/hair2|Tops1/top1@" + PAINTS[2] + "|Skin1/skin1";
    auto split = OutfitHistory::Split(step);
    ASSERT_TRUE(split);
    EXPECT_EQ(*split, (OutfitHistory::Outfit{"Hair1/hair2", "Tops1/top1@" + PAINTS[2], "Skin1/skin1"}));
    EXPECT_EQ(OutfitHistory::Join(*split), step);
    // The one "/" here stands after the "@", so the name before it, "Tops1", has none and the
    // whole step is refused.
    EXPECT_FALSE(OutfitHistory::Split("Tops1@" + PAINTS[2])) << "a paint does not make a name";
}

} // namespace
