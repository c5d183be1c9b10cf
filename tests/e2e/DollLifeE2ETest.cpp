// The dolls come alive, through the game binary: a still screen draws only her few blinks and
// breaths, her lids show while she blinks, something new makes her beam and hop, a tap on her
// body makes her giggle (one on a worn piece still asks to take it off), and a toy tapped near
// her makes the nearer doll lean towards it, about her feet.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "support/TestSupport.h"
#include "support/TreeDump.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
const std::string START = "size 1280 720\nwait scene GameDressUp\nseconds 1.5\n";
// At 1280 x 720 on the first look: the pink ball on the bedroom's floor, left of the first doll,
// her leg (bare skin), and the heart on her top.
const std::string BALL = "tap 300 105\n";
const std::string LEG = "tap 420 120\n";
const std::string TOP = "tap 432 315\n";

GameRun Play(const TempDir& data, const std::string& script) {
    return RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--ads", "never", "--script", "-"},
                   script + "quit\n");
}

json Load(const TempDir& out, const std::string& name) {
    return json::parse(ReadFile(out.File(name)));
}

const json& Doll(const json& tree, const std::string& name) {
    static const json none = json::object();
    const json* n = FindInTree(tree, name);
    EXPECT_NE(n, nullptr) << "no doll " << name;
    return n ? *n : none;
}

json Life(const json& doll) {
    for (auto& c : doll["components"])
        if (c["type"] == "DollLife")
            return c["fields"];
    ADD_FAILURE() << "no DollLife on " << doll.value("name", "?");
    return json::object();
}

// Whether the worn skin's face part (Lids, Smile) shows.
bool Shows(const json& doll, const std::string& part) {
    const json* n = FindBelow(doll, part);
    EXPECT_NE(n, nullptr) << "no " << part << " under " << doll.value("name", "?");
    return n && (*n)["activeInHierarchy"].get<bool>();
}

double Y(const json& doll) {
    return doll["worldPosition"][1].get<double>();
}

// Where her feet stand in the world: what a sway or a lean turns her about.
std::pair<double, double> Feet(const json& doll) {
    const double feetY = Life(doll)["feet"][1].get<double>();
    const double a = doll.value("rotation", 0.0) * 3.14159265358979 / 180.0;
    const double sy = doll.contains("scale") ? doll["scale"][1].get<double>() : 1.0;
    const double x = doll["worldPosition"][0].get<double>(), y = Y(doll);
    return {x - std::sin(a) * feetY * sy, y + std::cos(a) * feetY * sy};
}

