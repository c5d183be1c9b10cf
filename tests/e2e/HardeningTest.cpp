// The game binary facing what the outside world does to it: a second copy, an unwritable data folder,
// a full disk, and scripts that point at the wrong thing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/ImageIO.h"
#include "support/TestSupport.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

// Drives the real game from outside: a test prepares folders, files or limits, starts the game
// through RunGame, and judges it by its exit code, its error text and what it left on disk. Runs
// that need a script go through RunScript or pass `--script -` themselves, with the script on
// standard input. StoreValues fills the saved game before a run, and dumps written to a second
// temporary folder show what the game read back. Setup has to be finished before the run starts,
// since the game sees only what is on disk at that moment.
const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/app/content";

// The `-` makes the game read its script from standard input, which is where RunGame's second
// argument goes. Tests that need another content folder or more flags call RunGame directly.
GameRun RunScript(const std::string& dataDir, const std::string& script) {
    return RunGame({"--content", CONTENT, "--data-dir", dataDir, "--script", "-"}, script);
}

// Steps on by one character after a match, not by the length of `part`, so overlapping matches
// count too: "aa" is found twice in "aaa". An empty `part` would match at each position and once
// more at the end.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Returns void because ASSERT_TRUE leaves the function with a bare return. That return ends only
// this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop their own test as well.
void StoreValues(const std::string& dataDir, const std::vector<std::pair<std::string, std::string>>& values) {
    eng::LogCapture quiet;
    ASSERT_TRUE(eng::PrefsStore::Open(dataDir + "/prefs.sqlite"));
    for (auto& [key, value] : values)
        eng::PrefsStore::SetString(key, value);
    // The store is closed here, before the caller starts the game on the same folder, so the test
    // process no longer has it open.
    eng::PrefsStore::Close();
}

