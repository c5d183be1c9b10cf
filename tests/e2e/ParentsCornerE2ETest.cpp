// The grown-ups' corner, the parental gate and the camera button of the shipped
// dress-up screen, driven through the game binary: nothing outside the game opens
// without the gate's answer, the back key closes what is open before it quits, and
// the camera saves a picture and shows it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/render/ImageIO.h"
#include "support/ParentGate.h"
#include "support/PhotoStudio.h"
#include "support/TestSupport.h"
#include "support/TreeDump.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

// Two folders up from the fixtures lies the game's real content, not test data, so a node renamed
// or a text changed there can fail these tests.
const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
// Compared as a whole string with the address found in the log, so any change to the link in the
// game has to be made here too.
const std::string MORE_GAMES = "https://play.google.com/store/apps/developer?id=Dolly+Studio";
const std::string GATE = GATE_PANEL;
// The two frames let the dialog open before anything reads or clicks it. The closing newline
// matters, because the tests build their scripts by plain joining and the next command must start
// on its own line.
const std::string TO_GATE = "click Canvas/SafeArea/BtnParents\nframes 2\n";

// Seeded, so that two runs ask the same question.
GameRun RunScript(const TempDir& data, const std::string& script) {
    // The size is fixed so that pixel positions and distances in the tests hold, and the wait lets
    // a caller's first command click at once. Runs given the same data folder share what the game
    // has saved there.
    return RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"},
                   "size 1280 720\nseed 1234\nwait scene GameDressUp\n" + script);
}

// A node counts only if its parents are active as well. A name that is not in the tree gives
// false, so a check for false passes for an absent node as it does for a hidden one.
bool Shown(const json& tree, const std::string& name) {
    const json* node = FindInTree(tree, name);
    return node && (*node)["activeInHierarchy"].get<bool>();
}

// Gives a marker in angle brackets instead of failing, so a mismatch in the caller's check names
// what was not found, such as "<no Message>". With several Text components the first one wins.
std::string TextOfNode(const json* node, const std::string& name) {
    if (!node)
        return "<no " + name + ">";
    for (auto& c : (*node)["components"])
        if (c["type"] == "Text")
            return c["fields"]["text"];
    return "<no text on " + name + ">";
}

std::string TextOf(const json& tree, const std::string& name) {
    return TextOfNode(FindInTree(tree, name), name);
}

// The log stands in for a browser: what the game tried to open is read from its own messages.
// Order and repeats are kept, so comparing with a list of one also proves that nothing else was
// opened.
std::vector<std::string> OpenedAddresses(const std::string& logFile) {
    const std::string prefix = "Application: opening address ";
    std::vector<std::string> out;
    for (auto& line : json::parse(ReadFile(logFile))) {
        std::string text = line["text"];
        // Searching backwards from position 0 can match only at the very start, so a message that
        // merely quotes the prefix further on is not taken.
        if (text.rfind(prefix, 0) == 0)
            out.push_back(text.substr(prefix.size()));
    }
    return out;
}

// The parser throws on text that is not JSON, so callers check the run's exit code first and get
// the game's own error output instead.
json Tree(const TempDir& out, const std::string& name) {
    return json::parse(ReadFile(out.File(name)));
}

// The left edge in pixels. An absent node gives a number far off any screen.
float ScreenX(const json& tree, const std::string& name) {
    const json* node = FindInTree(tree, name);
    return node ? (*node)["screenRect"][0].get<float>() : -1e9f;
}

// Every run is seeded the same, so the gate's first question of a run is always this one.
std::string FirstAnswer(const TempDir& data, const TempDir& out) {
    // A script has to be complete before the game starts, so a run of its own is spent on reading
    // the question. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    auto run = RunScript(data, TO_GATE + "dump tree " + out.File("question.json") + "\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return GateAnswerOf(TextOf(Tree(out, "question.json"), "Message"));
}

