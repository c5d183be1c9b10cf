// The living backgrounds through the game binary: a tap on the toy of each background
// that has one, the stars of an unlock, and the pictures of backgrounds taken off let go.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "support/TreeDump.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";

// Gives the fields of the first component of that type, or null if there is none. The pointer
// leads into the node's tree, so the caller must keep that tree in a variable for as long as it
// uses the result.
const json* Component(const json& node, const std::string& type) {
    for (auto& c : node["components"])
        if (c["type"] == type)
            return &c["fields"];
    return nullptr;
}

// Rebuilds the saved list in its stored order: the count first, then entries 0 to count - 1.
// Without a count the list is empty, and a missing entry comes out as an empty string instead of
// being skipped. Order is kept, so comparing two outfits also compares the order of their items.
std::vector<std::string> Outfit(const json& prefs, bool withBackground) {
    std::vector<std::string> out;
    for (int i = 0; i < prefs.value("alst_EquippedItemsList_cnt", 0); ++i) {
        std::string id = prefs.value("alst_EquippedItemsList_" + std::to_string(i), std::string());
        // With withBackground false the backgrounds are left out, so that changing them does not
        // count as a change of clothes.
        if (withBackground || id.rfind("Backgrounds/", 0) != 0)
            out.push_back(id);
    }
    return out;
}

