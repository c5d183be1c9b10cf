// The photo studio of the shipped dress-up screen, driven through the game binary: the camera
// button opens it with every game button away, a pose per doll and a frame or crown go on the
// stage, the shutter counts 3-2-1 with a bell each second, and the photo is the stage alone
// (compared with the stage-only capture) in the pictures folder and the album. Backing out, by
// the way back or the back key, loses nothing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/ImageCompare.h"
#include "platform/render/ImageIO.h"
#include "support/PhotoStudio.h"
#include "support/TestSupport.h"
#include "support/TreeDump.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
const std::string STUDIO_BUTTONS[] = {"BtnSticker_none",  "BtnSticker_stars", "BtnSticker_hearts",
                                      "BtnSticker_crown", "BtnPose1_lean",    "BtnPose1_twirl",
                                      "BtnPose1_hop",     "BtnPose2_lean",    "BtnPose2_twirl",
                                      "BtnPose2_hop",     "BtnShutter",       "BtnBack"};

struct StudioRun {
    TempDir data, out, pictures;
    GameRun game;
    json Tree(const std::string& name) const { return json::parse(ReadFile(out.File(name))); }
    std::optional<eng::Image> Picture(const std::string& name) const {
        return eng::LoadImageFile(out.File(name));
    }
};

// No ads, so no banner moves the framing between the dress-up screen and the studio.
void Play(StudioRun& run, const std::string& size, const std::string& script) {
    ::setenv("XDG_PICTURES_DIR", run.pictures.Path().c_str(), 1);
    run.game =
        RunGame({"--content", CONTENT, "--data-dir", run.data.Path(), "--ads", "never", "--script", "-"},
                "size " + size + "\nwait scene GameDressUp\nseconds 1\n" + script);
    ::unsetenv("XDG_PICTURES_DIR");
}

bool Shown(const json& tree, const std::string& name) {
    const json* n = FindInTree(tree, name);
    return n && (*n)["activeInHierarchy"].get<bool>();
}

bool Chosen(const json& tree, const std::string& button) {
    const json* n = FindInTree(tree, button);
    const json* ring = n ? FindBelow(*n, "Chosen") : nullptr;
    return ring && (*ring)["activeInHierarchy"].get<bool>();
}

std::vector<float> Numbers(const json& tree, const std::string& name, const char* key) {
    const json* n = FindInTree(tree, name);
    if (!n)
        return {};
    if ((*n)[key].is_number())
        return {(*n)[key].get<float>()};
    return (*n)[key].get<std::vector<float>>();
}

std::string TextOf(const json& tree, const std::string& name) {
    const json* n = FindInTree(tree, name);
    if (n)
        for (auto& c : (*n)["components"])
            if (c["type"] == "Text")
                return c["fields"]["text"];
    return "<no text on " + name + ">";
}

// The sounds played, in order, with their game times.
std::vector<std::pair<std::string, float>> Sounds(const StudioRun& run, const std::string& name) {
    std::vector<std::pair<std::string, float>> out;
    json journal = run.Tree(name);
    for (auto& p : journal["played"])
        out.emplace_back(p["clip"].get<std::string>(), p["time"].get<float>());
    return out;
}

std::vector<float> TimesOf(const std::vector<std::pair<std::string, float>>& sounds,
                           const std::string& clip) {
    std::vector<float> times;
    for (auto& [c, t] : sounds)
        if (c == clip)
            times.push_back(t);
    return times;
}

// How much of a screen rectangle ([x, y, w, h] from the bottom left) is alike in two pictures.
double AlikeShare(const eng::Image& a, const eng::Image& b, const json& rect) {
    int alike = 0, all = 0;
    for (int y = int(rect[1].get<float>()); y < int(rect[1].get<float>() + rect[3].get<float>()); ++y)
        for (int x = int(rect[0].get<float>()); x < int(rect[0].get<float>() + rect[2].get<float>()); ++x) {
            size_t i = (size_t(a.height - 1 - y) * size_t(a.width) + size_t(x)) * 4;
            int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                    std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
            alike += d < 24;
            ++all;
        }
    return all ? double(alike) / all : 1.0;
}

// Blacks out a screen rectangle ([x, y, w, h] from the bottom left), a few pixels wider.
void Blank(eng::Image& im, const json& rect) {
    int x0 = int(rect[0].get<float>()) - 2, x1 = int(rect[0].get<float>() + rect[2].get<float>()) + 2;
    int y0 = im.height - int(rect[1].get<float>() + rect[3].get<float>()) - 2,
        y1 = im.height - int(rect[1].get<float>()) + 2;
    for (int y = std::max(0, y0); y < std::min(im.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(im.width, x1); ++x)
            for (int c = 0; c < 3; ++c)
                im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4 + size_t(c)] = 0;
}

