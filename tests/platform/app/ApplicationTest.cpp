/*
 * Checks the Application functions that deal with the desktop: opening addresses in an external
 * program, locking the data folder and choosing folders from the environment. Small shell scripts
 * written to a temporary folder take the opener's place and record what they were given. A test
 * calls OpenURL, waits for the child with WaitForOpeners and then reads the record, the log and
 * the list of opened addresses. Application keeps its settings in static state, so the fixture
 * resets them before and after each test.
 */
#include "platform/app/Application.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>

#include "support/TestSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace eng {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::TempDir;

// Creates an executable shell script. The inner block closes the stream first, so the text is
// flushed and the file is no longer open for writing when it is run; Linux can refuse to execute a
// file that is.
void WriteScript(const std::string& path, const std::string& body) {
    {
        std::ofstream out(path, std::ios::trunc);
        out << "#!/bin/sh\n" << body << "\n";
    }
    fs::permissions(path, fs::perms::owner_all);
}

// Sets environment variables for one test and puts the old values back afterwards.
class EnvGuard {
  public:
    // An empty optional removes the variable, which is not the same as setting it to an empty
    // string; the folder tests rely on the difference.
    void Set(const char* name, const std::optional<std::string>& value) {
        // Saves on the first call for a name only. A later call, as in the loops over cases, would
        // otherwise save the test's own value as the old one.
        if (!saved.count(name)) {
            const char* old = std::getenv(name);
            // Copied into a string, because the pointer from getenv may no longer be valid after
            // setenv.
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        for (const auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved;
};

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    // Waits first, so no script is still writing when the temporary folder goes away with the
    // fixture, and no tracked child is left over for the next test.
    void TearDown() override {
        Application::WaitForOpeners();
        Reset();
    }
    static void Reset() {
        Application::SetHeadless(false);
        // Never the desktop's real opener from a test.
        Application::SetOpenerForTests("/bin/true");
        Application::ClearOpenedURLs();
        // An empty string means no override, so the folder is worked out from the environment
        // again.
        Application::SetDataFolder("");
    }
    // An opener that writes its argument count and arguments, each ended by NUL, to `args`.
    std::string RecordingOpener(const std::string& name = "opener") {
        const std::string script = dir.File(name);
        // The shell's printf repeats its format for each argument, so a call with one address X
        // writes 1, NUL, X, NUL. The count shows an address that was split, and the NULs keep
        // spaces and line breaks inside arguments readable.
        WriteScript(script, "printf '%s\\0' \"$#\" \"$@\" > '" + ArgsFile() + "'");
        return script;
    }
    std::string ArgsFile() const { return dir.File("args"); }
    TempDir dir;
    EnvGuard env;
};

TEST_F(ApplicationTest, ParsePlatformAcceptsTheThreeNamesOnly) {
    struct Case {
        const char* text;
        std::optional<RuntimePlatform> expected;
    };
    // The match covers the whole text: a trailing space or an extra letter, as in androidx, gives
    // no platform. The usual spellings with capitals are accepted.
    const Case cases[] = {
        {"desktop", RuntimePlatform::Desktop},
        {"android", RuntimePlatform::Android},
        {"ios", RuntimePlatform::IOS},
        {"iOS", RuntimePlatform::IOS},
        {"Android", RuntimePlatform::Android},
        {"", std::nullopt},
        {"linux", std::nullopt},
        {"ios ", std::nullopt},
        {"androidx", std::nullopt},
        {"phone", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Application::ParsePlatform(c.text), c.expected) << '"' << c.text << '"';
    // The name written for a platform must parse back to the same platform.
    for (auto platform : {RuntimePlatform::Desktop, RuntimePlatform::Android, RuntimePlatform::IOS})
        EXPECT_EQ(Application::ParsePlatform(Application::PlatformName(platform)), platform);
}

TEST_F(ApplicationTest, AddressReachesTheOpenerAsOneUntouchedArgument) {
    // The real default opener name, found on PATH, so the lookup is tested too.
    RecordingOpener("xdg-open");
    // The temporary folder goes first on PATH, so the script is found before an installed opener
    // of the same name. The rest of PATH stays, as scripts may need it.
    env.Set("PATH",
            dir.Path() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    Application::SetOpenerForTests("");
    // A shell that interpreted the second address would run its touch command and create this
    // file.
    const std::string marker = dir.File("pwned");
    const std::string urls[] = {
        "https://example.com/shop?item=dress&color=pink#top",
        "https://example.com/a;b $(touch " + marker + ") `touch " + marker + "` | tee x > y",
        "mailto:hi@example.com?subject=Hello World&body='single' \"double\" \\back",
        "https://example.com/* ~ {a,b} $HOME ${PATH}",
        "https://\xe4\xbe\x8b\xe3\x81\x88.jp/\xe2\x99\xa5?q=\xf0\x9f\x91\x97",
    };
    LogCapture log;
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        // Removes the previous record, so an opener that did not run cannot pass with the output
        // of the address before.
        fs::remove(ArgsFile());
        Application::OpenURL(url);
        Application::WaitForOpeners();
        // The NULs are added as single characters; written inside a literal they would end the
        // string early.
        EXPECT_EQ(ReadFile(ArgsFile()), std::string("1") + '\0' + url + '\0');
    }
    EXPECT_FALSE(fs::exists(marker)) << "no shell may see the address";
    EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>(std::begin(urls), std::end(urls)));
    const auto infos = log.Texts(LogLevel::Info);
    ASSERT_EQ(infos.size(), std::size(urls));
    for (size_t i = 0; i < infos.size(); ++i)
        EXPECT_NE(infos[i].find(urls[i]), std::string::npos);
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(ApplicationTest, RefusedAddressesAreNeitherOpenedNorRecorded) {
    Application::SetOpenerForTests(RecordingOpener());
    // Covers the empty address, a leading dash that an opener could take for an option, and
    // control characters. The explicit length of 21 takes the 20 visible characters plus the NUL,
    // where the plain constructor would stop before it.
    const std::string urls[] = {
        "",
        "-h",
        "--help",
        "https://example.com/\n--new-window",
        "https://example.com/\ttab",
        "https://example.com/\r",
        std::string("https://example.com/\0x", 21),
        "https://example.com/\x1b[31mred",
        "https://example.com/\x7f",
    };
    LogCapture log;
    for (const auto& url : urls)
        Application::OpenURL(url);
    // A wrongly started opener might not have written its record yet, so the check for a missing
    // file has to come after the wait.
    Application::WaitForOpeners();
    EXPECT_FALSE(fs::exists(ArgsFile()));
    EXPECT_TRUE(Application::OpenedURLs().empty());
    const auto warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), std::size(urls));
    // The warnings may describe the refused address, but its line breaks and escape codes must not
    // reach the log as they are.
    for (const auto& text : warnings)
        for (char c : text)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "log line carries a control character";
    EXPECT_TRUE(log.Texts(LogLevel::Info).empty());
}

// The opener gets none of the game's open files: the log open for writing, the store, fonts,
// also one a library opened without close-on-exec.
TEST_F(ApplicationTest, TheOpenerInheritsNoOpenFiles) {
    const std::string script = dir.File("opener");
    // $$ is the process id of the script's own shell, so the loop lists the descriptors that shell
    // holds, and readlink turns each into the path behind it.
    WriteScript(script, "for f in /proc/$$/fd/*; do readlink \"$f\"; done > '" + ArgsFile() + "'");
    Application::SetOpenerForTests(script);
    // As a library opens a file: without close-on-exec.
    const std::string held = dir.File("held");
    // Without O_CLOEXEC a descriptor normally survives exec. It must be 3 or higher, because 0 to
    // 2 are the standard streams.
    const int inherited = ::open(held.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(inherited, 3);
    Application::OpenURL("https://example.com/");
    Application::WaitForOpeners();
    ::close(inherited);
    const std::string open = ReadFile(ArgsFile());
    // Also proves that the listing worked: with an empty record the next check would pass without
    // showing anything.
    EXPECT_NE(open.find("/dev/null"), std::string::npos) << open;
    EXPECT_EQ(open.find(held), std::string::npos) << open;
}

TEST_F(ApplicationTest, HeadlessRunLogsAndRecordsButStartsNothing) {
    // A working opener is set on purpose, so the missing record shows that headless mode started
    // nothing.
    Application::SetOpenerForTests(RecordingOpener());
    Application::SetHeadless(true);
    LogCapture log;
    Application::OpenURL("https://example.com/privacy");
    Application::WaitForOpeners();
    EXPECT_FALSE(fs::exists(ArgsFile()));
    EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{"https://example.com/privacy"});
    ASSERT_EQ(log.Texts(LogLevel::Info).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Info)[0].find("https://example.com/privacy"), std::string::npos);
}

