/*
 * Checks how the worn outfit is kept as a list in the prefs store and what happens when that list
 * is damaged. A list is stored as one key per element, alst_<name>_<index>, plus a count under
 * alst_<name>_cnt. The outfit calls such as AddToSaved and LoadEquipped work on the list
 * EquippedItemsList, and its elements must split into group and item. SaveList and LoadList take
 * any element type, given a writer or reader for one key. Most tests compare the whole store
 * before and after a call, so stale or extra keys show up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/prefs/PrefsStore.h"
#include "wardrobe/EquippableItem.h"
#include "wardrobe/RestoringDollState.h"
#include "wardrobe/WardrobeClasses.h"

#include "support/TestSupport.h"

using namespace eng;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The state object is one shared instance, so a fresh store for each test is what keeps the tests
// apart.
class RestoringDollStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterWardrobeClasses();
        PrefsStore::OpenInMemory();
    }
    void TearDown() override { PrefsStore::Close(); }

    // An item template as the dress-up screen leaves it: only its stored name matters here.
    const EquippableItem& Item(const std::string& templateId) {
        nodes.push_back(std::make_unique<SceneNode>("Item"));
        auto* item = nodes.back()->AddComponent<EquippableItem>();
        item->templateId = templateId;
        return *item;
    }
    // Every stored key with its value, sorted by key.
    static Entries Store() {
        Entries out;
        // Takes the text form of each value, so a count of 1 compares as "1".
        for (auto& e : PrefsStore::Dump())
            out.emplace_back(e.key, e.text);
        return out;
    }
    static std::vector<std::string> Names(const std::vector<RestoringDollState::Item>& items) {
        std::vector<std::string> out;
        for (auto& i : items)
            out.push_back(i.ToString());
        return out;
    }

    // Stores the list in a file whose count the store cannot read, as a damaged or hand-edited
    // file has it, and reads that file back.
    void StoreRawCount(const std::string& sqlValue, const std::vector<std::string>& list) {
        const std::string path = dir.File("prefs.sqlite");
        ASSERT_TRUE(PrefsStore::Open(path));
        // The same file serves several cases within a test, so what the last one left is removed
        // first.
        PrefsStore::DeleteAll();
        RestoringDollState::SaveStrList("EquippedItemsList", list);
        // The UPDATE below works on the table's rows, so the list must have been written there
        // first.
        PrefsStore::CommitFrame();
        // The value goes in as an SQL literal, which lets a case store a type that the store's own
        // setters do not offer, such as 1.5 or x'3131'.
        const std::string sql =
            "UPDATE prefs SET value = " + sqlValue + " WHERE key = 'alst_EquippedItemsList_cnt'";
        ASSERT_EQ(sqlite3_exec(PrefsStore::Database(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        PrefsStore::Close();
        ASSERT_TRUE(PrefsStore::Open(path));
        // Makes sure the bad count was dropped on opening; otherwise the case would test something
        // else.
        ASSERT_FALSE(PrefsStore::HasKey("alst_EquippedItemsList_cnt"));
    }

    RestoringDollState& state = RestoringDollState::Inst();
    std::vector<std::unique_ptr<SceneNode>> nodes;
    testsupport::TempDir dir;
};

TEST_F(RestoringDollStateTest, NothingStoredReadsAsAnEmptyOutfit) {
    EXPECT_EQ(&RestoringDollState::Inst(), &state);
    EXPECT_EQ(state.GetSavedCount(), 0);
    EXPECT_TRUE(state.LoadEquipped().empty());
    // Asking for the count and the outfit must not create keys.
    EXPECT_TRUE(Store().empty());
}

TEST_F(RestoringDollStateTest, KeyLayoutFollowsAddsRemovesAndClear) {
    const auto& ab = Item("A/B");
    const auto& cd = Item("C/D");
    const auto& ef = Item("E/F");

    state.AddToSaved(ab);
    EXPECT_EQ(Store(), (Entries{{"alst_EquippedItemsList_0", "A/B"}, {"alst_EquippedItemsList_cnt", "1"}}));

    state.AddToSaved(cd);
    state.AddToSaved(ef);
    EXPECT_EQ(state.GetSavedCount(), 3);

    state.RemoveFromSaved(cd);
    EXPECT_EQ(Store(), (Entries{{"alst_EquippedItemsList_0", "A/B"},
                                {"alst_EquippedItemsList_1", "E/F"},
                                {"alst_EquippedItemsList_cnt", "2"}}))
        << "the third moves up and its old key goes";

    // An item that was removed and added again goes to the end, not back to its old place.
    state.AddToSaved(cd);
    EXPECT_EQ(Names(state.LoadEquipped()), (std::vector<std::string>{"A/B", "E/F", "C/D"}));

    state.ClearSaved();
    // Clearing leaves the count in place with 0 instead of deleting it, while the element keys go.
    EXPECT_EQ(Store(), (Entries{{"alst_EquippedItemsList_cnt", "0"}}));
}

TEST_F(RestoringDollStateTest, AddingAStoredItemLogsAndKeepsOneElement) {
    const auto& ab = Item("A/B");
    const auto& other = Item("a/b"); // names compare case-sensitively
    LogCapture log;
    state.AddToSaved(ab);
    state.AddToSaved(other);
    state.AddToSaved(ab);
    // Three adds give one line, for the repeated "A/B". The text is compared letter by letter, so
    // the spelling here has to match the code that logs it.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Alredy added!"});
    EXPECT_EQ(Names(state.LoadEquipped()), (std::vector<std::string>{"A/B", "a/b"}));
}

TEST_F(RestoringDollStateTest, RemovingTakesEveryEqualElement) {
    // Saved as a raw list, because AddToSaved would refuse the second "A/B".
    RestoringDollState::SaveStrList("EquippedItemsList", {"A/B", "X/Y", "A/B", "Z/W"});
    state.RemoveFromSaved(Item("A/B"));
    EXPECT_EQ(Names(state.LoadEquipped()), (std::vector<std::string>{"X/Y", "Z/W"}));
    state.RemoveFromSaved(Item("Q/Q")); // not stored: the list is rewritten unchanged
    EXPECT_EQ(Names(state.LoadEquipped()), (std::vector<std::string>{"X/Y", "Z/W"}));
}

// An element needs exactly one "/". Either side may be empty and spaces are kept, so "/" alone
// splits into two empty names while "a//" fails.
TEST_F(RestoringDollStateTest, ElementsSplitIntoGroupAndItemOrFail) {
    struct Case {
        std::string text;
        bool splits;
        std::string group, item;
    };
    const std::vector<Case> cases = {
        {"Hair/Hair1", true, "Hair", "Hair1"},
        {"Hats/", true, "Hats", ""},
        {"/Hat1", true, "", "Hat1"},
        {"/", true, "", ""},
        {" Tops / Top 2 ", true, " Tops ", " Top 2 "},
        {"", false, "", ""},
        {"NoSlash", false, "", ""},
        {"a/b/c", false, "", ""},
        {"a//", false, "", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        if (!c.splits) {
            try {
                RestoringDollState::Item item(c.text);
                // Reached when the constructor did not throw, which would otherwise pass
                // unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Splitting error");
            }
            continue;
        }
        RestoringDollState::Item item(c.text);
        EXPECT_EQ(item.groupName, c.group);
        EXPECT_EQ(item.itemName, c.item);
        EXPECT_EQ(item.ToString(), c.text) << "the text form is the stored text, unchanged";
    }
}

TEST_F(RestoringDollStateTest, ADamagedElementEndsTheOperationThatReadsTheList) {
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"element without a slash",
         [] {
             RestoringDollState::SaveStrList("EquippedItemsList", {"A/B", "broken"});
         }},
        {"element stored as a number",
         [] {
             RestoringDollState::SaveStrList("EquippedItemsList", {"A/B", "C/D"});
             // Replaces the second element and leaves the count at 2, so the damage lies in the
             // element alone.
             PrefsStore::SetInt("alst_EquippedItemsList_1", 7);
         }},
    };
    const auto& ef = Item("E/F");
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsStore::DeleteAll();
        c.damage();
        // Taken after the damage, so the comparison below covers the three failed calls and
        // nothing else.
        Entries before = Store();
        EXPECT_THROW(state.LoadEquipped(), RestoringDollState::SplittingError);
        EXPECT_THROW(state.AddToSaved(ef), RestoringDollState::SplittingError);
        // Even removing an item that is not in the list fails, because the whole list is read
        // before anything is written.
        EXPECT_THROW(state.RemoveFromSaved(ef), RestoringDollState::SplittingError);
        EXPECT_EQ(Store(), before) << "nothing is written after a failed read";
        // The count still answers, since it does not need the elements to split.
        EXPECT_EQ(state.GetSavedCount(), 2);
    }
}

// A damaged count must not cost the player the outfit, nor hang the start with a count of billions: the
// load reads the elements that are there (at most MAX_LIST_COUNT indexes) and says so once.
TEST_F(RestoringDollStateTest, ADamagedCountReadsTheElementsThatAreThere) {
    struct Case {
        const char* what;
        std::function<void()> count;
        std::vector<std::string> read;
    };
    // Eleven elements bring in index 10, which sorts between 1 and 2 as text. Reading in key order
    // instead of by number would put G/10 in the wrong place.
    const std::vector<std::string> eleven = {"G/0", "G/1", "G/2", "G/3", "G/4", "G/5",
                                             "G/6", "G/7", "G/8", "G/9", "G/10"};
    const std::vector<Case> cases = {
        {"ten million", [] { PrefsStore::SetInt("alst_EquippedItemsList_cnt", 10000000); }, eleven},
        {"the largest int", [] { PrefsStore::SetInt("alst_EquippedItemsList_cnt", 2147483647); }, eleven},
        {"negative", [] { PrefsStore::SetInt("alst_EquippedItemsList_cnt", -3); }, eleven},
        {"stored as text", [] { PrefsStore::SetString("alst_EquippedItemsList_cnt", "eleven"); }, eleven},
        // The store drops a count of a kind it cannot read; the elements are still there.
        {"too large for the store", [&] { StoreRawCount("99999999999", eleven); }, eleven},
        {"a fraction", [&] { StoreRawCount("1.5", eleven); }, eleven},
        {"bytes", [&] { StoreRawCount("x'3131'", eleven); }, eleven},
        {"an element missing within the count",
         [] { PrefsStore::DeleteKey("alst_EquippedItemsList_4"); },
         {"G/0", "G/1", "G/2", "G/3", "G/5", "G/6", "G/7", "G/8", "G/9", "G/10"}},
    };
    const auto& ef = Item("E/F");
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // StoreRawCount leaves its store on disk open, so the cases after it run on that one.
        // Emptying whichever store is open gives them all the same start.
        PrefsStore::DeleteAll();
        RestoringDollState::SaveStrList("EquippedItemsList", eleven);
        c.count();
        // Set up after the damage is done, so that messages from reopening the store are not
        // counted as the load's warning.
        LogCapture log;
        EXPECT_EQ(Names(state.LoadEquipped()), c.read);
        // Gives the number of elements found, not the stored count: ten when one of the eleven is
        // missing. It also adds no second warning.
        EXPECT_EQ(state.GetSavedCount(), int32_t(c.read.size()));
        ASSERT_EQ(log.Warnings().size(), 1u);
        EXPECT_NE(log.Warnings()[0].find("EquippedItemsList"), std::string::npos);

        // The next change writes a sound list, with nothing stale behind it.
        state.AddToSaved(ef);
        auto expected = c.read;
        expected.push_back("E/F");
        EXPECT_EQ(Names(state.LoadEquipped()), expected);
        // One key per element plus the count. With index 4 missing, ten elements and the new one
        // fill indexes 0 to 10, which makes twelve keys.
        EXPECT_EQ(Store().size(), expected.size() + 1);
        // Still the one warning from before: the rewritten list has a true count and reads without
        // complaint.
        EXPECT_EQ(log.Warnings().size(), 1u);
    }
}

TEST_F(RestoringDollStateTest, AnItemNameThatWouldNotReadBackIsNeverStored) {
    RestoringDollState::SaveStrList("EquippedItemsList", {"A/B"});
    Entries before = Store();
    try {
        // Two slashes would make the stored element fail to split, and from then on each load of
        // the outfit would throw. The add is refused instead.
        state.AddToSaved(Item("Hats/Top/Hat"));
        ADD_FAILURE() << "no error";
    } catch (const RestoringDollState::SplittingError& e) {
        EXPECT_STREQ(e.what(), "Splitting error");
    }
    EXPECT_EQ(Store(), before);
}

TEST_F(RestoringDollStateTest, NamesAndValuesReachTheStoreUnchanged) {
    // Holds quotes, an SQL statement, a format mark and a backslash, but a single "/", so it is
    // still a valid element.
    const std::string awkward = "Girl's \"best\"; DROP TABLE prefs;--/Hat %s \\ _ '";
    state.AddToSaved(Item(awkward));
    auto loaded = state.LoadEquipped();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].ToString(), awkward);
    EXPECT_EQ(loaded[0].itemName, "Hat %s \\ _ '");

    const std::string list = "it's a \"list\"/with/slashes";
    // Plain lists do not split their elements, so extra slashes are allowed here, and an empty
    // string counts as an element.
    const std::vector<std::string> values = {"a/b/c", "'; --", "", "  spaced  "};
    RestoringDollState::SaveStrList(list, values);
    EXPECT_EQ(RestoringDollState::LoadStrList(list), values);
    EXPECT_EQ(RestoringDollState::GetListCount(list), 4);
    EXPECT_EQ(PrefsStore::GetString("alst_" + list + "_0"), "a/b/c");
}

TEST_F(RestoringDollStateTest, GenericListsShrinkWithoutStaleKeysAndWriteTheCountLast) {
    std::function<int(const std::string&)> load = [](const std::string& key) {
        return PrefsStore::GetInt(key);
    };
    std::vector<int> countSeenWhileWriting;
    // The writer is handed the full key, such as alst_nums_0. It notes the count before storing
    // its own element, which shows how the list looks part-way through a save.
    std::function<void(const std::string&, const int&)> save = [&](const std::string& key, const int& v) {
        countSeenWhileWriting.push_back(RestoringDollState::GetListCount("nums"));
        PrefsStore::SetInt(key, v);
    };
    RestoringDollState::SaveList<int>("nums", {5, 6, 7}, save);
    EXPECT_EQ(RestoringDollState::LoadList<int>("nums", load), (std::vector<int>{5, 6, 7}));
    RestoringDollState::SaveList<int>("nums", {9}, save);
    // Until the count is written a new list reads as the elements written so far; then the old
    // count of 3 stands until the shorter list's count replaces it.
    EXPECT_EQ(countSeenWhileWriting, (std::vector<int>{0, 1, 2, 3}));
    // Going from three elements to one must also delete alst_nums_1 and alst_nums_2.
    EXPECT_EQ(Store(), (Entries{{"alst_nums_0", "9"}, {"alst_nums_cnt", "1"}}));
}

TEST_F(RestoringDollStateTest, MissingReaderOrWriterFailsBeforeTouchingTheStore) {
    RestoringDollState::SaveStrList("names", {"x"});
    Entries before = Store();
    try {
        RestoringDollState::LoadList<std::string>("names", nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "loadFunc can't be empty");
    }
    try {
        // The list is empty, so the writer would not be needed at all; it is still refused, and
        // before the stored "x" is cleared.
        RestoringDollState::SaveList<std::string>("names", {}, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "saveFunc can't be empty");
    }
    EXPECT_EQ(Store(), before);
}

} // namespace
