// The shipped scenes, driven through the game binary's automation script: the way a
// player reaches the dress-up screen, dresses a doll, finds the outfit again after a
// restart and unlocks an item without any advertisement.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "support/TestSupport.h"
#include "support/TreeDump.h"
#include "wardrobe/LookAlbum.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
// The loading screen holds for five seconds before the dress-up screen replaces it.
const std::string PAST_LOADING = "wait scene GameDressUp\n";

// The "-" makes the game take its script from the text given to RunGame, so no script file is
// needed. Calling this twice with the same data folder is how a test restarts the game with what
// the player left behind.
GameRun RunScript(const TempDir& data, const std::string& script, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"};
    args.insert(args.end(), more.begin(), more.end());
    return RunGame(args, script);
}

// The outfit is stored as a count plus one numbered key per entry: a count of 2 reads the keys
// ending in _0 and _1. A store without the count gives an empty list, and a gap in the numbering
// becomes "<missing>" instead of shortening the list, so it shows up in comparisons. The stored
// order is kept, which makes comparing two outfits with == sensitive to order.
std::vector<std::string> StoredOutfit(const json& prefs) {
    std::vector<std::string> out;
    int n = prefs.value("alst_EquippedItemsList_cnt", 0);
    for (int i = 0; i < n; ++i)
        out.push_back(prefs.value("alst_EquippedItemsList_" + std::to_string(i), std::string("<missing>")));
    return out;
}