TEST_F(ApplicationTest, OpenerThatCannotStartOrFailsIsReported) {
    struct Case {
        const char* opener;
        const char* expectedWarning;
    };
    // Two openers cannot be started, one by full path and one by a bare name looked up on PATH.
    // The third starts and fails, which is known only once its exit status has been collected.
    const Case cases[] = {
        {"/nonexistent/opener", "cannot start /nonexistent/opener"},
        {"no-such-opener-on-path", "cannot start no-such-opener-on-path"},
        {"/bin/false", "exited with status 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        Application::ClearOpenedURLs();
        Application::SetOpenerForTests(c.opener);
        LogCapture log;
        Application::OpenURL("https://example.com/");
        Application::WaitForOpeners();
        // The address is recorded even though opening it failed, unlike a refused address.
        EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{"https://example.com/"});
        const auto warnings = log.Warnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.expectedWarning), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("https://example.com/"), std::string::npos) << warnings[0];
    }
}

TEST_F(ApplicationTest, OpenURLReturnsWhileTheOpenerIsStillRunning) {
    // The opener waits on a pipe that only this test writes to, after OpenURL has returned.
    const std::string fifo = dir.File("go");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for both reading and writing does not block on Linux. It also keeps a writer
    // present, so the script's read waits for a line instead of seeing the end of the file.
    const int fd = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const std::string script = dir.File("slow-opener");
    WriteScript(script, "read line < '" + fifo + "'\nprintf '%s' \"$1\" > '" + ArgsFile() + "'");
    Application::SetOpenerForTests(script);

    // Should OpenURL wait for its child, it would never return: end the test instead of hanging.
    ::alarm(60);
    Application::OpenURL("https://example.com/slow");
    // Collects finished openers only; with this one still blocked it has to return at once.
    Application::ReapOpeners();
    ::alarm(0);
    // The script writes its record after its read, so no file yet means OpenURL came back while
    // the opener was running.
    EXPECT_FALSE(fs::exists(ArgsFile()));

    // The line break matters: the shell's read returns when it has a full line.
    ASSERT_EQ(::write(fd, "go\n", 3), 3);
    Application::WaitForOpeners();
    ::close(fd);
    EXPECT_EQ(ReadFile(ArgsFile()), "https://example.com/slow");
}