// At 1280 x 720 the camera shows 40 pixels per world unit around the origin, so a toy at
// world (x, y) is tapped at (640 + 40x, 360 + 40y). The backgrounds' item panel shows three
// buttons at a time: bedroom, garden and beach at first, and after scrolling to the end
// underwater, candyland and stage (BtnItem5 to BtnItem7). No ads come ("--ads never"), so
// nothing covers the screen and the locked beach opens after the ten-second wait.
TEST(DecorE2ETest, EveryToyAnswersATapAndAnUnlockEndsWithStarsAndTheItemOn) {
    TempDir data, out;
    auto f = [&](const std::string& name) { return out.File(name); };
    // The taps follow the formula above: 169 307 is world (-11.8, -1.3), on the teddy resting at
    // -1.24, and 640 176 is (0, -4.6), in the middle of the garden walker's way. The waits are
    // part of the test too: 11.2 seconds ends shortly after the ten-second unlock, while its stars
    // still show, and 3 more see them gone. Each dump must follow its tap closely, since the toys
    // come to rest again.
    std::string script = "size 1280 720\n"
                         "wait scene GameDressUp\n"
                         "dump prefs " +
                         f("start.json") +
                         "\n"
                         // bedroom: the teddy on the shelf hops
                         "tap 169 307\n"
                         "frames 6\n"
                         "dump tree " +
                         f("teddy.json") +
                         "\n"
                         // the backgrounds' list
                         "click BtnCycleList\nframes 2\nclick BtnCycleList\nframes 30\n"
                         // garden: the walker is mid-way after five seconds; a tap turns it back
                         "click BtnItem1\n"
                         "seconds 5\n"
                         "tap 640 176\n"
                         "frames 2\n"
                         "dump tree " +
                         f("garden.json") +
                         "\n"
                         // beach is locked: no video comes, so it unlocks after ten seconds
                         "click Lock2\nframes 2\nclick Canvas/DialogUnlock/Panel/BtnYes\n"
                         "seconds 11.2\n"
                         "dump tree " +
                         f("unlocking.json") +
                         "\n"
                         "seconds 3\n"
                         "dump tree " +
                         f("unlocked.json") +
                         "\n"
                         "dump prefs " +
                         f("beach.json") +
                         "\n"
                         // the boy and the girl
                         "tap 960 136\n"
                         "frames 2\n"
                         "dump tree " +
                         f("kids.json") +
                         "\n"
                         // candyland: a balloon flies away
                         "click BtnItemsDown\nframes 2\nclick BtnItemsDown\nframes 2\nclick BtnItemsDown\n"
                         "seconds 2\n"
                         "click BtnItem6\n"
                         "seconds 1\n"
                         "tap 928 444\n"
                         "seconds 1\n"
                         "dump tree " +
                         f("candy.json") +
                         "\n"
                         // stage: the microphone sends out a note
                         "click BtnItem7\n"
                         "seconds 1\n"
                         "tap 612 176\n"
                         "seconds 0.5\n"
                         "screenshot " +
                         f("stage.png") +
                         "\n"
                         "dump tree " +
                         f("stage.json") +
                         "\n"
                         "dump prefs " +
                         f("end.json") +
                         "\n"
                         "dump memory " +
                         f("memory.json") +
                         "\n"
                         "dump log " +
                         f("log.json") + "\n";
    auto run =
        RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--ads", "never", "--script", "-"}, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Parses the file anew on each call and returns it by value. Where a node is used afterwards,
    // the tree is first stored in a local, because the node pointers lead into it.
    auto tree = [&](const std::string& name) { return json::parse(ReadFile(f(name))); };
    // No toy's tap asked to take anything off.
    for (const char* name : {"teddy.json", "garden.json", "kids.json", "candy.json", "stage.json"}) {
        json t = tree(name);
        // The popup is in the tree even while closed, so a null here means a wrong dump, and its
        // active flag tells whether it was opened.
        const json* popup = FindInTree(t, "PopupUnequipQ");
        ASSERT_NE(popup, nullptr) << name;
        EXPECT_FALSE((*popup)["active"].get<bool>()) << name;
    }

    json teddy = tree("teddy.json");
    const json* bear = FindInTree(teddy, "Teddy");
    ASSERT_NE(bear, nullptr);
    EXPECT_GT((*bear)["position"][1].get<float>(), -1.2f) << "in the air (it rests at -1.24)";

    json garden = tree("garden.json");
    const json* person = FindInTree(garden, "Person");
    ASSERT_NE(person, nullptr);
    // The mirrored picture and the walker's own direction must agree. If only one of them turned,
    // it would walk backwards.
    EXPECT_EQ((*person)["scale"][0].get<float>(), -1) << "turned back by the tap";
    EXPECT_EQ((*Component(*person, "Bg5Walkers"))["dir"].get<float>(), -1);

    json unlocking = tree("unlocking.json");
    const json* stars = FindInTree(unlocking, "UnlockStars");
    ASSERT_NE(stars, nullptr) << "stars over the unlocked item";
    // Asks for at least one star, not a fixed number, as how many show depends on the moment of
    // the dump.
    int shown = 0;
    for (auto& star : (*stars)["children"])
        shown += star["active"].get<bool>() ? 1 : 0;
    EXPECT_GE(shown, 1);
    // The parsed tree is a temporary, which is enough here because the result is only compared
    // with null.
    EXPECT_EQ(FindInTree(tree("unlocked.json"), "UnlockStars"), nullptr) << "and gone a little later";
    json beach = json::parse(ReadFile(f("beach.json")));
    // The background has to be included here, since it is the item being looked for.
    auto worn = Outfit(beach, true);
    EXPECT_NE(std::find(worn.begin(), worn.end(), "Backgrounds/beach"), worn.end())
        << "the unlocked item went on";

    json kids = tree("kids.json");
    // A heart for the boy and a smiling face for the girl. The dump holds UTF-8, so these escapes
    // match only when the compiler also encodes string literals as UTF-8.
    EXPECT_EQ((*Component(*FindInTree(kids, "BoyText"), "TextMesh"))["text"], "\u2665");
    EXPECT_EQ((*Component(*FindInTree(kids, "GirlText"), "TextMesh"))["text"], "\u263A")
        << "the girl smiles at the first taps";

    json candy = tree("candy.json");
    const json* candyland = FindInTree(candy, "candyland");
    ASSERT_NE(candyland, nullptr);
    // One tap must do two things: hide one balloon of the picture and set one flying. A child with
    // a Touch_balloons component is counted by its fly flag only, even if its name starts with
    // Balloon, so the two counts do not mix. Exactly one of each shows that the tap did not set
    // off the neighbours as well.
    int hidden = 0, flying = 0;
    for (auto& child : (*candyland)["children"])
        if (const json* b = Component(child, "Touch_balloons")) {
            flying += (*b)["fly"].get<bool>() ? 1 : 0;
        } else if (child["name"].get<std::string>().rfind("Balloon", 0) == 0) {
            hidden += child["active"].get<bool>() ? 0 : 1;
        }
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(flying, 1);

    json stage = tree("stage.json");
    const json* mic = FindInTree(stage, "Microphone");
    ASSERT_NE(mic, nullptr);
    EXPECT_TRUE((*Component(*mic, "Animator"))["enabled"].get<bool>()) << "singing";
    // Either of the two note signs will do, the single or the joined one.
    std::string note = (*Component(*FindInTree(stage, "Note"), "TextMesh"))["text"];
    EXPECT_TRUE(note == "\u266A" || note == "\u266B") << note;

    // The toys changed nothing of the dolls' outfits.
    EXPECT_EQ(Outfit(json::parse(ReadFile(f("end.json"))), false),
              Outfit(json::parse(ReadFile(f("start.json"))), false));

    // A single warning or error anywhere in the run fails the test, and its text is printed with
    // it.
    for (auto& e : json::parse(ReadFile(f("log.json"))))
        EXPECT_EQ(e["level"], "info") << e["text"];
    // Only shows that a picture of some size was written; its pixels are not compared.
    EXPECT_GT(ReadFile(f("stage.png")).size(), 1000u);
}

