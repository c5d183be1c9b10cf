/*
 * Tests the album of saved looks, whose rows live in the settings store's database and whose
 * pictures are files in a folder of their own. The tests save, list and delete looks, then reopen
 * the store to see what really reached the disk. Others damage rows or files, kill a saving
 * process, or make the store unwritable, and check that finished looks survive whole. Each call
 * needs an open store, and with none it answers with a zero, false or empty result.
 */
#include "wardrobe/LookAlbum.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/ImageIO.h"
#include "support/TestSupport.h"

using namespace eng;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

// Makes an opaque picture, white but for the second byte of each pixel, which holds `red`. Tests
// read that byte back as rgba[1] to tell whose picture they loaded.
Image Picture(int w, int h, uint8_t red) {
    Image img;
    img.width = w;
    img.height = h;
    // Widened before multiplying, so that large sizes do not overflow int. A 32 by 18 picture
    // takes 32 * 18 * 4 = 2304 bytes.
    img.rgba.assign(size_t(w) * size_t(h) * 4, 255);
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        img.rgba[i + 1] = red; // a colour that tells the looks apart
    return img;
}

std::vector<int64_t> Ids(const std::vector<LookAlbum::Look>& looks) {
    std::vector<int64_t> ids;
    for (auto& l : looks)
        ids.push_back(l.id);
    return ids;
}

class LookAlbumTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(PrefsStore::Open(store)); }
    void TearDown() override { PrefsStore::Close(); }
    // Closing first means that what is read next comes from the file and not from anything the
    // open store still held.
    void Reopen() {
        PrefsStore::Close();
        ASSERT_TRUE(PrefsStore::Open(store));
    }
    // Writes through the store's own connection, to make rows that Save() would not produce.
    void RawSql(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(PrefsStore::Database(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql;
    }
    // Must stay above `store`, whose path is built from it. The folder is removed only after
    // TearDown has closed the store inside it.
    TempDir dir;
    std::string store = dir.File("prefs.sqlite");
};

TEST_F(LookAlbumTest, SavedLooksComeBackNewestFirstAfterReopeningAndGoWhenDeleted) {
    const std::vector<std::string> first = {"Skin1/skin2", "Tops1/top3", "Backgrounds/beach"};
    const std::vector<std::string> second = {"Skin1/skin1", "Dresses1/dress2"};
    PrefsStore::SetInt("number_doll", 1);
    PrefsStore::CommitFrame();
    int64_t a = LookAlbum::Save(first, Picture(32, 18, 10));
    int64_t b = LookAlbum::Save(second, Picture(32, 18, 200));
    int64_t c = LookAlbum::Save({}, Image{}); // no picture: kept all the same
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    ASSERT_GT(c, b);

    Reopen();
    auto looks = LookAlbum::List();
    // Newest first means falling ids, so looks[0] is c, looks[1] is b and looks[2] is a in the
    // checks below.
    EXPECT_EQ(Ids(looks), (std::vector<int64_t>{c, b, a}));
    EXPECT_EQ(LookAlbum::Count(), 3);
    EXPECT_EQ(looks[2].outfit, first);
    EXPECT_EQ(looks[1].outfit, second);
    EXPECT_TRUE(looks[0].outfit.empty());
    EXPECT_FALSE(looks[1].damaged);
    EXPECT_TRUE(looks[0].thumbnail.empty());
    auto picture = LoadImageFile(looks[1].thumbnail);
    ASSERT_TRUE(picture) << looks[1].thumbnail;
    EXPECT_EQ(picture->width, 32);
    EXPECT_EQ(picture->rgba[1], 200);
    EXPECT_EQ(fs::path(looks[1].thumbnail).parent_path(), fs::path(LookAlbum::PictureFolder()));
    EXPECT_EQ(LookAlbum::Oldest()->id, a);

    // The looks live beside the settings, not among them.
    auto prefs = PrefsStore::Dump();
    ASSERT_EQ(prefs.size(), 1u);
    EXPECT_EQ(prefs[0].key, "number_doll");

    std::string bPicture = looks[1].thumbnail;
    EXPECT_TRUE(LookAlbum::Delete(b));
    // The row went with the first call, so a second delete of the same id finds nothing and
    // answers false.
    EXPECT_FALSE(LookAlbum::Delete(b));
    EXPECT_FALSE(fs::exists(bPicture));
    Reopen();
    EXPECT_EQ(Ids(LookAlbum::List()), (std::vector<int64_t>{c, a}));
    EXPECT_EQ(LookAlbum::Find(a)->outfit, first);
    EXPECT_FALSE(LookAlbum::Find(b));

    // Pictures of looks that are gone go too; the player's other files stay.
    std::string folder = LookAlbum::PictureFolder();
    // No look owns either of the two "look-" files, the finished one or the ".tmp", so both are
    // removed and the count is 2. The picture of look a has a row and stays.
    testsupport::WriteFile(folder + "/look-99.png", "left by a killed game");
    testsupport::WriteFile(folder + "/look-98.png.tmp", "half written");
    testsupport::WriteFile(folder + "/notes.txt", "not ours");
    EXPECT_EQ(LookAlbum::RemoveStrayPictures(), 2);
    EXPECT_TRUE(fs::exists(folder + "/notes.txt"));
    EXPECT_TRUE(fs::exists(LookAlbum::Find(a)->thumbnail));
}

TEST_F(LookAlbumTest, DamagedRowsAndMissingPicturesAreListedBlankWithOneWarningEach) {
    int64_t good = LookAlbum::Save({"Hair1/hair2"}, Picture(8, 8, 1));
    int64_t lost = LookAlbum::Save({"Hair1/hair3"}, Picture(8, 8, 2));
    RawSql("INSERT INTO album_looks(savedAt, outfit) VALUES(0, 'not json')");
    // Valid JSON, but one entry is a number. The whole outfit is then dropped: the row is listed
    // as damaged and empty rather than with "Hair1/hair1" alone.
    RawSql("INSERT INTO album_looks(savedAt, outfit) VALUES(0, '[\"Hair1/hair1\", 7]')");
    RawSql("INSERT INTO album_looks(savedAt, outfit) VALUES(0, x'00ff')");
    RawSql("UPDATE album_looks SET picture = '../../etc/passwd' WHERE id = " + std::to_string(good));
    // Looked up first to learn the picture's path. Only the file is then removed, so the row stays
    // sound and is listed with its outfit.
    auto lostLook = LookAlbum::Find(lost);
    fs::remove(lostLook->thumbnail);

    LogCapture log;
    for (int round = 0; round < 3; ++round) {
        auto looks = LookAlbum::List();
        ASSERT_EQ(looks.size(), 5u);
        // Newest first puts the three raw rows at 0 to 2, the last inserted leading, then `lost`
        // at 3 and `good` at 4.
        EXPECT_TRUE(looks[0].damaged);
        EXPECT_TRUE(looks[1].damaged);
        EXPECT_TRUE(looks[2].damaged);
        EXPECT_TRUE(looks[0].outfit.empty() && looks[1].outfit.empty());
        EXPECT_FALSE(looks[3].damaged);
        EXPECT_EQ(looks[3].outfit, std::vector<std::string>{"Hair1/hair3"});
        EXPECT_TRUE(looks[4].thumbnail.empty()) << "a picture outside the album's folder is not used";
        // All five looks lack a usable picture, so this makes 15 calls over three rounds, yet five
        // warnings are expected in total. Damaged rows were already reported by List() and must
        // not be reported again here.
        for (auto& look : looks)
            if (look.thumbnail.empty() || !fs::exists(look.thumbnail))
                LookAlbum::WarnMissingPicture(look);
    }
    // Three damaged rows, then the lost picture and the one pointing elsewhere.
    EXPECT_EQ(log.Warnings().size(), 5u) << ::testing::PrintToString(log.Warnings());
}

TEST_F(LookAlbumTest, AFullAlbumOffersItsOldestLook) {
    std::vector<int64_t> ids;
    for (int i = 0; i < LookAlbum::MAX_LOOKS; ++i) {
        // Asked before each save, so the album must still have room with MAX_LOOKS - 1 looks and
        // be full only after the last one.
        EXPECT_FALSE(LookAlbum::IsFull()) << i;
        ids.push_back(LookAlbum::Save({"Hats1/hat" + std::to_string(i)}, Image{}));
    }
    EXPECT_TRUE(LookAlbum::IsFull());
    EXPECT_EQ(LookAlbum::Oldest()->id, ids.front());
    EXPECT_TRUE(LookAlbum::Delete(ids.front()));
    EXPECT_FALSE(LookAlbum::IsFull());
    EXPECT_EQ(LookAlbum::Oldest()->id, ids[1]);
}

// A game killed in the middle of saving or deleting keeps every look it finished, each whole
// with its picture, and nothing half written.
TEST_F(LookAlbumTest, AKilledGameKeepsTheAlbumAsItWasAfterTheLastFinishedSave) {
    // Closed before forking, because an SQLite connection must not be carried into a child
    // process. Parent and child each open the store for themselves, one after the other.
    PrefsStore::Close();
    int lastReported = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // The child leaves through _exit, so it runs none of the test program's exit handlers
            // and flushes no copied output. The codes 2, 3 and 4 tell which step failed and show
            // up in `status`.
            if (!PrefsStore::Open(store))
                ::_exit(2);
            // Has no end of its own: only the kill, or a failing step, stops it. Numbering goes on
            // from the last look found, so tags do not repeat between rounds.
            for (int n = lastReported + 1;; ++n) {
                std::string tag = std::to_string(n);
                if (LookAlbum::Save({"Tops/" + tag, "Hats/" + tag, "Shoes/" + tag},
                                    Picture(16, 12, uint8_t(n))) == 0)
                    ::_exit(3);
                // Holds the album at five looks, so after the first few saves each pass also
                // deletes, and the kill can land in either.
                if (LookAlbum::Count() > 5)
                    LookAlbum::Delete(LookAlbum::Oldest()->id);
                // Reports a number only after its save and delete are done, so a number that was
                // read stands for a finished look.
                if (::write(fds[1], &n, sizeof n) != sizeof n)
                    ::_exit(4);
            }
        }
        ::close(fds[1]);
        // Gives 3, 10, 17, 24, 31 and 38 reports, so the kill comes at a different age of the
        // album each round.
        const int killAfter = 3 + round * 7;
        int reports = 0, value = 0;
        // The parent has closed its own writing end, so a child that stops early makes read()
        // return 0 and ends the loop instead of blocking it.
        while (reports < killAfter && ::read(fds[0], &value, sizeof value) == sizeof value) {
            lastReported = value;
            ++reports;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Picks up reports written between the last read and the kill, without which lastReported
        // would be too low for the upper bound below.
        while (::read(fds[0], &value, sizeof value) == sizeof value)
            lastReported = value;
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving game stopped by itself: " << status;
        ASSERT_EQ(reports, killAfter);

        ASSERT_TRUE(PrefsStore::Open(store));
        auto looks = LookAlbum::List();
        ASSERT_FALSE(looks.empty());
        // "Tops/" is five characters long, so substr(5) leaves the number: "Tops/12" gives 12.
        int newest = std::stoi(looks.front().outfit.at(0).substr(5));
        // The game may have finished one more save than it managed to report.
        EXPECT_GE(newest, lastReported);
        EXPECT_LE(newest, lastReported + 1);
        for (auto& look : looks) {
            ASSERT_EQ(look.outfit.size(), 3u);
            EXPECT_FALSE(look.damaged);
            std::string tag = look.outfit[0].substr(5);
            EXPECT_EQ(look.outfit[2], "Shoes/" + tag);
            auto picture = LoadImageFile(look.thumbnail);
            ASSERT_TRUE(picture) << look.thumbnail;
            // Narrowed to a byte just as it was when saved, so numbers above 255 still match.
            EXPECT_EQ(picture->rgba[1], uint8_t(std::stoi(tag)));
        }
        // Goes on from what is in the album, not from what was reported, as an unreported save has
        // already used its number.
        lastReported = newest;
        PrefsStore::Close();
    }
    ASSERT_TRUE(PrefsStore::Open(store));
}

