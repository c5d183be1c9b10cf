// The house ads through the game binary on the shipped content: an unlock paid for by a
// watched ad, the requests a phone build makes, the hidden test panel, and bad settings.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/ImageIO.h"
#include "support/PhotoStudio.h"
#include "support/TestSupport.h"
#include "support/TreeDump.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
// The dress-up screen, a second and a half after it came: the ads have started and the banner is up.
const std::string PAST_LOADING = "wait scene GameDressUp\nseconds 1.5\n";
// Group 3 of the first doll is the hair; its third item is lockable.
const std::string KEY = "Lock2Group3number_doll0";
// The banner at the bottom leaves the third item half hidden: the strip is scrolled down first.
const std::string OPEN_LOCK =
    "click BtnItemGroup3\nframes 30\nclick BtnItemsDown\nseconds 1\nclick Lock2\nframes 2\n";

// Runs the game once from start to exit with the script passed along. Whatever must survive
// between two runs lives in the data directory, so a test that passes the same one twice simulates
// a restart. Extra options go behind the common ones.
GameRun RunScript(const TempDir& data, const std::string& script, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"};
    args.insert(args.end(), more.begin(), more.end());
    return RunGame(args, script);
}

// Returns the document by value. Callers that search it for a node keep it in a local variable,
// since the pointer they get must not outlive the tree.
json Read(const TempDir& dir, const std::string& name) {
    return json::parse(ReadFile(dir.File(name)));
}

// Filters the ads journal and keeps its order. An empty event matches entries with any event or
// none. Format and event may be missing from an entry, but "what" is read directly and has to be
// present in each.
std::vector<json> Entries(const json& ads, const std::string& what, const std::string& format,
                          const std::string& event = "") {
    std::vector<json> out;
    for (auto& e : ads["entries"])
        if (e["what"] == what && e.value("format", "") == format &&
            (event.empty() || e.value("event", "") == event))
            out.push_back(e);
    return out;
}

TEST(AdsE2ETest, AWatchedHouseAdUnlocksTheItemBeforeTheTenSecondsAndAnEarlyCloseDoesNot) {
    // Both passes run the same script except for "ad watch", so any difference in the result comes
    // from the reward alone.
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "watched" : "closed early");
        TempDir data, out;
        // The preferences are dumped twice: once while the ad is still open, which shows that the
        // reward is stored at that moment, and again 3 seconds after closing, which shows that
        // closing changes nothing.
        std::string script = "size 1280 720\n" + PAST_LOADING + OPEN_LOCK +
                             "click Canvas/DialogUnlock/Panel/BtnYes\n"
                             "seconds 1.5\n"
                             "screenshot " +
                             out.File("ad.png") + "\n" + (watch ? "ad watch\nframes 3\n" : "") +
                             "dump prefs " + out.File("prefs.json") +
                             "\n"
                             "ad close\n"
                             "seconds 3\n"
                             "dump prefs " +
                             out.File("after.json") +
                             "\n"
                             "dump tree " +
                             out.File("tree.json") +
                             "\n"
                             "dump ads " +
                             out.File("ads.json") +
                             "\n"
                             "dump log " +
                             out.File("log.json") + "\n";
        auto run = RunScript(data, script);
        // The dumps are written by the script itself, so there is no point in reading them after a
        // failed run.
        ASSERT_EQ(run.exitCode, 0) << run.err;

        json ads = Read(out, "ads.json");
        auto opened = Entries(ads, "event", "rewarded", "opening");
        ASSERT_EQ(opened.size(), 1u) << ads.dump(1);
        EXPECT_EQ(Read(out, "prefs.json").value(KEY, 0), watch ? 1 : 0)
            << "stored while the ad is still open";
        auto rewards = Entries(ads, "event", "rewarded", "earnedReward");
        ASSERT_EQ(rewards.size(), watch ? 1u : 0u);
        if (watch) {
            // The dialog looks for a ready ad once a second, so the moment of acceptance is taken
            // as one second before the opening. If the ad opened at 9.0, acceptance counts as 8.0
            // and the reward has to come before 18.0. A later unlock could just as well be the
            // ten-second time-out.
            double accepted = opened[0]["gameTime"].get<double>() - 1.0; // the first poll shows the ad
            EXPECT_LT(rewards[0]["gameTime"].get<double>() - accepted, 10.0)
                << "no need to wait out the time-out";
        }
        EXPECT_EQ(Read(out, "after.json").value(KEY, 0), watch ? 1 : 0) << "an early close unlocks nothing";
        // The marker on the item is the visible side of the unlock and has to agree with the
        // stored key: gone after a reward, still there after an early close.
        json tree = Read(out, "tree.json");
        const json* marker = FindInTree(tree, "Lock2");
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ((*marker)["active"].get<bool>(), !watch) << "the marker leaves after the reward only";
        // The next ad is asked for after the close; nothing went wrong on the way.
        EXPECT_EQ(Entries(ads, "request", "rewarded").size(), 2u);
        for (auto& line : Read(out, "log.json"))
            EXPECT_NE(line["level"], "error") << line["text"];
        // Only shows that a picture of some substance was written while the ad was open; its
        // content is not compared.
        EXPECT_GT(ReadFile(out.File("ad.png")).size(), 1000u);
    }
}

