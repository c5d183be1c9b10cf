/*
 * Runs the game binary through RunGame with command-line flags and, in most tests, a script as the
 * second argument, then judges the run from outside by its exit code, its error text and the files
 * its dump and screenshot commands wrote. Saved state goes to a TempDir passed as the data folder,
 * and FindNode digs single nodes out of a dumped tree. Content comes from two fixture folders, one
 * that loads and one with planted errors, or is written on the spot by WriteLoadingContent when a
 * test needs its own loading screen.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "support/TestSupport.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/app/content";
const std::string BROKEN = std::string(TEST_FIXTURES_DIR) + "/app/broken";

// Looks a node up in a tree dump by its path of names.
const json* FindNode(const json& tree, const std::vector<std::string>& path) {
    // The tree is const, so operator[] cannot add a missing key: "scenes", "roots" and each
    // visited node's "name" must be there.
    for (auto& scene : tree["scenes"]) {
        const json* level = &scene["roots"];
        const json* found = nullptr;
        for (auto& name : path) {
            // Reset for each name, so that a path that matches only part of the way does not
            // return the parent it reached.
            found = nullptr;
            // The loop does not stop at a match, so among siblings of the same name the last one
            // wins.
            for (auto& n : *level)
                if (n["name"] == name)
                    found = &n;
            // Leaves found null, which sends the search on to the next scene.
            if (!found)
                break;
            // Taken after the last name too, so the node being looked for also needs a "children"
            // entry.
            level = &(*found)["children"];
        }
        // The pointer leads into the caller's tree and is good only while that tree lives. An
        // empty path finds nothing.
        if (found)
            return found;
    }
    return nullptr;
}

TEST(AppRunTest, RunsAFixedNumberOfHeadlessFramesOfAScene) {
    TempDir data;
    auto run = RunGame(
        {"--headless", "--content", CONTENT, "--scene", "Tiny", "--frames", "10", "--data-dir", data.Path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(AppRunTest, ABrokenSceneDoesNotStartAndCheckReportsEveryError) {
    TempDir data;
    auto run = RunGame(
        {"--headless", "--content", BROKEN, "--scene", "Broken", "--frames", "3", "--data-dir", data.Path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(
        run.err.find("scenes/Broken.json /roots/0/components/0/type: unknown component type 'NoSuchThing'"),
        std::string::npos)
        << run.err;

    // The check needs neither a scene nor a data folder. It goes on where the run above stopped:
    // the errors below lie in another root of the scene and in an animation.
    auto check = RunGame({"--check", "--content", BROKEN});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.err.find("/roots/1/components/0/fields/sortingOrder: wrong kind: expected int"),
              std::string::npos)
        << check.err;
    // An animation's errors read like every other content file's.
    EXPECT_NE(check.err.find(
                  "\nanim/bad.json: missing \"defaultState\" (needed when there is more than one state)\n"),
              std::string::npos)
        << check.err;
    EXPECT_NE(check.err.find("3 errors"), std::string::npos) << check.err;

    // The same flag on good content gives 0, so the 1 above comes from the content and not from
    // checking as such.
    EXPECT_EQ(RunGame({"--check", "--content", CONTENT}).exitCode, 0);
    EXPECT_EQ(RunGame({"--headless", "--scene", "Nowhere", "--content", CONTENT, "--frames", "1",
                       "--data-dir", data.Path()})
                  .exitCode,
              1);
}

TEST(AppRunTest, ScriptTapsAButtonAndWritesAScreenshotAndDumps) {
    TempDir data, out;
    // The order matters: the frames come before the click, and the dumps after it, so they show
    // what the click did. The click line also carries a trailing # remark, which must not become
    // part of the node's path.
    std::string script = "size 800 600\n"
                         "scene Tiny\n"
                         "frames 2\n"
                         "click Canvas/Quit   # the button fills in the field\n"
                         "screenshot " +
                         out.File("shot.png") +
                         "\n"
                         "dump tree " +
                         out.File("tree.json") +
                         "\n"
                         "dump prefs " +
                         out.File("prefs.json") +
                         "\n"
                         "dump log " +
                         out.File("log.json") + "\n";
    auto run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"}, script);
    // An assert, because the files read below exist only if the script ran to its end.
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::string png = ReadFile(out.File("shot.png"));
    // A PNG starts with 8 signature bytes, then the header chunk's length and type (4 each), the
    // width at byte 16 and the height at 20. More than 24 bytes keeps those reads in range.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Reads four bytes, highest first. Each goes through uint8_t because a plain char may be
    // signed and would spread its sign over the upper bits. For 800 the bytes are 0, 0, 3, 32: 3 *
    // 256 + 32.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 800u);
    EXPECT_EQ(be32(20), 600u);

    json tree = json::parse(ReadFile(out.File("tree.json")));
    const json* field = FindNode(tree, {"Canvas", "Field"});
    ASSERT_NE(field, nullptr);
    // Stays false when the node has no InputField, so a missing component fails like a wrong text.
    bool sawText = false;
    for (auto& c : (*field)["components"])
        if (c["type"] == "InputField")
            sawText = c["fields"]["text"] == "tapped";
    EXPECT_TRUE(sawText) << field->dump();
    const json* smile = FindNode(tree, {"Smile"});
    ASSERT_NE(smile, nullptr);
    EXPECT_EQ((*smile)["position"], json::array({-1.0, 0.0, 0.0}));
    EXPECT_TRUE(json::parse(ReadFile(out.File("prefs.json"))).is_object());
    EXPECT_TRUE(json::parse(ReadFile(out.File("log.json"))).is_array());
}

TEST(AppRunTest, ScriptErrorsStopTheRunWithTheLineNumber) {
    TempDir data;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"scene Tiny\nframes 1\nwiggle 3\n", "line 3: unknown command wiggle"},
        {"scene Tiny\nclick Canvas/Nothing\n", "script line 2: no active UI node named Canvas/Nothing"},
        {"scene Tiny\nframes 1\nscene Tiny\n", "script line 3: scene must come before the first frame"},
    };
    for (auto& [script, error] : cases) {
        auto run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"}, script);
        EXPECT_NE(run.exitCode, 0) << script;
        EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
    }
}

// A content folder whose loading screen hands over to `dressUp` (the scene file's text).
void WriteLoadingContent(const TempDir& content, const std::string& dressUp) {
    std::filesystem::create_directories(content.File("scenes"));
    WriteFile(content.File("scenes/Loading.json"),
              R"({"roots": [{"name": "L", "components": [{"type": "Loading"}]}]})");
    // Written as it stands, without parsing, so a test can pass text that is meant to fail.
    WriteFile(content.File("scenes/GameDressUp.json"), dressUp);
}

TEST(AppRunTest, WaitSceneRunsFramesUntilTheSceneHasCome) {
    TempDir data, content, out;
    WriteLoadingContent(content, R"({"roots": [{"name": "Dressed"}]})");
    // The script has no scene command: the run begins with the loading screen, which moves on by
    // itself.
    auto run = RunGame({"--content", content.Path(), "--data-dir", data.Path(), "--script", "-"},
                       "wait scene Loading\ndump tree " + out.File("loading.json") +
                           "\nwait scene GameDressUp\ndump tree " + out.File("dressup.json") + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto scenes = [&](const std::string& file) {
        std::vector<std::string> names;
        json tree = json::parse(ReadFile(out.File(file)));
        for (auto& scene : tree["scenes"])
            names.push_back(scene["name"]);
        return names;
    };
    // The whole list is compared, so the loading scene must be gone by the second dump.
    EXPECT_EQ(scenes("loading.json"), std::vector<std::string>{"Loading"});
    EXPECT_EQ(scenes("dressup.json"), std::vector<std::string>{"GameDressUp"});
    EXPECT_NE(FindNode(json::parse(ReadFile(out.File("dressup.json"))), {"Dressed"}), nullptr);
}

TEST(AppRunTest, WaitSceneSaysWhyTheSceneDidNotCome) {
    TempDir data, broken;
    // 1e400 is beyond the largest double (about 1.8e308), so the parser rejects the file although
    // its syntax is well formed.
    WriteLoadingContent(broken, R"({"roots": [{"name": "A", "position": [1e400, 0, 0]}]})");
    struct Case {
        const char* what;
        std::string content, script, error;
    };
    const Case cases[] = {
        {"never asked for", CONTENT, "scene Tiny\nframes 1\nwait scene GameDressUp 0.5\n",
         "dressup: script line 3: the scene GameDressUp did not finish loading within 0.5 s of real time "
         "(the "
         "active scene is Tiny, after "},
        {"no such scene", CONTENT, "scene Tiny\nwait scene Nowhere\n",
         "dressup: script line 2: there is no scene Nowhere (scenes/Nowhere.json in the content folder)"},
        {"its load fails", broken.Path(), "wait scene GameDressUp\n",
         "dressup: the scene GameDressUp cannot be loaded:\nscenes/GameDressUp.json: invalid JSON"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = RunGame({"--content", c.content, "--data-dir", data.Path(), "--script", "-"}, c.script);
        EXPECT_EQ(run.exitCode, 1);
        // The expected text itself starts with "dressup: ", so the search for a second report
        // begins one character after the match.
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // One reason only: a failed load is not reported again as a wait that ran out.
        EXPECT_EQ(run.err.find("dressup: ", run.err.find(c.error) + 1), std::string::npos) << run.err;
    }
}

TEST(AppRunTest, QuitEndsTheScriptCleanly) {
    TempDir data;
    // If quit did not end the script, the frames after it would keep the run going for a very long
    // time.
    auto run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"},
                       "scene Tiny\nquit\nframes 100000000\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

} // namespace