TEST_F(ApplicationTest, ExitDoesNotWaitForASlowOpener) {
    const std::string fifo = dir.File("go");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int fd = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const std::string script = dir.File("slow-opener");
    WriteScript(script, "read line < '" + fifo + "'");
    Application::SetOpenerForTests(script);

    ::alarm(60); // should LeaveOpeners wait, it would never return
    Application::OpenURL("https://example.com/slow");
    // Gives up tracking the running opener without waiting for it or ending it.
    Application::LeaveOpeners();
    ::alarm(0);
    Application::WaitForOpeners(); // nothing left to wait for

    // The opener is still ours to collect: it was left running, not waited for.
    ASSERT_EQ(::write(fd, "go\n", 3), 3);
    int status = 0;
    // A positive result is the id of a child that had not been collected yet. Waiting for any
    // child works here because TearDown has collected the openers of earlier tests.
    EXPECT_GT(::waitpid(-1, &status, 0), 0);
    ::close(fd);
}

TEST_F(ApplicationTest, OnlyOneCopyOfTheGameUsesADataFolder) {
    std::string error;
    ASSERT_TRUE(Application::LockDataFolder(dir.Path(), error)) << error;
    // Another copy of the game: its own open of the folder.
    const int other = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    // LOCK_NB makes the call fail at once instead of waiting for the lock to become free.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    Application::UnlockDataFolder();
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    // The roles are now swapped: the other descriptor holds the lock, and closing it below is what
    // releases it for the next attempt.
    EXPECT_FALSE(Application::LockDataFolder(dir.Path(), error));
    EXPECT_EQ(error, "another copy of the game is already using the data folder " + dir.Path());
    ::close(other);
    EXPECT_TRUE(Application::LockDataFolder(dir.Path(), error)) << error;
    Application::UnlockDataFolder();
    // A folder that does not exist cannot be locked either.
    EXPECT_FALSE(Application::LockDataFolder(dir.File("none"), error));
}

