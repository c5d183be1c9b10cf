// The shipped dress-up screen on the screens a player brings, driven through the game
// binary: the banner covers nothing of the stage's framings, screens wider than 2:1 show the
// stage to their edges with everything placed as at 2:1 and the banner clear of the notch,
// and an upright window asks, in a picture, to turn the device.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/ImageIO.h"
#include "support/TestSupport.h"
#include "support/TreeDump.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
// Past the loading screen, with the banner loaded and the stage's framing moved above it.
const std::string PAST_LOADING = "wait scene GameDressUp\nseconds 4\n";
// Drags the group strip along until the shoes' group shows.
const std::string TO_THE_SHOES = "press 950 655\nmove 750 655\nmove 550 655\nmove 350 655\nrelease 350 655\n"
                                 "frames 120\nclick BtnItemGroup7\nseconds 1.5\n";

GameRun Play(const TempDir& data, const std::string& script) {
    return RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"}, script);
}

const json* ComponentOf(const json* node, const std::string& type) {
    if (node)
        for (auto& c : (*node)["components"])
            if (c["type"] == type)
                return &c;
    return nullptr;
}

std::vector<float> RectOf(const json& tree, const std::string& name) {
    const json* n = FindInTree(tree, name);
    if (!n || !n->contains("screenRect"))
        return {};
    return (*n)["screenRect"].get<std::vector<float>>();
}

// Where the stage's camera shows a world height, in screen pixels from the bottom.
struct StageView {
    float camY = 0, size = 1, inset = 0, height = 720;
    explicit StageView(const json& tree, float screenHeight) : height(screenHeight) {
        const json* node = FindInTree(tree, "Main Camera");
        const json* cam = ComponentOf(node, "Camera");
        if (!node || !cam) {
            ADD_FAILURE() << "no stage camera in the dump";
            return;
        }
        camY = (*node)["worldPosition"][1].get<float>();
        size = cam->at("fields").at("orthographicSize").get<float>();
        inset = cam->at("fields").at("bottomInset").get<float>();
    }
    float ScreenY(float worldY) const {
        float framed = height - inset;
        return height - framed / 2 + (worldY - camY) * framed / (2 * size);
    }
};

// The lowest and highest world heights of a layer's tap shape (its drawn outline).
std::pair<float, float> HeightsOf(const json& layer) {
    const json* shape = ComponentOf(&layer, "PolygonCollider2D");
    float lo = 1e9f, hi = -1e9f;
    if (!shape) {
        ADD_FAILURE() << "no tap shape on " << layer["name"];
        return {lo, hi};
    }
    float y = layer["worldPosition"][1].get<float>();
    for (auto& p : shape->at("fields").at("points")) {
        lo = std::min(lo, p[1].get<float>() + y);
        hi = std::max(hi, p[1].get<float>() + y);
    }
    return {lo, hi};
}

struct Picture {
    eng::Image image;
    // 0xRRGGBB at (x, y) from the bottom left.
    uint32_t At(int x, int y) const {
        size_t i = (size_t(image.height - 1 - y) * size_t(image.width) + size_t(x)) * 4;
        return (uint32_t(image.rgba[i]) << 16) | (uint32_t(image.rgba[i + 1]) << 8) | image.rgba[i + 2];
    }
};

Picture Load(const std::string& path) {
    auto loaded = eng::LoadImageFile(path);
    EXPECT_TRUE(loaded && !loaded->Empty()) << path;
    return {loaded ? *loaded : eng::Image{}};
}