std::optional<eng::Image> OnlyPhoto(const StudioRun& run) {
    auto names = run.pictures.Names("Dolly_Dress_Up_");
    EXPECT_EQ(names.size(), 1u);
    if (names.size() != 1)
        return std::nullopt;
    return eng::LoadImageFile(run.pictures.File(names[0]));
}

TEST(PhotoStudioE2ETest, PosesAndAFrameCountDownWithBellsIntoAPhotoOfTheStageAloneInTheFolderAndTheAlbum) {
    StudioRun run;
    Play(run, "1280 720",
         OPEN_STUDIO + "dump tree " + run.out.File("studio.json") + "\nclick " + STUDIO_CHOICES +
             "BtnPose1_lean\nclick " + STUDIO_CHOICES + "BtnPose2_hop\nseconds 1\nscreenshot stage " +
             run.out.File("unframed.png") + "\nclick " + STUDIO_CHOICES +
             "BtnSticker_stars\nseconds 1\ndump tree " + run.out.File("posed.json") + "\nscreenshot " +
             run.out.File("screen.png") + "\nscreenshot stage " + run.out.File("stage.png") + "\nclick " +
             STUDIO_CHOICES + "BtnShutter\nseconds 1.5\ndump tree " + run.out.File("counting.json") +
             "\nseconds 2.5\ndump sounds " + run.out.File("sounds.json") + "\ndump tree " +
             run.out.File("popup.json") +
             "\nclick Canvas/PopupScreenshot/Panel/BtnAlbum\nframes 2\ndump tree " +
             run.out.File("album.json") + "\n");
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;

    // Every game button away, the studio's own in their place.
    json studio = run.Tree("studio.json");
    EXPECT_TRUE(Shown(studio, "Studio"));
    for (const char* away :
         {"SafeArea", "BtnCamera", "BtnParents", "BtnMusic", "ScrollPaneItems", "DollMarker"})
        EXPECT_FALSE(Shown(studio, away)) << away;
    for (const std::string& b : STUDIO_BUTTONS)
        EXPECT_TRUE(Shown(studio, b)) << b;
    EXPECT_TRUE(Chosen(studio, "BtnSticker_none"));

    // The poses hold and the frame is on; each chosen button wears its ring.
    json posed = run.Tree("posed.json");
    EXPECT_EQ(Numbers(posed, "Doll1", "rotation"), std::vector<float>{-10});
    EXPECT_NEAR(Numbers(posed, "Doll2", "position")[1] - Numbers(studio, "Doll2", "position")[1], 1.3f, 0.3f)
        << "in the air";
    EXPECT_TRUE(Shown(posed, "FrameStars"));
    EXPECT_FALSE(Shown(posed, "FrameHearts"));
    for (const char* b : {"BtnPose1_lean", "BtnPose2_hop", "BtnSticker_stars"})
        EXPECT_TRUE(Chosen(posed, b)) << b;
    EXPECT_FALSE(Chosen(posed, "BtnSticker_none"));

    // Half way: "2" with two pips lit, and nothing to tap but the way back.
    json counting = run.Tree("counting.json");
    EXPECT_TRUE(Shown(counting, "StudioCountdown"));
    EXPECT_EQ(TextOf(counting, "Number"), "2");
    EXPECT_FALSE(Shown(counting, "Choices"));
    EXPECT_TRUE(Shown(counting, "BtnBack"));

    // A bell a second, higher each time, then the shutter.
    auto sounds = Sounds(run, "sounds.json");
    auto three = TimesOf(sounds, "audio/count3.wav");
    auto two = TimesOf(sounds, "audio/count2.wav");
    auto one = TimesOf(sounds, "audio/count1.wav");
    auto shutter = TimesOf(sounds, "audio/shutter.wav");
    ASSERT_EQ(three.size(), 1u);
    ASSERT_EQ(two.size(), 1u);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(shutter.size(), 1u);
    EXPECT_NEAR(two[0] - three[0], 1.0f, 0.05f);
    EXPECT_NEAR(one[0] - two[0], 1.0f, 0.05f);
    EXPECT_NEAR(shutter[0] - one[0], 1.0f, 0.1f);

    // The photo is the stage-only capture of the same stage, frame and poses in it: no studio
    // button, though the screen showed them all.
    auto photo = OnlyPhoto(run);
    auto stage = run.Picture("stage.png");
    auto screen = run.Picture("screen.png");
    ASSERT_TRUE(photo && stage && screen);
    auto same = eng::CompareImages(*photo, *stage, {16, 0.0});
    EXPECT_TRUE(same.matches) << same.message;
    for (const std::string& b : STUDIO_BUTTONS) {
        const json* n = FindInTree(posed, b);
        ASSERT_TRUE(n && n->contains("screenRect")) << b;
        EXPECT_LT(AlikeShare(*photo, *screen, (*n)["screenRect"]), 0.6) << b << " is in the photo";
    }
    // The frame is in it: where its pieces are, the photo is not the stage without them, and
    // everywhere else it is.
    auto unframed = run.Picture("unframed.png");
    ASSERT_TRUE(unframed);
    eng::Image framedRest = *photo, unframedRest = *unframed;
    const json* frame = FindInTree(posed, "FrameStars");
    ASSERT_NE(frame, nullptr);
    for (const char* piece : {"TopLeft", "TopRight", "BottomLeft", "BottomRight", "Top", "Bottom"}) {
        const json* n = FindBelow(*frame, piece);
        ASSERT_TRUE(n && n->contains("screenRect")) << piece;
        // The pieces are scattered stars or hearts: most of their squares is the stage.
        EXPECT_LT(AlikeShare(*photo, *unframed, (*n)["screenRect"]), 0.95) << piece << " is not in the photo";
        Blank(framedRest, (*n)["screenRect"]);
        Blank(unframedRest, (*n)["screenRect"]);
    }
    auto rest = eng::CompareImages(framedRest, unframedRest, {16, 0.0});
    EXPECT_TRUE(rest.matches) << rest.message;

    // The popup says where it went; the album has it, beside the looks.
    json popup = run.Tree("popup.json");
    EXPECT_TRUE(Shown(popup, "PopupScreenshot"));
    EXPECT_TRUE(Shown(popup, "Studio")) << "the studio stays for another photo";
    json album = run.Tree("album.json");
    EXPECT_TRUE(Shown(album, "PopupAlbum"));
    EXPECT_TRUE(Shown(album, "BtnLook0"));
    auto inAlbum = eng::LoadImageFile(run.data.File("looks/look-1.png"));
    ASSERT_TRUE(inAlbum);
    EXPECT_EQ(inAlbum->width * 9, inAlbum->height * 16) << "the whole photo, in its shape";
}