// Over ten seconds of nobody touching anything, the dolls blink and breathe, and only those
// frames are drawn: an idle doll must not make every frame a changed one.
TEST(DollLifeE2ETest, AStillScreenDrawsOnlyTheFewFramesOfHerBlinksAndBreaths) {
    TempDir data, out;
    auto run = Play(data, START + "dump frames " + out.File("before.json") + "\nseconds 10\ndump frames " +
                              out.File("after.json") + "\ndump tree " + out.File("tree.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json before = Load(out, "before.json"), after = Load(out, "after.json");
    ASSERT_EQ(after["frames"].get<int>() - before["frames"].get<int>(), 600);
    const int drawn = after["drawn"].get<int>() - before["drawn"].get<int>();
    json tree = Load(out, "tree.json");
    const int blinks =
        Life(Doll(tree, "Doll1"))["blinks"].get<int>() + Life(Doll(tree, "Doll2"))["blinks"].get<int>();
    EXPECT_GE(blinks, 4) << "both blinked, more than once";
    // A blink is two frames (lids on, lids off), a breath a dozen poses.
    EXPECT_GE(drawn, 2 * blinks) << "her blinks are seen";
    EXPECT_LE(drawn, 60) << "a tenth of the frames at most; drawn " << drawn;
}

// The open album covers the stage: the dolls behind it start no blink and no breath, so the
// screen under it stays still; once it is closed they blink again.
TEST(DollLifeE2ETest, BehindTheOpenAlbumTheDollsRestAndAfterItTheyBlinkAgain) {
    TempDir data, out;
    auto run = Play(data, START + "dump tree " + out.File("before.json") +
                              "\nclick BtnAlbum\nseconds 10\ndump tree " + out.File("open.json") +
                              "\nclick Canvas/PopupAlbum/Panel/BtnClose\nseconds 10\ndump tree " +
                              out.File("closed.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto blinks = [&](const std::string& file) {
        json tree = Load(out, file);
        return Life(Doll(tree, "Doll1"))["blinks"].get<int>() +
               Life(Doll(tree, "Doll2"))["blinks"].get<int>();
    };
    EXPECT_EQ(blinks("open.json"), blinks("before.json")) << "no blink behind the album";
    EXPECT_GE(blinks("closed.json"), blinks("open.json") + 2) << "they blink again once it is closed";
}

// The first blink comes when the doll template says; her lids show for a moment, in the skin
// she wears, and only hers.
TEST(DollLifeE2ETest, HerLidsShowWhileSheBlinksAndGoAgain) {
    json doll1 = json::parse(ReadFile(CONTENT + "/templates/dolls/doll1.json"), nullptr, true, true);
    double first = -1;
    for (auto& c : doll1["components"])
        if (c["type"] == "DollLife")
            first = c["fields"]["firstBlinkSec"].get<double>();
    ASSERT_GT(first, 0);
    TempDir data, out;
    auto run =
        Play(data, "size 1280 720\nwait scene GameDressUp\nseconds " + std::to_string(first - 0.5) +
                       "\ndump tree " + out.File("open.json") + "\nseconds 0.55\ndump tree " +
                       out.File("blink.json") + "\nframes 12\ndump tree " + out.File("after.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json open = Load(out, "open.json"), blink = Load(out, "blink.json"), after = Load(out, "after.json");
    EXPECT_FALSE(Shows(Doll(open, "Doll1"), "Lids"));
    EXPECT_TRUE(Shows(Doll(blink, "Doll1"), "Lids")) << "mid-blink";
    EXPECT_FALSE(Shows(Doll(blink, "Doll2"), "Lids")) << "the dolls do not blink together";
    EXPECT_FALSE(Shows(Doll(after, "Doll1"), "Lids")) << "a blink is short";
    EXPECT_FALSE(Shows(Doll(blink, "Doll1"), "Smile"));
}

// Something new on (a tap on an item button) makes the doll it went on beam and hop; she lands
// where she stood and her smile goes. The other doll stays as she is.
TEST(DollLifeE2ETest, ANewItemMakesHerSmileAndHop) {
    TempDir data, out;
    auto run =
        Play(data, START + "dump tree " + out.File("rest.json") + "\nclick BtnItem1\nframes 8\ndump tree " +
                       out.File("hop.json") + "\nseconds 2\ndump tree " + out.File("after.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json rest = Load(out, "rest.json"), hop = Load(out, "hop.json"), after = Load(out, "after.json");
    EXPECT_TRUE(Shows(Doll(hop, "Doll1"), "Smile"));
    EXPECT_GT(Y(Doll(hop, "Doll1")), Y(Doll(rest, "Doll1")) + 0.1) << "in the air";
    EXPECT_EQ(Life(Doll(hop, "Doll1"))["giggles"], 0) << "a new item is no tickle";
    EXPECT_FALSE(Shows(Doll(hop, "Doll2"), "Smile"));
    EXPECT_EQ(Y(Doll(hop, "Doll2")), Y(Doll(rest, "Doll2")));
    EXPECT_FALSE(Shows(Doll(after, "Doll1"), "Smile"));
    EXPECT_EQ(Doll(after, "Doll1")["worldPosition"], Doll(rest, "Doll1")["worldPosition"]) << "landed";
}

// A tap on her body giggles (and hops, and beams); a tap on a piece she wears still asks to take
// it off, and is no giggle.
TEST(DollLifeE2ETest, ATapOnHerBodyGigglesAndOneOnAWornPieceAsksToTakeItOff) {
    struct Case {
        const char* what;
        std::string tap;
        bool giggles;
    };
    for (const Case& c : {Case{"her leg", LEG, true}, Case{"her top", TOP, false}}) {
        SCOPED_TRACE(c.what);
        TempDir data, out;
        auto run = Play(data, START + "dump tree " + out.File("rest.json") + "\n" + c.tap +
                                  "frames 6\ndump tree " + out.File("tap.json") + "\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        json rest = Load(out, "rest.json"), tap = Load(out, "tap.json");
        const json& doll = Doll(tap, "Doll1");
        EXPECT_EQ(Life(doll)["giggles"], c.giggles ? 1 : 0);
        EXPECT_EQ(Shows(doll, "Smile"), c.giggles);
        EXPECT_EQ(Y(doll) > Y(Doll(rest, "Doll1")) + 0.1, c.giggles) << "a hop";
        const json* popup = FindInTree(tap, "PopupUnequipQ");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ((*popup)["activeInHierarchy"].get<bool>(), !c.giggles) << "the question";
    }
}

// The ball on the floor is tapped: the first doll, nearer, leans towards it (left) about her
// feet with her eyes glancing that way, and stands straight again; the second doll does not turn.
TEST(DollLifeE2ETest, AToyTappedNearHerMakesTheNearerDollLeanTowardsIt) {
    TempDir data, out;
    auto run =
        Play(data, START + "dump tree " + out.File("rest.json") + "\n" + BALL + "frames 30\ndump tree " +
                       out.File("look.json") + "\nseconds 2\ndump tree " + out.File("after.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json rest = Load(out, "rest.json"), look = Load(out, "look.json"), after = Load(out, "after.json");
    const json& near = Doll(look, "Doll1");
    EXPECT_EQ(Life(near)["looks"], 1);
    EXPECT_EQ(Life(near)["lookedSide"], -1);
    EXPECT_GT(near.value("rotation", 0.0), 2.0) << "leaning left, towards the ball";
    // Her eyes (the first doll's own, eyes1) glance that way, her lids with them for a blink.
    for (const char* part : {"eyes1", "Lids"}) {
        const json* moved = FindBelow(near, part);
        ASSERT_NE(moved, nullptr) << part;
        EXPECT_LT((*moved)["position"][0].get<double>(), -0.05) << part << " glances left";
        EXPECT_EQ((*FindBelow(Doll(after, "Doll1"), part))["position"],
                  (*FindBelow(Doll(rest, "Doll1"), part))["position"])
            << part << " back";
    }
    auto [fx, fy] = Feet(near);
    auto [rx, ry] = Feet(Doll(rest, "Doll1"));
    EXPECT_NEAR(fx, rx, 0.02) << "her feet stay where they stood";
    EXPECT_NEAR(fy, ry, 0.02);
    EXPECT_EQ(Life(Doll(look, "Doll2"))["looks"], 0) << "only the nearer doll turns";
    EXPECT_EQ(Doll(look, "Doll2").value("rotation", 0.0), 0.0);
    EXPECT_EQ(Doll(after, "Doll1").value("rotation", 0.0), 0.0);
    EXPECT_EQ(Doll(after, "Doll1")["worldPosition"], Doll(rest, "Doll1")["worldPosition"]) << "back in place";
}

} // namespace