TEST_F(ApplicationTest, DataFolderComesFromOverrideThenEnvironmentAndIsCreated) {
    // A plain file in the place of a parent folder, so creating the data folder below it must
    // fail.
    const std::string blocker = dir.File("plain-file");
    std::ofstream(blocker) << "x";
    struct Case {
        const char* name;
        std::string override;
        std::optional<std::string> xdgDataHome;
        std::string expected;
        bool creatable;
    };
    const std::string home = dir.File("home");
    // The override is used as it is, while a path from the environment gets the game's name added:
    // xdg becomes xdg/agame, and a trailing slash does not double. Unset, empty and relative
    // values all fall back to the folder under HOME.
    const Case cases[] = {
        {"--data-dir wins", dir.File("custom/data"), dir.File("xdg"), dir.File("custom/data"), true},
        {"XDG_DATA_HOME", "", dir.File("xdg"), dir.File("xdg/agame"), true},
        {"XDG_DATA_HOME with a trailing slash", "", dir.File("xdg2/"), dir.File("xdg2/agame"), true},
        {"no XDG_DATA_HOME", "", std::nullopt, home + "/.local/share/agame", true},
        {"empty XDG_DATA_HOME", "", "", home + "/.local/share/agame", true},
        {"relative XDG_DATA_HOME is ignored", "", "relative/xdg", home + "/.local/share/agame", true},
        {"a file in the way", "", blocker, blocker + "/agame", false},
    };
    // HOME points into the temporary folder, so the fallback cases create nothing in the real
    // home.
    env.Set("HOME", home);
    // The folder is named by the game.
    Application::SetIdentity({"A Game", "agame", "agame"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.Set("XDG_DATA_HOME", c.xdgDataHome);
        Application::SetDataFolder(c.override);
        LogCapture log;
        // The path is returned even when the folder cannot be created; the failure shows as one
        // logged error naming it.
        EXPECT_EQ(Application::DataFolder(), c.expected);
        EXPECT_EQ(fs::is_directory(c.expected), c.creatable);
        EXPECT_EQ(log.Errors().size(), c.creatable ? 0u : 1u);
        if (!c.creatable) {
            EXPECT_NE(log.Errors()[0].find(c.expected), std::string::npos);
        }
        // Asking again neither re-creates nor logs again.
        EXPECT_EQ(Application::DataFolder(), c.expected);
        EXPECT_EQ(log.Errors().size(), c.creatable ? 0u : 1u);
    }
    // Reset does not cover the identity, so it is cleared here for the tests that follow.
    Application::SetIdentity({});
}

TEST_F(ApplicationTest, PicturesFolderComesFromEnvironment) {
    struct Case {
        std::optional<std::string> xdgPictures;
        std::string expected;
    };
    // An absolute path is taken unchanged; unset, empty and relative values give Pictures under
    // HOME.
    const Case cases[] = {
        {"/srv/pics", "/srv/pics"},
        {std::nullopt, "/home/mia/Pictures"},
        {"", "/home/mia/Pictures"},
        {"Pictures", "/home/mia/Pictures"},
    };
    env.Set("HOME", "/home/mia");
    for (const auto& c : cases) {
        env.Set("XDG_PICTURES_DIR", c.xdgPictures);
        // The label tells an unset variable from an empty one when a case fails.
        EXPECT_EQ(Application::PicturesFolder(), c.expected) << c.xdgPictures.value_or("(unset)");
    }
}

} // namespace
} // namespace eng