// With no pose and no frame, the photo is the dress-up screen's own stage-only capture, on every
// screen shape: the studio hides only the marker under the dressed doll (left out of the
// comparison) and changes nothing else on the stage.
TEST(PhotoStudioE2ETest, WithNeitherPoseNorFrameThePhotoIsTheDressUpStageWithoutItsMarker) {
    for (const char* size : {"1280 720", "1024 768", "2400 1080"}) {
        SCOPED_TRACE(size);
        StudioRun run;
        Play(run, size,
             "screenshot stage " + run.out.File("stage.png") + "\ndump tree " + run.out.File("tree.json") +
                 "\n" + TAKE_PHOTO);
        ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
        auto photo = OnlyPhoto(run);
        auto stage = run.Picture("stage.png");
        ASSERT_TRUE(photo && stage);
        json tree = run.Tree("tree.json");
        const json* marker = FindInTree(tree, "DollMarker");
        ASSERT_TRUE(marker && marker->contains("screenRect"));
        // The photo is saved 1280 wide: the capture is brought to its size first.
        eng::Image expected = eng::ResizeToFill(*stage, photo->width, photo->height);
        eng::Image actual = *photo;
        json rect = (*marker)["screenRect"];
        float k = float(photo->width) / float(stage->width);
        for (auto& v : rect)
            v = v.get<float>() * k;
        Blank(expected, rect);
        Blank(actual, rect);
        auto same = eng::CompareImages(actual, expected, {24, 0.002});
        EXPECT_TRUE(same.matches) << same.message;
    }
}