// Only the worn background's picture stays: after visiting every background the picture
// cache holds as many pictures as after visiting one.
TEST(DecorE2ETest, VisitingEveryBackgroundKeepsOnlyTheWornOnesPicture) {
    TempDir data, out;
    // The buttons are tapped by position, 147 or 148 pixels apart with the first on top. Before
    // scrolling, 295 is the garden and 442 the bedroom; after it, 448, 300 and 152 are underwater,
    // candyland and stage. The first dump is taken with just the garden tapped, the second after
    // all five taps. The wait after each tap gives the change of background time to finish.
    std::string script =
        "size 1280 720\nwait scene GameDressUp\n"
        "click BtnCycleList\nframes 2\nclick BtnCycleList\nframes 30\n"
        "tap 1185 295\nseconds 1.5\n"
        "dump memory " +
        out.File("one.json") +
        "\n"
        "tap 1185 442\nseconds 1.5\n"
        "click BtnItemsDown\nframes 2\nclick BtnItemsDown\nframes 2\nclick BtnItemsDown\nseconds 2\n"
        "tap 1185 448\nseconds 1.5\n"
        "tap 1185 300\nseconds 1.5\n"
        "tap 1185 152\nseconds 1.5\n"
        "dump memory " +
        out.File("all.json") +
        "\n"
        "dump prefs " +
        out.File("prefs.json") + "\n";
    auto run =
        RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--ads", "never", "--script", "-"}, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json one = json::parse(ReadFile(out.File("one.json")));
    json all = json::parse(ReadFile(out.File("all.json")));
    auto worn = Outfit(json::parse(ReadFile(out.File("prefs.json"))), true);
    // Shows that the last tap landed. Without this, equal counts could also mean that no
    // background had changed at all.
    ASSERT_NE(std::find(worn.begin(), worn.end(), "Backgrounds/stage"), worn.end());
    // Pictures kept from earlier backgrounds would make the second count larger than the first.
    EXPECT_EQ(all["textures"], one["textures"]) << one.dump() << all.dump();
    EXPECT_EQ(all["sprites"], one["sprites"]);
}

} // namespace

