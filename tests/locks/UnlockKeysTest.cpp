// The unlock's place keys made again from its named keys: an item keeps its unlock wherever a
// content update moves it, and a store of an earlier version gets its named keys once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "locks/UnlockKeys.h"
#include "platform/prefs/PrefsStore.h"

using eng::PrefsStore;
using unlockkeys::ItemPlace;

namespace {

class UnlockKeysTest : public ::testing::Test {
  protected:
    void SetUp() override { PrefsStore::OpenInMemory(); }
    void TearDown() override { PrefsStore::Close(); }

    static std::map<std::string, int> Stored() {
        std::map<std::string, int> out;
        for (const auto& e : PrefsStore::Dump())
            if (e.key != unlockkeys::NAMED_KEYS_WRITTEN)
                out[e.key] = PrefsStore::GetInt(e.key);
        return out;
    }
};

// Doll 1's hair as group 3 with its lockable third item, the backgrounds shown in two lists.
const std::vector<ItemPlace> BEFORE = {
    {"Hair1/hair1", 0, 3, 0},
    {"Hair1/hair3", 0, 3, 2},
    {"Backgrounds/beach", 0, 11, 2},
    {"Backgrounds/beach", 2, 0, 2},
};
// The same after an update put a new group before the hair and the backgrounds.
const std::vector<ItemPlace> AFTER = {
    {"Capes1/cape3", 0, 3, 2},          {"Hair1/hair1", 0, 4, 0},        {"Hair1/hair3", 0, 4, 2},
    {"Necklaces1/necklace3", 0, 11, 2}, {"Backgrounds/beach", 0, 12, 2}, {"Backgrounds/beach", 2, 0, 2},
};

TEST_F(UnlockKeysTest, KeysAreTheStoredFormsOfPlaceAndName) {
    EXPECT_EQ(unlockkeys::PlaceKey({"Hair1/hair3", 0, 3, 2}), "Lock2Group3number_doll0");
    EXPECT_EQ(unlockkeys::NamedKey("Backgrounds/beach"), "unlocked:Backgrounds/beach");
}

TEST_F(UnlockKeysTest, AnEarlierStoreGetsNamedKeysOnceAndUnlocksFollowTheirItems) {
    // Written by a version that kept place keys only.
    PrefsStore::SetInt("Lock2Group3number_doll0", 1);
    PrefsStore::SetInt("Lock2Group11number_doll0", 1);
    EXPECT_EQ(unlockkeys::DeriveUnlockKeys(BEFORE), 1) << "the beach's place in the scene's list";
    EXPECT_EQ(Stored(), (std::map<std::string, int>{{"Lock2Group3number_doll0", 1},
                                                    {"Lock2Group11number_doll0", 1},
                                                    {"Lock2Group0number_doll2", 1},
                                                    {"unlocked:Hair1/hair3", 1},
                                                    {"unlocked:Backgrounds/beach", 1}}));

    EXPECT_EQ(unlockkeys::DeriveUnlockKeys(AFTER), 4);
    EXPECT_EQ(Stored(), (std::map<std::string, int>{{"Lock2Group4number_doll0", 1},
                                                    {"Lock2Group12number_doll0", 1},
                                                    {"Lock2Group0number_doll2", 1},
                                                    {"unlocked:Hair1/hair3", 1},
                                                    {"unlocked:Backgrounds/beach", 1}}))
        << "the cape and the necklace now at the hair's and the beach's old places stay locked";
    EXPECT_EQ(unlockkeys::DeriveUnlockKeys(AFTER), 0) << "a second start changes nothing";
}

TEST_F(UnlockKeysTest, AnyValueButZeroUnlocksAsThePanelsReadIt) {
    PrefsStore::SetInt("Lock2Group3number_doll0", 7);
    EXPECT_EQ(unlockkeys::DeriveUnlockKeys(BEFORE), 0);
    EXPECT_EQ(PrefsStore::GetInt("unlocked:Hair1/hair3"), 1);
    EXPECT_EQ(PrefsStore::GetInt("Lock2Group3number_doll0"), 7) << "kept as it was";
}

TEST_F(UnlockKeysTest, ThePlaceKeysAreReadAsNamesOnlyOnce) {
    PrefsStore::SetInt(unlockkeys::NAMED_KEYS_WRITTEN, 1);
    // A place key with no named key in a store that has them: left by an item that moved.
    PrefsStore::SetInt("Lock2Group3number_doll0", 1);
    EXPECT_EQ(unlockkeys::DeriveUnlockKeys(AFTER), 1);
    EXPECT_TRUE(Stored().empty());
}

} // namespace
