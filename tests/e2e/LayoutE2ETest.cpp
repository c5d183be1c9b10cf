// The dress-up screen's layout on the screens a player brings: every button big enough
// for a small finger and clear of notches and cutouts, and the landscape layout kept on
// a window of any shape. Checked on the tree dump's screen rectangles.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TestSupport.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
const std::string PAST_LOADING = "wait scene GameDressUp\n";
// The canvas is 720 units high on every screen.
constexpr float CANVAS_HEIGHT = 720;
constexpr float MIN_TAP = 72;

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    float Right() const { return x + w; }
    float Top() const { return y + h; }
    bool Meets(const Box& o) const { return x < o.Right() && o.x < Right() && y < o.Top() && o.y < Top(); }
    Box Cut(const Box& o) const {
        Box c{std::max(x, o.x), std::max(y, o.y), 0, 0};
        c.w = std::max(0.f, std::min(Right(), o.Right()) - c.x);
        c.h = std::max(0.f, std::min(Top(), o.Top()) - c.y);
        return c;
    }
};

Box BoxOf(const json& node) {
    const json& r = node.at("screenRect");
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

bool Has(const json& node, const std::string& type) {
    for (auto& c : node["components"])
        if (c["type"] == type)
            return true;
    return false;
}

struct Shown {
    std::string path;
    Box whole;   // the button's own rectangle
    Box visible; // what the scroll masks above it leave of it
};

// Every active button under `node`, with what the masks above it let through.
void Buttons(const json& node, const std::string& path, Box clip, std::vector<Shown>& out) {
    if (!node.value("activeInHierarchy", false))
        return;
    std::string here = path + "/" + node["name"].get<std::string>();
    if (node.contains("screenRect") && Has(node, "RectMask2D"))
        clip = clip.Cut(BoxOf(node));
    if (Has(node, "Button") && node.contains("screenRect")) {
        Box b = BoxOf(node);
        Box v = b.Cut(clip);
        if (v.w > 0 && v.h > 0) // scrolled out of its strip: not there to tap
            out.push_back({here, b, v});
    }
    for (auto& child : node["children"])
        Buttons(child, here, clip, out);
}

const json* Find(const json& node, const std::string& name) {
    if (node["name"] == name)
        return &node;
    for (auto& child : node["children"])
        if (const json* f = Find(child, name))
            return f;
    return nullptr;
}

const json& Canvas(const json& tree) {
    for (auto& scene : tree["scenes"])
        for (auto& root : scene["roots"])
            if (root["name"] == "Canvas")
                return root;
    static const json none = json::object();
    ADD_FAILURE() << "no Canvas in the tree";
    return none;
}

struct Case {
    const char* what;
    int width, height;
    Box safe;   // in the window's pixels, as the system reports it
    Box screen; // where the content is drawn
    Box fit;    // what the buttons may use, in the content's pixels
};
// A notch on the left, a cutout on the right, both, a tablet, and windows of the wrong shape
// (resized while the game runs: the layout must follow). Past 2:1 the stage fills the
// screen and the buttons keep to the 2:1 middle; a notch beside it moves nothing.
const Case SHAPES[] = {
    {"notch and cutout at 16:9", 1280, 720, {88, 0, 1104, 720}, {0, 0, 1280, 720}, {88, 0, 1104, 720}},
    {"notch and cutout at 2:1", 1440, 720, {88, 0, 1264, 720}, {0, 0, 1440, 720}, {88, 0, 1264, 720}},
    {"cutout on the right at 4:3", 960, 720, {0, 0, 880, 720}, {0, 0, 960, 720}, {0, 0, 880, 720}},
    {"20:9 with a notch beside the layout",
     2400,
     1080,
     {80, 0, 2320, 1080},
     {0, 0, 2400, 1080},
     {120, 0, 2160, 1080}},
    {"20:9 with a notch reaching into it",
     2400,
     1080,
     {160, 0, 2240, 1080},
     {0, 0, 2400, 1080},
     {160, 0, 2120, 1080}},
    {"a 4:3 tablet", 2048, 1536, {0, 0, 2048, 1536}, {0, 0, 2048, 1536}, {0, 0, 2048, 1536}},
    {"squarer than 4:3", 900, 800, {0, 0, 900, 800}, {0, 0, 900, 675}, {0, 0, 900, 675}},
    {"a very wide window", 2000, 600, {0, 0, 2000, 600}, {0, 0, 1500, 600}, {150, 0, 1200, 600}},
    {"a notch in the bar of a window wider than 5:2",
     3000,
     1000,
     {200, 0, 2800, 1000},
     {0, 0, 2500, 1000},
     {250, 0, 2000, 1000}},
};

TEST(LayoutE2ETest, EveryButtonIsBigEnoughAndInsideTheSafeAreaOnEveryScreen) {
    const auto& cases = SHAPES;
    TempDir data, out;
    // The tops are open: the worn top's swatch strip shows too.
    std::string script = "size 1280 720\nsafe-area 88 0 1104 720\n" + PAST_LOADING +
                         "reveal BtnItemGroup4\nclick BtnItemGroup4\nframes 2\n";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        script += "size " + std::to_string(c.width) + " " + std::to_string(c.height) + "\n";
        script += "safe-area " + std::to_string(int(c.safe.x)) + " " + std::to_string(int(c.safe.y)) + " " +
                  std::to_string(int(c.safe.w)) + " " + std::to_string(int(c.safe.h)) + "\n";
        script += "frames 2\ndump tree " + out.File("tree" + std::to_string(i) + ".json") + "\n";
        script += "screenshot " + out.File("shot" + std::to_string(i) + ".png") + "\n";
    }
    auto run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"}, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // The content keeps a landscape shape: a window of another shape is letterboxed.
        std::string png = ReadFile(out.File("shot" + std::to_string(i) + ".png"));
        ASSERT_GT(png.size(), 24u);
        auto be32 = [&](size_t at) {
            return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                   (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
        };
        EXPECT_EQ(be32(16), uint32_t(c.screen.w));
        EXPECT_EQ(be32(20), uint32_t(c.screen.h));

        json tree = json::parse(ReadFile(out.File("tree" + std::to_string(i) + ".json")));
        const json& canvas = Canvas(tree);
        const float unit = c.screen.h / CANVAS_HEIGHT; // pixels per canvas unit
        std::vector<Shown> buttons;
        Buttons(canvas, "", c.screen, buttons);
        ASSERT_GE(buttons.size(), 8u);
        for (const Shown& b : buttons) {
            EXPECT_GE(b.whole.w / unit, MIN_TAP - 0.5f) << b.path;
            EXPECT_GE(b.whole.h / unit, MIN_TAP - 0.5f) << b.path;
            EXPECT_GE(b.visible.x, c.fit.x - 0.5f) << b.path << " reaches into the left inset";
            EXPECT_LE(b.visible.Right(), c.fit.x + c.fit.w + 0.5f)
                << b.path << " reaches into the right inset";
        }
        // The buttons' frame is exactly what the notch leaves of the layout: not pushed further in.
        const json* hud = Find(canvas, "SafeArea");
        ASSERT_TRUE(hud);
        Box fitted = BoxOf(*hud);
        EXPECT_NEAR(fitted.x, c.fit.x, 1);
        EXPECT_NEAR(fitted.w, c.fit.w, 1);

        // The edge buttons, notch shift included, leave the strips alone, and the group
        // strip keeps room for its buttons.
        const json* bar = Find(canvas, "GroupBar");
        const json* items = Find(canvas, "ItemBar");
        ASSERT_TRUE(bar && items);
        EXPECT_GE(BoxOf(*bar).w / unit, 400) << "the group strip is squeezed";
        for (const char* edge : {"BtnCycleList", "Badge", "BtnMusic", "BtnReset"}) {
            const json* n = Find(canvas, edge);
            ASSERT_TRUE(n) << edge;
            EXPECT_FALSE(BoxOf(*n).Meets(BoxOf(*bar))) << edge << " touches the group strip";
            EXPECT_FALSE(BoxOf(*n).Meets(BoxOf(*items))) << edge << " touches the item column";
        }
        // The swatches lie under no other button nor strip, the banner's shift included.
        const json* strip = Find(canvas, "PaintStrip");
        ASSERT_TRUE(strip && (*strip)["activeInHierarchy"].get<bool>());
        EXPECT_FALSE(BoxOf(*strip).Meets(BoxOf(*bar)));
        EXPECT_FALSE(BoxOf(*strip).Meets(BoxOf(*items)));
        for (const Shown& swatch : buttons) {
            if (swatch.path.find("/PaintStrip/") == std::string::npos)
                continue;
            for (const Shown& other : buttons) {
                if (other.path.find("/PaintStrip/") == std::string::npos) {
                    EXPECT_FALSE(swatch.whole.Meets(other.visible))
                        << swatch.path << " covers " << other.path;
                }
            }
        }
    }
}