// The way back in the middle of the countdown, and the back key, leave everything as it was:
// no photo, no album entry, the same outfit and undo steps, the dolls standing where they stood,
// the zoomed framing, every button and the marker back; the game does not quit.
TEST(PhotoStudioE2ETest, BackingOutLosesNothing) {
    StudioRun run;
    const std::string hair = "click BtnItemGroup3\nseconds 1\n";
    Play(run, "1280 720",
         hair + "dump tree " + run.out.File("before.json") + "\ndump prefs " +
             run.out.File("before_prefs.json") + "\nscreenshot stage " + run.out.File("before.png") + "\n" +
             OPEN_STUDIO + "click " + STUDIO_CHOICES + "BtnPose1_twirl\nclick " + STUDIO_CHOICES +
             "BtnPose2_lean\nclick " + STUDIO_CHOICES + "BtnSticker_crown\nseconds 1\ndump tree " +
             run.out.File("crowned.json") +
             // A tap on the second doll herself: her next pose. A tap on the bare wall: a pop only.
             "\ntap 780 400\ntap 1000 600\nseconds 1\ndump tree " + run.out.File("tapped.json") + "\nclick " +
             STUDIO_CHOICES + "BtnShutter\nseconds 1.5\n" + LEAVE_STUDIO + "seconds 3\n" + OPEN_STUDIO +
             "click " + STUDIO_CHOICES + "BtnPose1_hop\nseconds 1\nkey escape\nseconds 1\ndump tree " +
             run.out.File("after.json") + "\ndump prefs " + run.out.File("after_prefs.json") +
             "\nscreenshot stage " + run.out.File("after.png") + "\ndump sounds " +
             run.out.File("sounds.json") + "\n");
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;

    json crowned = run.Tree("crowned.json");
    EXPECT_TRUE(Shown(crowned, "Crown1"));
    EXPECT_TRUE(Shown(crowned, "Crown2"));
    EXPECT_EQ(Numbers(crowned, "Doll1", "scale")[0], -1) << "turned round";
    json tapped = run.Tree("tapped.json");
    EXPECT_TRUE(Chosen(tapped, "BtnPose2_twirl")) << "after her lean, her twirl";
    EXPECT_EQ(Numbers(tapped, "Doll2", "scale")[0], -1);
    EXPECT_TRUE(Chosen(tapped, "BtnPose1_twirl")) << "the other doll keeps hers";

    EXPECT_TRUE(run.pictures.Names("Dolly_Dress_Up_").empty()) << "no photo";
    EXPECT_FALSE(eng::LoadImageFile(run.data.File("looks/look-1.png"))) << "nothing in the album";
    auto sounds = Sounds(run, "sounds.json");
    EXPECT_EQ(TimesOf(sounds, "audio/count2.wav").size(), 1u);
    EXPECT_TRUE(TimesOf(sounds, "audio/count1.wav").empty()) << "the countdown stopped";
    EXPECT_TRUE(TimesOf(sounds, "audio/shutter.wav").empty());

    json before = run.Tree("before.json"), after = run.Tree("after.json");
    EXPECT_FALSE(Shown(after, "Studio"));
    for (const char* back : {"SafeArea", "BtnCamera", "BtnParents", "ScrollPaneItems", "DollMarker"})
        EXPECT_TRUE(Shown(after, back)) << back;
    for (const char* crown : {"Crown1", "Crown2"})
        EXPECT_FALSE(Shown(after, crown)) << crown;
    for (const char* doll : {"Doll1", "Doll2"})
        for (const char* key : {"position", "rotation", "scale"})
            EXPECT_EQ(Numbers(after, doll, key), Numbers(before, doll, key)) << doll << " " << key;
    EXPECT_EQ(Numbers(after, "Main Camera", "position"), Numbers(before, "Main Camera", "position"))
        << "the hair's framing again";
    json prefsBefore = run.Tree("before_prefs.json"), prefsAfter = run.Tree("after_prefs.json");
    EXPECT_EQ(prefsAfter, prefsBefore) << "the outfit, the undo steps and every other setting";
    auto beforeStage = run.Picture("before.png"), afterStage = run.Picture("after.png");
    ASSERT_TRUE(beforeStage && afterStage);
    auto same = eng::CompareImages(*afterStage, *beforeStage, {16, 0.0});
    EXPECT_TRUE(same.matches) << same.message;
}

// A doll leaning in a pose is turned, and her layers, each on a canvas the doll's size, are cut to
// what they paint as when she stands: turned, they were once made whole, every layer again (in a
// studio framed close up, 95 MB of pictures). Made pictures stay as they were.
TEST(PhotoStudioE2ETest, DollsLeaningInAPoseHoldNoMorePicturesThanStanding) {
    StudioRun run;
    Play(run, "1280 720",
         OPEN_STUDIO + "seconds 1\ndump memory " + run.out.File("standing.json") + "\nclick " +
             STUDIO_CHOICES + "BtnPose1_lean\nclick " + STUDIO_CHOICES +
             "BtnPose2_lean\nseconds 1\ndump tree " + run.out.File("leaning_tree.json") + "\ndump memory " +
             run.out.File("leaning.json") + "\n");
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    json tree = run.Tree("leaning_tree.json");
    for (const char* doll : {"Doll1", "Doll2"})
        EXPECT_GT(std::abs(Numbers(tree, doll, "rotation")[0]), 5) << doll << " leans";
    json standing = run.Tree("standing.json"), leaning = run.Tree("leaning.json");
    const size_t before = standing["madeBytes"], after = leaning["madeBytes"];
    EXPECT_LE(after, before + (size_t(1) << 20)) << standing.dump() << "\n" << leaning.dump();
}

} // namespace
