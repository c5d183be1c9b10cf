/*
 * Pins down how the text of an automation script turns into commands, and the exact wording of
 * each refusal. ParseAutomationScript takes the whole text and hands back a command list with an
 * error string, where an empty error means success. A command carries its kind, its words in text,
 * its values in numbers and the script line it came from. Reading a script from disk is a separate
 * step that yields only text or an error, so the parsing tests work on strings alone. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/app/AutomationScript.h"
#include "support/TestSupport.h"

using namespace eng;
using Kind = AutomationCommand::Kind;

TEST(AutomationScriptTest, ReadsEveryCommandSkippingCommentsAndBlanks) {
    auto s = ParseAutomationScript(R"(# a session
size 1024 768
safe-area 88 0 936 768
platform android
lang fr
scene GameDressUp

frames 10   # wait
seconds 1.5
tap 100 200
press 1 2
move 3 4
release 5 6
touch begin 10 20
touch2 end 30 40
click Canvas/PanelItems/BtnItem0
key escape
screenshot out/shot.png
dump tree tree.json
dump prefs prefs.json
dump log log.json
dump memory memory.json
quit
)");
    // A refused script comes back with no commands, so the test has to end here rather than index
    // into an empty list.
    ASSERT_EQ(s.error, "");
    std::vector<Kind> kinds;
    for (auto& c : s.commands)
        kinds.push_back(c.kind);
    // One comparison covers both count and order: the comment and the blank line add no entry, and
    // the trailing "# wait" does not disturb the frames command.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Size,     Kind::SafeArea,  Kind::Platform, Kind::Lang,
                                        Kind::Scene,    Kind::Frames,    Kind::Seconds,  Kind::Tap,
                                        Kind::Press,    Kind::Move,      Kind::Release,  Kind::Touch,
                                        Kind::Touch2,   Kind::Click,     Kind::Key,      Kind::Screenshot,
                                        Kind::DumpTree, Kind::DumpPrefs, Kind::DumpLog,  Kind::DumpMemory,
                                        Kind::Quit}));
    EXPECT_EQ(s.commands[1].numbers, (std::vector<float>{88, 0, 936, 768}));
    EXPECT_EQ(s.commands[6].numbers, std::vector<float>{1.5f});
    // The phase word goes to text and only the position goes to numbers, so the two coordinates
    // start at index 0.
    EXPECT_EQ(s.commands[11].text, "begin");
    EXPECT_EQ(s.commands[11].numbers, (std::vector<float>{10, 20}));
    EXPECT_EQ(s.commands[13].text, "Canvas/PanelItems/BtnItem0");
    // Lines count from 1 and include the skipped ones. Index 13 is the fourteenth command, and the
    // comment and the blank line before it bring that to 16.
    EXPECT_EQ(s.commands[13].line, 16);
    // The word after dump is already expressed by the kind, which leaves only the file name in
    // text.
    EXPECT_EQ(s.commands[16].text, "tree.json");
}

// reveal takes the rest of the line, as click does; equip and unequip take one GROUP/ITEM.
TEST(AutomationScriptTest, ReadsTheListAndWardrobeVerbs) {
    auto s =
        ParseAutomationScript("reveal Canvas/Item Bar/BtnItem5  \nequip Hair1/hair2\nunequip Hair1/hair2\n"
                              "paint Hair1/hair2 3\n");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(s.commands[0].kind, Kind::Reveal);
    // The space inside "Item Bar" belongs to the name and is kept, while the two spaces at the end
    // of the line are dropped.
    EXPECT_EQ(s.commands[0].text, "Canvas/Item Bar/BtnItem5");
    EXPECT_EQ(s.commands[1].kind, Kind::Equip);
    EXPECT_EQ(s.commands[2].kind, Kind::Unequip);
    EXPECT_EQ(s.commands[2].text, "Hair1/hair2");
    EXPECT_EQ(s.commands[3].kind, Kind::Paint);
    EXPECT_EQ(s.commands[3].text, "Hair1/hair2");
    EXPECT_EQ(s.commands[3].numbers, std::vector<float>{3});
    // Shared by -1 and 1.5: both read as numbers and fail only the check for a whole number from 0
    // up. A missing number gets the usage text instead.
    const std::string paintNumber =
        "line 1: paint needs the number of one of the item's paints, 0 (its own) or more";
    for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
             {"reveal", "line 1: expected: reveal NAME"},
             {"equip", "line 1: expected: equip GROUP/ITEM"},
             {"paint Hair1/hair2", "line 1: expected: paint GROUP/ITEM N"},
             {"paint Hair1/hair2 -1", paintNumber},
             {"paint Hair1/hair2 1.5", paintNumber},
             {"unequip Hair1/hair2 Hair1/hair3", "line 1: expected: unequip GROUP/ITEM"}})
        EXPECT_EQ(ParseAutomationScript(text).error, error) << text;
}

// "stage" before a file asks for the stage alone; a file named "stage" is still a plain screenshot.
TEST(AutomationScriptTest, AScreenshotOfTheStageAloneAndTheSoundsDump) {
    auto s = ParseAutomationScript(
        "screenshot a.png\nscreenshot stage b.png\nscreenshot stage\ndump sounds s.json\n");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(s.commands[0].kind, Kind::Screenshot);
    EXPECT_EQ(s.commands[1].kind, Kind::ScreenshotStage);
    EXPECT_EQ(s.commands[1].text, "b.png");
    EXPECT_EQ(s.commands[2].kind, Kind::Screenshot);
    EXPECT_EQ(s.commands[2].text, "stage");
    EXPECT_EQ(s.commands[3].kind, Kind::DumpSounds);
    EXPECT_EQ(s.commands[3].text, "s.json");
    // Two words are accepted only when the first is "stage". Anything else is refused rather than
    // joined into a file name with a space.
    EXPECT_EQ(ParseAutomationScript("screenshot front b.png").error,
              "line 1: expected: screenshot FILE | screenshot stage FILE");
}

TEST(AutomationScriptTest, ScriptFileMustBeAReadableFileOfBoundedSize) {
    testsupport::TempDir dir;
    std::string text, error;
    testsupport::WriteFile(dir.File("ok.txt"), "frames 1\n");
    EXPECT_TRUE(ReadAutomationScriptFile(dir.File("ok.txt"), text, error)) << error;
    EXPECT_EQ(text, "frames 1\n");
    // Passes the temporary folder itself, which must get its own message instead of a general read
    // failure.
    EXPECT_FALSE(ReadAutomationScriptFile(dir.Path(), text, error));
    EXPECT_EQ(error, "the script " + dir.Path() + " is a folder, not a file");
    EXPECT_FALSE(ReadAutomationScriptFile(dir.File("none.txt"), text, error));
    EXPECT_EQ(error, "cannot read the script " + dir.File("none.txt") + ": No such file or directory");
    // One byte over the limit is the smallest size that must be refused.
    testsupport::WriteFile(dir.File("big.txt"), std::string(MAX_SCRIPT_BYTES + 1, '#'));
    EXPECT_FALSE(ReadAutomationScriptFile(dir.File("big.txt"), text, error));
    // The limit is written out here, while the file size above follows MAX_SCRIPT_BYTES. If that
    // constant changes, compare this wording with it.
    EXPECT_EQ(error, "the script " + dir.File("big.txt") + " is larger than 16 MB");
}

TEST(AutomationScriptTest, WaitSceneTakesANameAndARealTimeBound) {
    auto s =
        ParseAutomationScript("wait scene GameDressUp\nwait scene Loading 2.5\nwait reload\nwait reload 3\n");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(s.commands[2].kind, Kind::WaitReload);
    // With no bound given, the default is stored in numbers, so the command holds one value
    // whether or not the script wrote one.
    EXPECT_EQ(s.commands[2].numbers, std::vector<float>{DEFAULT_RELOAD_WAIT_SECONDS});
    EXPECT_EQ(s.commands[3].numbers, std::vector<float>{3.0f});
    EXPECT_EQ(s.commands[0].kind, Kind::WaitScene);
    // A wait belongs to the running part of a script, unlike seed, which reports itself as set-up.
    EXPECT_FALSE(s.commands[0].IsSetup());
    EXPECT_EQ(s.commands[0].text, "GameDressUp");
    EXPECT_EQ(s.commands[0].numbers, std::vector<float>{DEFAULT_SCENE_WAIT_SECONDS});
    EXPECT_EQ(s.commands[1].text, "Loading");
    EXPECT_EQ(s.commands[1].numbers, std::vector<float>{2.5f});
}

TEST(AutomationScriptTest, SeedIsASetUpLine) {
    auto s = ParseAutomationScript("seed 7\nscene GameDressUp\nframes 1\n");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].kind, Kind::Seed);
    EXPECT_TRUE(s.commands[0].IsSetup());
    EXPECT_EQ(s.commands[0].numbers, std::vector<float>{7});
}

TEST(AutomationScriptTest, StopsAtTheFirstBadLineWithItsNumber) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frames 1\njump 3", "line 2: unknown command jump"},
        {"tap 10", "line 1: expected: tap X Y"},
        {"tap ten 20", "line 1: not a number: ten (expected: tap X Y)"},
        {"\n# c\nframes -1", "line 3: frames needs a whole number >= 0"},
        {"frames 2.5", "line 1: frames needs a whole number >= 0"},
        {"size 0 720", "line 1: the size needs two whole numbers of pixels above 0"},
        {"touch press 1 2", "line 1: unknown touch phase press (begin, move, stationary, end or cancel)"},
        {"key space", "line 1: unknown key space (escape or down)"},
        {"platform web", "line 1: unknown platform web (desktop, android or ios)"},
        {"dump scene x.json", "line 1: unknown dump scene (tree, prefs, log, memory, ads, frames or sounds)"},
        {"dump tree", "line 1: expected: dump tree|prefs|log|memory|ads|frames|sounds FILE"},
        {"ad skip", "line 1: unknown ad command skip (watch, close or tap)"},
        {"ad", "line 1: expected: ad watch|close|tap"},
        {"click", "line 1: expected: click NAME"},
        {"seconds -2", "line 1: seconds cannot be negative"},
        {"seed 1.5", "line 1: seed needs a whole number >= 0"},
        {"seed -3", "line 1: seed needs a whole number >= 0"},
        {"seconds nan", "line 1: not a number: nan (expected: seconds S)"},
        {"frames 1e20", "line 1: frames cannot be more than 1000000000 at a time"},
        {"seconds 1e30", "line 1: seconds cannot be more than 16666666 at a time"},
        {"seconds 1e60", "line 1: not a number: 1e60 (expected: seconds S)"},
        {"size 16384 16384", "line 1: the size cannot be larger than 8192 pixels a side"},
        {"safe-area 0 0 1e9 720", "line 1: the safe area must lie within 8192 pixels"},
        {"tap 1e9 0", "line 1: a position must lie within 100000 pixels"},
        {"touch begin 0 -1e9", "line 1: a position must lie within 100000 pixels"},
        {"frames 1\nclick " + std::string(5000, 'x'), "line 2: longer than 4096 characters"},
        {"wait scene", "line 1: expected: wait scene NAME [SECONDS] | wait reload [SECONDS]"},
        {"wait GameDressUp", "line 1: expected: wait scene NAME [SECONDS] | wait reload [SECONDS]"},
        {"wait level GameDressUp", "line 1: expected: wait scene NAME [SECONDS] | wait reload [SECONDS]"},
        {"wait scene GameDressUp 10 20",
         "line 1: expected: wait scene NAME [SECONDS] | wait reload [SECONDS]"},
        {"wait scene GameDressUp soon",
         "line 1: not a number: soon (expected: wait scene NAME [SECONDS] | wait reload [SECONDS])"},
        {"wait scene GameDressUp 0",
         "line 1: a scene may be waited for more than 0 and at most 3600 seconds"},
        {"wait reload soon now", "line 1: expected: wait scene NAME [SECONDS] | wait reload [SECONDS]"},
        {"wait reload -1", "line 1: a reload may be waited for more than 0 and at most 3600 seconds"},
        {"wait scene GameDressUp 1e5",
         "line 1: a scene may be waited for more than 0 and at most 3600 seconds"},
    };
    for (auto& [text, error] : cases) {
        auto s = ParseAutomationScript(text);
        EXPECT_EQ(s.error, error) << text;
        // Good lines before the bad one are discarded too: "frames 1" followed by "jump 3" returns
        // nothing, not a script cut short.
        EXPECT_TRUE(s.commands.empty());
    }
}