// Where each piece the dolls wear shows: the screen pixels its tap outline reaches, at the
// heights of a band (the outline of the part beside it); across, the heights it reaches over a
// band of places across the screen.
struct Worn {
    std::string path;
    bool beside = false;
    float lo = 0, hi = 0;
};

void WornBeside(const json& node, const std::string& path, float bottom, float top, std::vector<Worn>& out,
                bool across = false) {
    if (!node.value("activeInHierarchy", false))
        return;
    std::string here = path + "/" + node["name"].get<std::string>();
    const json* look = nullptr;
    for (auto& c : node["components"])
        if (c["type"] == "SpriteRenderer" && c["fields"]["enabled"].get<bool>() &&
            c["fields"]["sprite"].is_object())
            look = &c["fields"]["sprite"];
    if (look && node.contains("screenRect")) {
        // The picture's rectangle on the screen, and its size in the outline's units.
        const Box r = BoxOf(node);
        const float ppu = (*look)["pixelsPerUnit"].get<float>();
        const float w = (*look)["rect"][2].get<float>() / ppu, h = (*look)["rect"][3].get<float>() / ppu;
        const float px = (*look)["pivot"][0].get<float>(), py = (*look)["pivot"][1].get<float>();
        for (auto& c : node["components"]) {
            if (c["type"] != "PolygonCollider2D" || !c["fields"]["enabled"].get<bool>())
                continue;
            std::vector<std::pair<float, float>> pts;
            for (auto& p : c["fields"]["points"])
                pts.emplace_back(
                    r.x + ((p[0].get<float>() + c["fields"]["offset"][0].get<float>()) / w + px) * r.w,
                    r.y + ((p[1].get<float>() + c["fields"]["offset"][1].get<float>()) / h + py) * r.h);
            if (across)
                for (auto& [x, y] : pts)
                    std::swap(x, y);
            Worn piece{here};
            auto take = [&](float x) {
                piece.lo = piece.beside ? std::min(piece.lo, x) : x;
                piece.hi = piece.beside ? std::max(piece.hi, x) : x;
                piece.beside = true;
            };
            for (size_t i = 0; i < pts.size(); ++i) {
                auto [ax, ay] = pts[i];
                auto [bx, by] = pts[(i + 1) % pts.size()];
                if (ay >= bottom && ay <= top)
                    take(ax);
                for (float y : {bottom, top})
                    if ((ay < y) != (by < y))
                        take(ax + (y - ay) / (by - ay) * (bx - ax));
            }
            if (piece.beside)
                out.push_back(piece);
        }
    }
    for (auto& child : node["children"])
        WornBeside(child, here, bottom, top, out, across);
}

