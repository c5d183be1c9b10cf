// What a child met in play, driven through the game binary: a reset lost both outfits in one
// tap and undo died with the game, a tap on a doll chose nobody, and many taps answered
// nothing (spent arrows, bare backgrounds, half-hidden buttons, a red "no").
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/prefs/PrefsStore.h"
#include "platform/render/ImageIO.h"
#include "support/ParentGate.h"
#include "support/TestSupport.h"
#include "support/TreeDump.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
const std::string START = "size 1280 720\nwait scene GameDressUp\nseconds 1.5\n";

// Without ads unless asked: nothing covers the screen.
GameRun Play(const TempDir& data, const std::string& script, const std::string& ads = "never") {
    return RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--ads", ads, "--script", "-"}, script);
}

json Load(const TempDir& out, const std::string& name) {
    return json::parse(ReadFile(out.File(name)));
}

// A node by its name, or by a path of names from the first node with the path's first name.
const json& Node(const json& tree, const std::string& path) {
    static const json none = json::object();
    size_t slash = path.find('/');
    const json* n = FindInTree(tree, path.substr(0, slash));
    while (n && slash != std::string::npos) {
        size_t next = path.find('/', slash + 1);
        std::string name =
            path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
        const json* child = nullptr;
        for (auto& c : (*n)["children"])
            if (c["name"] == name)
                child = &c;
        n = child;
        slash = next;
    }
    EXPECT_NE(n, nullptr) << "no node " << path;
    return n ? *n : none;
}

const json& Fields(const json& node, const std::string& type) {
    static const json none = json::object();
    if (node.contains("components"))
        for (auto& c : node["components"])
            if (c["type"] == type)
                return c["fields"];
    ADD_FAILURE() << "no " << type << " on " << node.value("name", "?");
    return none;
}

bool Shown(const json& tree, const std::string& name) {
    return Node(tree, name).value("activeInHierarchy", false);
}

std::string SpriteOf(const json& tree, const std::string& name) {
    return Fields(Node(tree, name), "Image").value("sprite", std::string());
}

bool Interactable(const json& tree, const std::string& name) {
    return Fields(Node(tree, name), "Button").value("interactable", false);
}

std::vector<float> RectOf(const json& tree, const std::string& name) {
    const json& n = Node(tree, name);
    return n.contains("screenRect") ? n["screenRect"].get<std::vector<float>>() : std::vector<float>{};
}

// Whether the first rectangle lies whole inside the second, to a pixel.
bool Inside(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == 4 && b.size() == 4 && a[0] >= b[0] - 1 && a[1] >= b[1] - 1 &&
           a[0] + a[2] <= b[0] + b[2] + 1 && a[1] + a[3] <= b[1] + b[3] + 1;
}

std::vector<std::string> Outfit(const json& prefs) {
    std::vector<std::string> out;
    for (int i = 0; i < prefs.value("alst_EquippedItemsList_cnt", 0); ++i)
        out.push_back(prefs.value("alst_EquippedItemsList_" + std::to_string(i), std::string()));
    return out;
}

bool Wears(const json& prefs, const std::string& item) {
    auto o = Outfit(prefs);
    return std::find(o.begin(), o.end(), item) != o.end();
}

void Store(const TempDir& data, const std::vector<std::string>& outfit,
           const std::vector<std::pair<std::string, int>>& ints = {}) {
    ASSERT_TRUE(eng::PrefsStore::Open(data.File("prefs.sqlite")));
    eng::PrefsStore::SetInt("alst_EquippedItemsList_cnt", int(outfit.size()));
    for (size_t i = 0; i < outfit.size(); ++i)
        eng::PrefsStore::SetString("alst_EquippedItemsList_" + std::to_string(i), outfit[i]);
    for (auto& [key, value] : ints)
        eng::PrefsStore::SetInt(key, value);
    eng::PrefsStore::Close();
}

float WorldY(const json& tree, const std::string& name) {
    return Node(tree, name).value("worldPosition", std::vector<float>{0, 0, 0})[1];
}

const std::string RESET_Q = "Canvas/PopupResetQ/Panel/";