// Entries must match as a whole, folder part included: "Skin1/skin1" is not found by "skin1"
// alone. Names from ChildNames carry no folder part, so they are looked up without it.
bool Has(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Looks only at the top level of the loaded scenes and gives the first root of that name; deeper
// nodes are reached with FindBelow. The result points into tree, so the parsed document must
// outlive it and a temporary must not be passed in.
const json* FindRoot(const json& tree, const std::string& name) {
    for (auto& scene : tree["scenes"])
        for (auto& root : scene["roots"])
            if (root["name"] == name)
                return &root;
    return nullptr;
}

// Lists direct children only, in tree order. That is enough for dolls and backgrounds, because
// worn items hang directly below their root.
std::vector<std::string> ChildNames(const json& node) {
    std::vector<std::string> names;
    for (auto& child : node["children"])
        names.push_back(child["name"]);
    return names;
}

// Reads four bytes with the highest first: 00 00 05 00 gives 5 * 256 = 1280. The cast to uint8_t
// comes before the widening because char may be signed, and a byte from 0x80 up would otherwise
// smear ones over the higher bits. There is no bounds check; the caller makes sure that at + 3 is
// inside the string.
uint32_t Be32(const std::string& bytes, size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

TEST(GameE2ETest, ShippedContentPassesTheCheck) {
    // Goes to RunGame directly, because the check needs neither a data folder nor a script.
    auto run = RunGame({"--check", "--content", CONTENT});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("is fine"), std::string::npos) << run.out;
}

TEST(GameE2ETest, TheOutfitIsStoredAsItChangesAndWornAgainAfterARestart) {
    TempDir data, out;
    // Group 0 of the first doll is the skin: its second button is the second skin tone.
    // Then the top is taken off by touching it on the doll: at 1280 x 720 the first doll
    // stands at x = -5.2 world units (40 pixels each, the camera at the origin), its top
    // about half a unit above the doll's centre.
    std::string first = "size 1280 720\n" + PAST_LOADING + "dump prefs " + out.File("before.json") +
                        "\n"
                        "click BtnItem1\n"
                        "frames 2\n"
                        "tap 432 314\n"
                        "frames 2\n"
                        "dump tree " +
                        out.File("question.json") +
                        "\n"
                        "click Canvas/PopupUnequipQ/Panel/BtnYes\n"
                        "frames 2\n"
                        "dump prefs " +
                        out.File("after.json") +
                        "\n"
                        "screenshot " +
                        out.File("shot.png") +
                        "\n"
                        "dump log " +
                        out.File("log.json") + "\n";
    auto run = RunScript(data, first);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // This dump comes before the first click, so it shows that the starting outfit is already in
    // the store once the dress-up screen is up, not only after a change.
    auto before = StoredOutfit(json::parse(ReadFile(out.File("before.json"))));
    EXPECT_TRUE(Has(before, "Skin1/skin1")) << json(before).dump();
    EXPECT_TRUE(Has(before, "Tops1/top1")) << json(before).dump();
    EXPECT_TRUE(Has(before, "Backgrounds/bedroom")) << json(before).dump();

    json question = json::parse(ReadFile(out.File("question.json")));
    const json* canvas = FindRoot(question, "Canvas");
    ASSERT_NE(canvas, nullptr);
    const json* popup = FindBelow(*canvas, "PopupUnequipQ");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE((*popup)["active"].get<bool>()) << "a touch on the worn top asks whether to take it off";

    auto after = StoredOutfit(json::parse(ReadFile(out.File("after.json"))));
    // Choosing a skin replaces the one worn before, so both sides are checked: skin2 is in and
    // skin1 is gone. Taking off the top leaves no Tops1 replacement to look for.
    EXPECT_TRUE(Has(after, "Skin1/skin2")) << json(after).dump();
    EXPECT_FALSE(Has(after, "Skin1/skin1")) << json(after).dump();
    EXPECT_FALSE(Has(after, "Tops1/top1")) << json(after).dump();
    EXPECT_TRUE(Has(after, "Skin2/skin4")) << "the second doll keeps its own defaults";

    // A scene field left empty or a broken link is reported at wake, not at the check.
    for (auto& line : json::parse(ReadFile(out.File("log.json"))))
        EXPECT_NE(line["level"], "error") << line["text"];

    std::string png = ReadFile(out.File("shot.png"));
    // The size is asserted before the fixed offsets below are read, as Be32 would run past the end
    // of a short file.
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // A PNG starts with 8 signature bytes, then the header chunk's 4-byte length and 4-byte type,
    // so the width is at 8 + 4 + 4 = 16 and the height follows at 20. Both must equal the size the
    // script asked for.
    EXPECT_EQ(Be32(png, 16), 1280u);
    EXPECT_EQ(Be32(png, 20), 720u);

    // The second run uses the same data folder and clicks nothing, so whatever the doll wears
    // comes from the store. The window has a different size and shape, which must not matter to
    // the outfit.
    std::string second = "size 1024 768\n" + PAST_LOADING + "dump tree " + out.File("tree.json") +
                         "\n"
                         "dump prefs " +
                         out.File("restarted.json") + "\n";
    run = RunScript(data, second);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Compares the whole list, order included, so an entry that is added twice or moved while the
    // outfit is put back on fails here too.
    EXPECT_EQ(StoredOutfit(json::parse(ReadFile(out.File("restarted.json")))), after)
        << "putting the stored outfit back on does not rewrite it";
    json tree = json::parse(ReadFile(out.File("tree.json")));
    const json* doll1 = FindRoot(tree, "Doll1");
    ASSERT_NE(doll1, nullptr);
    // The store alone does not prove that the doll was dressed, so the scene tree is checked as
    // well. hair1 was not touched in the first run and shows that the untouched items come back
    // with the changed ones.
    auto worn = ChildNames(*doll1);
    EXPECT_TRUE(Has(worn, "skin2")) << json(worn).dump();
    EXPECT_FALSE(Has(worn, "skin1")) << json(worn).dump();
    EXPECT_FALSE(Has(worn, "top1")) << json(worn).dump();
    EXPECT_TRUE(Has(worn, "hair1")) << json(worn).dump();
    const json* scene = FindRoot(tree, "SceneDoll");
    ASSERT_NE(scene, nullptr);
    // An exact list rather than a search: a second background left under the first one would fail.
    EXPECT_EQ(ChildNames(*scene), std::vector<std::string>{"bedroom"});
}

TEST(GameE2ETest, ALockedItemIsUnlockedForGoodWhenNoVideoComesWithinTenSeconds) {
    TempDir data, out;
    // Group 3 of the first doll is the hair; its third item is lockable.
    std::string script = "size 1280 720\n" + PAST_LOADING +
                         "click BtnItemGroup3\n"
                         "frames 30\n"
                         "click Lock2\n"
                         "frames 2\n"
                         "click Canvas/DialogUnlock/Panel/BtnYes\n"
                         "seconds 5\n"
                         "dump prefs " +
                         out.File("waiting.json") +
                         "\n"
                         "dump tree " +
                         out.File("waiting_tree.json") +
                         "\n"
                         "seconds 6\n"
                         "dump prefs " +
                         out.File("unlocked.json") +
                         "\n"
                         "seconds 3\n"
                         "dump tree " +
                         out.File("tree.json") + "\n";
    // The ad service never starts: nothing else may change for the player.
    auto run = RunScript(data, script, {"--ads", "never"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The key names the marker, the group and the doll, each counted from 0: the third item of
    // group 3 on the first doll.
    const std::string key = "Lock2Group3number_doll0";
    json waiting = json::parse(ReadFile(out.File("waiting.json")));
    // While the dialog waits the key must be absent altogether; a stored 0 would fail as well.
    EXPECT_FALSE(waiting.contains(key)) << waiting.dump();
    json waitingTree = json::parse(ReadFile(out.File("waiting_tree.json")));
    const json* canvas = FindRoot(waitingTree, "Canvas");
    ASSERT_NE(canvas, nullptr);
    const json* dialog = FindBelow(*canvas, "DialogUnlock");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE((*dialog)["active"].get<bool>()) << "the dialog waits for a video";

    json unlocked = json::parse(ReadFile(out.File("unlocked.json")));
    // The default of 0 turns a missing key into an ordinary failure that prints the store.
    EXPECT_EQ(unlocked.value(key, 0), 1) << unlocked.dump();

    json tree = json::parse(ReadFile(out.File("tree.json")));
    // canvas and dialog still point into waitingTree, so both are looked up again in the later
    // tree; otherwise the old state would be checked a second time.
    canvas = FindRoot(tree, "Canvas");
    ASSERT_NE(canvas, nullptr);
    dialog = FindBelow(*canvas, "DialogUnlock");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE((*dialog)["active"].get<bool>());
    // A marker that has left stays in the tree with active set to false, so it must be found first
    // and then be inactive.
    const json* marker = FindBelow(*canvas, "Lock2");
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE((*marker)["active"].get<bool>()) << "the marker leaves once its exit has played";
}

// Whether the node is set active in the tree dumped to that file.
bool ActiveIn(const TempDir& out, const std::string& file, const std::string& name) {
    json tree = json::parse(ReadFile(out.File(file)));
    const json* node = FindInTree(tree, name);
    return node && (*node)["active"].get<bool>();
}

} // namespace

namespace {

// Saves a look, changes both dolls and the background, then finds the look in the album and
// puts it back on: the stored outfit is the saved one again. A reset is undone, and a hat is
// dragged from the item panel onto the doll.
TEST(GameE2ETest, ALookSavedInTheAlbumComesBackAndResetsAndDragsAreUndoable) {
    TempDir data, out;
    const std::string look = "Canvas/PopupAlbum/Panel/ScrollPaneLooks/PanelLooks/BtnLook0";
    std::string script = "size 1280 720\n" + PAST_LOADING +
                         "click BtnItem2\n"
                         "frames 2\n"
                         "click BtnSaveLook\n"
                         "frames 3\n"
                         "dump prefs " +
                         out.File("saved.json") +
                         "\n"
                         "click BtnSurprise\n"
                         "frames 2\n"
                         "click BtnCycleList\n"
                         "frames 2\n"
                         "click BtnSurprise\n"
                         "frames 2\n"
                         "click BtnCycleList\n"
                         "frames 2\n"
                         "click BtnItem1\n"
                         "frames 2\n"
                         "dump prefs " +
                         out.File("changed.json") +
                         "\n"
                         "click BtnAlbum\n"
                         "frames 2\n"
                         "dump tree " +
                         out.File("album.json") +
                         "\n"
                         "click " +
                         look +
                         "\n"
                         "frames 2\n"
                         "dump prefs " +
                         out.File("restored.json") +
                         "\n"
                         "click BtnReset\nframes 2\nclick Canvas/PopupResetQ/Panel/BtnYes\n"
                         "frames 2\n"
                         "dump prefs " +
                         out.File("reset.json") +
                         "\n"
                         "click BtnUndo\n"
                         "frames 2\n"
                         "dump prefs " +
                         out.File("undone.json") +
                         "\n"
                         // The hats are past the strip's right end: a drag along it brings them into view.
                         "touch begin 900 655\n"
                         "frames 1\n"
                         "touch move 700 655\n"
                         "frames 1\n"
                         "touch move 400 655\n"
                         "frames 1\n"
                         "touch end 400 655\n"
                         "seconds 1.5\n"
                         "click BtnItemGroup8\n"
                         "seconds 1\n"
                         "touch begin 1185 442\n"
                         "frames 1\n"
                         "touch move 1150 440\n"
                         "frames 1\n"
                         "touch move 1000 420\n"
                         "frames 1\n"
                         "touch move 640 420\n"
                         "frames 1\n"
                         "touch end 640 420\n"
                         "frames 2\n"
                         "dump prefs " +
                         out.File("dragged.json") +
                         "\n"
                         "dump log " +
                         out.File("log.json") + "\n";
    // Without the banner, which would leave BtnItem2 half hidden under the item strip's edge.
    auto run = RunScript(data, script, {"--ads", "never"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    auto saved = StoredOutfit(json::parse(ReadFile(out.File("saved.json"))));
    auto changed = StoredOutfit(json::parse(ReadFile(out.File("changed.json"))));
    auto restored = StoredOutfit(json::parse(ReadFile(out.File("restored.json"))));
    EXPECT_TRUE(Has(saved, "Skin1/skin3")) << json(saved).dump();
    EXPECT_NE(changed, saved);
    EXPECT_FALSE(Has(changed, "Backgrounds/bedroom")) << json(changed).dump();
    EXPECT_EQ(restored, saved) << "changed: " << json(changed).dump();

    json album = json::parse(ReadFile(out.File("album.json")));
    const json* canvas = FindRoot(album, "Canvas");
    ASSERT_NE(canvas, nullptr);
    const json* popup = FindBelow(*canvas, "PopupAlbum");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE((*popup)["active"].get<bool>());
    EXPECT_NE(ReadFile(data.File("looks/look-1.png")).substr(1, 3), "")
        << "the look's picture is beside the store";

    auto reset = StoredOutfit(json::parse(ReadFile(out.File("reset.json"))));
    EXPECT_TRUE(Has(reset, "Skin1/skin1")) << json(reset).dump();
    EXPECT_EQ(StoredOutfit(json::parse(ReadFile(out.File("undone.json")))), saved)
        << "undo brings the look before the reset back";

    auto dragged = StoredOutfit(json::parse(ReadFile(out.File("dragged.json"))));
    EXPECT_TRUE(Has(dragged, "Hats1/hat1")) << json(dragged).dump();

    for (auto& line : json::parse(ReadFile(out.File("log.json"))))
        EXPECT_NE(line["level"], "error") << line["text"];
}

// A child who cannot read opens an empty album: it shows the save-look button's picture instead of a
// blank panel, and a tap on that picture saves the look worn now, which the album then shows.
TEST(GameE2ETest, AnEmptyAlbumShowsHowToFillItAndATapOnThatSavesTheLook) {
    TempDir data, out;
    const std::string hint = "Canvas/PopupAlbum/Panel/EmptyHint";
    auto run = RunScript(data,
                         "size 1280 720\n" + PAST_LOADING +
                             "click BtnItem2\nframes 2\nclick BtnAlbum\nframes 2\ndump tree " +
                             out.File("empty.json") + "\nclick " + hint + "\nframes 3\ndump tree " +
                             out.File("closed.json") + "\ndump prefs " + out.File("prefs.json") +
                             "\nclick BtnAlbum\nframes 2\ndump tree " + out.File("one.json") + "\n",
                         {"--ads", "never"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto shown = [&](const std::string& file, const std::string& name) { return ActiveIn(out, file, name); };
    EXPECT_TRUE(shown("empty.json", "EmptyHint"));
    EXPECT_FALSE(shown("empty.json", "BtnLook0"));
    EXPECT_FALSE(shown("closed.json", "PopupAlbum")) << "the tap closes the album";
    EXPECT_TRUE(std::filesystem::exists(data.File("looks/look-1.png")));
    EXPECT_TRUE(shown("one.json", "BtnLook0"));
    EXPECT_FALSE(shown("one.json", "EmptyHint"));
    EXPECT_TRUE(Has(StoredOutfit(json::parse(ReadFile(out.File("prefs.json")))), "Skin1/skin3"));
}

// A look whose picture cannot be written (here the pictures' place is taken by a file) is not kept,
// and the child sees its card crossed out instead of the saved burst; the album stays empty.
TEST(GameE2ETest, ALookWhosePictureCannotBeWrittenIsNotKeptAndACrossedOutCardSaysSo) {
    TempDir data, out;
    WriteFile(data.File("looks"), "in the way");
    auto run = RunScript(data,
                         "size 1280 720\n" + PAST_LOADING +
                             "click BtnItem2\nframes 2\nclick BtnSaveLook\nframes 3\n" + "dump tree " +
                             out.File("after.json") + "\nclick BtnAlbum\nframes 2\ndump tree " +
                             out.File("album.json") + "\ndump log " + out.File("log.json") + "\n",
                         {"--ads", "never"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto shown = [&](const std::string& file, const std::string& name) { return ActiveIn(out, file, name); };
    EXPECT_TRUE(shown("after.json", "LookNotSaved"));
    EXPECT_FALSE(shown("after.json", "SavedSparkle"));
    EXPECT_TRUE(shown("album.json", "EmptyHint")) << "nothing was kept";
    EXPECT_FALSE(shown("album.json", "BtnLook0"));
    size_t errors = 0;
    for (auto& line : json::parse(ReadFile(out.File("log.json"))))
        if (line["level"] == "error")
            errors += line["text"].get<std::string>().find("picture") != std::string::npos;
    EXPECT_EQ(errors, 1u);
}

// What a game killed while writing left behind (a look's picture, a photo) is gone after the next
// start; the player's own files beside them stay.
TEST(GameE2ETest, WhatAKilledGameWasWritingIsGoneAtTheNextStart) {
    TempDir data, out, pictures;
    const std::vector<std::string> left = {"looks/look-3.png.tmp.tmp-Ab12Cd", "looks/look-4.png.tmp-Xy34Zw",
                                           "looks/look-5.png.tmp"};
    std::filesystem::create_directories(data.File("looks"));
    for (auto& name : left)
        WriteFile(data.File(name), "half");
    WriteFile(data.File("looks/notes.txt"), "the player's");
    const std::string photo = pictures.File(".Dolly_Dress_Up_2026-12-23_13-05-01.png.Ab12Cd");
    WriteFile(photo, "half");
    WriteFile(pictures.File("holiday.png"), "the player's");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(photo, old);
    ::setenv("XDG_PICTURES_DIR", pictures.Path().c_str(), 1);
    auto run = RunScript(data, "size 1280 720\n" + PAST_LOADING, {"--ads", "never"});
    ::unsetenv("XDG_PICTURES_DIR");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (auto& name : left)
        EXPECT_FALSE(std::filesystem::exists(data.File(name))) << name;
    EXPECT_FALSE(std::filesystem::exists(photo));
    EXPECT_TRUE(std::filesystem::exists(data.File("looks/notes.txt")));
    EXPECT_TRUE(std::filesystem::exists(pictures.File("holiday.png")));
}

// A full album reads the pictures of the cards in view, not of every look it keeps: here every
// picture is lost, and only the cards in view say so.
TEST(GameE2ETest, TheAlbumReadsThePicturesOfTheCardsInView) {
    TempDir data, out;
    {
        eng::LogCapture quiet;
        ASSERT_TRUE(eng::PrefsStore::Open(data.File("prefs.sqlite")));
        for (int i = 0; i < LookAlbum::MAX_LOOKS; ++i)
            ASSERT_GT(LookAlbum::Save({"Skin1/skin1"}, eng::Image{}), 0);
        ASSERT_EQ(sqlite3_exec(eng::PrefsStore::Database(),
                               "UPDATE album_looks SET picture = 'look-' || id || '.png'", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        eng::PrefsStore::Close();
    }
    auto run = RunScript(data,
                         "size 1280 720\n" + PAST_LOADING + "click BtnAlbum\nframes 3\ndump log " +
                             out.File("log.json") + "\n",
                         {"--ads", "never"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lost;
    for (auto& line : json::parse(ReadFile(out.File("log.json"))))
        if (line["text"].get<std::string>().find("LookAlbum: the picture of look") != std::string::npos)
            lost.push_back(line["text"]);
    EXPECT_FALSE(lost.empty());
    EXPECT_LT(lost.size(), size_t(LookAlbum::MAX_LOOKS / 2)) << json(lost).dump(1);
    EXPECT_TRUE(std::any_of(lost.begin(), lost.end(), [](const std::string& l) {
        return l.find("look 60 ") != std::string::npos;
    })) << "the newest look is in view";
}

// With a data folder that cannot be written, the album still shows the looks saved before and puts
// them on; saving another says once that it cannot, and the game plays on.
TEST(GameE2ETest, AReadOnlyDataFolderStillShowsAndPutsOnTheSavedLooks) {
    TempDir data, out;
    // The look has to be saved while the folder can still be written, so this run comes before the
    // folder is made read-only.
    auto first = RunScript(data,
                           "size 1280 720\n" + PAST_LOADING +
                               "click BtnItem2\nframes 2\nclick BtnSaveLook\nframes 3\ndump prefs " +
                               out.File("saved.json") + "\n",
                           {"--ads", "never"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto saved = StoredOutfit(json::parse(ReadFile(out.File("saved.json"))));
    ASSERT_TRUE(Has(saved, "Skin1/skin3")) << json(saved).dump();

    // Stays in force until the test ends and, being declared after data, is destroyed before it.
    ReadOnlyFolder readOnly(data.Path());
    if (!readOnly.Ok())
        GTEST_SKIP() << "cannot make a read-only folder here";
    const std::string look = "Canvas/PopupAlbum/Panel/ScrollPaneLooks/PanelLooks/BtnLook0";
    auto run = RunScript(data,
                         "size 1280 720\n" + PAST_LOADING +
                             "click BtnSurprise\nframes 2\nclick BtnSurprise\nframes 2\ndump prefs " +
                             out.File("changed.json") + "\nclick BtnAlbum\nframes 2\nclick " + look +
                             "\nframes 2\ndump prefs " + out.File("restored.json") +
                             "\nclick BtnSaveLook\nframes 3\n",
                         {"--ads", "never"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(StoredOutfit(json::parse(ReadFile(out.File("changed.json")))), saved);
    // Read-only or not, the dump follows the outfit in the running game: it differs after the
    // surprises and matches again after the album click.
    EXPECT_EQ(StoredOutfit(json::parse(ReadFile(out.File("restored.json")))), saved) << run.err;
    // BtnSaveLook is clicked once, so exactly one message is expected: none would leave the
    // failure silent, and more would mean it is repeated.
    size_t lines = 0;
    for (size_t at = run.err.find("the look is not saved"); at != std::string::npos;
         at = run.err.find("the look is not saved", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << run.err;
}

} // namespace