// The swatch strip covers nothing the dolls wear, whichever doll is dressed and whichever framing
// her open group has: on a squarer screen the stage makes room for the strip (the other doll too).
// One game per screen, started at its size, as a device would.
class SwatchStripE2ETest : public testing::TestWithParam<size_t> {};

TEST_P(SwatchStripE2ETest, CoversNothingTheDollsWear) {
    struct Group {
        const char* button;
        const char* what;
    };
    const Group groups[] = {{"BtnItemGroup3", "the hair: the face's framing"},
                            {"BtnItemGroup4", "the tops: the whole stage"},
                            {"BtnItemGroup7", "the shoes: the feet's framing"},
                            {"BtnItemGroup8", "the hats: the hats' framing"}};
    const Case& c = SHAPES[GetParam()];
    SCOPED_TRACE(c.what);
    TempDir data, out;
    // Shoes and a hat on both, so that their groups show the strip; the banner up first.
    std::string script =
        "size " + std::to_string(c.width) + " " + std::to_string(c.height) + "\nsafe-area " +
        std::to_string(int(c.safe.x)) + " " + std::to_string(int(c.safe.y)) + " " +
        std::to_string(int(c.safe.w)) + " " + std::to_string(int(c.safe.h)) + "\n" + PAST_LOADING +
        "equip Shoes1/shoes1\nequip Hats1/hat1\nequip Shoes2/shoes1\nequip Hats2/hat1\nseconds 2\n";
    for (int doll = 1; doll <= 2; ++doll) {
        if (doll == 2)
            script += "click Canvas/SafeArea/BtnCycleList\nseconds 1\n";
        for (const Group& g : groups)
            script += std::string("reveal ") + g.button + "\nclick " + g.button +
                      "\nseconds 1.5\ndump tree " +
                      out.File("doll" + std::to_string(doll) + g.button + ".json") + "\n";
    }
    auto run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"}, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    for (int doll = 1; doll <= 2; ++doll)
        for (const Group& g : groups) {
            SCOPED_TRACE("doll " + std::to_string(doll) + " dressed, " + g.what);
            json tree = json::parse(ReadFile(out.File("doll" + std::to_string(doll) + g.button + ".json")));
            const json* strip = Find(Canvas(tree), "PaintStrip");
            ASSERT_TRUE(strip && (*strip)["activeInHierarchy"].get<bool>());
            const Box s = BoxOf(*strip);
            std::vector<Worn> worn;
            for (auto& scene : tree["scenes"])
                for (auto& root : scene["roots"])
                    if (root["name"] == "Doll1" || root["name"] == "Doll2")
                        WornBeside(root, "", s.y, s.Top(), worn);
            EXPECT_GE(worn.size(), 4u) << "the dolls' pieces beside the strip";
            for (const Worn& piece : worn)
                EXPECT_TRUE(piece.hi <= s.x || piece.lo >= s.Right())
                    << "the strip " << s.x << ".." << s.Right() << " covers " << piece.path << " at "
                    << piece.lo << ".." << piece.hi;
        }
}