// A store that cannot be written (a read-only data folder, a full disk) still shows the saved looks
// with their pictures, and each save or delete answers no with one line and changes nothing.
TEST(LookAlbumReadOnlyTest, AnUnwritableStoreShowsItsLooksAndKeepsThem) {
    struct Case {
        const char* name;
        bool readOnlyFolder; // else a nearly full disk
    };
    for (const Case& c : {Case{"read-only folder", true}, Case{"full disk", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string store = dir.File("prefs.sqlite");
        const std::vector<std::string> outfit = {"Skin1/skin2", "Dresses1/dress2"};
        ASSERT_TRUE(PrefsStore::Open(store));
        int64_t a = LookAlbum::Save(outfit, Picture(16, 9, 40));
        int64_t b = LookAlbum::Save({"Skin1/skin1"}, Image{});
        ASSERT_GT(a, 0);
        ASSERT_GT(b, a);
        PrefsStore::Close();
        // Fixes the naming on disk: a "looks" folder beside the store, and the look's id in the
        // file name.
        const std::string picture = dir.File("looks/look-" + std::to_string(a) + ".png");
        // Taken while the store is closed, so the comparison after the block covers the whole file
        // byte for byte.
        const std::string before = testsupport::ReadFile(store);
        testsupport::WriteFile(dir.File("looks/look-77.png"), "stray, but not ours to touch now");

        LogCapture log;
        {
            // Only the guard for the current case is built. Both end with this block, after the
            // store is closed, so the folder is writable again for the reopening below.
            std::optional<testsupport::ReadOnlyFolder> readOnly;
            std::optional<testsupport::FileSizeLimit> fullDisk;
            if (c.readOnlyFolder) {
                readOnly.emplace(dir.Path());
                // GTEST_SKIP returns from the whole test, not just from this round of the loop.
                if (!readOnly->Ok())
                    GTEST_SKIP() << "cannot make a read-only folder here";
            } else {
                fullDisk.emplace(1024);
            }
            ASSERT_TRUE(PrefsStore::Open(store));
            ASSERT_TRUE(PrefsStore::IsReadOnly());
            auto looks = LookAlbum::List();
            ASSERT_EQ(Ids(looks), (std::vector<int64_t>{b, a}));
            EXPECT_EQ(looks[1].outfit, outfit);
            EXPECT_EQ(looks[1].thumbnail, picture);
            EXPECT_TRUE(LoadImageFile(looks[1].thumbnail));
            EXPECT_EQ(LookAlbum::Count(), 2);
            EXPECT_EQ(LookAlbum::Find(a)->outfit, outfit);
            EXPECT_EQ(LookAlbum::Oldest()->id, a);
            // The stray look-77.png is there to be found, but a read-only store removes nothing,
            // and the file is checked again after the block.
            EXPECT_EQ(LookAlbum::RemoveStrayPictures(), 0);

            // Opening may log warnings of its own, so the count starts here: the failed save adds
            // one and the failed delete another.
            const size_t opened = log.Warnings().size();
            EXPECT_EQ(LookAlbum::Save({"Skin1/skin3"}, Picture(16, 9, 90)), 0);
            EXPECT_FALSE(LookAlbum::Delete(a));
            EXPECT_EQ(log.Warnings().size(), opened + 2) << "one line for each";
            EXPECT_TRUE(log.Errors().empty());
            EXPECT_EQ(Ids(LookAlbum::List()), (std::vector<int64_t>{b, a}));
            PrefsStore::Close();
        }
        EXPECT_EQ(testsupport::ReadFile(store), before);
        EXPECT_TRUE(fs::exists(picture));
        EXPECT_TRUE(fs::exists(dir.File("looks/look-77.png")));
        ASSERT_TRUE(PrefsStore::Open(store));
        EXPECT_FALSE(PrefsStore::IsReadOnly());
        EXPECT_EQ(Ids(LookAlbum::List()), (std::vector<int64_t>{b, a}));
        PrefsStore::Close();
    }
}

TEST(LookAlbumClosedTest, WithoutAStoreNothingIsSavedOrListed) {
    // Makes sure that no store is open, whatever ran earlier in this process.
    PrefsStore::Close();
    LogCapture log;
    // Zero is the answer for a look that was not saved; ids of saved looks are above it.
    EXPECT_EQ(LookAlbum::Save({"A/b"}, Image{}), 0);
    EXPECT_TRUE(LookAlbum::List().empty());
    EXPECT_EQ(LookAlbum::Count(), 0);
    EXPECT_FALSE(LookAlbum::Delete(1));
    EXPECT_FALSE(log.Entries().empty());
    PrefsStore::OpenInMemory();
    EXPECT_EQ(LookAlbum::PictureFolder(), "");
    EXPECT_GT(LookAlbum::Save({"A/b"}, Picture(4, 4, 0)), 0);
    EXPECT_EQ(LookAlbum::List().size(), 1u);
    PrefsStore::Close();
}

} // namespace
