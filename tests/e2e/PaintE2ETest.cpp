// Colours and patterns through the game binary: the swatch strip beside the item panel recolours
// the worn item, the paint outlives a restart, undo and the album carry it, surprise me picks
// paints too, a drag puts an item on in its paint, and a store from before paints loads as it was.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/ImageCompare.h"
#include "platform/render/ImageIO.h"
#include "support/TestSupport.h"
#include "support/TreeDump.h"
#include "wardrobe/LookAlbum.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
const std::string PAST_LOADING = "wait scene GameDressUp\n";
const std::string STRIP = "Canvas/SafeArea/PaintStrip/";
// Doll 1's tops (group 4) and hats (group 8); her default top is top1.
const std::string TOPS = "click BtnItemGroup4\nframes 2\n";

GameRun RunScript(const TempDir& data, const std::string& script) {
    // Without the banner, which would leave some buttons half hidden.
    return RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--ads", "never", "--script", "-"},
                   script);
}

// The paints an item's template offers, as the generator wrote them.
std::vector<std::string> PaintsOf(const std::string& templateFile) {
    std::string text = ReadFile(CONTENT + "/templates/" + templateFile);
    json t = json::parse(text.substr(text.find('{')));
    for (auto& c : t["components"])
        if (c["type"] == "EquippableItem")
            return c["fields"].value("paints", std::vector<std::string>{});
    return {};
}

std::vector<std::string> StoredOutfit(const json& prefs) {
    std::vector<std::string> out;
    int n = prefs.value("alst_EquippedItemsList_cnt", 0);
    for (int i = 0; i < n; ++i)
        out.push_back(prefs.value("alst_EquippedItemsList_" + std::to_string(i), std::string("<missing>")));
    return out;
}

json Prefs(const TempDir& out, const std::string& file) {
    return json::parse(ReadFile(out.File(file)));
}

std::string PaintIn(const json& prefs, const std::string& templateId) {
    return prefs.value("paint:" + templateId, std::string("<none>"));
}

bool Active(const json& tree, const std::string& path) {
    // The last name of the path, below the node its first part names.
    const json* node = FindInTree(tree, path.substr(0, path.find('/')));
    size_t at = path.find('/');
    while (node && at != std::string::npos) {
        size_t next = path.find('/', at + 1);
        std::string name = path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        const json* child = nullptr;
        for (auto& c : (*node)["children"])
            if (c["name"] == name)
                child = &c;
        node = child;
        at = next;
    }
    return node && (*node)["activeInHierarchy"].get<bool>();
}

// The swatches whose ring shows: the colour and the pattern worn now.
std::vector<std::string> Ringed(const json& tree) {
    std::vector<std::string> on;
    for (std::string name : {"Colour0", "Colour1", "Colour2", "Colour3", "Colour4", "Colour5", "Dots",
                             "Stripes", "Stars", "Hearts"})
        if (Active(tree, STRIP + name + "/Ring"))
            on.push_back(name);
    return on;
}

void ExpectNoErrors(const TempDir& out, const std::string& file) {
    for (auto& line : json::parse(ReadFile(out.File(file))))
        EXPECT_NE(line["level"], "error") << line["text"];
}

