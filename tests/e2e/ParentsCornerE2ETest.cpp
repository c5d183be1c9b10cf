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

#include "support/TestSupport.h"
#include "support/TreeDump.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";
const std::string MORE_GAMES = "https://play.google.com/store/apps/developer?id=Dolly+Studio";
const std::string GATE = "Canvas/DialogParentGate/Panel/";

// Seeded, so that two runs ask the same question.
GameRun RunScript(const TempDir& data, const std::string& script) {
    return RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"},
                   "size 1280 720\nseed 1234\nwait scene GameDressUp\n" + script);
}

bool Shown(const json& tree, const std::string& name) {
    const json* node = FindInTree(tree, name);
    return node && (*node)["activeInHierarchy"].get<bool>();
}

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

std::vector<std::string> OpenedAddresses(const std::string& logFile) {
    const std::string prefix = "Application: opening address ";
    std::vector<std::string> out;
    for (auto& line : json::parse(ReadFile(logFile))) {
        std::string text = line["text"];
        if (text.rfind(prefix, 0) == 0)
            out.push_back(text.substr(prefix.size()));
    }
    return out;
}

// The question's green words back to digits, as a grown-up reads them.
std::string AnswerOf(const std::string& message) {
    static const std::map<std::string, char> digits = {{"one", '1'}, {"two", '2'}, {"three", '3'}};
    auto from = message.find("<color=green>");
    auto to = message.find("</color>");
    if (from == std::string::npos || to == std::string::npos)
        return "";
    std::string words = message.substr(from + 13, to - from - 13) + " ";
    std::string answer;
    for (size_t start = 0, end; (end = words.find(' ', start)) != std::string::npos; start = end + 1)
        if (auto it = digits.find(words.substr(start, end - start)); it != digits.end())
            answer += it->second;
    return answer;
}

std::string Digits(const std::string& answer) {
    std::string script;
    for (char d : answer)
        script += "click " + GATE + "BtnDigit" + std::string(1, d) + "\n";
    return script;
}

