#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/TestSupport.h"

#include <filesystem>

namespace eng {
namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

class LogFileTest : public ::testing::Test {
  protected:
    void TearDown() override {
        Log::CloseFile();
        Log::SetRotateBytes(0);
    }
    TempDir dir;
};

TEST_F(LogFileTest, OutsideTextCannotStartALineOfItsOwn) {
    const std::string path = dir.File("game.log");
    ASSERT_TRUE(Log::OpenFile(path));
    LogCapture log;
    Log::Warning("stored element 'bow\n[error] forged\r\x1b[2J\x7f' ignored");
    Log::CloseFile();
    EXPECT_EQ(ReadFile(path),
              "[warning] stored element 'bow\\x0a[error] forged\\x0d\\x1b[2J\\x7f' ignored\n");
    // Only the line-oriented outputs are escaped; the history and `dump log` keep the text itself.
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(log.Warnings()[0], "stored element 'bow\n[error] forged\r\x1b[2J\x7f' ignored");
}

// Unicode's separators and the C1 controls end a line or steer a terminal too, and bytes that are
// not UTF-8 may be read as them: each is escaped. A huge text is cut, not written whole.
TEST_F(LogFileTest, SeparatorsControlsAndHugeTextsStayOnOneShortLine) {
    const std::string path = dir.File("game.log");
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Warning("a\u0085b\u2028c\u2029d\u009b2Je\x9b\xc2"
                 "f \u00e9\u2603");
    Log::Info("name " + std::string(50 << 20, 'x'));
    Log::CloseFile();
    const std::string text = ReadFile(path);
    const size_t firstEnd = text.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(text.substr(0, firstEnd),
              "[warning] a\\u0085b\\u2028c\\u2029d\\u009b2Je\\x9b\\xc2f \u00e9\u2603");
    const std::string second = text.substr(firstEnd + 1);
    EXPECT_LT(second.size(), 8192u);
    EXPECT_EQ(std::count(second.begin(), second.end(), '\n'), 1);
    EXPECT_NE(second.find("more bytes)"), std::string::npos);
}

TEST_F(LogFileTest, FileRotatesAndKeepsTheLastTwo) {
    const std::string path = dir.File("game.log");
    Log::SetRotateBytes(100);
    ASSERT_TRUE(Log::OpenFile(path));
    const std::string line = std::string(30, 'a'); // "[info] " + 30 + "\n" = 38 bytes
    for (int i = 0; i < 10; ++i)
        Log::Info(line + std::to_string(i % 10));
    Log::CloseFile();
    // 38 bytes a line, so two lines a file: the last two files hold lines 6..9.
    EXPECT_EQ(ReadFile(path + ".1"), "[info] " + line + "6\n[info] " + line + "7\n");
    EXPECT_EQ(ReadFile(path), "[info] " + line + "8\n[info] " + line + "9\n");
    EXPECT_EQ(dir.Names("game.log"), (std::vector<std::string>{"game.log", "game.log.1"}));

    // A file already over the size when the game starts is rotated before the first line.
    testsupport::WriteFile(path, std::string(150, 'x'));
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Info("fresh");
    Log::CloseFile();
    EXPECT_EQ(ReadFile(path), "[info] fresh\n");
    EXPECT_EQ(ReadFile(path + ".1"), std::string(150, 'x'));
}

} // namespace
} // namespace eng