TEST(ScreenShapesE2ETest, TheBannerCoversNoneOfTheFeetTheNewShoesOrTheDollMarker) {
    TempDir data, out;
    auto run =
        Play(data, "size 1280 720\n" + PAST_LOADING + "dump tree " + out.File("stage.json") + "\n" +
                       TO_THE_SHOES + "click BtnItem1\nseconds 1\ndump tree " + out.File("feet.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const float banner = 50; // the banner's height on a 720-pixel screen
    const float strip = 126; // the group strip along the top
    json stage = json::parse(ReadFile(out.File("stage.json")));
    StageView view(stage, 720);
    EXPECT_FLOAT_EQ(view.inset, banner) << "the framing does not make room for the banner";

    // The whole stage: both dolls' feet and the marker under the dressed one's.
    for (const char* doll : {"Doll1", "Doll2"}) {
        const json* d = FindInTree(stage, doll);
        ASSERT_NE(d, nullptr) << doll;
        const json* skin = nullptr;
        for (const char* name : {"skin1", "skin4"})
            if (!skin)
                skin = FindBelow(*d, name);
        ASSERT_TRUE(skin && !(*skin)["children"].empty()) << doll;
        auto [feet, head] = HeightsOf((*skin)["children"][0]);
        EXPECT_GE(view.ScreenY(feet), banner) << doll << "'s feet are under the banner";
    }
    auto marker = RectOf(stage, "DollMarker");
    ASSERT_EQ(marker.size(), 4u);
    EXPECT_GE(marker[1], banner) << "the banner hides the marker of the dressed doll";

    // The feet's framing, with new shoes on: they show whole, between the banner and the strip.
    json feet = json::parse(ReadFile(out.File("feet.json")));
    StageView close(feet, 720);
    EXPECT_LT(close.size, view.size) << "the shoes' framing did not come";
    const json* shoes = FindBelow(*FindInTree(feet, "Doll1"), "shoes2");
    ASSERT_TRUE(shoes && !(*shoes)["children"].empty()) << "the shoes were not put on";
    auto [sole, top] = HeightsOf((*shoes)["children"][0]);
    EXPECT_GE(close.ScreenY(sole), banner) << "the banner cuts the shoes";
    EXPECT_LE(close.ScreenY(top), 720 - strip) << "the strip cuts the shoes";
    auto closeMarker = RectOf(feet, "DollMarker");
    ASSERT_EQ(closeMarker.size(), 4u);
    EXPECT_GE(closeMarker[1], banner) << "the banner hides the marker under the shoes";
}

TEST(ScreenShapesE2ETest, AScreenWiderThan2To1ShowsTheStageToItsEdgesWithTheLayoutOf2To1) {
    TempDir data, out;
    // The same game at 2:1 and at 20:9, with a notch on the left of the wide one.
    auto run = Play(data, "size 2160 1080\n" + PAST_LOADING + "dump tree " + out.File("two.json") +
                              "\nsize 2400 1080\nsafe-area 80 0 2320 1080\nseconds 0.5\n"
                              "screenshot " +
                              out.File("wide.png") + "\ndump tree " + out.File("wide.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Picture shot = Load(out.File("wide.png"));
    ASSERT_EQ(shot.image.width, 2400) << "black bars instead of the stage";
    ASSERT_EQ(shot.image.height, 1080);
    const uint32_t clear = 0xfbe3f1; // the stage camera's own colour, where no picture is
    for (int x : {1, 2398})
        for (int y : {200, 540, 900}) {
            EXPECT_NE(shot.At(x, y), 0x000000u) << x << "," << y;
            EXPECT_NE(shot.At(x, y), clear) << x << "," << y << ": the background stops short of the edge";
        }

    // Dolls and buttons stand as at 2:1, in the middle: 120 pixels further right, the notch
    // beside them pushing nothing.
    json two = json::parse(ReadFile(out.File("two.json")));
    json wide = json::parse(ReadFile(out.File("wide.json")));
    for (const char* name : {"DollMarker", "BtnReset", "BtnMusic", "BtnCamera", "ScrollPaneItems"}) {
        auto a = RectOf(two, name), b = RectOf(wide, name);
        ASSERT_EQ(a.size(), 4u) << name;
        ASSERT_EQ(b.size(), 4u) << name;
        EXPECT_NEAR(b[0] - a[0], 120, 1) << name;
        EXPECT_NEAR(b[1], a[1], 1) << name;
        EXPECT_NEAR(b[2], a[2], 1) << name;
    }

    // The banner lies inside the safe area: its top edge line starts right of the notch.
    const uint32_t edge = 0xd98ccc;
    EXPECT_EQ(shot.At(100, 89), edge) << "no banner inside the safe area";
    EXPECT_NE(shot.At(40, 89), edge) << "the banner reaches under the notch";
    EXPECT_NE(shot.At(40, 40), shot.At(100, 40)) << "the banner reaches under the notch";
}

TEST(ScreenShapesE2ETest, AnUprightWindowAsksToTurnTheDeviceAndTakesTheTaps) {
    TempDir data, out;
    auto run = Play(data, "size 720 1280\nseconds 1\ndump tree " + out.File("loading.json") + "\n" +
                              PAST_LOADING + "screenshot " + out.File("upright.png") + "\ndump tree " +
                              out.File("upright.json") + "\ndump prefs " + out.File("before.json") +
                              "\n"
                              "tap 360 640\ntap 100 100\ntap 650 1200\ntap 80 600\nframes 30\n"
                              "dump prefs " +
                              out.File("after.json") +
                              "\n"
                              "size 1280 720\nframes 2\ndump tree " +
                              out.File("turned.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto shown = [](const json& tree, const std::string& name) {
        const json* n = FindInTree(tree, name);
        return n && (*n)["activeInHierarchy"].get<bool>();
    };
    EXPECT_TRUE(shown(json::parse(ReadFile(out.File("loading.json"))), "Hint")) << "the loading screen";

    json upright = json::parse(ReadFile(out.File("upright.json")));
    EXPECT_TRUE(shown(upright, "Hint"));
    EXPECT_TRUE(shown(upright, "TurnPicture"));
    auto hint = RectOf(upright, "Hint");
    ASSERT_EQ(hint.size(), 4u);
    EXPECT_EQ(hint, (std::vector<float>{0, 0, 720, 1280})) << "the picture covers the whole window";
    Picture shot = Load(out.File("upright.png"));
    EXPECT_EQ(shot.image.width, 720) << "letterboxed";
    EXPECT_EQ(shot.image.height, 1280) << "letterboxed";
    int black = 0;
    for (int y = 0; y < 1280; y += 16)
        black += shot.At(360, y) == 0x000000u;
    EXPECT_EQ(black, 0) << "black bars around the game";

    EXPECT_EQ(json::parse(ReadFile(out.File("before.json"))), json::parse(ReadFile(out.File("after.json"))))
        << "a tap on the picture changed the game behind it";
    json turned = json::parse(ReadFile(out.File("turned.json")));
    EXPECT_FALSE(shown(turned, "Hint")) << "turned back, the picture stays";
    EXPECT_TRUE(shown(turned, "BtnReset"));
}

} // namespace