TEST(ParentsCornerE2ETest, MoreGamesOpensOnlyAfterTheRightDigits) {
    TempDir data, out;
    const std::string toGate = "click Canvas/SafeArea/BtnParents\nframes 2\n"
                               "click Canvas/PanelParents/Panel/Links/BtnMoreGames\nframes 2\n";
    auto run = RunScript(data, toGate + "dump tree " + out.File("question.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json question = json::parse(ReadFile(out.File("question.json")));
    ASSERT_TRUE(Shown(question, "DialogParentGate"));
    const std::string answer = AnswerOf(TextOf(question, "Message"));
    ASSERT_EQ(answer.size(), 3u) << TextOf(question, "Message");
    std::string wrong = answer;
    wrong[2] = wrong[2] == '3' ? '1' : char(wrong[2] + 1);

    run = RunScript(data, toGate + Digits(wrong) + "click " + GATE + "BtnSubmit\nframes 2\n" + "dump log " +
                              out.File("wrong.json") + "\n" + "dump tree " + out.File("wrong_tree.json") +
                              "\n" + "click " + GATE + "BtnClear\n" + Digits(answer) + "click " + GATE +
                              "BtnSubmit\nframes 2\n" + "dump log " + out.File("right.json") + "\n" +
                              "dump tree " + out.File("after.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    EXPECT_TRUE(OpenedAddresses(out.File("wrong.json")).empty()) << "wrong digits open nothing";
    json wrongTree = json::parse(ReadFile(out.File("wrong_tree.json")));
    EXPECT_TRUE(Shown(wrongTree, "DialogParentGate"));
    EXPECT_EQ(TextOf(wrongTree, "Message"), TextOf(question, "Message")) << "the same question, a second run";

    EXPECT_EQ(OpenedAddresses(out.File("right.json")), std::vector<std::string>{MORE_GAMES});
    json after = json::parse(ReadFile(out.File("after.json")));
    EXPECT_FALSE(Shown(after, "DialogParentGate"));
    EXPECT_FALSE(Shown(after, "PanelParents")) << "once through, the corner closes and the game is back";
    for (auto& line : json::parse(ReadFile(out.File("right.json"))))
        EXPECT_NE(line["level"], "error") << line["text"];
}

TEST(ParentsCornerE2ETest, TheBackKeyClosesTheGateThenThePanelThenQuits) {
    TempDir data, out;
    auto run = RunScript(data, "click Canvas/SafeArea/BtnParents\nframes 2\n"
                               "click Canvas/PanelParents/Panel/Links/BtnPrivacy\nframes 2\n"
                               "key escape\nframes 1\n"
                               "dump tree " +
                                   out.File("first.json") +
                                   "\n"
                                   "key escape\nframes 1\n"
                                   "dump tree " +
                                   out.File("second.json") +
                                   "\n"
                                   "key escape\nframes 1\n"
                                   "dump tree " +
                                   out.File("never.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    json first = json::parse(ReadFile(out.File("first.json")));
    EXPECT_FALSE(Shown(first, "DialogParentGate"));
    EXPECT_TRUE(Shown(first, "PanelParents"));
    json second = json::parse(ReadFile(out.File("second.json")));
    EXPECT_FALSE(Shown(second, "PanelParents"));
    EXPECT_FALSE(std::filesystem::exists(out.File("never.json"))) << "the third press quits the game";

    // Quitting is offered on a desktop only.
    run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--platform", "android", "--script", "-"},
                  "wait scene GameDressUp\nclick Canvas/SafeArea/BtnParents\nframes 2\ndump tree " +
                      out.File("android.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(Shown(json::parse(ReadFile(out.File("android.json"))), "BtnQuit"));
    EXPECT_TRUE(Shown(first, "BtnQuit"));
}

TEST(ParentsCornerE2ETest, TheCameraSavesAPictureAndShowsIt) {
    TempDir data, out, pictures;
    ::setenv("XDG_PICTURES_DIR", pictures.Path().c_str(), 1);
    auto run = RunScript(data, "click Canvas/SafeArea/BtnCamera\nseconds 1\n"
                               "dump tree " +
                                   out.File("popup.json") +
                                   "\n"
                                   "click Canvas/PopupScreenshot/Panel/BtnClose\nframes 2\n"
                                   "dump tree " +
                                   out.File("closed.json") +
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
    EXPECT_EQ(TextOfNode(FindBelow(*panel, "Text"), "Text"), "Picture saved to the album 'Dolly Dress Up'");
    EXPECT_FALSE(Shown(json::parse(ReadFile(out.File("closed.json"))), "PopupScreenshot"));
    for (auto& line : json::parse(ReadFile(out.File("log.json"))))
        EXPECT_NE(line["level"], "error") << line["text"];
}

TEST(ParentsCornerE2ETest, WithoutThePermissionTheCameraAsksAndAFailedWriteSaysSo) {
    TempDir data, out, pictures;
    std::ofstream(pictures.File("blocked")) << "a file where the folder should be";
    // Refused once: the first tap asks (refused), the second asks again (granted), the third saves.
    ::setenv("XDG_PICTURES_DIR", pictures.Path().c_str(), 1);
    auto run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--deny-permission",
                        "android.permission.WRITE_EXTERNAL_STORAGE", "--script", "-"},
                       "wait scene GameDressUp\nclick Canvas/SafeArea/BtnCamera\nseconds 1\n"
                       "dump tree " +
                           out.File("asked.json") +
                           "\n"
                           "click Canvas/SafeArea/BtnCamera\nseconds 1\n"
                           "click Canvas/SafeArea/BtnCamera\nseconds 1\n"
                           "dump tree " +
                           out.File("saved.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(Shown(json::parse(ReadFile(out.File("asked.json"))), "PopupScreenshot"))
        << "the request only";
    EXPECT_TRUE(Shown(json::parse(ReadFile(out.File("saved.json"))), "PopupScreenshot"));
    EXPECT_EQ(pictures.Names("Dolly_Dress_Up_").size(), 1u);

    // The pictures folder cannot be made: the failure text, and the log says where and why.
    const std::string blocked = pictures.File("blocked") + "/Pictures";
    ::setenv("XDG_PICTURES_DIR", blocked.c_str(), 1);
    run = RunScript(data, "click Canvas/SafeArea/BtnCamera\nseconds 1\n"
                          "dump tree " +
                              out.File("failed.json") +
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
    bool logged = false;
    for (auto& line : json::parse(ReadFile(out.File("log.json"))))
        logged |=
            line["level"] == "warning" && line["text"].get<std::string>().find(blocked) != std::string::npos;
    EXPECT_TRUE(logged) << "the warning names the folder";
}

TEST(ParentsCornerE2ETest, TheGateAndThePanelFitEveryScreenShapeWithFullSizeButtons) {
    TempDir data, out;
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{960, 720}, {1280, 720}, {1440, 720}, {1024, 768}};
    std::string script = "click Canvas/SafeArea/BtnParents\nframes 2\n"
                         "click Canvas/PanelParents/Panel/Links/BtnRate\nframes 2\n";
    for (const auto& shape : shapes) {
        std::string name = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        script += "size " + std::to_string(shape.width) + " " + std::to_string(shape.height) +
                  "\nframes 2\n" + "dump tree " + out.File(name + ".json") + "\n";
    }
    auto run = RunScript(data, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::pair<const char*, std::vector<std::string>> groups[] = {
        {"DialogParentGate",
         {"BtnDigit1", "BtnDigit2", "BtnDigit3", "BtnClear", "BtnSubmit", "BtnClose", "Input"}},
        {"PanelParents", {"BtnMoreGames", "BtnRate", "BtnPrivacy", "BtnQuit", "BtnClose"}},
        {"SafeArea", {"BtnParents", "BtnCamera"}},
    };
    for (const auto& shape : shapes) {
        std::string name = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        SCOPED_TRACE(name);
        json tree = json::parse(ReadFile(out.File(name + ".json")));
        // The canvas is 720 units high on every screen; a tap target needs 72 of them.
        const float unit = float(shape.height) / 720.0f;
        for (const auto& [parent, buttons] : groups) {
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
                EXPECT_GE(std::min(w, h), 72 * unit - 0.5f) << button;
            }
        }
    }
}

} // namespace