TEST(PlayAnswersE2ETest, ResetAsksInPicturesAndItsUndoOutlivesARestart) {
    TempDir data, out;
    // The skin group is shown first: its third button puts skin3 on the first doll.
    auto first =
        Play(data, START +
                       "click BtnItem2\nframes 2\n"
                       "click BtnReset\nframes 2\n"
                       "dump tree " +
                       out.File("asked.json") + "\ndump prefs " + out.File("asked_prefs.json") +
                       "\n"
                       // The back key is the cross: nothing is lost.
                       "key escape\nframes 2\n"
                       "dump tree " +
                       out.File("kept.json") + "\ndump prefs " + out.File("kept_prefs.json") +
                       "\n"
                       "click BtnReset\nframes 2\nclick " +
                       RESET_Q + "BtnYes\nframes 2\ndump prefs " + out.File("reset.json") + "\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;

    json asked = Load(out, "asked.json");
    EXPECT_TRUE(Shown(asked, "PopupResetQ"));
    // In pictures: both dolls in their first look, a cross and a tick.
    EXPECT_EQ(SpriteOf(asked, RESET_Q + "Portrait1"), "art/ui/switch_doll1.svg");
    EXPECT_EQ(SpriteOf(asked, RESET_Q + "Portrait2"), "art/ui/switch_doll2.svg");
    EXPECT_EQ(SpriteOf(asked, RESET_Q + "BtnNo"), "art/ui/button_no.svg");
    EXPECT_EQ(SpriteOf(asked, RESET_Q + "BtnYes"), "art/ui/button_yes.svg");
    EXPECT_TRUE(Wears(Load(out, "asked_prefs.json"), "Skin1/skin3")) << "the tap alone changed nothing";
    EXPECT_FALSE(Shown(Load(out, "kept.json"), "PopupResetQ"));
    EXPECT_TRUE(Wears(Load(out, "kept_prefs.json"), "Skin1/skin3"));

    json reset = Load(out, "reset.json");
    EXPECT_TRUE(Wears(reset, "Skin1/skin1"));
    EXPECT_FALSE(Wears(reset, "Skin1/skin3"));
    EXPECT_EQ(reset.value("alst_OutfitHistory_cnt", 0), 2) << "the skin and the reset, stored";

    // A new run: the reset and then the skin are undone.
    auto second =
        Play(data, START + "dump tree " + out.File("again.json") + "\nclick BtnUndo\nframes 2\ndump prefs " +
                       out.File("undo1.json") + "\nclick BtnUndo\nframes 2\ndump prefs " +
                       out.File("undo2.json") + "\ndump tree " + out.File("spent.json") + "\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(Interactable(Load(out, "again.json"), "BtnUndo"));
    json undo1 = Load(out, "undo1.json");
    EXPECT_TRUE(Wears(undo1, "Skin1/skin3")) << json(Outfit(undo1)).dump();
    EXPECT_EQ(Outfit(undo1).size(), Outfit(Load(out, "asked_prefs.json")).size());
    json undo2 = Load(out, "undo2.json");
    EXPECT_TRUE(Wears(undo2, "Skin1/skin1"));
    EXPECT_EQ(undo2.value("alst_OutfitHistory_cnt", -1), 0);
    EXPECT_FALSE(Interactable(Load(out, "spent.json"), "BtnUndo"));
}

// At 1280 x 720 the camera shows 40 pixels per world unit around the origin; the second doll
// stands at world x 3.8 with her top at her origin (792, 295) and bare legs below her skirt.
TEST(PlayAnswersE2ETest, ATapOnTheOtherDollChoosesHerAndThePortraitAlwaysShowsTheDressedDoll) {
    TempDir data, out;
    auto f = [&](const std::string& name) { return out.File(name); };
    auto run = Play(data, START + "tap 792 300\nframes 6\ndump tree " + f("chosen.json") + "\ndump prefs " +
                              f("chosen_prefs.json") +
                              "\nseconds 1\n"
                              // Now she is the dressed one: her top asks to come off.
                              "tap 792 300\nframes 2\ndump tree " +
                              f("asks.json") +
                              "\nclick Canvas/PopupUnequipQ/Panel/BtnNo\nframes 2\n"
                              // Her legs: no question, a hop.
                              "tap 782 100\nframes 6\ndump tree " +
                              f("legs.json") +
                              "\nseconds 1\n"
                              // The first doll's legs choose her back.
                              "tap 422 100\nframes 2\ndump prefs " +
                              f("back_prefs.json") + "\ndump tree " + f("back.json") +
                              "\nseconds 1\ntap 792 300\nframes 2\nclick BtnReset\nframes 2\nclick " +
                              RESET_Q + "BtnYes\nframes 2\ndump tree " + f("reset.json") + "\ndump prefs " +
                              f("reset_prefs.json") + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    json chosen = Load(out, "chosen.json");
    EXPECT_EQ(Load(out, "chosen_prefs.json").value("number_doll", -1), 1) << "the panels dress her";
    EXPECT_EQ(SpriteOf(chosen, "BtnCycleList/Icon"), "art/ui/switch_doll2.svg");
    EXPECT_FALSE(Shown(chosen, "PopupUnequipQ")) << "choosing her asks nothing";
    EXPECT_NEAR(Node(chosen, "DollMarker")["worldPosition"][0].get<float>(), 3.8f, 0.01f);
    EXPECT_GT(WorldY(chosen, "Doll2"), -1.6f) << "she hops (she stands at -1.62)";

    json asks = Load(out, "asks.json");
    EXPECT_TRUE(Shown(asks, "PopupUnequipQ"));
    EXPECT_EQ(SpriteOf(asks, "Canvas/PopupUnequipQ/Panel/ImgItem"), "art/dolls/doll2/icons/top7.svg");

    json legs = Load(out, "legs.json");
    EXPECT_FALSE(Shown(legs, "PopupUnequipQ"));
    EXPECT_GT(WorldY(legs, "Doll2"), -1.6f);

    EXPECT_EQ(Load(out, "back_prefs.json").value("number_doll", -1), 0);
    EXPECT_EQ(SpriteOf(Load(out, "back.json"), "BtnCycleList/Icon"), "art/ui/switch_doll1.svg");

    // Chosen again, then the reset: the panels dress the first doll, and so does the portrait.
    json reset = Load(out, "reset.json");
    EXPECT_EQ(Load(out, "reset_prefs.json").value("number_doll", -1), 0);
    EXPECT_EQ(SpriteOf(reset, "BtnCycleList/Icon"), "art/ui/switch_doll1.svg");
    EXPECT_NEAR(WorldY(reset, "Doll2"), -1.62f, 0.01f) << "the new doll stands where dolls stand";
}

// The group strip shows its first seven buttons, the seventh (dresses) half hidden under the
// strip's right edge; with the banner the item strip shows two and a half skins.
TEST(PlayAnswersE2ETest, HalfHiddenButtonsActAtOnceAndGlideWholeAndSpentArrowsAreGrey) {
    TempDir data, out;
    auto f = [&](const std::string& name) { return out.File(name); };
    auto run = Play(data,
                    START + "dump tree " + f("start.json") + "\ntap 1185 165\nframes 1\ndump prefs " +
                        f("item_prefs.json") + "\nseconds 1\ndump tree " + f("item.json") +
                        "\nclick BtnItemGroup6\nframes 1\ndump tree " + f("group_now.json") +
                        "\nseconds 1\ndump tree " + f("group.json") +
                        "\nclick BtnGroupsRight\nframes 2\nclick BtnGroupsRight\nframes 2\nclick "
                        "BtnGroupsRight\nseconds 3\ndump tree " +
                        f("end.json") + "\nquit\n",
                    "fill");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    json start = Load(out, "start.json");
    EXPECT_FALSE(Interactable(start, "BtnGroupsLeft")) << "at the strip's start";
    EXPECT_TRUE(Interactable(start, "BtnGroupsRight"));
    EXPECT_FALSE(Interactable(start, "BtnItemsUp"));
    EXPECT_TRUE(Interactable(start, "BtnItemsDown"));
    ASSERT_FALSE(Inside(RectOf(start, "BtnItem2"), RectOf(start, "ScrollPaneItems")))
        << "half hidden at first";
    ASSERT_FALSE(Inside(RectOf(start, "BtnItemGroup6"), RectOf(start, "ScrollPaneItemGroups")));

    EXPECT_TRUE(Wears(Load(out, "item_prefs.json"), "Skin1/skin3")) << "the first tap put it on";
    json item = Load(out, "item.json");
    EXPECT_TRUE(Inside(RectOf(item, "BtnItem2"), RectOf(item, "ScrollPaneItems")));
    EXPECT_TRUE(Interactable(item, "BtnItemsUp")) << "the strip has moved off its start";

    json now = Load(out, "group_now.json");
    EXPECT_EQ(SpriteOf(now, "BtnItemGroup6"), "art/ui/group_button_selected.svg") << "selected at once";
    json group = Load(out, "group.json");
    EXPECT_TRUE(Inside(RectOf(group, "BtnItemGroup6"), RectOf(group, "ScrollPaneItemGroups")));
    EXPECT_TRUE(Interactable(group, "BtnGroupsLeft"));

    json end = Load(out, "end.json");
    EXPECT_FALSE(Interactable(end, "BtnGroupsRight")) << "at the strip's end";
    EXPECT_TRUE(Interactable(end, "BtnGroupsLeft"));
}

// Toys stand on the castle's path (world (-0.78, -6.44)), swim across the underwater's open
// water at height 2.6 (mid-way, x 0, five seconds after it goes on) and float over the night
// sky's hills (the middle lantern at (-0.9, 2.6)). The backgrounds' item panel shows the
// castle after one push down, and the underwater at the strip's end.
TEST(PlayAnswersE2ETest, TheCastleTheUnderwaterAndTheNightSkyEachHaveAToyThatAnswersATap) {
    TempDir data, night, out;
    auto f = [&](const std::string& name) { return out.File(name); };
    auto run =
        Play(data, START +
                       "click BtnCycleList\nframes 2\nclick BtnCycleList\nframes 30\n"
                       "click BtnItemsDown\nseconds 2\nclick BtnItem3\nseconds 1\n"
                       "tap 609 102\nframes 6\ndump tree " +
                       f("castle.json") +
                       "\nclick BtnItemsDown\nframes 2\nclick BtnItemsDown\nseconds 2\nclick BtnItem5\n"
                       "seconds 5\ntap 640 464\nframes 2\ndump tree " +
                       f("underwater.json") + "\ndump prefs " + f("underwater_prefs.json") + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json castle = Load(out, "castle.json");
    EXPECT_GT(Node(castle, "Frog")["position"][1].get<float>(), -6.4f) << "the frog hops";
    EXPECT_FALSE(Shown(castle, "PopupUnequipQ"));
    EXPECT_TRUE(Wears(Load(out, "underwater_prefs.json"), "Backgrounds/underwater"));
    json water = Load(out, "underwater.json");
    EXPECT_EQ(Node(water, "Fish")["scale"][0].get<float>(), -1) << "turned back by the tap";
    EXPECT_EQ(Fields(Node(water, "Fish"), "Bg5Walkers")["dir"].get<float>(), -1);

    // The night sky is locked; a player who unlocked it wears it from the store.
    Store(night, {"Backgrounds/nightsky"});
    auto sky = Play(night, START + "tap 604 464\nseconds 1\ndump tree " + f("night.json") + "\nquit\n");
    ASSERT_EQ(sky.exitCode, 0) << sky.err;
    json nightTree = Load(out, "night.json");
    const json* sceneDoll = FindInTree(nightTree, "nightsky");
    ASSERT_NE(sceneDoll, nullptr);
    int flying = 0, resting = 0;
    for (auto& child : (*sceneDoll)["children"]) {
        std::string name = child["name"];
        if (name.rfind("Lantern", 0) != 0)
            continue;
        if (!child["activeInHierarchy"].get<bool>())
            continue;
        (child["worldPosition"][1].get<float>() > 5 ? flying : resting) += 1;
    }
    EXPECT_EQ(flying, 1) << "the tapped lantern floats away";
    EXPECT_EQ(resting, 2);
}

TEST(PlayAnswersE2ETest, TheBeachGirlSmilesAtTheFirstTapsAndSendsAHeartFromTheEleventh) {
    TempDir data, out;
    Store(data, {"Backgrounds/beach"});
    std::string script = START;
    for (int i = 1; i <= 11; ++i) {
        script += "tap 960 136\nframes 2\n";
        if (i == 1 || i == 10 || i == 11)
            script += "dump tree " + out.File("tap" + std::to_string(i) + ".json") + "\n";
    }
    auto run = Play(data, script + "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (auto [tap, girl] :
         std::vector<std::pair<int, std::string>>{{1, "\u263A"}, {10, "\u263A"}, {11, "\u2665"}}) {
        json tree = Load(out, "tap" + std::to_string(tap) + ".json");
        EXPECT_EQ(Fields(Node(tree, "GirlText"), "TextMesh")["text"], girl) << "tap " << tap;
        EXPECT_EQ(Fields(Node(tree, "BoyAndGirl"), "GirlBoyBg6")["count"], tap);
    }
}

// The music switch quiets the music only; the parents' panel has the switch for the rest.
TEST(PlayAnswersE2ETest, TheMusicSwitchLeavesTapSoundsToTheParentsSoundsSwitch) {
    TempDir data, out;
    auto f = [&](const std::string& name) { return out.File(name); };
    auto volume = [](const json& tree, const std::string& name) {
        return Fields(Node(tree, name), "AudioSource")["volume"].get<float>();
    };
    // The panel opens through the gate: a first run, seeded as the second, reads its question.
    const std::string start = "seed 1234\n" + START;
    auto run = Play(data, start + "click BtnParents\nframes 2\ndump tree " + f("gate.json") + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json gate = Load(out, "gate.json");
    const json* message = FindInTree(gate, "Message");
    ASSERT_NE(message, nullptr);
    const std::string answer = GateAnswerOf(Fields(*message, "Text")["text"]);
    ASSERT_EQ(answer.size(), 3u);
    run = Play(data, start + "click BtnMusic\nframes 3\ndump tree " + f("music_off.json") + "\ndump prefs " +
                         f("music_off_prefs.json") + "\nclick BtnParents\nframes 2\n" +
                         GateAnswerLines(answer) +
                         "click Canvas/PanelParents/Panel/BtnSounds\nframes 3\ndump tree " +
                         f("sounds_off.json") + "\ndump prefs " + f("sounds_off_prefs.json") + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json musicOff = Load(out, "music_off.json");
    EXPECT_EQ(volume(musicOff, "Music"), 0.f);
    for (const char* tap :
         {"SfxPop", "SfxSparkle", "SfxGiggle", "Screenshots", "SfxCount3", "SfxCount2", "SfxCount1"})
        EXPECT_EQ(volume(musicOff, tap), 1.f) << tap << " still answers";
    json prefs = Load(out, "music_off_prefs.json");
    EXPECT_EQ(prefs.value("muz", -1), 0);
    EXPECT_FALSE(prefs.contains("sounds"));

    json soundsOff = Load(out, "sounds_off.json");
    EXPECT_EQ(Load(out, "sounds_off_prefs.json").value("sounds", -1), 0);
    EXPECT_EQ(SpriteOf(soundsOff, "Canvas/PanelParents/Panel/BtnSounds"), "art/ui/sounds_off.svg");
    for (const char* tap :
         {"SfxPop", "SfxSparkle", "SfxGiggle", "Screenshots", "SfxCount3", "SfxCount2", "SfxCount1"})
        EXPECT_EQ(volume(soundsOff, tap), 0.f) << tap;
}

// The word under the grown-ups' gear sits on a light plate, so it reads on the dark stage and
// night sky as on the bright rooms.
TEST(PlayAnswersE2ETest, TheParentsWordStaysReadableOnTheDarkBackgrounds) {
    for (const char* background : {"Backgrounds/stage", "Backgrounds/nightsky"}) {
        SCOPED_TRACE(background);
        TempDir data, out;
        Store(data, {background});
        auto run = Play(data, START + "screenshot " + out.File("shot.png") + "\ndump tree " +
                                  out.File("tree.json") + "\nquit\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        json tree = Load(out, "tree.json");
        auto label = RectOf(tree, "BtnParents/Label");
        ASSERT_EQ(label.size(), 4u);
        std::string why;
        auto shot = eng::LoadImageFile(out.File("shot.png"), &why);
        ASSERT_TRUE(shot) << why;
        int light = 0, dark = 0, all = 0;
        for (int y = int(label[1]) + 2; y < int(label[1] + label[3]) - 2; ++y)
            for (int x = int(label[0]) + 12; x < int(label[0] + label[2]) - 12; ++x) {
                size_t i = (size_t(shot->height - 1 - y) * size_t(shot->width) + size_t(x)) * 4;
                int lum = (299 * shot->rgba[i] + 587 * shot->rgba[i + 1] + 114 * shot->rgba[i + 2]) / 1000;
                light += lum > 200;
                dark += lum < 150;
                ++all;
            }
        ASSERT_GT(all, 0);
        EXPECT_GT(light, all / 2) << "a light ground under the letters";
        EXPECT_GT(dark, all / 50) << "and dark letters on it";
    }
}

} // namespace
