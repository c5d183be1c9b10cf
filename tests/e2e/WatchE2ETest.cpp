// `--watch`: an author saves a file of a copy of the shipped content while the game runs, and sees it
// without restarting; a broken save shows its errors and the next good one recovers.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "support/TestSupport.h"
#include "support/TreeDump.h"

using namespace testsupport;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Runs the game from a second thread while the test's own thread plays the author and replaces
// files in a temporary copy of the content. Dump files keep the two in step: the script dumps
// after each reload, and the test saves again only once that dump exists, so each save answers one
// `wait reload`. The dumps are parsed after the game has ended. The last test makes no save and
// checks how `wait reload` fails.
const std::string SHIPPED = std::string(TEST_FIXTURES_DIR) + "/../../content";

// Whole or not at all, as an editor that saves by renaming: the game never sees half a file.
void Save(const std::string& path, const std::string& text) {
    // The partial file lies beside its target, so the rename stays within one file system and
    // replaces the old file in one step.
    WriteFile(path + ".part", text);
    fs::rename(path + ".part", path);
}

// Looks every 20 ms and gives up after two minutes, on a clock that changes of the system time do
// not move. True says only that the file exists, not that it is completely written.
bool WaitForFile(const std::string& path) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(path))
        if (std::chrono::steady_clock::now() > until)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
}

// The scenes loaded besides the one kept across scene changes.
std::vector<std::string> SceneNames(const json& tree) {
    std::vector<std::string> names;
    for (auto& s : tree["scenes"])
        if (s["name"] != "DontDestroyOnLoad")
            names.push_back(s["name"]);
    return names;
}

// Joins the numbered entries in order, so the order counts in a comparison: two entries a and b
// give "a;b;". Without a stored count the result is empty.
std::string Outfit(const json& prefs) {
    std::string out;
    for (int i = 0; i < prefs.value("alst_EquippedItemsList_cnt", 0); ++i)
        out += prefs.value("alst_EquippedItemsList_" + std::to_string(i), std::string()) + ";";
    return out;
}

TEST(WatchE2ETest, ASavedSceneShowsWithTheOutfitKeptAndABrokenSaveRecoversOnTheNext) {
    TempDir data, content, out;
    fs::copy(SHIPPED, content.Path(), fs::copy_options::recursive);
    const std::string scene = content.File("scenes/GameDressUp.json");
    const std::string original = ReadFile(scene);
    json edited = json::parse(original, nullptr, true, true); // it starts with a comment
    edited["roots"].push_back({{"name", "AddedWhileWatching"}});

    auto f = [&](const std::string& name) { return out.File(name); };
    // The garden is put on first, so that the outfit differs from the one a fresh game starts with.
    std::string script =
        "size 1280 720\nwait scene GameDressUp\nseconds 1.5\n"
        "click BtnCycleList\nframes 2\nclick BtnCycleList\nframes 30\nclick BtnItem1\nseconds 1\n"
        "dump prefs " +
        f("0.json") +
        "\nwait reload 30\nframes 2\n"
        "dump tree " +
        f("edited.json") + "\ndump prefs " + f("edited-prefs.json") +
        "\nwait reload 30\nframes 2\n"
        "dump tree " +
        f("broken.json") +
        "\nwait reload 30\nframes 2\n"
        "dump tree " +
        f("fixed.json") + "\n";
    // The task borrows the test's locals by reference. `game` is declared after them and its
    // destructor waits for the task, so they outlive it even when the test leaves early.
    auto game = std::async(std::launch::async, [&] {
        return RunGame({"--watch", "--content", content.Path(), "--data-dir", data.Path(), "--ads", "never",
                        "--script", "-"},
                       script);
    });
    // Each save waits for the game to show the one before.
    const std::pair<std::string, std::string> saves[] = {
        {f("0.json"), edited.dump(1)},
        {f("edited-prefs.json"), R"({"roots": [{"name": "A", "position": [1, 2)"},
        {f("broken.json"), original},
    };
    // Each pair is the dump to wait for and the text to save then. The first reload writes two
    // dumps, and the broken save waits for edited-prefs.json, the later one, so that both show the
    // good edit. On a time-out the loop stops without failing, and the game's exit code and errors
    // are checked below.
    for (auto& [after, text] : saves) {
        if (!WaitForFile(after))
            break;
        Save(scene, text);
    }
    GameRun run = game.get();
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const json before = json::parse(ReadFile(f("0.json")));
    // Two empty outfits would compare equal further down, so the background must be in the list
    // before the first save.
    ASSERT_NE(Outfit(before).find("Backgrounds/"), std::string::npos) << Outfit(before);
    const json afterEdit = json::parse(ReadFile(f("edited.json")));
    EXPECT_NE(FindInTree(afterEdit, "AddedWhileWatching"), nullptr);
    // The scene came back dressed as it was: the garden is on the stage again.
    const json* doll = FindInTree(afterEdit, "SceneDoll");
    const json* garden = doll ? FindBelow(*doll, "garden") : nullptr;
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ((*garden)["activeInHierarchy"], true);
    EXPECT_EQ(Outfit(json::parse(ReadFile(f("edited-prefs.json")))), Outfit(before));

    const json broken = json::parse(ReadFile(f("broken.json")));
    EXPECT_EQ(SceneNames(broken), std::vector<std::string>{"ErrorScreen"});
    EXPECT_NE(run.err.find("dressup: --watch: the scene GameDressUp cannot be loaded after a change to "
                           "scenes/GameDressUp.json:\nscenes/GameDressUp.json: invalid JSON"),
              std::string::npos)
        << run.err;

    const json fixed = json::parse(ReadFile(f("fixed.json")));
    EXPECT_EQ(SceneNames(fixed), std::vector<std::string>{"GameDressUp"});
    // The original text has no such node, so its absence shows that the last save was read, not
    // the first edit brought back.
    EXPECT_EQ(FindInTree(fixed, "AddedWhileWatching"), nullptr);
}

