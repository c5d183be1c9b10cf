// Faults a player met on the dress-up screen, driven through the game binary: panels that
// opened part-way down, dolls left faceless by an old stored outfit, and unlocks that
// counted in one tab only.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/PrefsStore.h"
#include "platform/render/ImageIO.h"
#include "support/TestSupport.h"
#include "support/TreeDump.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
// The dress-up screen, a second and a half after it came: the buttons have come in.
const std::string PAST_LOADING = "wait scene GameDressUp\nseconds 1.5\n";

GameRun PlayScript(const TempDir& data, const std::string& script,
                   const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"};
    args.insert(args.end(), more.begin(), more.end());
    return RunGame(args, script);
}

std::vector<std::string> ChildNames(const json* node) {
    std::vector<std::string> names;
    if (node)
        for (auto& child : (*node)["children"])
            names.push_back(child["name"]);
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// x, y, width, height in screen pixels.
std::vector<float> RectOf(const json& tree, const std::string& name) {
    const json* n = FindInTree(tree, name);
    return n && n->contains("screenRect") ? (*n)["screenRect"].get<std::vector<float>>()
                                          : std::vector<float>{};
}

// Writes an outfit into the player's store as an earlier run would have left it.
void StoreOutfit(const TempDir& data, const std::vector<std::string>& names) {
    ASSERT_TRUE(eng::PrefsStore::Open(data.File("prefs.sqlite")));
    eng::PrefsStore::SetInt("alst_EquippedItemsList_cnt", int(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        eng::PrefsStore::SetString("alst_EquippedItemsList_" + std::to_string(i), names[i]);
    eng::PrefsStore::Close();
}

// A screenshot's pixel at (x, y), bottom-left origin, as 0xRRGGBB.
struct Picture {
    eng::Image image;
    uint32_t At(float x, float y) const {
        int px = int(x), py = image.height - 1 - int(y);
        size_t i = (size_t(py) * size_t(image.width) + size_t(px)) * 4;
        return (uint32_t(image.rgba[i]) << 16) | (uint32_t(image.rgba[i + 1]) << 8) | image.rgba[i + 2];
    }
};

const json* ComponentOf(const json* node, const std::string& type) {
    if (node)
        for (auto& c : (*node)["components"])
            if (c["type"] == type)
                return &c;
    return nullptr;
}

TEST(DressUpE2ETest, TheWornTickShowsAboveSquareIconsAndIconsStayInsideTheirRoundButtons) {
    TempDir data, out;
    // The scene list's backgrounds have square pictures; the bedroom is worn.
    auto run = PlayScript(data, "size 1280 720\n" + PAST_LOADING +
                                    "click BtnCycleList\nclick BtnCycleList\nframes 20\n" + "screenshot " +
                                    out.File("shot.png") + "\ndump tree " + out.File("tree.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json tree = json::parse(ReadFile(out.File("tree.json")));
    Picture shot;
    std::string why;
    auto loaded = eng::LoadImageFile(out.File("shot.png"), &why);
    ASSERT_TRUE(loaded) << why;
    shot.image = *loaded;

    // The tick sits at the worn button's top right, where the icon's corner also reaches.
    auto worn = RectOf(tree, "BtnItem0");
    ASSERT_EQ(worn.size(), 4u);
    uint32_t tick = shot.At(worn[0] + worn[2] * 104 / 128, worn[1] + worn[3] * (128 - 24) / 128.f);
    int r = int(tick >> 16), g = int((tick >> 8) & 255), b = int(tick & 255);
    EXPECT_TRUE(g > r + 50 && g > b + 30) << std::hex << "not the green tick: " << tick;

    // Inside the square icon but outside the disc it shows: the button's own white rim.
    for (const char* name : {"BtnItem1", "BtnItem2"}) {
        auto box = RectOf(tree, name);
        ASSERT_EQ(box.size(), 4u) << name;
        float cx = box[0] + box[2] / 2, cy = box[1] + box[3] / 2, d = box[2] * 54 / 136 / std::sqrt(2.f);
        for (auto [dx, dy] : {std::pair{-d, d}, std::pair{d, -d}}) {
            uint32_t rim = shot.At(cx + dx, cy + dy);
            EXPECT_GE(int(rim >> 16), 235) << name << std::hex << " " << rim;
            EXPECT_GE(int((rim >> 8) & 255), 235) << name << std::hex << " " << rim;
            EXPECT_GE(int(rim & 255), 235) << name << std::hex << " " << rim;
        }
    }
}

TEST(DressUpE2ETest, TallHatsShowWholeInTheirFramingAndWingsGoBehindLongHair) {
    TempDir data, out;
    StoreOutfit(data, {"Hair1/hair1", "Dresses1/dress5", "Hats1/hat6"});
    std::string script = "size 1280 720\n" + PAST_LOADING +
                         // The hats are past the strip's end: drag the strip along.
                         "press 950 655\nmove 750 655\nmove 550 655\nmove 350 655\nmove 150 655\n"
                         "release 150 655\nframes 120\n"
                         "click BtnItemGroup8\nseconds 1.5\n"
                         "dump tree " +
                         out.File("tree.json") + "\n";
    auto run = PlayScript(data, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json tree = json::parse(ReadFile(out.File("tree.json")));

    const json* doll = FindInTree(tree, "Doll1");
    ASSERT_NE(doll, nullptr);
    const json* hat = FindBelow(*doll, "hat6");
    ASSERT_TRUE(hat && !(*hat)["children"].empty()) << json(ChildNames(doll)).dump();
    const json& layer = (*hat)["children"][0];
    const json* shape = ComponentOf(&layer, "PolygonCollider2D");
    ASSERT_NE(shape, nullptr);
    float top = -1e9f;
    for (auto& p : shape->at("fields").at("points"))
        top = std::max(top, p[1].get<float>());
    top += layer["worldPosition"][1].get<float>();

    const json* camera = FindInTree(tree, "Main Camera");
    const json* cam = ComponentOf(camera, "Camera");
    ASSERT_TRUE(camera && cam);
    float size = cam->at("fields").at("orthographicSize").get<float>();
    float y = (*camera)["worldPosition"][1].get<float>();
    // The group strip covers the top 126 of the screen's 720 rows.
    float visibleTop = y + size - 2 * size * 126 / 720;
    EXPECT_LE(top, visibleTop) << "the witch hat is cut off under the group strip";

    auto orderOf = [&](const std::string& item, const std::string& layerName) {
        const json* n = FindBelow(*doll, item);
        const json* l = n ? FindBelow(*n, layerName) : nullptr;
        const json* r = ComponentOf(l, "SpriteRenderer");
        return r ? r->at("fields").at("sortingOrder").get<int>() : 1 << 20;
    };
    EXPECT_LT(orderOf("dress5", "dress5_wings"), orderOf("hair1", "hair1_back"))
        << "the wings cover the hair";
}

TEST(DressUpE2ETest, AStripRefilledWhileItGlidesOpensAtItsStart) {
    TempDir data, out;
    // An arrow press sets each strip gliding; a new group (items) and a new list (groups)
    // refill them at once.
    std::string script = "size 1280 720\n" + PAST_LOADING +
                         "click BtnItemsDown\n"
                         "click BtnGroupsRight\n"
                         "click BtnItemGroup1\n"
                         "click BtnCycleList\n"
                         "frames 90\n"
                         "dump tree " +
                         out.File("tree.json") + "\n";
    auto run = PlayScript(data, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json tree = json::parse(ReadFile(out.File("tree.json")));

    auto items = RectOf(tree, "ScrollPaneItems"), first = RectOf(tree, "BtnItem0");
    ASSERT_EQ(items.size(), 4u);
    ASSERT_EQ(first.size(), 4u);
    // The first item button's top edge is where the pane's top edge is, or just below it.
    float itemsTop = items[1] + items[3], firstTop = first[1] + first[3];
    EXPECT_LE(firstTop, itemsTop + 0.5f) << "the item strip opened scrolled";
    EXPECT_GE(firstTop, itemsTop - 20) << "the item strip opened scrolled";

    auto groups = RectOf(tree, "ScrollPaneItemGroups"), group0 = RectOf(tree, "BtnItemGroup0");
    ASSERT_EQ(groups.size(), 4u);
    ASSERT_EQ(group0.size(), 4u);
    EXPECT_GE(group0[0], groups[0] - 0.5f) << "the group strip opened scrolled";
    EXPECT_LE(group0[0], groups[0] + 20) << "the group strip opened scrolled";
}

TEST(DressUpE2ETest, AStoredOutfitThatLeavesASlotEmptyIsFilledFromTheDefaults) {
    TempDir data, out;
    // Only a background, and a skin from a wardrobe that is gone: both dolls would stand
    // without a body or a face.
    StoreOutfit(data, {"Backgrounds/garden", "Skin1/skin_from_an_old_wardrobe"});
    auto run = PlayScript(data, "size 1280 720\n" + PAST_LOADING + "dump tree " + out.File("tree.json") +
                                    "\n" + "dump prefs " + out.File("prefs.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json tree = json::parse(ReadFile(out.File("tree.json")));

    auto doll1 = ChildNames(FindInTree(tree, "Doll1")), doll2 = ChildNames(FindInTree(tree, "Doll2"));
    EXPECT_TRUE(Has(doll1, "skin1") && Has(doll1, "eyes1")) << json(doll1).dump();
    EXPECT_TRUE(Has(doll2, "skin4") && Has(doll2, "eyes6")) << json(doll2).dump();
    EXPECT_FALSE(Has(doll1, "top1")) << "only what may never be empty is filled";
    EXPECT_EQ(ChildNames(FindInTree(tree, "SceneDoll")), std::vector<std::string>{"garden"});

    // The stored outfit is left as it was, the lost name included.
    json prefs = json::parse(ReadFile(out.File("prefs.json")));
    EXPECT_EQ(prefs.value("alst_EquippedItemsList_cnt", 0), 2);
    EXPECT_EQ(prefs.value("alst_EquippedItemsList_1", std::string()), "Skin1/skin_from_an_old_wardrobe");
}

TEST(DressUpE2ETest, AnItemUnlockedInOneListIsUnlockedInEveryListShowingIt) {
    TempDir data, out;
    // The backgrounds are the scene list's only group and the last group of each doll's list;
    // the beach is their third item, and locked. It is unlocked in the scene list (the third)
    // by waiting out the video, then looked at in the first doll's list.
    std::string script = "size 1280 720\n" + PAST_LOADING +
                         "click BtnCycleList\n"
                         "click BtnCycleList\n"
                         "frames 10\n"
                         "click Lock2\n"
                         "frames 2\n"
                         "click Canvas/DialogUnlock/Panel/BtnYes\n"
                         "seconds 14\n"
                         "dump prefs " +
                         out.File("prefs.json") +
                         "\n"
                         "click BtnCycleList\n"
                         "frames 10\n"
                         // The last group is past the strip's end: drag the strip along.
                         "press 950 655\nmove 750 655\nmove 550 655\nmove 350 655\nmove 150 655\n"
                         "release 150 655\n"
                         "frames 120\n"
                         "click BtnItemGroup11\n"
                         "frames 30\n"
                         "dump tree " +
                         out.File("tree.json") + "\n";
    // No video ever comes, and no banner narrows the item strip.
    auto run = PlayScript(data, script, {"--ads", "never"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    json prefs = json::parse(ReadFile(out.File("prefs.json")));
    for (const char* key :
         {"Lock2Group0number_doll2", "Lock2Group11number_doll0", "Lock2Group11number_doll1"})
        EXPECT_EQ(prefs.value(key, 0), 1) << key << " in " << prefs.dump();

    json tree = json::parse(ReadFile(out.File("tree.json")));
    const json* button = FindInTree(tree, "BtnItem2");
    ASSERT_NE(button, nullptr);
    const json* icon = FindBelow(*button, "Icon");
    ASSERT_NE(icon, nullptr);
    std::string sprite;
    for (auto& c : (*icon)["components"])
        if (c["type"] == "Image")
            sprite = c["fields"]["sprite"].is_string() ? c["fields"]["sprite"].get<std::string>() : "";
    ASSERT_NE(sprite.find("beach"), std::string::npos) << "the backgrounds are not shown: " << sprite;
    const json* marker = FindBelow(*button, "Lock2");
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE((*marker)["active"].get<bool>()) << "the beach is offered for another video";
}

TEST(DressUpE2ETest, QuittingTheWindowKeepsTheOutfitAndTheLogWhereverTheProcessEnds) {
    // The game's window ends its process at quit without tearing everything down; a headless run
    // tears everything down. Either way the outfit is committed, the store closed, the log whole.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool endsAtQuit;
    };
    const Case cases[] = {
        {"window", {"--scene", "GameDressUp", "--frames", "20"}, true},
        {"headless", {"--headless", "--scene", "GameDressUp", "--frames", "20"}, false},
    };
    for (auto& c : cases) {
        TempDir data;
        std::vector<std::string> args = {"--content", CONTENT, "--data-dir", data.Path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto run = RunGame(args);
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(data.File("prefs.sqlite-journal"))) << c.what;
        EXPECT_FALSE(std::filesystem::exists(data.File("prefs.sqlite-wal"))) << c.what;
        ASSERT_TRUE(eng::PrefsStore::Open(data.File("prefs.sqlite"))) << c.what;
        EXPECT_GT(eng::PrefsStore::GetInt("alst_EquippedItemsList_cnt", 0), 0) << c.what;
        EXPECT_FALSE(eng::PrefsStore::GetString("alst_EquippedItemsList_0", "").empty()) << c.what;
        eng::PrefsStore::Close();
        std::string log = ReadFile(data.File("dressup.log"));
        ASSERT_FALSE(log.empty()) << c.what;
        EXPECT_EQ(log.back(), '\n') << c.what << ": the last line is written whole";
        const std::string end = "App: saved; the game ends\n";
        bool ended = log.size() >= end.size() && log.compare(log.size() - end.size(), end.size(), end) == 0;
        EXPECT_EQ(ended, c.endsAtQuit)
            << c.what << ": " << log.substr(log.size() > 300 ? log.size() - 300 : 0);
    }
}

} // namespace
