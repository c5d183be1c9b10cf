/*
 * Checks random outfit picking and the undo history of worn outfits. The picking tests build
 * groups of candidates through a fixture that owns their scene nodes, seed the shared random
 * generator and then call Pick, so each result depends on the seed set just before it. The history
 * tests push steps and pop them newest first, once purely in memory and once through an in-memory
 * preferences store that two further histories load from.
 */
#include "wardrobe/SurpriseOutfit.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneNode.h"
#include "platform/prefs/PrefsStore.h"
#include "wardrobe/OutfitHistory.h"
#include "wardrobe/WardrobeClasses.h"

using namespace eng;

namespace {

class SurpriseOutfitTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterWardrobeClasses(); }
    // Builds one candidate whose node name and templateId are the same, so a test can recognise a
    // pick by its templateId alone. Items carry only the slots given here.
    SurpriseOutfit::Candidate Item(const std::string& name, std::vector<Slot> slots, bool locked = false) {
        nodes.push_back(std::make_unique<SceneNode>(name));
        auto* item = nodes.back()->AddComponent<EquippableItem>();
        item->templateId = name;
        item->neededSlots = std::move(slots);
        return {Ref<EquippableItem>(item), locked};
    }
    // Owns the nodes behind the items for the whole test. Holding them by pointer keeps each node
    // at a fixed address when the vector grows, so items made earlier stay valid.
    std::vector<std::unique_ptr<SceneNode>> nodes;
};

// Tops and bottoms against dresses, a locked hat among free ones, a group of locked items
// only and an empty group: over many seeds no two picks share a slot, nothing locked is
// chosen, and both a dress and a top with a bottom come up.
TEST_F(SurpriseOutfitTest, PicksKeepEverySlotRuleOverManySeeds) {
    const Slot top = Slot::Girl_1_Top, skirt = Slot::Girl_1_Skirt, legs = Slot::Girl_1_UpperLegs;
    // Conflicts cross group borders: dress1 fills both top and skirt, so it excludes top1, top2,
    // skirt and jeans. The item without slots must never be picked, although it is free and could
    // clash with nothing.
    std::vector<std::vector<SurpriseOutfit::Candidate>> groups = {
        {Item("top1", {top}), Item("top2", {top}), Item("top3", {top}, true)},
        {Item("skirt", {skirt}), Item("jeans", {skirt, legs}), Item("skirt3", {skirt}, true)},
        {Item("dress1", {top, skirt}), Item("dress2", {top, skirt}, true)},
        {Item("hat1", {Slot::Girl_1_Hat}, true), Item("hat2", {Slot::Girl_1_Hat})},
        {Item("crown", {Slot::Girl_1_Glasses}, true)},
        {},
        {Item("noslot", {})},
    };
    // Must match the items passed with true above; a locked item left out here would go unchecked.
    std::set<std::string> lockedNames = {"top3", "skirt3", "dress2", "hat1", "crown"};
    std::map<std::string, int> seen;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        Random::Seed(seed);
        auto picks = SurpriseOutfit::Pick(groups);
        std::set<Slot> used;
        bool dress = false, top1or2 = false, bottom = false, hat = false;
        for (auto& item : picks) {
            const std::string& name = item->templateId;
            ++seen[name];
            EXPECT_FALSE(lockedNames.count(name)) << "seed " << seed << " chose locked " << name;
            EXPECT_NE(name, "noslot");
            // insert reports false for a slot already in the set, so skirt followed by dress1
            // would fail on the skirt slot.
            for (Slot s : item->neededSlots)
                EXPECT_TRUE(used.insert(s).second)
                    << "seed " << seed << ": two picks share a slot at " << name;
            dress |= name.rfind("dress", 0) == 0;
            top1or2 |= name.rfind("top", 0) == 0;
            bottom |= name == "skirt" || name == "jeans";
            hat |= name == "hat2";
        }
        EXPECT_TRUE(hat) << "a group with a free item always gets one, seed " << seed;
        // On bools != is an exclusive or: it rejects a dress mixed with a top or bottom, and also
        // an outfit with none of them. A top alone still passes here, and the next check catches
        // it.
        EXPECT_TRUE(dress != (top1or2 || bottom)) << "a dress or tops and bottoms, seed " << seed;
        EXPECT_TRUE(dress || (top1or2 && bottom)) << "seed " << seed;
    }
    // A name that was never picked reads as 0 from the map, so it fails the count like a rare one.
    for (const char* name : {"top1", "top2", "skirt", "jeans", "dress1", "hat2"})
        EXPECT_GT(seen[name], 10) << name << " should come up now and then";
}