// What a scene is made of is read again too: a saved template, picture or language file shows, though
// the game had all three in memory.
TEST(WatchE2ETest, ASavedTemplatePictureOrTextShows) {
    TempDir data, content, out;
    fs::copy(SHIPPED, content.Path(), fs::copy_options::recursive);
    auto c = [&](const std::string& name) { return content.File(name); };
    auto f = [&](const std::string& name) { return out.File(name); };
    struct Case {
        const char* what;
        std::string file;
        std::string from, to; // the last `from` in the file becomes `to`
    };
    const Case cases[] = {
        {"template", "templates/doll1/tops/top1.json", R"("name": "top1",)", R"("name": "top1_edited",)"},
        {"picture", "art/dolls/doll1/hair1_front.svg", R"(width="400")", R"(width="200")"},
        {"language file", "loc/en.json", R"("parents_badge": "Parents")", R"("parents_badge": "Grown-ups")"},
    };
    std::string script = "size 1280 720\nscene GameDressUp\nframes 2\ndump tree " + f("0.json") + "\n";
    // Dump i follows the i-th reload, so cases[i - 1] shows in it first: the template in 1.json,
    // the picture in 2.json, the text in 3.json. 0.json is the state before any save.
    for (size_t i = 1; i <= std::size(cases); ++i)
        script += "wait reload 30\nframes 2\ndump tree " + f(std::to_string(i) + ".json") + "\n";
    auto game = std::async(std::launch::async, [&] {
        return RunGame({"--watch", "--content", content.Path(), "--data-dir", data.Path(), "--ads", "never",
                        "--script", "-"},
                       script);
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (!WaitForFile(f(std::to_string(i) + ".json")))
            break;
        std::string text = ReadFile(c(cases[i].file));
        size_t at = text.rfind(cases[i].from);
        // Leaving here still waits for the game, whose `wait reload` runs out after 30 seconds
        // without a save.
        ASSERT_NE(at, std::string::npos) << cases[i].what;
        Save(c(cases[i].file), text.replace(at, cases[i].from.size(), cases[i].to));
    }
    GameRun run = game.get();
    ASSERT_EQ(run.exitCode, 0) << run.err;

    auto tree = [&](int i) { return json::parse(ReadFile(f(std::to_string(i) + ".json"))); };
    auto width = [](const json& t, const std::string& name) {
        const json* n = FindInTree(t, name);
        return n ? (*n)["screenRect"][2].get<float>() : -1.0f;
    };
    auto label = [](const json& t) {
        const json* n = FindInTree(t, "BtnParents");
        // The text is read from the label's second component, so this depends on the order of
        // components in the template or scene.
        n = n ? FindBelow(*n, "Label") : nullptr;
        return n ? (*n)["components"][1]["fields"]["text"].get<std::string>() : std::string();
    };
    const json start = tree(0), afterTemplate = tree(1), afterPicture = tree(2), afterText = tree(3);
    EXPECT_EQ(FindInTree(start, "top1_edited"), nullptr);
    EXPECT_NE(FindInTree(afterTemplate, "top1_edited"), nullptr);
    // The picture's declared width went from 400 to 200, so its box on the screen must halve too:
    // 300 pixels would become 150, give or take half a pixel.
    EXPECT_NEAR(width(afterPicture, "hair1_front"), width(start, "hair1_front") / 2, 0.5f);
    EXPECT_EQ(label(start), "Parents");
    EXPECT_EQ(label(afterText), "Grown-ups");
}

// Both runs stop at the script's second line, the first for want of the option, the second because
// half a second passes without a save. Nothing here writes to the content, so the shipped
// directory serves without a copy.
TEST(WatchE2ETest, WaitingForAReloadNeedsTheOptionAndASave) {
    TempDir data;
    struct Case {
        std::vector<std::string> more;
        std::string error;
    };
    const Case cases[] = {
        {{}, "dressup: script line 2: wait reload needs --watch"},
        {{"--watch"}, "dressup: script line 2: no content file was saved within 0.5 s of real time"},
    };
    for (auto& c : cases) {
        std::vector<std::string> args = {"--content", SHIPPED, "--data-dir", data.Path(), "--script", "-"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        auto run = RunGame(args, "scene Loading\nwait reload 0.5\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

} // namespace