// The gear asks the gate before the parents' panel shows: a child alone cannot reach its links or
// its Quit. Once through, the links open at once, and the panel closes after one.
TEST(ParentsCornerE2ETest, TheParentsPanelOpensOnlyAfterTheRightDigitsAndItsLinksThenOpenAtOnce) {
    // Two runs with one seed: the first learns the question, the second types a wrong and then the
    // right answer to that same question.
    TempDir data, out;
    auto run = RunScript(data, TO_GATE + "dump tree " + out.File("question.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json question = Tree(out, "question.json");
    EXPECT_TRUE(Shown(question, "DialogParentGate"));
    EXPECT_FALSE(Shown(question, "PanelParents")) << "the gear opens the gate, not the panel";
    const std::string answer = GateAnswerOf(TextOf(question, "Message"));
    // The lines below index the third digit, so the test must stop here if the answer has another
    // length.
    ASSERT_EQ(answer.size(), 3u) << TextOf(question, "Message");
    std::string wrong = answer;
    // Changes the last digit but stays within 1 to 3, the digits the gate has buttons for: 132
    // becomes 133, and 213 becomes 211.
    wrong[2] = wrong[2] == '3' ? '1' : char(wrong[2] + 1);

    // The miss, the right answer and the link all happen in one run, with a dump after each, so
    // every dump shows the state the step before it left behind.
    run = RunScript(data, TO_GATE + GateDigits(wrong) + "click " + GATE + "BtnSubmit\nframes 2\n" +
                              "dump tree " + out.File("wrong.json") + "\n" + GateDigits(answer) + "click " +
                              GATE + "BtnSubmit\nframes 2\n" + "dump tree " + out.File("panel.json") + "\n" +
                              "click Canvas/PanelParents/Panel/Links/BtnMoreGames\nframes 2\n" + "dump log " +
                              out.File("log.json") + "\n" + "dump tree " + out.File("after.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json wrongTree = Tree(out, "wrong.json");
    EXPECT_TRUE(Shown(wrongTree, "DialogParentGate"));
    EXPECT_FALSE(Shown(wrongTree, "PanelParents"));
    json panel = Tree(out, "panel.json");
    EXPECT_FALSE(Shown(panel, "DialogParentGate"));
    EXPECT_TRUE(Shown(panel, "PanelParents"));
    // A list of exactly one: the link opened within two frames with no second question, and
    // neither the miss nor the right answer opened anything by itself.
    EXPECT_EQ(OpenedAddresses(out.File("log.json")), std::vector<std::string>{MORE_GAMES})
        << "opened at once, by the adult who answered";
    json after = Tree(out, "after.json");
    EXPECT_FALSE(Shown(after, "DialogParentGate"));
    EXPECT_FALSE(Shown(after, "PanelParents")) << "once through, the corner closes and the game is back";
    // An exit code of 0 would not reveal an error that was only logged on the way.
    for (auto& line : json::parse(ReadFile(out.File("log.json"))))
        EXPECT_NE(line["level"], "error") << line["text"];
}

// A wrong answer is met at once: the field swings and comes to rest, empty, with the soft buzz; the
// third miss brings a new question, which slides in from the side.
TEST(ParentsCornerE2ETest, AWrongAnswerShakesAndClearsTheFieldAndTheThirdBringsANewQuestionSlidingIn) {
    TempDir data, out;
    const std::string answer = FirstAnswer(data, out);
    ASSERT_EQ(answer.size(), 3u);
    std::string wrong = answer;
    // Always differs from the right first digit and is still a digit the gate has: 312 becomes
    // 112, and 123 becomes 223.
    wrong[0] = wrong[0] == '1' ? '2' : '1';
    // Ends right after the submit, with no frames of its own, so that the script decides how long
    // after a miss it looks.
    const std::string miss = GateDigits(wrong) + "click " + GATE + "BtnSubmit\n";
    // Each movement is caught twice: a few frames in, while it is under way, and a second later,
    // when it must be over. The same wrong digits serve for all three misses because the question
    // changes only after the third.
    auto run =
        RunScript(data, TO_GATE + "dump tree " + out.File("rest.json") + "\n" + miss + "frames 6\n" +
                            "dump tree " + out.File("shaking.json") + "\n" + "seconds 1\n" + "dump tree " +
                            out.File("still.json") + "\n" + miss + miss + "frames 4\n" + "dump tree " +
                            out.File("sliding.json") + "\n" + "seconds 1\n" + "dump tree " +
                            out.File("new.json") + "\n" + "dump log " + out.File("log.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json rest = Tree(out, "rest.json"), shaking = Tree(out, "shaking.json"), still = Tree(out, "still.json");
    // The absolute value is taken because the field may be on either side of its resting place at
    // the sixth frame. More than 3 pixels counts as a swing.
    EXPECT_GT(std::abs(ScreenX(shaking, "Input") - ScreenX(rest, "Input")), 3) << "the field swings";
    EXPECT_NEAR(ScreenX(still, "Input"), ScreenX(rest, "Input"), 0.01) << "and comes to rest";
    // The search for "Text" starts from the field, since that name is also used by nodes elsewhere
    // on the screen.
    const json* field = FindInTree(still, "Input");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(TextOfNode(FindBelow(*field, "Text"), "Text"), "") << "emptied for the next try";
    EXPECT_EQ(TextOf(still, "Message"), TextOf(rest, "Message")) << "one miss keeps the question";

    json sliding = Tree(out, "sliding.json"), fresh = Tree(out, "new.json");
    EXPECT_NE(TextOf(fresh, "Message"), TextOf(rest, "Message")) << "the third miss, a new question";
    // Signed on purpose: a message coming in from the left would give a negative distance and
    // fail.
    EXPECT_GT(ScreenX(sliding, "Message") - ScreenX(rest, "Message"), 40) << "coming in from the right";
    EXPECT_NEAR(ScreenX(fresh, "Message"), ScreenX(rest, "Message"), 0.01);
    int misses = 0;
    for (auto& line : json::parse(ReadFile(out.File("log.json")))) {
        // A comparison adds 1 or 0. The total must be exactly three, so a submit that was ignored
        // or handled twice would show.
        misses += line["text"] == "ParentGateController: wrong answer";
        // The test cannot hear the sound, so it reads the log instead: no line of any level may
        // mention the sound's file.
        EXPECT_EQ(line["text"].get<std::string>().find("buzz.wav"), std::string::npos) << "the buzz plays";
    }
    EXPECT_EQ(misses, 3);
}

// Quitting is proved by a file that is absent. The script ends with the game, so a dump placed
// after the quitting press is never written, while the exit code of 0 shows that the game ended
// normally and did not crash.
TEST(ParentsCornerE2ETest, TheBackKeyClosesTheGateThenThePanelThenQuits) {
    TempDir data, out;
    // The gate alone: the back key closes it, the panel never showed, and the next press quits.
    auto run = RunScript(data, TO_GATE + "key escape\nframes 1\ndump tree " + out.File("first.json") +
                                   "\nkey escape\nframes 1\ndump tree " + out.File("never.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json first = Tree(out, "first.json");
    EXPECT_FALSE(Shown(first, "DialogParentGate"));
    EXPECT_FALSE(Shown(first, "PanelParents"));
    EXPECT_FALSE(std::filesystem::exists(out.File("never.json"))) << "the top level quits";

    // Through the gate to the panel: the back key closes the panel, then quits.
    const std::string answer = FirstAnswer(data, out);
    // The answered gate leaves nothing for the back key to close, so here the first press takes
    // the panel and the second one quits.
    run = RunScript(data, TO_GATE + GateDigits(answer) + "click " + GATE + "BtnSubmit\nframes 2\ndump tree " +
                              out.File("panel.json") + "\nkey escape\nframes 1\ndump tree " +
                              out.File("second.json") + "\nkey escape\nframes 1\ndump tree " +
                              out.File("never2.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json panel = Tree(out, "panel.json");
    EXPECT_TRUE(Shown(panel, "PanelParents"));
    EXPECT_TRUE(Shown(panel, "BtnQuit")) << "quitting is offered on a desktop";
    EXPECT_FALSE(Shown(Tree(out, "second.json"), "PanelParents"));
    EXPECT_FALSE(std::filesystem::exists(out.File("never2.json"))) << "the third press quits the game";

    // Quitting is offered on a desktop only.
    run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--platform", "android", "--script", "-"},
                  "seed 1234\nwait scene GameDressUp\n" + TO_GATE + GateDigits(answer) + "click " + GATE +
                      "BtnSubmit\nframes 2\ndump tree " + out.File("android.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json android = Tree(out, "android.json");
    // The desktop answer fits here because the seed is the same. This check has to hold for the
    // next one to mean anything: with the panel closed, its quit button would be hidden on any
    // platform.
    EXPECT_TRUE(Shown(android, "PanelParents"));
    EXPECT_FALSE(Shown(android, "BtnQuit"));
}

// The pictures folder is redirected through the environment to a temporary one, so the test can
// count the files there and leaves the user's own pictures alone. The variable is removed again
// after the run for the sake of later tests.
TEST(ParentsCornerE2ETest, TheCameraSavesAPhotoOfTheStageSaysItsFolderAndPutsItInTheAlbum) {
    TempDir data, out, pictures;
    ::setenv("XDG_PICTURES_DIR", pictures.Path().c_str(), 1);
    // The two seconds let the banner come up. The screenshot is taken before the photo, while the
    // ordinary buttons are still on screen, because it is the picture the photo is compared with.
    auto run = RunScript(data, "seconds 2\nscreenshot " + out.File("screen.png") + "\n" + TAKE_PHOTO +
                                   "dump tree " + out.File("popup.json") +
                                   "\n"
                                   "click Canvas/PopupScreenshot/Panel/BtnAlbum\nframes 2\n"
                                   "dump tree " +
                                   out.File("album.json") +
                                   "\n"
                                   "dump log " +
                                   out.File("log.json") + "\n");
    ::unsetenv("XDG_PICTURES_DIR");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto saved = pictures.Names("Dolly_Dress_Up_");
    ASSERT_EQ(saved.size(), 1u) << "one configured size, one picture";
    EXPECT_EQ(saved[0].substr(saved[0].size() - 4), ".png");
    EXPECT_EQ(pictures.Names(".").size(), 0u) << "no temporary file is left";

    json popup = json::parse(ReadFile(out.File("popup.json")));
    EXPECT_TRUE(Shown(popup, "PopupScreenshot"));
    EXPECT_TRUE(Shown(popup, "Thumbnail"));
    const json* panel = FindInTree(popup, "PopupScreenshot");
    ASSERT_NE(panel, nullptr);
    // Where the file really is: its folder.
    std::string folder = std::filesystem::path(pictures.Path()).lexically_normal().string();
    EXPECT_EQ(TextOfNode(FindBelow(*panel, "Text"), "Text"), "Picture saved in the folder '" + folder + "'");

    // The photo is the stage alone: where the screen shows buttons and the banner, the photo
    // shows the stage; elsewhere the two are one picture.
    auto photo = eng::LoadImageFile(pictures.File(saved[0]));
    auto screen = eng::LoadImageFile(out.File("screen.png"));
    ASSERT_TRUE(photo && screen);
    // The comparison reads the same x and y from both pictures, which makes sense only if they are
    // equally large.
    ASSERT_EQ(photo->width, screen->width);
    ASSERT_EQ(photo->height, screen->height);
    // Here y counts up from the bottom, as screenRect does, while the image rows run the other
    // way: in a picture 720 high, y 25 reads row 694. Alpha is left out.
    auto at = [](const eng::Image& im, int x, int y) {
        size_t i = (size_t(im.height - 1 - y) * size_t(im.width) + size_t(x)) * 4;
        return std::vector<int>{im.rgba[i], im.rgba[i + 1], im.rgba[i + 2]};
    };
    // The sum of the three channel differences, from 0 to 765. Colours 200, 100, 50 and 190, 105,
    // 50 are 15 apart, which counts as alike below the limit of 24.
    auto apart = [](const std::vector<int>& a, const std::vector<int>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    json before = json::parse(ReadFile(out.File("popup.json")));
    // Over a button's whole square (its round picture and the stage in its corners): a button in the
    // photo would make all of it alike.
    for (const char* button : {"BtnMusic", "BtnReset", "BtnCamera", "BtnAlbum", "BtnItemsUp"}) {
        const json* n = FindInTree(before, button);
        ASSERT_TRUE(n && n->contains("screenRect")) << button;
        auto r = (*n)["screenRect"];
        int alike = 0, all = 0;
        // The rectangle is x, y, width and height. The inner loop's step also counts the pixel, so
        // "all" ends as the number of pixels visited.
        for (int y = int(r[1].get<float>()); y < int(r[1].get<float>() + r[3].get<float>()); ++y)
            for (int x = int(r[0].get<float>()); x < int(r[0].get<float>() + r[2].get<float>()); ++x, ++all)
                alike += apart(at(*photo, x, y), at(*screen, x, y)) < 24;
        // A circle filling a square of 100 by 100 leaves about 2,150 of its 10,000 pixels in the
        // corners, well under the limit of 6,000, whereas a button in the photo would bring the
        // count near 10,000. A rectangle without area fails as well, since 0 is not less than 0.
        EXPECT_LT(alike, all * 6 / 10) << button << " is in the photo";
    }
    // Two single points, both halfway across: 25 pixels above the bottom edge, where the
    // screenshot has the banner, the pictures must differ, and in the middle of the stage they
    // must agree.
    EXPECT_GT(apart(at(*photo, 640, 25), at(*screen, 640, 25)), 40) << "the banner is in the photo";
    EXPECT_LT(apart(at(*photo, 640, 360), at(*screen, 640, 360)), 24) << "the photo is not of the stage";

    // Offered in the game's album too, beside the saved looks.
    json album = json::parse(ReadFile(out.File("album.json")));
    EXPECT_FALSE(Shown(album, "PopupScreenshot"));
    EXPECT_TRUE(Shown(album, "PopupAlbum"));
    // The data folder was new for this test, so the album's first entry can only be the photo just
    // taken.
    EXPECT_TRUE(Shown(album, "BtnLook0")) << "the photo is not in the album";
    EXPECT_FALSE(Shown(album, "EmptyHint"));
    for (auto& line : json::parse(ReadFile(out.File("log.json"))))
        EXPECT_NE(line["level"], "error") << line["text"];
}

TEST(ParentsCornerE2ETest, WithoutThePermissionTheCameraAsksAndAFailedWriteSaysSo) {
    TempDir data, out, pictures;
    // A folder cannot be made beneath an ordinary file, whoever runs the test. Taking away write
    // permission would not stop the root user.
    std::ofstream(pictures.File("blocked")) << "a file where the folder should be";
    // Refused once: the first shutter tap asks (refused), the second asks again (granted), the third
    // counts down and saves.
    ::setenv("XDG_PICTURES_DIR", pictures.Path().c_str(), 1);
    // After the first tap the script waits four seconds before the dump, so that a photo wrongly
    // started by the refused tap would have time to show its popup.
    auto run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--deny-permission",
                        "android.permission.WRITE_EXTERNAL_STORAGE", "--script", "-"},
                       "wait scene GameDressUp\n" + OPEN_STUDIO + "click " + STUDIO_CHOICES +
                           "BtnShutter\nseconds 4\ndump tree " + out.File("asked.json") + "\n" + SHUTTER +
                           SHUTTER + "dump tree " + out.File("saved.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(Shown(json::parse(ReadFile(out.File("asked.json"))), "PopupScreenshot"))
        << "the request only";
    EXPECT_TRUE(Shown(json::parse(ReadFile(out.File("saved.json"))), "PopupScreenshot"));
    EXPECT_EQ(pictures.Names("Dolly_Dress_Up_").size(), 1u);
    // Counts the files at the moment of the call, so it can be used after each run. With the error
    // code passed in, a missing folder gives an empty listing and a count of 0 instead of an
    // exception.
    auto albumPictures = [&] {
        size_t n = 0;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(data.File("looks"), ec))
            n += e.path().filename().string().starts_with("look-");
        return n;
    };
    EXPECT_EQ(albumPictures(), 1u) << "the saved photo is in the album; the refused taps put nothing there";

    // The pictures folder cannot be made: the failure text, and the log says where and why.
    const std::string blocked = pictures.File("blocked") + "/Pictures";
    ::setenv("XDG_PICTURES_DIR", blocked.c_str(), 1);
    run = RunScript(data, TAKE_PHOTO + "dump tree " + out.File("failed.json") +
                              "\n"
                              "dump log " +
                              out.File("log.json") + "\n");
    ::unsetenv("XDG_PICTURES_DIR");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json failed = json::parse(ReadFile(out.File("failed.json")));
    EXPECT_TRUE(Shown(failed, "PopupScreenshot"));
    EXPECT_FALSE(Shown(failed, "Thumbnail"));
    const json* popup = FindInTree(failed, "PopupScreenshot");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextOfNode(FindBelow(*popup, "Text"), "Text"), "The picture could not be saved.");
    // One matching line is enough, but it must be both a warning and contain the full path that
    // could not be made.
    bool logged = false;
    for (auto& line : json::parse(ReadFile(out.File("log.json"))))
        logged |=
            line["level"] == "warning" && line["text"].get<std::string>().find(blocked) != std::string::npos;
    EXPECT_TRUE(logged) << "the warning names the folder";
    // Both runs share the data folder, so the one picture is still that of the first run, and the
    // failed photo added none.
    EXPECT_EQ(albumPictures(), 1u) << "a photo that was not saved went into the album";
}

TEST(ParentsCornerE2ETest, TheGateAndThePanelFitEveryScreenShapeWithFullSizeButtons) {
    TempDir data, out;
    struct Shape {
        int width, height;
    };
    // Shapes of 4:3, 16:9 and 2:1 at the same height, then 4:3 again at a greater height, which
    // tests the scaling.
    const Shape shapes[] = {{960, 720}, {1280, 720}, {1440, 720}, {1024, 768}};
    // The gate in one run, the panel behind it in another.
    const std::string opening[] = {TO_GATE, TO_GATE + GateDigits(FirstAnswer(data, out)) + "click " + GATE +
                                                "BtnSubmit\nframes 2\n"};
    for (int which = 0; which < 2; ++which) {
        std::string script = opening[which];
        for (const auto& shape : shapes) {
            std::string name = std::to_string(shape.width) + "x" + std::to_string(shape.height);
            // The window is resized while the dialog is open, and two frames pass so that the
            // layout can follow. The leading digit keeps the two runs apart: the gate at 960 by
            // 720 goes to 0960x720.json, the panel to 1960x720.json.
            script += "size " + std::to_string(shape.width) + " " + std::to_string(shape.height) +
                      "\nframes 2\n" + "dump tree " + out.File(std::to_string(which) + name + ".json") + "\n";
        }
        auto run = RunScript(data, script);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    // Buttons are looked up beneath their own parent because names repeat: both the gate and the
    // panel have a BtnClose.
    const std::pair<const char*, std::vector<std::string>> groups[] = {
        {"DialogParentGate",
         {"BtnDigit1", "BtnDigit2", "BtnDigit3", "BtnClear", "BtnSubmit", "BtnClose", "Input"}},
        {"PanelParents", {"BtnMoreGames", "BtnRate", "BtnPrivacy", "BtnQuit", "BtnClose"}},
        {"SafeArea", {"BtnParents", "BtnCamera"}},
    };
    for (const auto& shape : shapes) {
        std::string name = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        SCOPED_TRACE(name);
        // The canvas is 720 units high on every screen; a tap target needs 72 of them.
        const float unit = float(shape.height) / 720.0f;
        for (const auto& [parent, buttons] : groups) {
            // Only the gate is read from the first run. The panel and the SafeArea buttons both
            // come from the second.
            bool gate = std::string(parent) == "DialogParentGate";
            json tree = json::parse(ReadFile(out.File((gate ? "0" : "1") + name + ".json")));
            const json* owner = FindInTree(tree, parent);
            ASSERT_NE(owner, nullptr) << parent;
            for (const auto& button : buttons) {
                const json* node = FindBelow(*owner, button);
                ASSERT_NE(node, nullptr) << button;
                auto r = (*node)["screenRect"];
                float x = r[0], y = r[1], w = r[2], h = r[3];
                EXPECT_GE(x, 0) << button;
                EXPECT_GE(y, 0) << button;
                EXPECT_LE(x + w, shape.width + 0.5f) << button;
                EXPECT_LE(y + h, shape.height + 0.5f) << button;
                // The smaller side decides, so a wide but flat button fails. At 1024 by 768 a unit
                // is about 1.067 pixels, so 72 units are 76.8 and the least allowed is 76.3; the
                // half pixel allows for rounding.
                EXPECT_GE(std::min(w, h), 72 * unit - 0.5f) << button;
            }
        }
    }
}

} // namespace