// On a 4:3 screen the whole stage moves aside for the strip; the crowned head that brings under
// the camera button in the stage's corner goes down out of it, the feet and their glow still
// above the banner.
TEST(LayoutE2ETest, AStageMovedAsideForTheStripKeepsTheHeadsFromUnderTheCornerButtons) {
    TempDir data, out;
    auto run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"},
                       "size 1024 768\n" + PAST_LOADING +
                           "equip Hats1/hat1\nequip Hats2/hat1\nseconds 2\nreveal BtnItemGroup4\nclick "
                           "BtnItemGroup4\nseconds 1.5\ndump tree " +
                           out.File("tree.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json tree = json::parse(ReadFile(out.File("tree.json")));
    const json& canvas = Canvas(tree);
    std::vector<Worn> worn;
    for (const char* name : {"BtnCamera", "BtnParents"}) {
        const json* button = Find(canvas, name);
        ASSERT_TRUE(button) << name;
        const Box b = BoxOf(*button);
        worn.clear();
        for (auto& scene : tree["scenes"])
            for (auto& root : scene["roots"])
                if (root["name"] == "Doll1" || root["name"] == "Doll2")
                    WornBeside(root, "", b.x, b.Right(), worn, true);
        for (const Worn& piece : worn)
            EXPECT_LE(piece.hi, b.y) << name << " covers " << piece.path << " up to " << piece.hi;
    }
    // The glow under the dressed doll's feet stays above the banner (90 pixels high at 768).
    bool glow = false;
    for (auto& scene : tree["scenes"])
        for (auto& root : scene["roots"])
            if (root["name"] == "DollMarker") {
                glow = true;
                EXPECT_GE(BoxOf(root).y, 90) << "the glow is under the banner";
            }
    EXPECT_TRUE(glow);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, SwatchStripE2ETest, testing::Range(size_t(0), std::size(SHAPES)));

} // namespace