TEST_F(SurpriseOutfitTest, PicksComeBackInGroupOrderAndRepeatWithTheSeed) {
    std::vector<std::vector<SurpriseOutfit::Candidate>> groups;
    // Each group gets a slot value of its own, Girl_1_Coat plus g, shared by its two items. No
    // group can block another, so all six must yield a pick.
    for (int g = 0; g < 6; ++g)
        groups.push_back({Item("a" + std::to_string(g), {Slot(int32_t(Slot::Girl_1_Coat) + g)}),
                          Item("b" + std::to_string(g), {Slot(int32_t(Slot::Girl_1_Coat) + g)})});
    Random::Seed(7);
    auto first = SurpriseOutfit::Pick(groups);
    Random::Seed(7);
    auto again = SurpriseOutfit::Pick(groups);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first, again);
    // Dropping the leading a or b leaves the group number, so "b4" must stand at index 4.
    for (size_t g = 0; g < first.size(); ++g)
        EXPECT_EQ(first[g]->templateId.substr(1), std::to_string(g));
}

TEST(OutfitHistoryTest, KeepsTheNewestStepsUpToItsLimit) {
    OutfitHistory history(3);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Pop());
    // Five pushes into a limit of three discard A/0 and A/1, leaving A/4, A/3 and A/2 to pop in
    // that order.
    for (int i = 0; i < 5; ++i)
        history.Push({"A/" + std::to_string(i)});
    EXPECT_EQ(history.Size(), 3u);
    EXPECT_EQ(*history.Pop(), std::vector<std::string>{"A/4"});
    EXPECT_EQ(*history.Pop(), std::vector<std::string>{"A/3"});
    EXPECT_EQ(*history.Pop(), std::vector<std::string>{"A/2"});
    EXPECT_FALSE(history.CanUndo());
    EXPECT_GE(OutfitHistory::DEFAULT_LIMIT, 20u);
}

// Undo outlives a restart: a new history over the same store finds the steps again, the
// newest up to its limit, and a damaged step is dropped rather than put on.
TEST(OutfitHistoryTest, StoredStepsComeBackInANewHistory) {
    PrefsStore::OpenInMemory();
    {
        OutfitHistory history(5, "Steps");
        history.Push({"A/1", "B/1"});
        // An empty step is a valid one and must survive storing and loading, not be taken for a
        // damaged entry.
        history.Push({}); // a bare doll
        history.Push({"A/2"});
        // Index 0 holds the oldest step, with its entries joined by a bar.
        EXPECT_EQ(PrefsStore::GetString("alst_Steps_0"), "A/1|B/1");
    }
    // With a limit of 2, loading the three stored steps leaves out A/1|B/1 and keeps the empty
    // step and A/2.
    OutfitHistory again(2, "Steps");
    again.Load();
    ASSERT_EQ(again.Size(), 2u) << "the newest two";
    EXPECT_EQ(*again.Pop(), std::vector<std::string>{"A/2"});
    EXPECT_EQ(PrefsStore::GetInt("alst_Steps_cnt"), 1) << "a pop is stored at once";
    EXPECT_EQ(*again.Pop(), std::vector<std::string>{});
    EXPECT_FALSE(again.CanUndo());

    PrefsStore::SetInt("alst_Steps_cnt", 3);
    PrefsStore::SetString("alst_Steps_0", "A/1");
    // One bad entry costs the whole step: the valid A/1 beside it goes too, while the steps on
    // either side remain.
    PrefsStore::SetString("alst_Steps_1", "A/1|broken");
    PrefsStore::SetString("alst_Steps_2", "B/2|A/3");
    // Has to exist before Load, which logs the warning counted below.
    LogCapture log;
    OutfitHistory damaged(OutfitHistory::DEFAULT_LIMIT, "Steps");
    damaged.Load();
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(damaged.Size(), 2u);
    EXPECT_EQ(PrefsStore::GetInt("alst_Steps_cnt"), 2) << "stored again without it";
    EXPECT_EQ(*damaged.Pop(), (std::vector<std::string>{"B/2", "A/3"}));
    EXPECT_EQ(*damaged.Pop(), std::vector<std::string>{"A/1"});
    PrefsStore::Close();
}

} // namespace