namespace {

// Counts the active children named Star... directly under the roots tagged Effects. Stars deeper
// down are not counted, and a root without a tag is taken as having an empty one and passed over.
int ShownStars(const json& tree) {
    int shown = 0;
    for (auto& scene : tree["scenes"])
        for (auto& root : scene["roots"])
            if (root.value("tag", "") == "Effects")
                for (auto& child : root["children"])
                    if (child["name"].get<std::string>().rfind("Star", 0) == 0 && child["active"].get<bool>())
                        ++shown;
    return shown;
}

// Names come in the order of the dump, and the test compares them in that order.
std::vector<std::string> EffectRoots(const json& tree) {
    std::vector<std::string> out;
    for (auto& scene : tree["scenes"])
        for (auto& root : scene["roots"])
            if (root.value("tag", "") == "Effects")
                out.push_back(root["name"]);
    return out;
}

// The authors' scene: each button replays the effects with its choice.
TEST(DecorE2ETest, TheEffectsSceneReplaysEveryChoiceAndCountsFrames) {
    TempDir data, out;
    // The second round changes only the level and the background and does not click a family
    // again, so the flower row it expects also shows that the earlier choice is remembered.
    std::string script = "size 1280 720\nscene Effects\nframes 2\n"
                         "dump tree " +
                         out.File("start.json") +
                         "\n"
                         "click BtnFamily2\nseconds 2.2\n"
                         "dump tree " +
                         out.File("flowers.json") +
                         "\n"
                         "click BtnLevel1\nclick BtnBg0\nseconds 2.2\n"
                         "dump tree " +
                         out.File("one.json") +
                         "\n"
                         "dump log " +
                         out.File("log.json") + "\n";
    auto run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"}, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto tree = [&](const std::string& name) { return json::parse(ReadFile(out.File(name))); };
    // The helper gives an empty list when no root has the tag, so this fails as soon as any effect
    // starts by itself.
    EXPECT_TRUE(EffectRoots(tree("start.json")).empty()) << "nothing plays until a choice is made";
    json flowers = tree("flowers.json");
    EXPECT_EQ(EffectRoots(flowers), (std::vector<std::string>{"BgFx_rays", "StarFx_flower_row"}));
    EXPECT_EQ(ShownStars(flowers), 3);
    json one = tree("one.json");
    // The list must match as a whole, so the rays of the round before must have been removed and
    // the star effect must be there once, not twice.
    EXPECT_EQ(EffectRoots(one), (std::vector<std::string>{"StarFx_flower_row"})) << "background 0 is none";
    EXPECT_EQ(ShownStars(one), 1);
    const json* fps = FindInTree(one, "Fps");
    ASSERT_NE(fps, nullptr);
    // The exact number can be expected because the script moves time in frames, 60 to the second,
    // whatever the speed of the machine.
    EXPECT_EQ((*Component(*fps, "Text"))["text"], "fps: 60");
    for (auto& e : json::parse(ReadFile(out.File("log.json"))))
        EXPECT_EQ(e["level"], "info") << e["text"];
}

TEST(DecorE2ETest, FpsShowsTheCounterOverTheGame) {
    TempDir data, out;
    // The wait passes through the loading screen first, so the dump is taken after a change of
    // scene, which the counter has to survive.
    std::string script = "size 1280 720\nwait scene GameDressUp\ndump tree " + out.File("tree.json") + "\n";
    auto run =
        RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--ads", "never", "--fps", "--script", "-"},
                script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json tree = json::parse(ReadFile(out.File("tree.json")));
    const json* counter = FindInTree(tree, "FpsCounter");
    ASSERT_NE(counter, nullptr) << "kept across the change from the loading screen";
    // Looks only below the counter, because other nodes of the screen may also be called Text. The
    // first "Text" is a node's name, the second a component's type.
    EXPECT_EQ((*Component(*FindBelow(*counter, "Text"), "Text"))["text"], "fps: 60");
}

} // namespace