// The child accepted a video and the ad could not be shown after all: the item is unlocked, as when
// no video comes within the wait, instead of the dialog closing on nothing.
TEST(AdsE2ETest, AnAcceptedVideoThatCannotBeShownUnlocksTheItem) {
    TempDir data, out;
    std::string script = "size 1280 720\n" + PAST_LOADING + OPEN_LOCK +
                         "click Canvas/DialogUnlock/Panel/BtnYes\nseconds 2\n"
                         "dump prefs " +
                         out.File("prefs.json") + "\ndump ads " + out.File("ads.json") + "\ndump tree " +
                         out.File("tree.json") + "\n";
    // In this mode the ad fails when it is to be shown. The script waits just 2 seconds after the
    // click, far less than the ten-second time-out, so an unlock in the dump can only come from
    // the failure.
    auto run = RunScript(data, script, {"--ads", "fail"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json ads = Read(out, "ads.json");
    // Without exactly one failed showing, the unlock below would prove nothing about this path.
    ASSERT_EQ(Entries(ads, "event", "rewarded", "failedToShow").size(), 1u) << ads.dump(1);
    EXPECT_EQ(Read(out, "prefs.json").value(KEY, 0), 1) << "unlocked at once, without the ten seconds";
    json tree = Read(out, "tree.json");
    const json* dialog = FindInTree(tree, "DialogUnlock");
    ASSERT_NE(dialog, nullptr);
    // Asks for the state in the hierarchy, which is also false when a parent of the dialog is
    // hidden.
    EXPECT_FALSE((*dialog)["activeInHierarchy"].get<bool>());
}

// "Get it" on the video opens the parental gate over the paused video: nothing opens, the video
// stays, its countdown stands still while the gate is up, and it plays on (to its reward) once the
// gate is closed.
TEST(AdsE2ETest, GetItOpensTheParentalGateOverThePausedVideoWhichPlaysOnAfterIt) {
    TempDir data, out;
    std::string script = "size 1280 720\n" + PAST_LOADING + OPEN_LOCK +
                         "click Canvas/DialogUnlock/Panel/BtnYes\n"
                         "seconds 1.5\n"
                         "ad tap\n"
                         "seconds 8\n"
                         "screenshot " +
                         out.File("gate.png") + "\ndump tree " + out.File("tree.json") + "\ndump ads " +
                         out.File("paused.json") +
                         "\n"
                         "click GateCanvas/DialogParentGate/Panel/BtnClose\n"
                         "seconds 6\n"
                         "dump ads " +
                         out.File("ads.json") + "\ndump prefs " + out.File("prefs.json") + "\ndump log " +
                         out.File("log.json") + "\n";
    auto run = RunScript(data, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json tree = Read(out, "tree.json");
    const json* gate = FindInTree(tree, "DialogParentGate");
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE((*gate)["activeInHierarchy"].get<bool>()) << "the adult is asked first";
    json paused = Read(out, "paused.json");
    auto getIt = std::find_if(paused["entries"].begin(), paused["entries"].end(),
                              [](const json& e) { return e["what"] == "getIt"; });
    ASSERT_NE(getIt, paused["entries"].end());
    EXPECT_TRUE((*getIt)["store"].get<std::string>().starts_with("https://"));
    EXPECT_TRUE(Entries(paused, "event", "rewarded", "closed").empty()) << "the video stays under the gate";
    EXPECT_TRUE(Entries(paused, "event", "rewarded", "earnedReward").empty())
        << "eight seconds under the gate do not count as watching";

    // Drawn over the video: the ad's dark backdrop at the edge, the gate's pale panel in the middle.
    auto picture = eng::LoadImageFile(out.File("gate.png"));
    ASSERT_TRUE(picture);
    auto at = [&](int x, int yFromTop) {
        const uint8_t* p = &picture->rgba[(size_t(yFromTop) * size_t(picture->width) + size_t(x)) * 4];
        return (int(p[0]) + p[1] + p[2]) / 3;
    };
    EXPECT_LT(at(40, 360), 60) << "the paused video's backdrop, not the game";
    EXPECT_GT(at(640, 440), 200) << "the gate's panel";

    json ads = Read(out, "ads.json");
    EXPECT_EQ(Entries(ads, "event", "rewarded", "earnedReward").size(), 1u) << "it played on to its end";
    EXPECT_EQ(Read(out, "prefs.json").value(KEY, 0), 1);
    for (auto& line : Read(out, "log.json"))
        EXPECT_EQ(line["text"].get<std::string>().find("opening address"), std::string::npos) << line["text"];
}

// The back key belongs to the open ad, as on a phone: it closes the ad where the close button
// would, and neither quits the game nor reaches the game behind. A rewarded video's close comes
// with its reward, so before that the key loses nothing (the countdown jumps, the video plays on);
// an interstitial's back key waits for its close button, as the tap does.
TEST(AdsE2ETest, TheBackKeyClosesAnOpenAdOnlyWhereItsCloseButtonShowsAndNothingBehindIt) {
    struct Case {
        const char* name;
        std::string open;
        std::vector<std::string> args;
        const char* format;
        const char* waitBeforeKey;
        bool closes;
        bool earned;
    };
    const std::string OPEN_REWARDED = OPEN_LOCK + "click Canvas/DialogUnlock/Panel/BtnYes\nseconds 1.5\n";
    // A new outfit asks for an interstitial once half a minute has gone by.
    const std::string OPEN_INTERSTITIAL =
        "seconds 25\nclick BtnReset\nframes 2\nclick Canvas/PopupResetQ/Panel/BtnYes\nframes 3\n";
    const Case cases[] = {
        {"rewarded, before its reward", OPEN_REWARDED, {}, "rewarded", "seconds 1\n", false, false},
        {"rewarded, reward earned", OPEN_REWARDED, {}, "rewarded", "ad watch\nframes 3\n", true, true},
        {"interstitial, close button shown",
         OPEN_INTERSTITIAL,
         {"--platform", "android"},
         "interstitial",
         "seconds 2.5\n",
         true,
         false},
        {"interstitial, no close button yet",
         OPEN_INTERSTITIAL,
         {"--platform", "android"},
         "interstitial",
         "seconds 0.5\n",
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data, out;
        std::string script =
            "size 1280 720\n" + PAST_LOADING + c.open + c.waitBeforeKey + "screenshot " + out.File("ad.png") +
            "\nkey escape\nframes 3\n"
            "dump tree " +
            out.File("tree.json") + "\ndump prefs " + out.File("prefs.json") + "\ndump ads " +
            out.File("ads.json") + "\ndump log " + out.File("log.json") + "\n";
        auto run = RunScript(data, script, c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(std::filesystem::exists(out.File("ads.json"))) << "the back key quit the game";
        json ads = Read(out, "ads.json");
        ASSERT_EQ(Entries(ads, "event", c.format, "opening").size(), 1u) << ads.dump(1);
        EXPECT_EQ(Entries(ads, "event", c.format, "closed").size(), c.closes ? 1u : 0u);
        EXPECT_EQ(Entries(ads, "event", c.format, "earnedReward").size(), c.earned ? 1u : 0u);
        EXPECT_EQ(Read(out, "prefs.json").value(KEY, 0), c.earned ? 1 : 0);
        json tree = Read(out, "tree.json");
        for (const char* dialog : {"DialogUnlock", "PopupScreenshot", "PanelParents", "DialogParentGate"}) {
            const json* node = FindInTree(tree, dialog);
            ASSERT_NE(node, nullptr) << dialog;
            EXPECT_FALSE((*node)["activeInHierarchy"].get<bool>()) << dialog;
        }
        // The close button, high on the right over the ad's dark backdrop, is there exactly when it closes.
        auto picture = eng::LoadImageFile(out.File("ad.png"));
        ASSERT_TRUE(picture);
        const uint8_t* p = &picture->rgba[(size_t(58) * size_t(picture->width) + 1222) * 4];
        EXPECT_EQ((int(p[0]) + p[1] + p[2]) / 3 > 100, c.closes)
            << "close button drawn: " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        if (std::string(c.format) == "rewarded" && !c.closes) {
            bool answered = false;
            for (auto& line : Read(out, "log.json"))
                answered |= line["text"] == "House ad: the video plays to its end before it closes";
            EXPECT_TRUE(answered) << "the key is answered, not ignored";
        }
    }
}

// Pixels of the picture's bottom band in the banner strip's pale colour: how much of it the
// banner covers.
double BannerShare(const eng::Image& picture) {
    // The band is 40 rows at a height of 720 and scales with the picture, for example 20 rows at
    // 360. It never falls below one row, which also keeps the divisor from becoming zero through
    // rounding.
    int band = std::max(1, picture.height * 40 / 720);
    int hits = 0;
    for (int y = picture.height - band; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Pixels lie row by row with four bytes each. The index is computed in size_t so that
            // large pictures do not overflow an int.
            const uint8_t* p = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            // Each colour channel may be off by 3, and alpha is ignored. The comparison yields 0
            // or 1, which is added to the count.
            hits += std::abs(p[0] - 255) <= 3 && std::abs(p[1] - 242) <= 3 && std::abs(p[2] - 250) <= 3;
        }
    return double(hits) / double(band * picture.width);
}

// On a phone the banner is a view of its own and never in the game's pictures: neither the photo
// of the camera button nor a look saved to the album shows it, though the player sees it.
TEST(AdsE2ETest, PhotosAndAlbumLooksLeaveTheBannerOut) {
    TempDir data, out, pictures;
    ::setenv("XDG_PICTURES_DIR", pictures.Path().c_str(), 1);
    auto run = RunScript(data, "size 1280 720\n" + PAST_LOADING + "screenshot " + out.File("seen.png") +
                                   "\n" + TAKE_PHOTO +
                                   "click Canvas/PopupScreenshot/Panel/BtnClose\nframes 2\n" + LEAVE_STUDIO +
                                   "click BtnSaveLook\nseconds 1\ndump ads " + out.File("ads.json") + "\n");
    ::unsetenv("XDG_PICTURES_DIR");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(Entries(Read(out, "ads.json"), "event", "banner", "loaded").size(), 1u);
    auto seen = eng::LoadImageFile(out.File("seen.png"));
    ASSERT_TRUE(seen);
    EXPECT_GT(BannerShare(*seen), 0.5) << "the player sees the banner";

    std::vector<std::string> saved;
    for (auto& name : pictures.Names("Dolly_Dress_Up_"))
        saved.push_back(pictures.File(name));
    for (auto& entry : std::filesystem::recursive_directory_iterator(data.Path()))
        if (entry.path().filename().string().starts_with("look-") && entry.path().extension() == ".png")
            saved.push_back(entry.path().string());
    ASSERT_EQ(saved.size(), 3u) << "a photo, its copy in the album and a look";
    for (auto& path : saved) {
        SCOPED_TRACE(path);
        auto picture = eng::LoadImageFile(path);
        ASSERT_TRUE(picture);
        EXPECT_LT(BannerShare(*picture), 0.05);
    }
}

// The camera tap puts the banner away before the photo, and it stays away while the popup
// answers and after it closes, as long as the studio is open.
TEST(AdsE2ETest, TheCameraTapHidesTheBanner) {
    TempDir data, out, pictures;
    ::setenv("XDG_PICTURES_DIR", pictures.Path().c_str(), 1);
    auto run = RunScript(data, "size 1280 720\n" + PAST_LOADING + "dump ads " + out.File("before.json") +
                                   "\n" + TAKE_PHOTO + "screenshot " + out.File("popup.png") +
                                   "\nclick Canvas/PopupScreenshot/Panel/BtnClose\nframes 2\nscreenshot " +
                                   out.File("closed.png") + "\ndump ads " + out.File("after.json") + "\n");
    ::unsetenv("XDG_PICTURES_DIR");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(Entries(Read(out, "before.json"), "event", "banner", "loaded").size(), 1u);
    EXPECT_TRUE(Entries(Read(out, "before.json"), "hide", "banner").empty()) << "up until the tap";
    EXPECT_EQ(Entries(Read(out, "after.json"), "hide", "banner").size(), 1u);
    EXPECT_TRUE(Entries(Read(out, "after.json"), "show", "banner").empty());
    EXPECT_EQ(pictures.Names("Dolly_Dress_Up_").size(), 1u) << "the photo is taken all the same";
    for (const char* name : {"popup.png", "closed.png"}) {
        SCOPED_TRACE(name);
        auto seen = eng::LoadImageFile(out.File(name));
        ASSERT_TRUE(seen);
        EXPECT_LT(BannerShare(*seen), 0.05) << "the player no longer sees the banner";
    }
}

// Leaving the studio brings the banner back as it was before, with the bottom row (the item strip,
// the swatches, the reset button) above it again; one that never loaded stays away, and one that
// loads while the studio is open waits for the way out instead of coming up over it.
TEST(AdsE2ETest, LeavingThePhotoStudioBringsTheBannerBackAsItWas) {
    struct Case {
        const char* what;
        const char* ads;
        std::string inStudio; // before the studio's screenshot
        std::string leave;
        bool banner;  // one is up once the studio is left
        bool upFirst; // one was up when the studio opened
    };
    const std::string photo = SHUTTER + "click Canvas/PopupScreenshot/Panel/BtnClose\nframes 2\n";
    const Case cases[] = {
        {"a photo, its popup closed, then the way back", "fill", photo, LEAVE_STUDIO, true, true},
        {"the back key", "fill", "seconds 1\n", "key escape\nframes 2\n", true, true},
        {"a banner loading while the studio is open", "slow", "seconds 12\n", LEAVE_STUDIO, true, false},
        {"no banner ever loads", "nofill", photo, LEAVE_STUDIO, false, false},
        {"no ads", "never", photo, LEAVE_STUDIO, false, false},
    };
    const char* BOTTOM_ROW[] = {"ItemBar", "PaintStrip", "BtnReset"};
    const float banner = 50; // its height on a 720-pixel screen
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data, out, pictures;
        ::setenv("XDG_PICTURES_DIR", pictures.Path().c_str(), 1);
        // The hair open: the swatch strip stands in the bottom row too.
        auto run = RunScript(data,
                             "size 1280 720\n" + PAST_LOADING + "click BtnItemGroup3\nseconds 1\ndump tree " +
                                 out.File("before.json") + "\nscreenshot " + out.File("before.png") + "\n" +
                                 OPEN_STUDIO + c.inStudio + "screenshot " + out.File("studio.png") + "\n" +
                                 c.leave + "seconds 1\nscreenshot " + out.File("left.png") + "\ndump tree " +
                                 out.File("left.json") + "\n",
                             {"--ads", c.ads});
        ::unsetenv("XDG_PICTURES_DIR");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        auto before = eng::LoadImageFile(out.File("before.png"));
        auto studio = eng::LoadImageFile(out.File("studio.png"));
        auto left = eng::LoadImageFile(out.File("left.png"));
        ASSERT_TRUE(before && studio && left);
        EXPECT_EQ(BannerShare(*before) > 0.5, c.upFirst);
        EXPECT_LT(BannerShare(*studio), 0.05) << "the banner shows in the studio";
        EXPECT_EQ(BannerShare(*left) > 0.5, c.banner)
            << (c.banner ? "the banner stays away after the studio" : "a banner the player never had shows");
        if (c.banner == c.upFirst) {
            EXPECT_NEAR(BannerShare(*left), BannerShare(*before), 0.05) << "the bottom edge is not as it was";
        }

        json treeBefore = Read(out, "before.json"), treeLeft = Read(out, "left.json");
        for (const char* name : BOTTOM_ROW) {
            const json* was = FindInTree(treeBefore, name);
            const json* now = FindInTree(treeLeft, name);
            ASSERT_TRUE(was && now && now->contains("screenRect")) << name;
            EXPECT_TRUE((*now)["activeInHierarchy"].get<bool>()) << name;
            const float bottom = (*now)["screenRect"][1].get<float>();
            EXPECT_GE(bottom, c.banner ? banner : 0.f) << name << " is under the banner";
            if (c.banner == c.upFirst) {
                EXPECT_FLOAT_EQ(bottom, (*was)["screenRect"][1].get<float>())
                    << name << " is not back in its place";
            }
        }
    }
}

TEST(AdsE2ETest, APhoneBuildAsksForChildSafeInterstitialsAndBannersAndAPlainRewardedAd) {
    TempDir data, out;
    auto run = RunScript(data, PAST_LOADING + "seconds 1\ndump ads " + out.File("ads.json") + "\n",
                         {"--platform", "android"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json ads = Read(out, "ads.json");
    // Compared as a whole array, so the number and the order of the settings count as well, while
    // the order of keys inside an object does not.
    const json childSafe = json::parse(R"([{"extra": "max_ad_content_rating", "value": "G"},
                                           {"childDirected": true}, {"extra": "npa", "value": "1"}])");
    for (const char* format : {"interstitial", "banner"}) {
        SCOPED_TRACE(format);
        auto requests = Entries(ads, "request", format);
        ASSERT_EQ(requests.size(), 1u) << ads.dump(1);
        EXPECT_EQ(requests[0]["request"], childSafe);
        // The common prefix of AdMob ad unit ids; the rest of the id is left open.
        EXPECT_TRUE(requests[0]["unit"].get<std::string>().starts_with("ca-app-pub-"));
    }
    auto rewarded = Entries(ads, "request", "rewarded");
    ASSERT_EQ(rewarded.size(), 1u);
    // An empty array means that the request was made with none of the child-safe settings, which
    // is different from no request at all.
    EXPECT_EQ(rewarded[0]["request"], json::array());
    for (auto& e : ads["entries"]) {
        EXPECT_TRUE(e.contains("gameTime") && e.contains("realTime")) << e.dump();
    }

    // A desktop asks for no interstitial at all.
    run = RunScript(data, PAST_LOADING + "seconds 1\ndump ads " + out.File("desktop.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Entries(Read(out, "desktop.json"), "request", "interstitial").empty());
}

TEST(AdsE2ETest, HiddenSpotOpensTheTestPanelOnTheEighthTapCountedAcrossRestarts) {
    TempDir data, out;
    // Builds n separate click commands, one per line, so that a run can contribute any part of the
    // eight taps.
    auto taps = [](int n) {
        std::string lines;
        for (int i = 0; i < n; ++i)
            lines += "click Canvas/SafeArea/HiddenSpot\n";
        return lines;
    };
    auto run = RunScript(data, PAST_LOADING + taps(5) + "dump tree " + out.File("first.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json first = Read(out, "first.json");
    const json* panel = FindInTree(first, "AdmobTestPanel");
    ASSERT_NE(panel, nullptr);
    // Five taps are not enough, and the count they leave in the data directory is what the second
    // run continues from.
    EXPECT_FALSE((*panel)["active"].get<bool>());

    // The same data directory is used again, so these three taps are numbers 6, 7 and 8.
    run = RunScript(data, PAST_LOADING + "seconds 1\n" + taps(3) + "frames 2\n" + "dump tree " +
                              out.File("second.json") + "\n" + "dump prefs " + out.File("prefs.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The stored count stops at 7: taps 1 to 7 are counted, and the eighth opens the panel without
    // raising it.
    EXPECT_EQ(Read(out, "prefs.json").value("hiddenPlaceClicks", 0), 7);
    json tree = Read(out, "second.json");
    panel = FindInTree(tree, "AdmobTestPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE((*panel)["active"].get<bool>()) << "the 8th tap, in the second run, shows the panel";
    const json* line = FindInTree(tree, "TextLine");
    ASSERT_NE(line, nullptr);
    std::string text;
    // The node can carry several components, and only the one of type Text holds the line. If
    // there were none, text would stay empty and the checks below would fail.
    for (auto& c : (*line)["components"])
        if (c["type"] == "Text")
            text = c["fields"]["text"];
    // Only the beginning and the run of flags are compared, which leaves the parts of the line
    // around them free to vary.
    EXPECT_TRUE(text.starts_with("init:Finish(")) << text;
    EXPECT_NE(text.find(", ad:<color=green>true</color>, ld:<color=green>true</color>, rq, l, "),
              std::string::npos)
        << text;
}

TEST(AdsE2ETest, UnreadableAdsSettingsNameTheFileAndFieldAndTheGameRunsWithoutAds) {
    TempDir data, out;
    const std::string file = out.File("ads.json");
    // The mode is valid and only the latency has the wrong type, so the message has to point at
    // that field and not just at the file.
    WriteFile(file, R"({"mode": "fill", "loadLatency": "soon"})");
    // The 11 seconds after the click outlast the ten-second wait. With no ad to show, the time-out
    // is the only way left to the unlock.
    auto run = RunScript(data,
                         PAST_LOADING + OPEN_LOCK + "click Canvas/DialogUnlock/Panel/BtnYes\nseconds 11\n" +
                             "dump prefs " + out.File("prefs.json") + "\n" + "dump ads " +
                             out.File("journal.json") + "\n",
                         {"--ads", file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The message joins the file's path, the path of the field inside the JSON and the rule it
    // breaks.
    EXPECT_NE(run.err.find(file + ": /loadLatency: must be a number above 0"), std::string::npos) << run.err;
    EXPECT_EQ(Read(out, "prefs.json").value(KEY, 0), 1) << "the unlock comes by the time-out";
    // One bad field turns ads off altogether: the game does not go on with the valid rest of the
    // settings, so no request is made.
    EXPECT_TRUE(Entries(Read(out, "journal.json"), "request", "rewarded").empty());

    // Needs no script or content: the option that the message above is about must also be listed
    // in the help text.
    EXPECT_NE(RunGame({"--help"}).out.find("--ads MODE|FILE"), std::string::npos);
}

} // namespace
