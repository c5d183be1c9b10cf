// The locked item's way to its video through the game binary on the shipped content: the dialog
// shows the item, the wait without a video counts down and can be given up, no bare frame shows
// between the dialog and the video, and a video closed early brings the item back, still locked,
// to try again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/ImageIO.h"
#include "support/TestSupport.h"
#include "support/TreeDump.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
const std::string DIALOG = "Canvas/DialogUnlock/Panel/";
// Group 3 of the first doll is the hair; its third item is lockable.
const std::string KEY = "Lock2Group3number_doll0";
const std::string OPEN_LOCK =
    "size 1280 720\nwait scene GameDressUp\nseconds 1.5\nclick BtnItemGroup3\nframes 30\nclick BtnItemsDown\n"
    "seconds 1\nclick Lock2\nframes 2\n";

GameRun RunScript(const TempDir& data, const std::string& script, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"};
    args.insert(args.end(), more.begin(), more.end());
    return RunGame(args, script);
}

json Read(const TempDir& dir, const std::string& name) {
    return json::parse(ReadFile(dir.File(name)));
}

bool Shown(const json& tree, const std::string& name) {
    const json* node = FindInTree(tree, name);
    return node && (*node)["activeInHierarchy"].get<bool>();
}

// In the unlock dialog: other dialogs have buttons of the same names.
bool ShownInDialog(const json& tree, const std::string& name) {
    const json* dialog = FindInTree(tree, "DialogUnlock");
    const json* node = dialog ? FindBelow(*dialog, name) : nullptr;
    return node && (*node)["activeInHierarchy"].get<bool>();
}

const json* ComponentOf(const json* node, const std::string& type) {
    if (node)
        for (auto& c : (*node)["components"])
            if (c["type"] == type)
                return &c["fields"];
    return nullptr;
}

std::string SpriteBelow(const json& tree, const std::string& parent, const std::string& name) {
    const json* owner = FindInTree(tree, parent);
    const json* image = ComponentOf(owner ? FindBelow(*owner, name) : nullptr, "Image");
    return image && (*image)["sprite"].is_string() ? (*image)["sprite"].get<std::string>() : "<none>";
}

std::string CountdownText(const json& tree) {
    const json* countdown = FindInTree(tree, "Countdown");
    const json* text = ComponentOf(countdown ? FindBelow(*countdown, "Text") : nullptr, "Text");
    return text ? (*text)["text"].get<std::string>() : "<none>";
}

