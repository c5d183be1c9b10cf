// The automation verbs that act on the dress-up screen, through the game binary on the shipped
// content: a click reaches the node it names or stops the run saying what is in the way, reveal
// scrolls a list to an item, and equip and unequip dress the doll as a tap on the item would.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/TestSupport.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
// At 1280x720, with the first doll's tops shown: the item strip's mask runs from y 142 to 502, so
// BtnItem2's centre (y 132) lies below it, over the down arrow, and BtnItem4's below the screen.
const std::string TOPS = "size 1280 720\nseconds 6.5\nclick BtnItemGroup4\nframes 30\n";

GameRun Play(const TempDir& data, const std::string& script) {
    return RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"}, script);
}

// Collects the item ids from the numbered entries of the saved list. The list's count is stored
// under the same prefix, and the string test keeps it out. Being a set, the result says nothing
// about order or duplicates.
std::set<std::string> Worn(const json& prefs) {
    std::set<std::string> worn;
    for (auto& [key, value] : prefs.items())
        if (key.rfind("alst_EquippedItemsList_", 0) == 0 && value.is_string())
            worn.insert(value.get<std::string>());
    return worn;
}

TEST(AutomationE2ETest, AClickThatWouldLandElsewhereStopsTheRunSayingWhatIsInTheWay) {
    const std::string ITEMS = "Canvas/SafeArea/ItemBar/ScrollPaneItems";
    struct Case {
        const char* what;
        std::string script;
        std::string error; // on line 5 of each script
    };
    // Positions count upwards from the bottom of the screen. The mask starts at y 142, so a centre
    // at 132 is 10 pixels below it yet still on the screen, while -164 is off the screen
    // altogether: two different messages. The last two cases match only the tail of the message,
    // without line number or full path.
    const std::vector<Case> cases = {
        {"clipped by its list, over the arrow", TOPS + "click BtnItem2\n",
         "script line 5: click BtnItem2: " + ITEMS + "/PanelItems/BtnItem2 is outside its mask " + ITEMS +
             ": its centre (1185, 132) lies outside 1096,142 178x360 (reveal " + ITEMS +
             "/PanelItems/BtnItem2 scrolls its list to it)"},
        {"below the screen", TOPS + "click BtnItem4\n",
         "script line 5: click BtnItem4: " + ITEMS +
             "/PanelItems/BtnItem4 is off the screen: its centre (1185, -164) lies outside the 1280x720 "
             "screen"},
        {"beyond the screen's right edge", TOPS + "click BtnItemGroup10\n",
         "/BtnItemGroup10 is off the screen"},
        {"under the unlock dialog",
         "size 1280 720\nseconds 6.5\nclick BtnItemGroup3\nframes 30\nclick BtnItemsDown\nseconds 1\nclick "
         "Lock2\nframes 2\nclick BtnItemGroup0\n",
         "/BtnItemGroup0 is covered by Canvas/DialogUnlock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new data folder for each case, so nothing saved by one run changes where the next
        // one's buttons are.
        TempDir data;
        // A marker after the failing click: its file can exist only if the script went on.
        auto run = Play(data, c.script + "dump prefs " + data.File("never.json") + "\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(data.File("never.json"))) << "the run stops at the click";
    }
}

TEST(AutomationE2ETest, RevealScrollsTheListSoThatAClickReachesTheItem) {
    TempDir data, out;
    auto run =
        Play(data, TOPS + "reveal BtnItem4\nclick BtnItem4\nframes 2\ndump prefs " + out.File("prefs.json") +
                       "\nreveal BtnItemGroup11\nclick BtnItemGroup11\nframes 30\nreveal BtnItem0\nclick "
                       "BtnItem0\nframes 2\ndump prefs " +
                       out.File("bg.json") + "\nreveal BtnItemsDown\n");
    EXPECT_EQ(run.exitCode, 1) << "the arrow is in no list";
    EXPECT_NE(
        run.err.find("script line 16: reveal BtnItemsDown: Canvas/SafeArea/ItemBar/BtnItemsDown is in no "
                     "scroll list"),
        std::string::npos)
        << run.err;
    // Buttons count from 0 and the tops from 1, so BtnItem4 puts on top5.
    EXPECT_TRUE(Worn(json::parse(ReadFile(out.File("prefs.json")))).count("Tops1/top5"));
    EXPECT_TRUE(Worn(json::parse(ReadFile(out.File("bg.json")))).count("Backgrounds/bedroom"))
        << "the last group (the backgrounds) brought in from beyond the screen's edge";
}

TEST(AutomationE2ETest, EquipAndUnequipDressTheDollAsATapWouldOrSayWhyNot) {
    TempDir data, out;
    // Works by item id, with no list opened first. One run dumps the prefs after each step, so the
    // second dump shows the change from the first.
    auto run = Play(data, "size 1280 720\nseconds 6.5\nequip Tops1/top2\ndump prefs " + out.File("on.json") +
                              "\nunequip Tops1/top2\ndump prefs " + out.File("off.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Both halves matter: the new top must be in the list and the one it replaces must have left
    // it.
    auto on = Worn(json::parse(ReadFile(out.File("on.json"))));
    EXPECT_TRUE(on.count("Tops1/top2"));
    EXPECT_FALSE(on.count("Tops1/top1")) << "it takes the top's place";
    EXPECT_FALSE(Worn(json::parse(ReadFile(out.File("off.json")))).count("Tops1/top2"));

    const std::vector<std::pair<std::string, std::string>> refused = {
        {"equip Tops1/cape", "script line 3: equip Tops1/cape: no item Tops1/cape"},
        {"equip Hair1/hair3", "script line 3: equip Hair1/hair3: Hair1/hair3 is locked"},
        {"unequip Hair1/hair2", "script line 3: unequip Hair1/hair2: Hair1/hair2 is not worn"},
        {"unequip Skin1/skin1", "script line 3: unequip Skin1/skin1: Skin1/skin1 cannot be taken off"},
    };
    for (const auto& [line, error] : refused) {
        SCOPED_TRACE(line);
        // Starts from the initial outfit, on which the locked and not worn cases depend.
        TempDir fresh;
        auto refusedRun = Play(fresh, "size 1280 720\nseconds 6.5\n" + line + "\n");
        EXPECT_EQ(refusedRun.exitCode, 1);
        EXPECT_NE(refusedRun.err.find(error), std::string::npos) << refusedRun.err;
    }
}

} // namespace
