/*
 * Exercises the settings store against real SQLite files: round trips, closed and unwritable
 * stores, killed writers, damaged files and locked ones. The store is static, so a test opens it,
 * changes keys, commits a frame or closes, then opens it again to see what reached the disk.
 * Several tests go around the store with their own SQLite connection, or by rewriting bytes of the
 * file, to set up a state or check a result. Log captures verify how many lines a problem causes.
 */
#include "platform/prefs/PrefsStore.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace eng {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::TempDir;

using testsupport::WriteFile;

std::string Garbage(size_t size) {
    // A linear congruential generator with a fixed seed gives the same bytes on every run, so a
    // failure can be repeated. Unsigned overflow wraps by definition, and the shift by 16 picks
    // better mixed bits than the lowest ones.
    std::string bytes(size, '\0');
    unsigned x = 12345;
    for (auto& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

// A real store big enough to span many pages, closed so that everything is in the main file.
void MakeStore(const std::string& path, int keys) {
    // ASSERT macros need a function that returns void, and they leave only this helper. Callers
    // that must stop on failure wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(PrefsStore::Open(path));
    for (int i = 0; i < keys; ++i)
        PrefsStore::SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    PrefsStore::Close();
}

class PrefsStoreTest : public ::testing::Test {
  protected:
    // The store is shared by the whole process, so one left open by an earlier test would
    // otherwise leak into this one.
    void SetUp() override { PrefsStore::Close(); }
    // Runs before the members are destroyed, so the store is closed before the temporary folder
    // goes away.
    void TearDown() override { PrefsStore::Close(); }
    TempDir dir;
};

TEST_F(PrefsStoreTest, ChangesSurviveCloseAndReopen) {
    const std::string path = dir.File("prefs.sqlite");
    ASSERT_TRUE(PrefsStore::Open(path));
    EXPECT_TRUE(PrefsStore::IsOpen());
    PrefsStore::SetInt("muz", 1);
    PrefsStore::SetInt("coins", -250);
    PrefsStore::SetString("name", "Mia");
    PrefsStore::SetString("gone", "soon");
    // Commits the row named "gone" first, so the deletion below has to remove something already
    // written and not just cancel a pending change.
    PrefsStore::CommitFrame();
    PrefsStore::DeleteKey("gone");
    PrefsStore::SetInt("coins", 300);
    // Not committed by a frame: Close must save it.
    PrefsStore::Close();
    EXPECT_FALSE(PrefsStore::IsOpen());
    // With the store closed the key reads as the default 5, not as the 300 that was just saved.
    EXPECT_EQ(PrefsStore::GetInt("coins", 5), 5);

    ASSERT_TRUE(PrefsStore::Open(path));
    // Entries come out sorted by key, although "muz" was set before "coins". The flag tells an
    // integer from a text, and an integer also carries its text form.
    EXPECT_EQ(PrefsStore::Dump(), (std::vector<PrefsEntry>{
                                      {"coins", true, 300, "300"},
                                      {"muz", true, 1, "1"},
                                      {"name", false, 0, "Mia"},
                                  }));

    // The deletion and the new key fall in the same frame. They must be applied in that order, or
    // "fresh" would be wiped with the rest.
    PrefsStore::DeleteAll();
    PrefsStore::SetInt("fresh", 1);
    PrefsStore::CommitFrame();
    PrefsStore::Close();
    ASSERT_TRUE(PrefsStore::Open(path));
    EXPECT_EQ(PrefsStore::Dump(), (std::vector<PrefsEntry>{{"fresh", true, 1, "1"}}));
}

TEST_F(PrefsStoreTest, MissingKeysAndOtherKindsReadAsTheDefault) {
    PrefsStore::OpenInMemory();
    ASSERT_TRUE(PrefsStore::IsOpen());
    PrefsStore::SetInt("level", 7);
    PrefsStore::SetString("digits", "42");
    PrefsStore::SetString("blank", "");

    EXPECT_EQ(PrefsStore::GetInt("missing"), 0);
    EXPECT_EQ(PrefsStore::GetInt("missing", 9), 9);
    EXPECT_EQ(PrefsStore::GetString("missing"), "");
    EXPECT_EQ(PrefsStore::GetString("missing", "x"), "x");
    EXPECT_FALSE(PrefsStore::HasKey("missing"));

    EXPECT_EQ(PrefsStore::GetInt("level", 3), 7);
    EXPECT_EQ(PrefsStore::GetString("level", "def"), "def");
    // No conversion between kinds takes place: the text "42" read as an integer gives the default
    // -1.
    EXPECT_EQ(PrefsStore::GetInt("digits", -1), -1);
    EXPECT_EQ(PrefsStore::GetString("digits"), "42");
    // An empty text is a stored value, not a missing one.
    EXPECT_TRUE(PrefsStore::HasKey("blank"));
    EXPECT_EQ(PrefsStore::GetString("blank", "def"), "");

    // Writing the other kind replaces the kind too.
    PrefsStore::SetString("level", "high");
    EXPECT_EQ(PrefsStore::GetInt("level", 3), 3);
    EXPECT_EQ(PrefsStore::GetString("level"), "high");

    PrefsStore::DeleteKey("level");
    EXPECT_FALSE(PrefsStore::HasKey("level"));
    EXPECT_EQ(PrefsStore::GetString("level", "def"), "def");
}

TEST_F(PrefsStoreTest, AwkwardKeysAndValuesRoundTripUnchanged) {
    struct Case {
        std::string key;
        std::string value;
    };
    // Quotes and SQL in keys must be taken as plain data. The two texts with a zero byte are built
    // with an explicit length, since construction from a bare literal would stop at the zero:
    // "nul", the zero and "inside" make 10.
    const Case cases[] = {
        {"it's", "say \"hi\""},
        {"'; DROP TABLE prefs; --", "x'); DELETE FROM prefs; --"},
        {"a/b\\c", "C:\\Users\\mia/../x"},
        {"semi;colon", ";;;"},
        {"unicode \xc3\xa9\xe2\x98\x85\xf0\x9f\x91\x97",
         "\xe2\x99\xa5 \xe2\x99\xaa \xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"},
        {"", "empty key"},
        {"empty value", ""},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"line\nbreak\ttab", "\r\n"},
        {"%s %d ?1 :name @x $y", "?"},
        {"long", std::string(200000, 'z')},
    };
    const std::string path = dir.File("prefs.sqlite");
    ASSERT_TRUE(PrefsStore::Open(path));
    for (const auto& c : cases)
        PrefsStore::SetString(c.key, c.value);
    PrefsStore::SetInt("int'; --", 1);
    PrefsStore::CommitFrame();
    PrefsStore::Close();

    ASSERT_TRUE(PrefsStore::Open(path));
    for (const auto& c : cases) {
        // Shortens the key in failure messages; the comparisons below use it in full.
        SCOPED_TRACE(c.key.substr(0, 40));
        EXPECT_TRUE(PrefsStore::HasKey(c.key));
        EXPECT_EQ(PrefsStore::GetString(c.key, "missing"), c.value);
    }
    EXPECT_EQ(PrefsStore::GetInt("int'; --"), 1);
    // One entry for every case plus the integer key. A smaller number would mean that two keys had
    // been merged, for example by cutting one at its zero byte.
    EXPECT_EQ(PrefsStore::Dump().size(), std::size(cases) + 1);
}

TEST_F(PrefsStoreTest, NotOpenKeepsChangesInMemoryAndWarnsOnce) {
    LogCapture log;
    EXPECT_FALSE(PrefsStore::IsOpen());
    EXPECT_EQ(PrefsStore::GetInt("muz", 1), 1);
    EXPECT_TRUE(log.Warnings().empty()) << "reading while closed is not worth a warning";

    // Two writes, a deletion and a commit follow while the store is closed, and together they may
    // cause one warning.
    PrefsStore::SetInt("muz", 0);
    PrefsStore::SetString("name", "Mia");
    PrefsStore::DeleteKey("name");
    PrefsStore::CommitFrame();
    EXPECT_EQ(PrefsStore::GetInt("muz", 1), 0);
    EXPECT_EQ(log.Warnings().size(), 1u);

    // Opening loads the file; what was only in memory is not in it.
    const std::string path = dir.File("prefs.sqlite");
    ASSERT_TRUE(PrefsStore::Open(path));
    // The 0 held in memory while closed neither shows through after opening nor gets written into
    // the new file.
    EXPECT_FALSE(PrefsStore::HasKey("muz"));
    EXPECT_TRUE(log.Errors().empty());
}

// A separate process writes frame after frame and is killed wherever it happens to be.
[[noreturn]] void RunWriter(const std::string& path, int reportFd, int slots) {
    // Failures leave through _exit because this runs in a forked child: a normal exit would run
    // the handlers and destructors inherited from the test process. The differing codes tell the
    // parent what went wrong.
    if (!PrefsStore::Open(path))
        ::_exit(2);
    // Goes on from the number that the previous round left, so the counter keeps rising across
    // kills.
    const int start = PrefsStore::GetInt("counter");
    // The bound is far above what a round needs; it ends the writer if nobody kills it.
    for (int i = start + 1; i < start + 1000000; ++i) {
        PrefsStore::SetInt("counter", i);
        // Every slot gets the same number as the counter, so a frame that was saved in part shows
        // up as a mix of numbers.
        for (int slot = 0; slot < slots; ++slot)
            PrefsStore::SetString("slot" + std::to_string(slot), std::to_string(i));
        PrefsStore::CommitFrame();
        // Reports after the commit, so a number the parent has received belongs to a finished
        // commit. A write this small to a pipe is not split.
        if (::write(reportFd, &i, sizeof i) != sizeof i)
            ::_exit(3);
    }
    ::_exit(4);
}

bool ReadInt(int fd, int& value) {
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    // A read may return fewer bytes than asked for, so it continues at the offset reached until
    // the integer is complete.
    while (got < sizeof value) {
        ssize_t n = ::read(fd, bytes + got, sizeof value - got);
        // A signal interrupted the read before any data came; that is no failure, so try again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means that the pipe has no writer left, and a negative count is a real error. Both
        // end the reading.
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

TEST_F(PrefsStoreTest, KilledWriterLeavesItsLastCommittedFrameWhole) {
    constexpr int SLOTS = 64;
    const std::string path = dir.File("prefs.sqlite");
    int lastReported = 0;
    // Several rounds, each killed after a different number of frames and recovered from the log it left.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The store is closed in the parent at this point, as it must be: an SQLite connection may
        // not be carried across a fork.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // Never returns, so the child cannot run on into the rest of the test.
            RunWriter(path, fds[1], SLOTS);
        }
        ::close(fds[1]);
        // The kill comes after 20 reports in round 0, 49 in round 1 and 339 in round 11, which
        // varies how much log there is to recover.
        const int killAfter = 20 + round * 29;
        int reports = 0;
        int value = 0;
        while (reports < killAfter && ReadInt(fds[0], value)) {
            lastReported = value;
            ++reports;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting for the process to be gone ensures that its file locks are released before the
        // store is opened here.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Takes the reports sent between the last read and the kill. The loop ends because the
        // parent closed its own copy of the write end; with that open, the read would block for
        // ever.
        while (ReadInt(fds[0], value))
            lastReported = value;
        ::close(fds[0]);
        // An exit code here in place of the signal would mean that the writer failed to open the
        // store, could not report, or ran out of numbers.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer stopped by itself: " << status;
        ASSERT_EQ(reports, killAfter);

        ASSERT_TRUE(PrefsStore::Open(path));
        const int counter = PrefsStore::GetInt("counter", -1);
        // The writer may have committed one more frame than it managed to report.
        EXPECT_GE(counter, lastReported);
        // The kill can fall between a commit and its report, and that gap is one frame wide.
        EXPECT_LE(counter, lastReported + 1);
        // All slots must agree with the counter, which proves that the last frame was saved as a
        // unit.
        for (int slot = 0; slot < SLOTS; ++slot)
            EXPECT_EQ(PrefsStore::GetString("slot" + std::to_string(slot)), std::to_string(counter)) << slot;
        lastReported = counter;
        PrefsStore::Close();
    }
}

TEST_F(PrefsStoreTest, DamagedFileIsMovedAsideAndAnEmptyStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool damaged;
    };
    const Case cases[] = {
        {"garbage bytes", [](const std::string& p) { WriteFile(p, Garbage(5000)); }, true},
        {"store header over garbage pages",
         [](const std::string& p) {
             MakeStore(p, 400);
             std::string bytes = ReadFile(p);
             const std::string junk = Garbage(bytes.size());
             // Skips the first 4096 bytes of both strings, so the header stays valid and the file
             // still looks like a database until further pages are read.
             std::copy(junk.begin() + 4096, junk.end(), bytes.begin() + 4096);
             WriteFile(p, bytes);
         },
         true},
        {"truncated store",
         [](const std::string& p) {
             MakeStore(p, 400);
             // Leaves the first page and 1000 bytes of the second, so the header describes more
             // pages than the file has.
             fs::resize_file(p, 4096 + 1000);
         },
         true},
        {"folder in its place", [](const std::string& p) { fs::create_directory(p); }, true},
        // An empty file is a new store, not a damaged one.
        {"empty file", [](const std::string& p) { WriteFile(p, ""); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const std::string path = caseDir.File("prefs.sqlite");
        c.make(path);
        const bool wasFolder = fs::is_directory(path);
        // Read before Open, because Open moves a damaged file away. A folder has no bytes to
        // compare.
        const std::string before = wasFolder ? "" : ReadFile(path);

        // Starts after the case has built its file, so messages from that work are not counted.
        LogCapture log;
        ASSERT_TRUE(PrefsStore::Open(path));
        EXPECT_TRUE(PrefsStore::Dump().empty());
        // Finds the names that start with this prefix, without relying on what follows it.
        const auto aside = caseDir.Names("prefs.sqlite.damaged-");
        if (c.damaged) {
            ASSERT_EQ(aside.size(), 1u);
            const std::string asidePath = caseDir.File(aside[0]);
            EXPECT_EQ(fs::is_directory(asidePath), wasFolder);
            if (!wasFolder) {
                EXPECT_EQ(ReadFile(asidePath), before) << "the damaged file is kept as it was";
            }
            std::vector<std::string> named;
            for (const auto& entry : log.Entries())
                if (entry.level != LogLevel::Info && entry.text.find(path) != std::string::npos &&
                    entry.text.find(asidePath) != std::string::npos)
                    named.push_back(entry.text);
            EXPECT_EQ(named.size(), 1u) << "one warning naming the file and where it went";
        } else {
            EXPECT_TRUE(aside.empty());
            EXPECT_TRUE(log.Warnings().empty());
        }
        EXPECT_TRUE(log.Errors().empty());

        // The replacement must be a working store: it saves a key, and opening it again must not
        // set a second file aside.
        PrefsStore::SetInt("after", 7);
        PrefsStore::CommitFrame();
        PrefsStore::Close();
        ASSERT_TRUE(PrefsStore::Open(path));
        EXPECT_EQ(PrefsStore::GetInt("after"), 7);
        EXPECT_EQ(caseDir.Names("prefs.sqlite.damaged-").size(), aside.size());
        PrefsStore::Close();
    }
}

// Neither a full disk nor a read-only folder says anything about the saved game: it is read and kept,
// one warning says that nothing can be saved, and the file is left as it was.
TEST_F(PrefsStoreTest, UnwritableStoreIsReadAndKept) {
    struct Case {
        const char* name;
        bool readOnlyFolder;    // else a nearly full disk
        bool crashed;           // the last session was killed: its frames are still in the write-ahead log
        bool withIndex = false; // and the log's shared index too, as a killed game leaves it
    };
    const Case cases[] = {
        {"full disk", false, false},
        {"full disk after a crash", false, true},
        {"read-only folder", true, false},
        {"read-only folder after a crash", true, true},
        {"read-only folder after a crash, with the log's index", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const std::string path = caseDir.File("prefs.sqlite");
        {
            // The store is made in a folder of its own. Closing it merges the write-ahead log into
            // the main file and removes the log, and that must not touch the files copied for the
            // case.
            TempDir scratch;
            const std::string made = scratch.File("prefs.sqlite");
            ASSERT_TRUE(PrefsStore::Open(made));
            PrefsStore::SetString("alst_Doll_0", "dress");
            PrefsStore::SetInt("muz", 0);
            // Puts the values into the log, from where a crashed case has to recover them.
            PrefsStore::CommitFrame();
            if (c.crashed) {
                // Copy the files while the store is open, as a killed game leaves them.
                ASSERT_TRUE(fs::exists(made + "-wal"));
                fs::copy_file(made + "-wal", path + "-wal");
                if (c.withIndex)
                    fs::copy_file(made + "-shm", path + "-shm");
                fs::copy_file(made, path);
            }
            PrefsStore::Close();
            // Without a crash the copy waits until after Close, when the main file holds
            // everything by itself.
            if (!c.crashed)
                fs::copy_file(made, path);
        }
        const std::string before = ReadFile(path);

        LogCapture log;
        {
            // Both limits are optional objects in an inner block, so they are lifted at its end,
            // even if an assertion returns early, and the later reopening can write.
            std::optional<testsupport::ReadOnlyFolder> readOnly;
            std::optional<testsupport::FileSizeLimit> fullDisk;
            if (c.readOnlyFolder) {
                readOnly.emplace(caseDir.Path());
                // A skip leaves the whole test, not just this case. The full disk cases come first
                // in the table and have already run by then.
                if (!readOnly->Ok())
                    GTEST_SKIP() << "cannot make a read-only folder here";
            } else {
                fullDisk.emplace(1024);
            }
            // Open still reports success: a store that can be read counts as open, and IsReadOnly
            // tells the difference.
            ASSERT_TRUE(PrefsStore::Open(path));
            EXPECT_TRUE(PrefsStore::IsReadOnly());
            EXPECT_EQ(PrefsStore::GetString("alst_Doll_0"), "dress");
            EXPECT_EQ(PrefsStore::GetInt("muz", 1), 0);
            // The change is kept in memory for the session. Neither the commit nor the closing
            // below may report an error or alter the file.
            PrefsStore::SetString("alst_Doll_0", "skirt");
            PrefsStore::CommitFrame();
            EXPECT_EQ(PrefsStore::GetString("alst_Doll_0"), "skirt") << "the game plays on";
            PrefsStore::Close();
        }
        EXPECT_TRUE(caseDir.Names("prefs.sqlite.damaged-").empty());
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_TRUE(log.Errors().empty());
        ASSERT_EQ(log.Warnings().size(), 1u) << "one line says that nothing will be saved";
        EXPECT_NE(log.Warnings()[0].find(path), std::string::npos);
        EXPECT_NE(log.Warnings()[0].find("will not be saved"), std::string::npos);

        // Once the disk has room again, the store opens as usual with the saved game.
        ASSERT_TRUE(PrefsStore::Open(path));
        EXPECT_FALSE(PrefsStore::IsReadOnly());
        // The value from before the session is back; "skirt" was never saved.
        EXPECT_EQ(PrefsStore::GetString("alst_Doll_0"), "dress");
        PrefsStore::Close();
    }
}

TEST_F(PrefsStoreTest, HugeStoredKeysAndTextsAreSkippedWithAWarning) {
    const std::string path = dir.File("prefs.sqlite");
    ASSERT_NO_FATAL_FAILURE(MakeStore(path, 2));
    // The oversized rows are inserted through a separate connection, so the limits are tested
    // where the store loads its file and not where it sets a value.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "INSERT INTO prefs VALUES(?1, 0, ?2)", -1, &insert, nullptr),
              SQLITE_OK);
    // One row has a text of 2 << 20 = 2097152 bytes, the other a key of 5000 bytes, so both limits
    // are tried separately.
    const std::pair<std::string, std::string> rows[] = {{"bigtext", std::string(2 << 20, 'x')},
                                                        {std::string(5000, 'k'), "v"}};
    for (auto& [key, value] : rows) {
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes at once.
        sqlite3_bind_text(insert, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // A finished statement has to be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(other);

    LogCapture log;
    ASSERT_TRUE(PrefsStore::Open(path));
    EXPECT_EQ(PrefsStore::Dump().size(), 2u) << "the two sound keys stay";
    EXPECT_FALSE(PrefsStore::HasKey("bigtext"));
    ASSERT_EQ(log.Warnings().size(), 2u);
    EXPECT_NE(log.Warnings()[0].find("bigtext"), std::string::npos);
    // The bound is far below the 5000 bytes of the key, so the message can hold no more than a
    // part of it.
    EXPECT_LT(log.Warnings()[1].size(), 300u) << "the warning does not repeat the huge key";
}

TEST_F(PrefsStoreTest, StoreHeldByAnotherProgramIsLeftAlone) {
    const std::string path = dir.File("prefs.sqlite");
    ASSERT_NO_FATAL_FAILURE(MakeStore(path, 3));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // With a write-ahead log, BEGIN EXCLUSIVE alone would still let other connections read. The
    // exclusive locking mode, set before the first access, shuts them out completely.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM prefs;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    LogCapture log;
    // A lock says nothing about the content, so Open fails and leaves the file where it is.
    // Treating it as damage would cost the player a sound store.
    EXPECT_FALSE(PrefsStore::Open(path));
    EXPECT_FALSE(PrefsStore::IsOpen());
    EXPECT_TRUE(dir.Names("prefs.sqlite.damaged-").empty()) << "a busy store is not a damaged one";
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(path), std::string::npos);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the other connection lets go, the same file opens with its three keys intact.
    ASSERT_TRUE(PrefsStore::Open(path));
    EXPECT_EQ(PrefsStore::Dump().size(), 3u);
}

TEST_F(PrefsStoreTest, FailedCommitKeepsTheFrameAndRetriesIt) {
    const std::string path = dir.File("prefs.sqlite");
    ASSERT_TRUE(PrefsStore::Open(path));
    PrefsStore::SetInt("kept", 1);
    PrefsStore::CommitFrame();

    // Another connection holds the write lock, so this frame's commit cannot happen yet.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Takes the write lock straight away, while reading stays possible. The store is therefore
    // open and usable, and just its commits fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    PrefsStore::SetInt("a", 1);
    PrefsStore::SetInt("b", 1);
    PrefsStore::CommitFrame();
    // Changes a key that is still waiting from the failed frame. The later value has to win when
    // both frames are finally written.
    PrefsStore::SetInt("b", 2);
    PrefsStore::CommitFrame();
    EXPECT_EQ(log.Errors().size(), 1u) << "one line for the failing spell, not one per frame";
    EXPECT_EQ(PrefsStore::GetInt("b"), 2);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing was changed since the last attempt, so this commit succeeds only if the store has
    // kept the failed changes and tries them again.
    PrefsStore::CommitFrame();
    EXPECT_EQ(log.Errors().size(), 1u);

    // Read the file behind the store's back: the retried frame is there.
    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &check), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(check, "SELECT key, value FROM prefs ORDER BY key", -1, &stmt, nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + "=" +
                       reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    sqlite3_close(check);
    EXPECT_EQ(rows, (std::vector<std::string>{"a=1", "b=2", "kept=1"}));
}

namespace salvage {

// Page offsets in the file are computed from this, so it has to equal the page size of the store.
constexpr int PAGE = 4096;
constexpr int SETTINGS = 300;
constexpr int ROWS = 300;
// Needs four bytes, all of them different, so its stored form can be found in the raw file. The
// other rows use 1000 + id, which fits in two.
constexpr int64_t MARKED_SAVED_AT = 0x11223344;
constexpr int MARKED_ROW = 150;

std::string RowText(int id) {
    // The text contains the id, so a salvaged row can be checked against its own key. The dots
    // after the number keep row 15 from matching a search for row 150, and the varying length
    // makes the records differ in size.
    return "row-" + std::to_string(id) + std::string(size_t(40 + id % 7), '.');
}
std::string SettingText(int i) {
    return "setting-" + std::to_string(i) + std::string(60, '-');
}

// A store of settings and a game table of its own, each over many pages, closed so that everything is
// in the main file.
void MakeStore(const std::string& path) {
    ASSERT_TRUE(PrefsStore::Open(path));
    // Starting at 1000 gives every key four digits, so their order as text is also their order as
    // numbers.
    for (int i = 0; i < SETTINGS; ++i)
        PrefsStore::SetString("key" + std::to_string(1000 + i), SettingText(i));
    PrefsStore::CommitFrame();
    // This is the store's own connection, so the game table ends up in the same file as the
    // settings.
    sqlite3* db = PrefsStore::Database();
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE looks (id INTEGER PRIMARY KEY AUTOINCREMENT, savedAt INTEGER NOT NULL, "
                     "outfit TEXT NOT NULL)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    for (int id = 1; id <= ROWS; ++id) {
        // Ids are given explicitly and run from 1 to 300 without gaps, so the number of surviving
        // rows tells how many were lost.
        const std::string sql = "INSERT INTO looks VALUES(" + std::to_string(id) + ", " +
                                std::to_string(id == MARKED_ROW ? MARKED_SAVED_AT : 1000 + id) + ", '" +
                                RowText(id) + "')";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Ids given once stay given.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE sqlite_sequence SET seq = 500", nullptr, nullptr, nullptr), SQLITE_OK);
    PrefsStore::Close();
}

// Returns the number of the page where the table's tree starts, counted from 1, or 0 when the
// schema has no such name.
int RootPage(const std::string& path, const char* table) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
    int page = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return page;
}

// Overwrites the page holding `marker` with garbage.
void SpoilPageOf(std::string& bytes, const std::string& marker) {
    size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    // Integer division rounds down to the start of the page: an offset of 10000 gives 10000 / 4096
    // = 2, so the page at 8192 is overwritten.
    const size_t page = at / PAGE * PAGE;
    const std::string junk = Garbage(PAGE);
    std::copy(junk.begin(), junk.end(), bytes.begin() + long(page));
}

std::vector<int> LookIds(sqlite3* db) {
    std::vector<int> ids;
    sqlite3_stmt* stmt = nullptr;
    // If the table is missing, preparing fails and the result is an empty list. Finalizing the
    // null statement afterwards does nothing.
    if (sqlite3_prepare_v2(db, "SELECT id, savedAt, outfit FROM looks ORDER BY id", -1, &stmt, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int id = sqlite3_column_int(stmt, 0);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            // A row that survived must be the right one: its text has to be what this id was
            // given, and a null text counts as a mismatch.
            EXPECT_EQ(text ? std::string(text) : "", RowText(id)) << "look " << id;
            ids.push_back(id);
        }
    sqlite3_finalize(stmt);
    return ids;
}

} // namespace salvage

// A damaged page costs what it holds, not the whole save: the new store keeps every row that can still
// be read, table by table, and says which tables lost rows so that what stands for them is kept.
TEST_F(PrefsStoreTest, ADamagedStoreKeepsWhatCanStillBeRead) {
    using namespace salvage;
    // The bounds say how many rows of the game table may survive, and the two flags say which
    // tables the store must report as read in full.
    struct Case {
        const char* name;
        std::function<void(const std::string& path, std::string& bytes)> spoil;
        bool settingsWhole;
        bool looksWhole;
        size_t minLooks, maxLooks;
    };
    const Case cases[] = {
        {"the game table's first page counts 0xFFFF cells",
         [](const std::string& path, std::string& bytes) {
             // Pages are counted from 1, so page n starts at (n - 1) * PAGE. Bytes 3 and 4 of a
             // page header hold its cell count; spoiling it on the root page cuts off every row
             // below, hence the bounds of 0.
             const size_t root = size_t(RootPage(path, "looks") - 1) * PAGE;
             bytes[root + 3] = char(0xff);
             bytes[root + 4] = char(0xff);
         },
         true, false, 0, 0},
        {"a reserved serial type in one row",
         [](const std::string&, std::string& bytes) {
             // The row's record header: its length, the id (null), savedAt (a 4-byte int), the text.
             const std::string text = RowText(MARKED_ROW);
             // SQLite gives a text of n bytes the type 2n + 13. Row 150 has 7 characters and 43
             // dots, n = 50, so the type is 113, which still fits in a single byte of the header.
             std::string record = {char(4),    char(0),    char(4),    char(2 * text.size() + 13),
                                   char(0x11), char(0x22), char(0x33), char(0x44)};
             size_t at = bytes.find(record);
             ASSERT_NE(at, std::string::npos);
             // Replaces the type of savedAt, the third byte of the record, with 10, which the file
             // format reserves. Just this row is affected, so at least 299 must survive.
             bytes[at + 2] = char(10);
         },
         true, false, ROWS - 1, ROWS},
        {"a page in the middle of the game table",
         [](const std::string&, std::string& bytes) { SpoilPageOf(bytes, RowText(MARKED_ROW)); }, true, false,
         ROWS - 80, ROWS - 1},
        {"a page of settings",
         [](const std::string&, std::string& bytes) { SpoilPageOf(bytes, SettingText(SETTINGS / 2)); }, false,
         true, ROWS, ROWS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const std::string path = caseDir.File("prefs.sqlite");
        // The wrapper is needed because a fatal failure in a helper returns from the helper alone;
        // without it the case would go on with a half-made store.
        ASSERT_NO_FATAL_FAILURE(MakeStore(path));
        std::string bytes = ReadFile(path);
        ASSERT_NO_FATAL_FAILURE(c.spoil(path, bytes));
        WriteFile(path, bytes);

        LogCapture log;
        ASSERT_TRUE(PrefsStore::Open(path));
        const auto aside = caseDir.Names("prefs.sqlite.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        // Compared with the spoiled bytes, so the salvage must have read the damaged file without
        // changing it.
        EXPECT_EQ(ReadFile(caseDir.File(aside[0])), bytes) << "the damaged file is kept as it was";
        EXPECT_TRUE(log.Errors().empty());
        ASSERT_EQ(log.Warnings().size(), 1u);
        EXPECT_NE(log.Warnings()[0].find(aside[0]), std::string::npos) << log.Warnings()[0];

        // Every setting that is kept has its own value, and a lost page costs only its own.
        size_t settings = 0;
        // Counts the settings that survived. A missing key is allowed here, but a key with another
        // one's text is not.
        for (int i = 0; i < SETTINGS; ++i)
            if (PrefsStore::HasKey("key" + std::to_string(1000 + i))) {
                EXPECT_EQ(PrefsStore::GetString("key" + std::to_string(1000 + i)), SettingText(i));
                ++settings;
            }
        // If no settings page was hit, all 300 must be there. Otherwise more than 240 must remain,
        // since a single page holds fewer than 60 of these rows.
        if (c.settingsWhole)
            EXPECT_EQ(settings, size_t(SETTINGS));
        else
            EXPECT_GT(settings, size_t(SETTINGS - 60));
        // The loss is reported for each table separately, so damage to the settings does not cast
        // doubt on the game table, nor the other way round.
        EXPECT_EQ(PrefsStore::WasReadWhole("prefs"), c.settingsWhole);
        EXPECT_EQ(PrefsStore::WasReadWhole("looks"), c.looksWhole);
        const auto ids = LookIds(PrefsStore::Database());
        EXPECT_GE(ids.size(), c.minLooks);
        EXPECT_LE(ids.size(), c.maxLooks);

        // The new store is sound, keeps counting ids where the old one was, and stays as it is.
        ASSERT_EQ(sqlite3_exec(PrefsStore::Database(), "INSERT INTO looks(savedAt, outfit) VALUES(1, 'new')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The old store had its counter at 500, so the new row gets 501. Without the salvaged
        // counter, the id would follow the highest row left and could repeat one already given
        // out.
        EXPECT_EQ(sqlite3_last_insert_rowid(PrefsStore::Database()), 501);
        PrefsStore::Close();
        // A fresh capture, so the warning from the first opening is not counted again.
        LogCapture reopened;
        ASSERT_TRUE(PrefsStore::Open(path));
        EXPECT_TRUE(reopened.Warnings().empty());
        EXPECT_EQ(caseDir.Names("prefs.sqlite.damaged-").size(), 1u);
        // The answer has to come from the file, because the store was closed in between and the
        // damaged original is not read again.
        EXPECT_EQ(PrefsStore::WasReadWhole("looks"), c.looksWhole) << "the store remembers what it lost";
        PrefsStore::Close();
    }
}

// A game killed after the salvaged store was built and the damaged one moved aside, but before the new
// one took its place, finds it at the next start.
TEST_F(PrefsStoreTest, ASalvagedStoreLeftBesideItsPlaceIsTakenUp) {
    const std::string path = dir.File("prefs.sqlite");
    ASSERT_TRUE(PrefsStore::Open(path));
    PrefsStore::SetInt("muz", 1);
    PrefsStore::Close();
    // Recreates the moment of the kill: a complete store under the salvage name and nothing at the
    // proper path.
    fs::rename(path, path + ".salvage");
    ASSERT_TRUE(PrefsStore::Open(path));
    // A plain new store would read 0 here, so the 1 proves that the salvaged one was used.
    EXPECT_EQ(PrefsStore::GetInt("muz"), 1);
    // The file must not stay behind under the salvage name, where a later start could find it
    // again.
    EXPECT_FALSE(fs::exists(path + ".salvage"));
}

} // namespace
} // namespace eng