TEST(UnlockFlowE2ETest, TheDialogShowsTheItemItUnlocks) {
    TempDir data, out;
    auto run = RunScript(data, OPEN_LOCK + "dump tree " + out.File("tree.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json tree = Read(out, "tree.json");
    ASSERT_TRUE(Shown(tree, "DialogUnlock"));
    const std::string item = SpriteBelow(tree, "BtnItem2", "Icon");
    EXPECT_NE(item, "<none>");
    EXPECT_EQ(SpriteBelow(tree, "DialogUnlock", "Picture"), item) << "the picture on the item's own button";
    EXPECT_TRUE(Shown(tree, "Lock")) << "shown locked";
}

// Without a video the wait counts its ten seconds down; "no" gives it up at any moment, and the item
// stays locked for good (no time-out unlock follows).
TEST(UnlockFlowE2ETest, TheWaitWithoutAVideoCountsDownAndCanBeGivenUp) {
    TempDir data, out;
    auto run = RunScript(data,
                         OPEN_LOCK + "click " + DIALOG + "BtnYes\nframes 2\ndump tree " +
                             out.File("start.json") + "\nseconds 3.5\ndump tree " + out.File("later.json") +
                             "\nclick " + DIALOG + "BtnNo\nframes 2\ndump tree " +
                             out.File("cancelled.json") + "\nseconds 10\ndump prefs " +
                             out.File("prefs.json") + "\ndump tree " + out.File("end.json") + "\n",
                         {"--ads", "nofill"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json start = Read(out, "start.json"), later = Read(out, "later.json");
    EXPECT_TRUE(ShownInDialog(start, "Countdown"));
    EXPECT_TRUE(ShownInDialog(start, "BtnNo")) << "a way out of the wait";
    EXPECT_FALSE(ShownInDialog(start, "BtnYes"));
    EXPECT_EQ(CountdownText(start), "10");
    EXPECT_EQ(CountdownText(later), "7") << "one less each second";
    EXPECT_FALSE(Shown(Read(out, "cancelled.json"), "DialogUnlock"));
    EXPECT_EQ(Read(out, "prefs.json").value(KEY, 0), 0) << "given up: still locked";
    json end = Read(out, "end.json");
    const json* marker = FindInTree(end, "Lock2");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE((*marker)["activeInHierarchy"].get<bool>());
    EXPECT_FALSE(Shown(end, "DialogUnlock"));
}

// Frame by frame from the accepted offer to the open video: every frame shows the dialog (the game
// dimmed behind it) or the video's backdrop, never the bare bright screen.
TEST(UnlockFlowE2ETest, NoBareFrameShowsBetweenTheDialogAndTheVideo) {
    TempDir data, out;
    const int FRAMES = 16;
    std::string script = OPEN_LOCK + "click " + DIALOG + "BtnYes\nseconds 0.85\n";
    for (int i = 0; i < FRAMES; ++i)
        script += "frames 1\nscreenshot " + out.File("f" + std::to_string(i) + ".png") + "\n";
    script += "dump ads " + out.File("ads.json") + "\n";
    auto run = RunScript(data, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    bool videoSeen = false;
    json ads = Read(out, "ads.json");
    for (auto& e : ads["entries"])
        videoSeen |= e["what"] == "event" && e.value("event", "") == "opening";
    ASSERT_TRUE(videoSeen) << "the video opened within the frames looked at";
    int video = 0;
    for (int i = 0; i < FRAMES; ++i) {
        SCOPED_TRACE(i);
        auto picture = eng::LoadImageFile(out.File("f" + std::to_string(i) + ".png"));
        ASSERT_TRUE(picture);
        // Left of the dialog's panel and of the video's picture, on the stage.
        const uint8_t* p = &picture->rgba[(size_t(360) * size_t(picture->width) + 150) * 4];
        int light = (int(p[0]) + p[1] + p[2]) / 3;
        EXPECT_LT(light, 170) << "a bare frame: " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        video += light < 70;
    }
    EXPECT_GT(video, 0) << "the video's backdrop shows in the end";
    EXPECT_LT(video, FRAMES) << "and the dialog before it";
}

// A video closed before its reward (the service closed it: a phone's skippable ad) brings the dialog
// back: the item with its lock wobbling, the video button marked "again"; the second video, watched,
// unlocks it.
TEST(UnlockFlowE2ETest, AVideoClosedEarlyShowsTheItemStillLockedAndCanBeTriedAgain) {
    TempDir data, out;
    auto run = RunScript(
        data, OPEN_LOCK + "click " + DIALOG + "BtnYes\nseconds 1.5\nad close\nframes 3\ndump tree " +
                  out.File("again.json") + "\ndump prefs " + out.File("locked.json") + "\nclick " + DIALOG +
                  "BtnYes\nseconds 1.5\nad watch\nframes 3\nkey escape\n" + "seconds 1\ndump prefs " +
                  out.File("prefs.json") + "\ndump tree " + out.File("after.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json again = Read(out, "again.json");
    EXPECT_TRUE(Shown(again, "DialogUnlock"));
    EXPECT_TRUE(ShownInDialog(again, "TitleAgain"));
    EXPECT_FALSE(ShownInDialog(again, "Title"));
    EXPECT_TRUE(ShownInDialog(again, "Again")) << "the video button says once more";
    EXPECT_TRUE(ShownInDialog(again, "BtnYes"));
    EXPECT_EQ(SpriteBelow(again, "DialogUnlock", "Picture"), SpriteBelow(again, "BtnItem2", "Icon"));
    EXPECT_EQ(Read(out, "locked.json").value(KEY, 0), 0);
    EXPECT_EQ(Read(out, "prefs.json").value(KEY, 0), 1) << "the second try, watched to the end";
    EXPECT_FALSE(Shown(Read(out, "after.json"), "DialogUnlock"));
}

// An update that puts a new group before the hair (here the skin's group shown twice) moves the
// unlocked hair to group 4: it keeps its unlock there, and the blush item that now stands at its
// old place stays locked.
TEST(UnlockFlowE2ETest, AnUnlockFollowsItsItemWhenAnUpdateMovesIt) {
    TempDir data, out, moved;
    auto first = RunScript(data, OPEN_LOCK + "click " + DIALOG + "BtnYes\nseconds 1.5\nad watch\nframes 3\n" +
                                     "key escape\nseconds 1\ndump prefs " + out.File("unlocked.json") + "\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    json unlocked = Read(out, "unlocked.json");
    ASSERT_EQ(unlocked.value(KEY, 0), 1);
    EXPECT_EQ(unlocked.value("unlocked:Hair1/hair3", 0), 1) << "kept under its name too";

    std::filesystem::copy(CONTENT, moved.Path(), std::filesystem::copy_options::recursive);
    const std::string scene = moved.File("scenes/GameDressUp.json");
    std::string text = ReadFile(scene);
    const std::string skin =
        "{\n                    \"node\": \"Wardrobe/Doll1Wardrobe/Skin1\"\n                  },";
    const size_t at = text.find(skin);
    ASSERT_NE(at, std::string::npos) << "the first doll's list names its groups so";
    text.insert(at, skin + "\n                  ");
    WriteFile(scene, text);

    auto second = RunGame({"--content", moved.Path(), "--data-dir", data.Path(), "--script", "-"},
                          "size 1280 720\nseconds 6.5\nclick BtnItemGroup4\nframes 30\nclick BtnItemsDown\n"
                          "seconds 1\ndump tree " +
                              out.File("hair.json") + "\ndump prefs " + out.File("moved.json") + "\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    json after = Read(out, "moved.json");
    EXPECT_EQ(after.value("Lock2Group4number_doll0", 0), 1) << "the hair's new place";
    EXPECT_EQ(after.value(KEY, 0), 0) << "the blush now at the hair's old place";
    EXPECT_FALSE(Shown(Read(out, "hair.json"), "Lock2")) << "the hair shows unlocked";
}

} // namespace