// A child recolours the worn top with a swatch, lays stars over it, keeps the look, and finds it
// all again after a restart; undo takes the steps back one by one and the album puts the look on.
TEST(PaintE2ETest, ARecolourIsStoredRestoredUndoneAndKeptInALook) {
    TempDir data, out;
    const auto paints = PaintsOf("doll1/tops/top1.json");
    ASSERT_GE(paints.size(), size_t(6 + 6 * 4)) << "six colours, each under four patterns";
    const std::string colour2 = paints[2];
    const std::string colour2Stars = colour2 + "/stars=";

    // The other doll's top first: her strip stands on the other side, clear of her.
    auto first = RunScript(data, "size 1280 720\n" + PAST_LOADING + "click BtnCycleList\nframes 2\n" + TOPS +
                                     "dump tree " + out.File("strip2.json") +
                                     // Past the backgrounds' list, back to the first doll.
                                     "\nclick BtnCycleList\nframes 2\nclick BtnCycleList\nframes 2\n" + TOPS +
                                     "dump tree " + out.File("strip.json") + "\nclick " + STRIP +
                                     "Colour2\nframes 2\nclick " + STRIP + "Stars\nframes 2\ndump prefs " +
                                     out.File("painted.json") + "\nclick BtnSaveLook\nframes 3\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;

    json strip = json::parse(ReadFile(out.File("strip.json")));
    auto placeOf = [](const json& tree) {
        const json* node = FindInTree(tree, "PaintStrip");
        return node ? (*node)["screenRect"].get<std::vector<float>>() : std::vector<float>{};
    };
    auto right = placeOf(strip), left = placeOf(json::parse(ReadFile(out.File("strip2.json"))));
    ASSERT_EQ(right.size(), 4u);
    ASSERT_EQ(left.size(), 4u);
    EXPECT_GT(right[0], 640.f) << "the left doll's strip stands right of the middle";
    EXPECT_LT(left[0] + left[2], 640.f) << "the right doll's strip stands left of the middle";
    EXPECT_TRUE(Active(strip, "Canvas/SafeArea/PaintStrip")) << "the worn top shows its paints";
    EXPECT_EQ(Ringed(strip), (std::vector<std::string>{"Colour0"})) << "it wears its own colour";
    for (std::string name : {"Colour0", "Dots"}) {
        const json* swatch = FindInTree(strip, name);
        ASSERT_NE(swatch, nullptr) << name;
        auto r = (*swatch)["screenRect"].get<std::vector<float>>();
        // 720 pixels high is 720 units: a swatch is a small finger's target.
        EXPECT_GE(r[2], 72.f) << name;
        EXPECT_GE(r[3], 72.f) << name;
    }

    json painted = Prefs(out, "painted.json");
    EXPECT_EQ(PaintIn(painted, "Tops1/top1").rfind(colour2Stars, 0), 0u) << PaintIn(painted, "Tops1/top1");
    for (auto& name : StoredOutfit(painted))
        EXPECT_EQ(name.find('@'), std::string::npos) << "the outfit list holds template ids only: " << name;

    auto second = RunScript(
        data, "size 1280 720\n" + PAST_LOADING + TOPS + "dump tree " + out.File("restarted.json") +
                  "\nclick BtnUndo\nframes 2\ndump prefs " + out.File("undo1.json") + "\ndump tree " +
                  out.File("undo1_tree.json") + "\nclick BtnUndo\nframes 2\ndump prefs " +
                  out.File("undo2.json") + "\ndump tree " + out.File("undo2_tree.json") +
                  "\nclick BtnAlbum\nframes 2\nclick "
                  "Canvas/PopupAlbum/Panel/ScrollPaneLooks/PanelLooks/BtnLook0\nframes 2\n" +
                  TOPS + "dump prefs " + out.File("look.json") + "\ndump tree " + out.File("look_tree.json") +
                  "\ndump log " + out.File("log.json") + "\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;

    EXPECT_EQ(Ringed(json::parse(ReadFile(out.File("restarted.json")))),
              (std::vector<std::string>{"Colour2", "Stars"}))
        << "the restart puts the top on in its paint";
    EXPECT_EQ(PaintIn(Prefs(out, "undo1.json"), "Tops1/top1"), colour2) << "the stars come off first";
    EXPECT_EQ(Ringed(json::parse(ReadFile(out.File("undo1_tree.json")))),
              (std::vector<std::string>{"Colour2"}));
    EXPECT_EQ(PaintIn(Prefs(out, "undo2.json"), "Tops1/top1"), "<none>") << "then its own colour again";
    EXPECT_EQ(Ringed(json::parse(ReadFile(out.File("undo2_tree.json")))),
              (std::vector<std::string>{"Colour0"}));
    EXPECT_EQ(PaintIn(Prefs(out, "look.json"), "Tops1/top1").rfind(colour2Stars, 0), 0u)
        << "the look puts the stars back on";
    EXPECT_EQ(Ringed(json::parse(ReadFile(out.File("look_tree.json")))),
              (std::vector<std::string>{"Colour2", "Stars"}));
    ExpectNoErrors(out, "log.json");
}

// Pixels within a small distance of a paint's "#rrggbb" colour.
size_t PixelsNear(const eng::Image& image, const std::string& hex) {
    const int r = std::stoi(hex.substr(1, 2), nullptr, 16), g = std::stoi(hex.substr(3, 2), nullptr, 16),
              b = std::stoi(hex.substr(5, 2), nullptr, 16);
    size_t n = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        if (std::abs(image.rgba[i] - r) <= 6 && std::abs(image.rgba[i + 1] - g) <= 6 &&
            std::abs(image.rgba[i + 2] - b) <= 6)
            ++n;
    return n;
}

// What the child sees: a swatch tap repaints the worn top on the stage, a pattern lays its ink over
// that colour, and the next start shows the same picture.
TEST(PaintE2ETest, ASwatchTapRepaintsTheWornPieceOnTheStageAndTheRestartShowsItAgain) {
    TempDir data, out;
    const auto paints = PaintsOf("doll1/tops/top1.json");
    ASSERT_GE(paints.size(), size_t(6));
    const std::string colour = paints[3].substr(paints[3].find('#'), 7);
    // Long enough for the swatch's burst to fade. The second run shows its picture at the same game
    // time as the first its last, so the dolls' idle moves are the same.
    const std::string settle = "seconds 2\n";
    auto first =
        RunScript(data, "size 1280 720\n" + PAST_LOADING + TOPS + settle + "screenshot stage " +
                            out.File("own.png") + "\nclick " + STRIP + "Colour3\n" + settle +
                            "screenshot stage " + out.File("colour.png") + "\nclick " + STRIP + "Stars\n" +
                            settle + "screenshot stage " + out.File("stars.png") + "\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto second = RunScript(data, "size 1280 720\n" + PAST_LOADING + TOPS + "seconds 6\nscreenshot stage " +
                                      out.File("restarted.png") + "\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    auto own = eng::LoadImageFile(out.File("own.png")), painted = eng::LoadImageFile(out.File("colour.png")),
         stars = eng::LoadImageFile(out.File("stars.png")),
         again = eng::LoadImageFile(out.File("restarted.png"));
    ASSERT_TRUE(own && painted && stars && again);

    const size_t before = PixelsNear(*own, colour), after = PixelsNear(*painted, colour);
    EXPECT_GT(after, before + 3000) << colour << ": the top is painted (" << before << " -> " << after << ")";
    const size_t starred = PixelsNear(*stars, colour);
    EXPECT_LT(starred, after * 9 / 10) << "the stars cover part of the colour";
    EXPECT_GT(starred, after / 3) << "and the colour still shows between them";
    auto same = eng::CompareImages(*again, *stars, {16, 0.002});
    EXPECT_TRUE(same.matches) << "the next start shows the starred top: " << same.message;
}

// A store written before items had paints: the outfit list, an undo step and a saved look of bare
// names, and two paints that cannot be worn (one is no paint, the other none of the top's).
TEST(PaintE2ETest, AStoreFromBeforePaintsLoadsAsItWasAndBadPaintsFallBackToTheFirst) {
    TempDir data, out;
    const std::vector<std::string> outfit = {"Backgrounds/bedroom", "Skin1/skin2",     "Eyes1/eyes1",
                                             "Hair1/hair2",         "Tops1/top2",      "Bottoms1/bottom1",
                                             "Skin2/skin4",         "Eyes2/eyes6",     "Hair2/hair4",
                                             "Tops2/top7",          "Bottoms2/bottom2"};
    std::vector<std::string> before = outfit;
    before[4] = "Tops1/top3";
    std::vector<std::string> look = outfit;
    look[4] = "Tops1/top4";
    {
        eng::LogCapture quiet;
        ASSERT_TRUE(eng::PrefsStore::Open(data.File("prefs.sqlite")));
        eng::PrefsStore::SetInt("alst_EquippedItemsList_cnt", int(outfit.size()));
        for (size_t i = 0; i < outfit.size(); ++i)
            eng::PrefsStore::SetString("alst_EquippedItemsList_" + std::to_string(i), outfit[i]);
        std::string step;
        for (auto& name : before)
            step += (step.empty() ? "" : "|") + name;
        eng::PrefsStore::SetInt("alst_OutfitHistory_cnt", 1);
        eng::PrefsStore::SetString("alst_OutfitHistory_0", step);
        eng::PrefsStore::SetString("paint:Hair1/hair2", "main=#zz0000");
        eng::PrefsStore::SetString("paint:Tops1/top2", "main=#010203");
        ASSERT_GT(LookAlbum::Save(look, eng::Image{}), 0);
        eng::PrefsStore::Close();
    }
    auto run = RunScript(data, "size 1280 720\n" + PAST_LOADING + "dump prefs " + out.File("loaded.json") +
                                   "\n" + TOPS + "dump tree " + out.File("tops.json") +
                                   "\nclick BtnItemGroup3\nframes 2\nclick BtnItemGroup4\nframes 2\n"
                                   "click BtnUndo\nframes 2\ndump prefs " +
                                   out.File("undone.json") +
                                   "\nclick BtnAlbum\nframes 2\nclick "
                                   "Canvas/PopupAlbum/Panel/ScrollPaneLooks/PanelLooks/BtnLook0\nframes 2\n"
                                   "dump prefs " +
                                   out.File("look.json") + "\ndump log " + out.File("log.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    EXPECT_EQ(StoredOutfit(Prefs(out, "loaded.json")), outfit) << "the outfit comes back unchanged";
    EXPECT_EQ(Ringed(json::parse(ReadFile(out.File("tops.json")))), (std::vector<std::string>{"Colour0"}))
        << "a paint that is none of the top's: it wears its first";
    auto undone = StoredOutfit(Prefs(out, "undone.json"));
    EXPECT_EQ(undone, before) << "the old undo step still undoes";
    auto afterLook = Prefs(out, "look.json");
    EXPECT_EQ(StoredOutfit(afterLook), look) << "the old look still goes on";
    EXPECT_EQ(PaintIn(afterLook, "Tops1/top4"), "<none>") << "in the items' own colours";

    int hairWarnings = 0, topWarnings = 0;
    for (auto& line : json::parse(ReadFile(out.File("log.json")))) {
        const std::string text = line["text"];
        EXPECT_NE(line["level"], "error") << text;
        hairWarnings += text.find("paint stored for Hair1/hair2") != std::string::npos;
        topWarnings += text.find("paint stored for Tops1/top2") != std::string::npos;
    }
    EXPECT_EQ(hairWarnings, 1) << "said once, however often it is read";
    EXPECT_EQ(topWarnings, 1);
}

// Surprise me dresses in random paints; a hat painted before it goes on is dragged onto the doll
// and wears that paint; a locked hat can be given a paint that it wears once it is unlocked, and a
// pattern tapped twice comes off again.
TEST(PaintE2ETest, SurprisePicksPaintsAndADragOrAnUnlockKeepsTheChosenPaint) {
    TempDir data, out;
    const auto hat = PaintsOf("doll1/hats/hat1.json");
    const auto locked = PaintsOf("doll1/hats/hat3.json");
    ASSERT_GE(hat.size(), size_t(4));
    ASSERT_GE(locked.size(), size_t(3));
    std::string script =
        "size 1280 720\nseed 7\n" + PAST_LOADING + "click BtnSurprise\nframes 2\ndump prefs " +
        out.File("surprise.json") +
        "\nclick BtnUndo\nframes 2\n"
        "paint Hats1/hat1 3\npaint Hats1/hat3 2\nframes 2\n"
        // The hats are past the group strip's right end: a drag along it brings them in.
        "touch begin 900 655\nframes 1\ntouch move 700 655\nframes 1\ntouch move 400 655\n"
        "frames 1\ntouch end 400 655\nseconds 1.5\nclick BtnItemGroup8\nseconds 1\n"
        "touch begin 1185 442\nframes 1\ntouch move 1150 440\nframes 1\ntouch move 1000 420\n"
        "frames 1\ntouch move 640 420\nframes 1\ntouch end 640 420\nframes 2\n"
        "dump prefs " +
        out.File("dragged.json") + "\ndump tree " + out.File("dragged_tree.json") +
        "\nclick Lock2\nframes 2\nclick Canvas/DialogUnlock/Panel/BtnYes\nseconds 12\n"
        "equip Hats1/hat3\nframes 2\ndump prefs " +
        out.File("unlocked.json") + "\ndump tree " + out.File("unlocked_tree.json") + "\n" +
        // A pattern's second tap takes it off again.
        "click " + STRIP + "Hearts\nframes 2\ndump prefs " + out.File("hearts.json") + "\nclick " + STRIP +
        "Hearts\nframes 2\ndump prefs " + out.File("plain.json") + "\ndump log " + out.File("log.json") +
        "\n";
    auto run = RunScript(data, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    json surprise = Prefs(out, "surprise.json");
    int painted = 0;
    for (auto& name : StoredOutfit(surprise))
        painted += surprise.contains("paint:" + name);
    EXPECT_GE(painted, 2) << "the surprise picks colours too: " << surprise.dump(1);

    json dragged = Prefs(out, "dragged.json");
    auto worn = StoredOutfit(dragged);
    EXPECT_NE(std::find(worn.begin(), worn.end(), "Hats1/hat1"), worn.end()) << json(worn).dump();
    EXPECT_EQ(PaintIn(dragged, "Hats1/hat1"), hat[3]);
    EXPECT_EQ(Ringed(json::parse(ReadFile(out.File("dragged_tree.json")))),
              (std::vector<std::string>{"Colour3"}))
        << "the strip shows the dragged hat in its paint";

    json unlocked = Prefs(out, "unlocked.json");
    worn = StoredOutfit(unlocked);
    EXPECT_NE(std::find(worn.begin(), worn.end(), "Hats1/hat3"), worn.end()) << json(worn).dump();
    EXPECT_EQ(PaintIn(unlocked, "Hats1/hat3"), locked[2]) << "the unlock keeps the paint";
    EXPECT_EQ(Ringed(json::parse(ReadFile(out.File("unlocked_tree.json")))),
              (std::vector<std::string>{"Colour2"}));
    EXPECT_EQ(PaintIn(Prefs(out, "hearts.json"), "Hats1/hat3").rfind(locked[2] + "/hearts=", 0), 0u);
    EXPECT_EQ(PaintIn(Prefs(out, "plain.json"), "Hats1/hat3"), locked[2]);
    ExpectNoErrors(out, "log.json");
}

// The paint command answers like equip: an unknown item, one of one look, a number past its paints.
TEST(PaintE2ETest, APaintCommandThatCannotBeDoneStopsTheScriptWithItsReason) {
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"paint Tops1/nothing 0", "no item Tops1/nothing"},
        {"paint Skin1/skin1 0", "comes in one look only"},
        {"paint Tops1/top1 99", "has paints 0 to"},
    };
    for (const Case& c : cases) {
        TempDir data;
        auto run = RunScript(data, "size 1280 720\n" + PAST_LOADING + c.line + "\n");
        EXPECT_NE(run.exitCode, 0) << c.line;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.line << ": " << run.err;
    }
}

} // namespace