TEST(HardeningTest, ASecondCopyOnTheSameDataFolderStopsWithoutTouchingIt) {
    TempDir data;
    // The lock is on the folder itself, so holding it adds no file and the emptiness check below
    // stays meaningful. A flock belongs to one open of the folder, so the game's own open of it
    // meets this lock as another process's would.
    const int held = ::open(data.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0); // the first copy
    auto run = RunScript(data.Path(), "scene Tiny\nframes 2\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("another copy of the game is already using the data folder " + data.Path()),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(data.Names("").empty()) << "neither log nor store was opened";
    ::close(held);
    // Closing the descriptor released the lock. The same command on the same folder now succeeds,
    // which shows that the lock alone stopped the first run.
    EXPECT_EQ(RunScript(data.Path(), "scene Tiny\nframes 2\n").exitCode, 0);
}

TEST(HardeningTest, AReadOnlyDataFolderPlaysOnWithTheSavedGameAndSaysSoOnce) {
    // Two folders, because the dump needs a place that can still be written once `data` is
    // read-only.
    TempDir data, out;
    ASSERT_NO_FATAL_FAILURE(StoreValues(data.Path(), {{"name", "Mia"}}));
    // Comes after StoreValues, which has to write the database first.
    ReadOnlyFolder readOnly(data.Path());
    if (!readOnly.Ok())
        GTEST_SKIP() << "cannot make a read-only folder here";
    auto run = RunScript(data.Path(), "scene Tiny\nframes 2\ndump prefs " + out.File("prefs.json") + "\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compares the whole dump, so an extra key would fail as well as a missing one. The
    // parentheses around the json value keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(json::parse(ReadFile(out.File("prefs.json"))), (json{{"name", "Mia"}}));
    // Exactly one, although the run has two frames: a warning repeated on each frame would fail
    // here.
    EXPECT_EQ(Count(run.err, "will not be saved"), 1u) << run.err;
    EXPECT_EQ(Count(run.err, "cannot write the log file"), 1u) << run.err;
}

TEST(HardeningTest, WritesThatFailAreReportedWithTheirReason) {
    TempDir data, out;
    struct Case {
        const char* what;
        std::string line;
        std::string error;
    };
    const Case cases[] = {
        {"dump to a device", "dump prefs /dev/full",
         "script line 3: cannot write '/dev/full': it is not a plain file"},
        {"screenshot to a device", "screenshot /dev/full",
         "script line 3: cannot write '/dev/full': it is not a plain file"},
        {"dump onto a folder", "dump log " + out.Path(),
         "cannot write '" + out.Path() + "': it is not a plain file"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = RunScript(data.Path(), "scene Tiny\nframes 1\n" + c.line + "\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    // The device must still be a device: a writer that replaced its target with a new file would
    // have left a plain file here.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

    // A nearly full disk: the picture and the dump do not fit, and neither is left behind half written.
    {
        // The limit object lives until the end of this block, so it covers the run below and is
        // gone before the folder is inspected.
        FileSizeLimit fullDisk(1024);
        auto shot = RunScript(data.Path(), "scene Tiny\nframes 1\nscreenshot " + out.File("a.png") + "\n");
        EXPECT_EQ(shot.exitCode, 1);
        EXPECT_NE(shot.err.find(out.File("a.png")), std::string::npos) << shot.err;
    }
    // Covers partly written pictures and temporary files under other names alike, since the folder
    // must hold nothing at all.
    EXPECT_TRUE(out.Names("").empty());
}

TEST(HardeningTest, ASceneThatFailsToLoadEndsAHeadlessRunWithItsErrors) {
    TempDir data, content;
    std::filesystem::create_directories(content.File("scenes"));
    // The loading screen hands over to a dress-up scene that cannot be read.
    WriteFile(content.File("scenes/Loading.json"),
              R"({"roots": [{"name": "L", "components": [{"type": "Loading"}]}]})");
    // 1e400 is valid JSON syntax but beyond the largest double, about 1.8e308, so the parser
    // reports an overflow. The column is where the number starts: 38 characters stand before it,
    // hence column 39.
    WriteFile(content.File("scenes/GameDressUp.json"),
              R"({"roots": [{"name": "A", "position": [1e400, 0, 0]}]})");
    auto run =
        RunGame({"--headless", "--content", content.Path(), "--data-dir", data.Path(), "--frames", "2000"});
    // The 2000 frames are an upper bound. A run that stayed on the loading screen until they were
    // used up would not give this exit code together with the scene's error.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(
        run.err.find(
            "dressup: the scene GameDressUp cannot be loaded:\nscenes/GameDressUp.json: invalid JSON at "
            "line 1, column 39: number overflow parsing '1e400'"),
        std::string::npos)
        << run.err;
}

// --check must fail on anything the game would fail on, and only then.
TEST(HardeningTest, CheckLoadsEverythingTheGameLoads) {
    const std::string scene = R"({"roots": [{"name": "A"}]})";
    struct Case {
        const char* what;
        // Gets a content folder that already passes the check and alters it in place, so a case
        // states only what differs from good content.
        std::function<void(const TempDir&)> change;
        std::string error; // empty: the content is fine
    };
    const Case cases[] = {
        {"sound content", [](const TempDir&) {}, ""},
        {"no dress-up scene",
         [](const TempDir& c) { std::filesystem::remove(c.File("scenes/GameDressUp.json")); },
         "scenes/GameDressUp.json: missing; the game starts with it"},
        {"number too large in a template",
         [](const TempDir& c) {
             WriteFile(c.File("templates/t.json"), R"({"name": "T", "rotation": 1e400})");
         },
         "templates/t.json: invalid JSON at line 1, column 27: number overflow parsing '1e400'"},
        {"language file with a number",
         [](const TempDir& c) { WriteFile(c.File("loc/en.json"), R"({"a": 1})"); },
         "loc/en.json /a: expected text, found number"},
        {"truncated PNG",
         [](const TempDir& c) {
             // Keeping the first half loses the PNG's closing chunk. The expected text stops after
             // the file name, so the decoder's own wording is left open.
             std::string png = ReadFile(c.File("art/ok.png"));
             WriteFile(c.File("art/ok.png"), png.substr(0, png.size() / 2));
         },
         "art/ok.png: "},
        {"huge SVG",
         [](const TempDir& c) {
             // A tiny file that asks for 100000 x 100000, or ten thousand million, pixels.
             WriteFile(c.File("art/big.svg"),
                       R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="100000"></svg>)");
         },
         "art/big.svg: "},
        // What the game fails on only when it draws or plays it.
        {"SVG cut short",
         [](const TempDir& c) {
             const std::string svg =
                 R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">)"
                 R"(<path d="M0 0L40 0L40 40L0 40Z" fill="#ff88cc" stroke="#aa4488" )"
                 R"(stroke-width="4"/><circle cx="20" cy="20" r="12" fill="#ffffff"/></svg>)";
             // The first 120 characters end inside the path's stroke value, at `stroke="#a`, so
             // neither the path tag nor the svg element is closed.
             WriteFile(c.File("art/cut.svg"), svg.substr(0, 120));
         },
         "art/cut.svg: not a whole SVG document: "},
        {"sound of garbage",
         [](const TempDir& c) {
             std::filesystem::create_directories(c.File("audio"));
             // An Ogg file starts with "OggS", so 4000 letters x are no sound despite the file's
             // name.
             WriteFile(c.File("audio/music_loop.ogg"), std::string(4000, 'x'));
         },
         "audio/music_loop.ogg: not a sound the game can play"},
        {"ad picture by an absolute path",
         [](const TempDir& c) {
             std::filesystem::create_directories(c.File("ads"));
             // The picture exists and even lies in this content folder. It is refused for how the
             // path is written, not for where it leads.
             WriteFile(c.File("ads/house_ads.json"),
                       "[{\"title\": \"A\", \"picture\": \"" + c.File("art/ok.png") +
                           "\", \"video\": {\"scroll\": \"art/ok.png\"}, \"store\": \"https://x\"}]");
         },
         "is not a path inside the content folder"},
        {"picture path that leaves the content folder",
         [](const TempDir& c) {
             std::filesystem::create_directories(c.File("resources/backgrounds"));
             std::filesystem::copy_file(c.File("art/ok.png"), c.File("resources/backgrounds/ok.png"));
             // The root's own component holds the path that climbs out, hence /components/0 in the
             // error. The child's path names the picture copied just above.
             WriteFile(c.File("templates/bg.json"),
                       R"({"name": "Bg", "components": [{"type": "DynamicSprite", "fields": )"
                       R"({"texturePath": "Assets/Resources/../../../../etc/hostname"}}], "children": [)"
                       R"({"name": "Fine", "components": [{"type": "DynamicSprite", "fields": )"
                       R"({"texturePath": "Assets/Resources/backgrounds/ok.png"}}]}]})");
         },
         "templates/bg.json /components/0/fields/texturePath: 'Assets/Resources/../../../../etc/hostname' "
         "shows "
         "nothing"},
        {"ad address with a line feed",
         [](const TempDir& c) {
             std::filesystem::create_directories(c.File("ads"));
             // In a raw string `\n` stays two characters, so the JSON is valid and its parser
             // makes the line feed. The address then holds a second line reading `--help`.
             WriteFile(c.File("ads/house_ads.json"),
                       R"([{"title": "A", "picture": "art/ok.png", "video": {"scroll": "art/ok.png"}, )"
                       R"("store": "https://x/\n--help"}])");
         },
         "/0/store: must be an https:// address without spaces or control characters"},
        // The vector loader draws what it parsed of a cut-off file: a half picture, without a word.
        {"truncated SVG",
         [](const TempDir& c) {
             std::string svg =
                 ReadFile(std::string(TEST_FIXTURES_DIR) + "/../../content/art/ui/button_yes.svg");
             WriteFile(c.File("art/cut.svg"), svg.substr(0, svg.size() * 2 / 3));
         },
         "art/cut.svg: not a whole SVG document: "},
        {"SVG whose tags do not match",
         [](const TempDir& c) {
             WriteFile(c.File("art/odd.svg"),
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\">\n<g>"
                       "<rect width=\"8\" height=\"8\" fill=\"#ff0000\"/></svg>");
         },
         "art/odd.svg: not a whole SVG document: line 2: </svg> closes <g>"},
        {"SVG that paints nothing",
         [](const TempDir& c) {
             // Well formed and closed, but its only shape has no fill and no stroke.
             WriteFile(
                 c.File("art/clear.svg"),
                 R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8" fill="none"/></svg>)");
         },
         "art/clear.svg: paints nothing"},
        {"whole SVG",
         [](const TempDir& c) {
             // The > inside the comment must not be taken for the end of a tag, and the XML
             // declaration and the final line feed must be accepted too.
             WriteFile(c.File("art/fine.svg"),
                       "<?xml version=\"1.0\"?>\n<!-- a > in a comment -->\n<svg "
                       "xmlns=\"http://www.w3.org/2000/svg\" "
                       "viewBox=\"0 0 8 8\"><rect width=\"8\" height=\"8\" fill=\"#ff0000\"/></svg>\n");
         },
         ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so one case's damage never reaches the next.
        TempDir content;
        for (auto folder : {"scenes", "templates", "loc", "art"})
            std::filesystem::create_directories(content.File(folder));
        WriteFile(content.File("scenes/Loading.json"), scene);
        WriteFile(content.File("scenes/GameDressUp.json"), scene);
        WriteFile(content.File("loc/en.json"), R"({"a": "b"})");
        std::string why;
        // 4 x 4 pixels of four bytes make the 64 bytes.
        ASSERT_TRUE(
            eng::SavePng(eng::Image{4, 4, std::vector<uint8_t>(64, 200)}, content.File("art/ok.png"), &why));
        // Runs last, because cases remove, overwrite, copy or read the files written above.
        c.change(content);
        auto run = RunGame({"--check", "--content", content.Path()});
        if (c.error.empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
        } else {
            EXPECT_EQ(run.exitCode, 1) << run.out;
            EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        }
    }
    TempDir empty;
    auto run = RunGame({"--check", "--content", empty.Path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("scenes/Loading.json: missing"), std::string::npos) << run.err;
}

TEST(HardeningTest, ScriptsAndStoredTextThatAreNotWhatTheySeem) {
    TempDir data, out;
    auto folder = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", out.Path()});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_NE(folder.err.find("the script " + out.Path() + " is a folder, not a file"), std::string::npos)
        << folder.err;

    // Stored text that is not UTF-8 is dumped with replacement characters, not a crash.
    ASSERT_NO_FATAL_FAILURE(StoreValues(data.Path(), {{"bad", "caf\xc3"}, {"good", "Mia"}}));
    auto run = RunScript(data.Path(), "scene Tiny\nframes 1\ndump prefs " + out.File("prefs.json") + "\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const json prefs = json::parse(ReadFile(out.File("prefs.json")));
    EXPECT_EQ(prefs["good"], "Mia");
    EXPECT_EQ(prefs["bad"], "caf\xef\xbf\xbd");
}

// What stands where a file is expected (a folder, a pipe, a device) is refused with the file's
// name: the game runs on without ads, and never waits on a pipe or reads a device without end.
TEST(HardeningTest, WhatIsNotAFileIsRefusedByNameAndTheGameRunsOn) {
    TempDir data, out;
    const std::string fifo = out.File("ads-pipe");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a game
    // that simply opened it would hang. /dev/zero, in the list below, never reaches an end.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& ads : {out.Path(), std::string("/dev/zero"), fifo}) {
        SCOPED_TRACE(ads);
        auto run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--ads", ads, "--script", "-"},
                           "scene Tiny\nframes 2\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("--ads " + ads + ": neither a mode"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(ads + " is "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("the game runs without ads"), std::string::npos) << run.err;
    }

    // The content's ad list as a folder.
    TempDir content;
    std::filesystem::copy(CONTENT, content.Path(), std::filesystem::copy_options::recursive);
    // Makes a folder under the name of the ad list, after the copy so that the rest of the content
    // is in place. It would throw if the copied content already had a plain file of that name.
    std::filesystem::create_directories(content.File("ads/house_ads.json"));
    auto run = RunGame({"--content", content.Path(), "--data-dir", data.Path(), "--script", "-"},
                       "scene Tiny\nframes 2\ndump log " + out.File("log.json") + "\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    bool named = false;
    // The dumped log is an array of entries, and one entry with the message is enough.
    for (auto& line : json::parse(ReadFile(out.File("log.json"))))
        named = named ||
                line["text"].get<std::string>().find("house_ads.json: cannot be read (") != std::string::npos;
    EXPECT_TRUE(named);

    // A script on standard input has the bound of a script file.
    std::string endless;
    // The bound is 16,777,216 bytes and a line has 9, so the loop stops after 1,864,136 lines at
    // 16,777,224 bytes, 8 above the bound.
    while (endless.size() <= (16u << 20))
        endless += "frames 0\n";
    auto flood = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"}, endless);
    EXPECT_EQ(flood.exitCode, 1);
    EXPECT_NE(flood.err.find("the script on standard input is larger than 16 MB"), std::string::npos)
        << flood.err;
}

// A scene named on the command line or in a script is found as every content file is: a name that
// leads out of the content folder is refused by name.
TEST(HardeningTest, AScenePathOutOfTheContentFolderIsRefused) {
    TempDir data;
    auto run = RunScript(data.Path(), "scene ../../../../../../etc/hostname\nframes 1\n");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("not a path inside the content folder"), std::string::npos) << run.err;
    // The same refusal by the other way in: the scene comes from the `--scene` flag, and the
    // script only asks for a frame.
    auto flag = RunGame(
        {"--content", CONTENT, "--data-dir", data.Path(), "--scene", "../../etc/hostname", "--script", "-"},
        "frames 1\n");
    EXPECT_NE(flag.exitCode, 0);
    EXPECT_NE(flag.err.find("not a path inside the content folder"), std::string::npos) << flag.err;
}

} // namespace
