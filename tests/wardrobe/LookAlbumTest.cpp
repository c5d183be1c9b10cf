/*
 * Checks the album of saved looks against real files: rows in the prefs database and PNG pictures
 * in a folder beside it. Most tests save looks, then harm the rows, the pictures, the folder or
 * the whole store from outside, and compare what List, Find, Count and Delete answer afterwards.
 * Log lines are counted as well, because a problem has to be told without repeating itself. Tests
 * that change the store's file directly close the store first and reopen it, so the album has to
 * work from what is on disk.
 */
#include "wardrobe/LookAlbum.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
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

// Makes an opaque picture with four bytes per pixel, all 255 except byte 1, which holds the given
// value. Tests read rgba[1] of a loaded picture to tell which look it belongs to.
Image Picture(int w, int h, uint8_t red) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(size_t(w) * size_t(h) * 4, 255);
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        img.rgba[i + 1] = red; // a colour that tells the looks apart
    return img;
}

// Pixels that do not compress, so the picture's file is as large as its size allows.
Image Noise(int w, int h) {
    Image img = Picture(w, h, 0);
    // The fixed start value gives the same bytes on each run. Bits 16 to 23 are taken because the
    // low bits of such a generator repeat after a few steps.
    unsigned x = 7;
    for (auto& byte : img.rgba)
        byte = uint8_t((x = x * 1103515245u + 12345u) >> 16);
    return img;
}

// Keeps the order of the list, so comparing ids also checks the sorting.
std::vector<int64_t> Ids(const std::vector<LookAlbum::Look>& looks) {
    std::vector<int64_t> ids;
    for (auto& l : looks)
        ids.push_back(l.id);
    return ids;
}

// Uses a store on disk, because the tests reopen it, edit its rows and look at the files next to
// it.
class LookAlbumTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(PrefsStore::Open(store)); }
    void TearDown() override { PrefsStore::Close(); }
    void Reopen() {
        PrefsStore::Close();
        ASSERT_TRUE(PrefsStore::Open(store));
    }
    // Runs on the store's own connection, so the store must be open. Rows written this way skip
    // whatever Save does.
    void RawSql(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(PrefsStore::Database(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql;
    }
    // Must stay above the store path, whose initialiser calls it; members are built in the order
    // they are declared.
    TempDir dir;
    std::string store = dir.File("prefs.sqlite");
};

TEST_F(LookAlbumTest, SavedLooksComeBackNewestFirstAfterReopeningAndGoWhenDeleted) {
    const std::vector<std::string> first = {"Skin1/skin2", "Tops1/top3", "Backgrounds/beach"};
    const std::vector<std::string> second = {"Skin1/skin1", "Dresses1/dress2"};
    // One ordinary setting, so that the dump further down can show it as the single entry beside
    // three saved looks.
    PrefsStore::SetInt("number_doll", 1);
    PrefsStore::CommitFrame();
    int64_t a = LookAlbum::Save(first, Picture(32, 18, 10));
    int64_t b = LookAlbum::Save(second, Picture(32, 18, 200));
    int64_t c = LookAlbum::Save({}, Image{}); // no picture: kept all the same
    // Save answers with a positive id, and later looks get larger ones. The list is expected in
    // falling order: c, b, a.
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    ASSERT_GT(c, b);

    Reopen();
    auto looks = LookAlbum::List();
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
    // 200 is the value given to the second look; the first has 10, so a swapped picture would show
    // here.
    EXPECT_EQ(picture->rgba[1], 200);
    EXPECT_EQ(fs::path(looks[1].thumbnail).parent_path(), fs::path(LookAlbum::PictureFolder()));
    EXPECT_EQ(LookAlbum::Oldest()->id, a);

    // The looks live beside the settings, not among them.
    auto prefs = PrefsStore::Dump();
    ASSERT_EQ(prefs.size(), 1u);
    EXPECT_EQ(prefs[0].key, "number_doll");

    // The path is copied now because the look cannot be asked for it once it is deleted.
    std::string bPicture = looks[1].thumbnail;
    EXPECT_TRUE(LookAlbum::Delete(b));
    // The row is already gone, so a second delete reports that it removed nothing.
    EXPECT_FALSE(LookAlbum::Delete(b));
    EXPECT_FALSE(fs::exists(bPicture));
    Reopen();
    EXPECT_EQ(Ids(LookAlbum::List()), (std::vector<int64_t>{c, a}));
    EXPECT_EQ(LookAlbum::Find(a)->outfit, first);
    EXPECT_FALSE(LookAlbum::Find(b));

    // Pictures of looks that are gone go too; the player's other files stay.
    std::string folder = LookAlbum::PictureFolder();
    testsupport::WriteFile(folder + "/look-99.png", "left by a killed game");
    testsupport::WriteFile(folder + "/look-98.png.tmp", "half written");
    testsupport::WriteFile(folder + "/notes.txt", "not ours");
    // The two are look-99.png, which has no row, and the temporary look-98.png.tmp.
    EXPECT_EQ(LookAlbum::RemoveStrayPictures(), 2);
    EXPECT_TRUE(fs::exists(folder + "/notes.txt"));
    EXPECT_TRUE(fs::exists(LookAlbum::Find(a)->thumbnail));
}

TEST_F(LookAlbumTest, DamagedRowsAndMissingPicturesAreListedBlankWithOneWarningEach) {
    int64_t good = LookAlbum::Save({"Hair1/hair2"}, Picture(8, 8, 1));
    int64_t lost = LookAlbum::Save({"Hair1/hair3"}, Picture(8, 8, 2));
    // Three kinds of damage: text that is not JSON, an array with a number among the names, and
    // raw bytes. They are inserted after the two saves, so they are expected at the front of the
    // list.
    RawSql("INSERT INTO album_looks(savedAt, outfit) VALUES(0, 'not json')");
    RawSql("INSERT INTO album_looks(savedAt, outfit) VALUES(0, '[\"Hair1/hair1\", 7]')");
    RawSql("INSERT INTO album_looks(savedAt, outfit) VALUES(0, x'00ff')");
    RawSql("UPDATE album_looks SET picture = '../../etc/passwd' WHERE id = " + std::to_string(good));
    // Looked up before the file goes, to learn its path. The row itself stays whole, so this look
    // has lost its picture but is not damaged.
    auto lostLook = LookAlbum::Find(lost);
    fs::remove(lostLook->thumbnail);

    LogCapture log;
    // Listing three times shows that warnings are not repeated: the total stays at five, where a
    // warning per round would make fifteen.
    for (int round = 0; round < 3; ++round) {
        auto looks = LookAlbum::List();
        ASSERT_EQ(looks.size(), 5u);
        // Newest first, places 0 to 2 are the inserted rows, 3 is the look whose file was removed
        // and 4 the one whose picture path was changed.
        EXPECT_TRUE(looks[0].damaged);
        EXPECT_TRUE(looks[1].damaged);
        EXPECT_TRUE(looks[2].damaged);
        EXPECT_TRUE(looks[0].outfit.empty() && looks[1].outfit.empty());
        EXPECT_FALSE(looks[3].damaged);
        EXPECT_EQ(looks[3].outfit, std::vector<std::string>{"Hair1/hair3"});
        EXPECT_TRUE(looks[4].thumbnail.empty()) << "a picture outside the album's folder is not used";
        // The inserted rows name no picture, so they can come through here too. The total of five
        // leaves no room for a second line about them.
        for (auto& look : looks)
            if (look.thumbnail.empty() || !fs::exists(look.thumbnail))
                LookAlbum::WarnMissingPicture(look);
    }
    // Three damaged rows, then the lost picture and the one pointing elsewhere.
    EXPECT_EQ(log.Warnings().size(), 5u) << ::testing::PrintToString(log.Warnings());
}

// IsFull is asked before each save, so the last "no" comes with MAX_LOOKS - 1 looks stored. Empty
// images keep the test from writing a picture for each look.
TEST_F(LookAlbumTest, AFullAlbumOffersItsOldestLook) {
    std::vector<int64_t> ids;
    for (int i = 0; i < LookAlbum::MAX_LOOKS; ++i) {
        EXPECT_FALSE(LookAlbum::IsFull()) << i;
        ids.push_back(LookAlbum::Save({"Hats1/hat" + std::to_string(i)}, Image{}));
    }
    EXPECT_TRUE(LookAlbum::IsFull());
    EXPECT_EQ(LookAlbum::Oldest()->id, ids.front());
    // Removing one look is enough to make room, and the second saved look becomes the oldest.
    EXPECT_TRUE(LookAlbum::Delete(ids.front()));
    EXPECT_FALSE(LookAlbum::IsFull());
    EXPECT_EQ(LookAlbum::Oldest()->id, ids[1]);
}

// A game killed in the middle of saving or deleting keeps every look it finished, each whole
// with its picture, and nothing half written.
TEST_F(LookAlbumTest, AKilledGameKeepsTheAlbumAsItWasAfterTheLastFinishedSave) {
    // Closed before the fork because an SQLite connection must not be carried into a child
    // process. The child opens its own.
    PrefsStore::Close();
    // Carried from round to round, so the numbers keep rising and the newest look can be told by
    // its number.
    int lastReported = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // Leaves by _exit, since a normal return would run the test's cleanup in the child as
            // well. The codes 2, 3 and 4 tell which step failed and appear in the status printed
            // below.
            if (!PrefsStore::Open(store))
                ::_exit(2);
            // Has no end of its own: the child runs until it is killed or a step fails.
            for (int n = lastReported + 1;; ++n) {
                std::string tag = std::to_string(n);
                // The three names and the picture all carry the same number, so a look pieced
                // together from two saves would be noticed.
                if (LookAlbum::Save({"Tops/" + tag, "Hats/" + tag, "Shoes/" + tag},
                                    Picture(16, 12, uint8_t(n))) == 0)
                    ::_exit(3);
                // Deleting above five looks lets the kill fall into a delete as well as a save.
                if (LookAlbum::Count() > 5)
                    LookAlbum::Delete(LookAlbum::Oldest()->id);
                // Sent after the save and any delete have finished, so a number the parent
                // receives stands for a finished save.
                if (::write(fds[1], &n, sizeof n) != sizeof n)
                    ::_exit(4);
            }
        }
        ::close(fds[1]);
        // Gives 3, 10, 17, 24, 31 and 38 reports, so the kill comes at a different point of the
        // work in each round.
        const int killAfter = 3 + round * 7;
        int reports = 0, value = 0;
        // The parent has closed its own writing end, so this read ends when the child dies early
        // instead of waiting for ever.
        while (reports < killAfter && ::read(fds[0], &value, sizeof value) == sizeof value) {
            lastReported = value;
            ++reports;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Reports sent between the last read and the kill still wait in the pipe. They count as
        // finished saves too, and reading stops once the pipe is empty because no writer is left.
        while (::read(fds[0], &value, sizeof value) == sizeof value)
            lastReported = value;
        ::close(fds[0]);
        // An ordinary exit means one of the child's steps failed, so the round would say nothing
        // about being killed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving game stopped by itself: " << status;
        ASSERT_EQ(reports, killAfter);

        ASSERT_TRUE(PrefsStore::Open(store));
        auto looks = LookAlbum::List();
        ASSERT_FALSE(looks.empty());
        // Drops the five characters of "Tops/", so "Tops/12" gives 12.
        int newest = std::stoi(looks.front().outfit.at(0).substr(5));
        // The game may have finished one more save than it managed to report.
        EXPECT_GE(newest, lastReported);
        // The kill can fall after a save but before its report. It cannot be two ahead, because
        // the next save starts after the report is written.
        EXPECT_LE(newest, lastReported + 1);
        for (auto& look : looks) {
            ASSERT_EQ(look.outfit.size(), 3u);
            EXPECT_FALSE(look.damaged);
            std::string tag = look.outfit[0].substr(5);
            EXPECT_EQ(look.outfit[2], "Shoes/" + tag);
            auto picture = LoadImageFile(look.thumbnail);
            ASSERT_TRUE(picture) << look.thumbnail;
            // Both sides are cut to a byte in the same way, so the check still holds for numbers
            // above 255.
            EXPECT_EQ(picture->rgba[1], uint8_t(std::stoi(tag)));
        }
        // Goes on from the stored number, not the reported one. With 12 reported but 13 saved, the
        // next round begins at 14 and does not use 13 twice.
        lastReported = newest;
        PrefsStore::Close();
    }
    ASSERT_TRUE(PrefsStore::Open(store));
}

// A store that cannot be written (a read-only data folder, a full disk) still shows the saved looks
// with their pictures, and each save or delete answers no with one line and changes nothing.
// The album reads a picture only when it is what the album writes: a PNG no larger than the
// album keeps, in a plain file of its own folder. Anything else costs no decoding, never
// waits, and shows the blank picture with one warning.
TEST_F(LookAlbumTest, OnlyPicturesTheAlbumCouldHaveWrittenAreRead) {
    // A sound picture outside the album's folder. The link case points at it, so that refusal must
    // come from the link and not from the contents.
    const std::string outside = dir.File("outside.png");
    ASSERT_TRUE(SavePng(Picture(8, 8, 5), outside));
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        // A piece of the reason ReadPicture must give, so a refusal on other grounds fails the
        // case.
        const char* why; // empty: the picture is read
    };
    const std::vector<Case> cases = {
        {"its own PNG", [](const std::string&) {}, ""},
        {"a vector picture under the PNG's name",
         [](const std::string& p) {
             // Tiny as a file but huge when drawn, so it has to be refused by its contents before
             // anything renders it.
             testsupport::WriteFile(p, "<svg xmlns='http://www.w3.org/2000/svg' width='16000' height='16000'>"
                                       "<rect width='16000' height='16000' fill='red'/></svg>");
         },
         "not a PNG"},
        {"a PNG wider than the album keeps",
         [](const std::string& p) {
             // One pixel too wide and one high: the file stays small, so the width is what refuses
             // it.
             ASSERT_TRUE(SavePng(Picture(LookAlbum::MAX_PICTURE_WIDTH + 1, 1, 0), p));
         },
         "larger than"},
        {"a PNG whose header was changed",
         [](const std::string& p) {
             std::string bytes = testsupport::ReadFile(p);
             // In a PNG the width fills bytes 16 to 19, highest byte first, so byte 19 holds the
             // 8. The header's checksum is left as it was and no longer fits.
             bytes[19] = 4; // width 8 -> 4
             testsupport::WriteFile(p, bytes);
         },
         "not a readable PNG"},
        {"a cut PNG",
         [](const std::string& p) { testsupport::WriteFile(p, testsupport::ReadFile(p).substr(0, 40)); },
         "not a readable PNG"},
        {"a file larger than any picture",
         [](const std::string& p) { fs::resize_file(p, LookAlbum::MAX_PICTURE_BYTES + 1); }, "larger than"},
        {"a pipe",
         [](const std::string& p) {
             fs::remove(p);
             // Opening a pipe for reading waits for a writer, and none comes here. The kind of
             // file must be checked first, or the test would hang.
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         },
         "not a plain file"},
        {"a link to a picture elsewhere",
         [&](const std::string& p) {
             fs::remove(p);
             fs::create_symlink(outside, p);
         },
         "not a plain file"},
        {"a folder",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         "not a plain file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a properly saved look each time, so the row is sound and just the picture
        // file differs between cases.
        const int64_t id = LookAlbum::Save({"Hair1/hair2"}, Picture(8, 8, 9));
        ASSERT_GT(id, 0);
        const auto look = *LookAlbum::Find(id);
        // An ASSERT inside the lambda leaves the lambda alone; this wrapper stops the test as
        // well.
        ASSERT_NO_FATAL_FAILURE(c.make(look.thumbnail));
        std::string why;
        auto image = LookAlbum::ReadPicture(look, why);
        if (std::string(c.why).empty()) {
            ASSERT_TRUE(image) << why;
            EXPECT_EQ(image->width, 8);
            EXPECT_EQ(image->rgba[1], 9);
        } else {
            EXPECT_FALSE(image);
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
            // Starts after the read, so the one warning counted is the one from
            // WarnMissingPicture.
            LogCapture log;
            LookAlbum::WarnMissingPicture(look, why);
            ASSERT_EQ(log.Warnings().size(), 1u);
            EXPECT_NE(log.Warnings()[0].find(why), std::string::npos) << log.Warnings()[0];
        }
    }
}

// Hand-edited or damaged rows cost only themselves: the album lists the looks it keeps, a row at
// the largest id does not stop later saves, and a row naming another look's picture neither shows
// it nor deletes it.
TEST_F(LookAlbumTest, HandEditedRowsCostOnlyThemselves) {
    const int64_t kept = LookAlbum::Save({"Hair1/hair2"}, Picture(8, 8, 1));
    const std::string keptPicture = LookAlbum::Find(kept)->thumbnail;
    // This is the largest row id SQLite can hold, so an id made by adding one to it would not fit.
    // The row also claims the picture that belongs to the first look.
    RawSql("INSERT INTO album_looks(id, savedAt, outfit, picture) VALUES(9223372036854775807, 0, '[]', "
           "'look-" +
           std::to_string(kept) + ".png')");
    const int64_t next = LookAlbum::Save({"Hair1/hair3"}, Picture(8, 8, 2));
    ASSERT_GT(next, 0) << "a save after the largest id";
    EXPECT_EQ(LookAlbum::Find(next)->outfit, std::vector<std::string>{"Hair1/hair3"});
    // The picture's name carries another look's id, so this row shows none.
    EXPECT_TRUE(LookAlbum::Find(9223372036854775807)->thumbnail.empty());
    EXPECT_TRUE(LookAlbum::Delete(9223372036854775807));
    EXPECT_TRUE(fs::exists(keptPicture)) << "another look's picture stays";

    // Makes 100001 arrays inside one another. A reader that calls itself for each level without a
    // limit could run out of stack.
    std::string deep = "[" + std::string(100000, '[') + std::string(100000, ']') + "]";
    RawSql("INSERT INTO album_looks(id, savedAt, outfit) VALUES(1000, 0, '" + deep + "')");
    // Adds 200 plain rows, with ids 2000 to 2199.
    RawSql("WITH RECURSIVE n(i) AS (SELECT 2000 UNION ALL SELECT i + 1 FROM n WHERE i < 2199) "
           "INSERT INTO album_looks(id, savedAt, outfit) SELECT i, 0, '[\"Hats1/hat1\"]' FROM n");
    LogCapture log;
    auto looks = LookAlbum::List();
    EXPECT_EQ(looks.size(), size_t(LookAlbum::MAX_LOOKS));
    // Count takes in all rows while List stops at MAX_LOOKS: 200 plain rows, the deep one and the
    // two saved looks make 203. The row with the largest id was deleted above.
    EXPECT_EQ(LookAlbum::Count(), 203);
    bool deepIsDamaged = false;
    // The deep row has id 1000, below the 200 plain ones, so a list of the newest looks, 200 at
    // most, does not reach it. Find still does.
    for (auto& look : LookAlbum::List())
        deepIsDamaged = deepIsDamaged || look.damaged;
    EXPECT_FALSE(deepIsDamaged) << "the newest looks are the plain ones";
    auto deepLook = LookAlbum::Find(1000);
    ASSERT_TRUE(deepLook);
    EXPECT_TRUE(deepLook->damaged);
}

// Stray pictures go only when every look was read, only our own names, and only in a plain
// folder of the data folder; the temporaries a killed save leaves go too.
TEST_F(LookAlbumTest, StrayPicturesGoOnlyWhenTheAlbumIsKnownWhole) {
    const std::string folder = LookAlbum::PictureFolder();
    const int64_t id = LookAlbum::Save({"Hair1/hair2"}, Picture(8, 8, 1));
    const std::string own = LookAlbum::Find(id)->thumbnail;
    // The first four are a numbered look picture, bare or with a temporary ending. The other three
    // come close, but "9x" is no number, ".tmpfile" is no such ending and photo.png is not named
    // as a look.
    for (const char* name : {"look-90.png.tmp.tmp-Ab12Cd", "look-91.png.tmp-xY34zW", "look-92.png.tmp",
                             "look-93.png", "look-9x.png", "look-94.png.tmpfile", "photo.png"})
        testsupport::WriteFile(folder + "/" + name, "x");
    EXPECT_EQ(LookAlbum::RemoveStrayPictures(), 4);
    EXPECT_EQ(dir.Names("looks").size(), 1u);
    for (const char* name : {"look-9x.png", "look-94.png.tmpfile", "photo.png"})
        EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
    EXPECT_TRUE(fs::exists(own));

    // The looks folder as a link: nothing is read, written or deleted where it leads.
    TempDir elsewhere;
    testsupport::WriteFile(elsewhere.File("look-5.png"), "someone else's");
    // Closed while the folder is swapped, so that the next open meets the link from the start.
    PrefsStore::Close();
    fs::rename(folder, dir.File("looks-real"));
    fs::create_directory_symlink(elsewhere.Path(), folder);
    ASSERT_TRUE(PrefsStore::Open(store));
    LogCapture log;
    // look-5.png has a stray's name and no row, so it would be counted if the link were followed.
    EXPECT_EQ(LookAlbum::RemoveStrayPictures(), 0);
    EXPECT_TRUE(fs::exists(elsewhere.File("look-5.png")));
    // Answers 0 because the picture would land in the folder behind the link.
    EXPECT_EQ(LookAlbum::Save({"Hair1/hair3"}, Picture(8, 8, 2)), 0);
    EXPECT_EQ(elsewhere.Names("look-").size(), 1u);
    // The row is in the store and can go, even though the picture folder is not to be touched.
    EXPECT_TRUE(LookAlbum::Delete(id));
    std::string why;
    // A look built by hand whose path leads through the link. The reason must name the folder, as
    // the file itself is plain.
    EXPECT_FALSE(LookAlbum::ReadPicture(LookAlbum::Look{7, 0, {}, folder + "/look-5.png"}, why));
    EXPECT_NE(why.find("not a plain folder"), std::string::npos) << why;
    EXPECT_FALSE(log.Warnings().empty());
}

// A damaged store whose looks could not all be read keeps every picture, also when the album
// is opened again and again.
TEST_F(LookAlbumTest, APartlyReadAlbumKeepsEveryPicture) {
    for (int i = 0; i < 2; ++i)
        ASSERT_GT(LookAlbum::Save({"Hair1/hair" + std::to_string(i)}, Picture(8, 8, uint8_t(i))), 0);
    // A stored outfit in the same file, to show that damage to the album's table does not cost the
    // settings.
    PrefsStore::SetString("alst_EquippedItemsList_0", "Tops1/top3");
    PrefsStore::SetInt("alst_EquippedItemsList_cnt", 1);
    // The file is edited by hand below, so the store must not be holding it open.
    PrefsStore::Close();
    // The album table's first page claims 0xFFFF cells.
    sqlite3* db = nullptr;
    // Opened directly just to ask where the album's table begins in the file.
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'album_looks'", -1, &stmt,
                       nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const int root = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    std::string bytes = testsupport::ReadFile(store);
    // Page n starts at (n - 1) * 4096, and bytes 3 and 4 of a table page hold its cell count. With
    // a root page of 4 these are bytes 12291 and 12292. The sum relies on a page size of 4096.
    bytes[size_t(root - 1) * 4096 + 3] = char(0xff);
    bytes[size_t(root - 1) * 4096 + 4] = char(0xff);
    testsupport::WriteFile(store, bytes);

    // The first run meets the damage and the second opens what the first left behind. Both must
    // leave the pictures alone.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(PrefsStore::Open(store));
        EXPECT_EQ(PrefsStore::GetString("alst_EquippedItemsList_0"), "Tops1/top3") << "the outfit is kept";
        // The rows can no longer vouch for the two pictures, yet neither may be taken for a stray.
        EXPECT_EQ(LookAlbum::RemoveStrayPictures(), 0);
        EXPECT_EQ(dir.Names("looks").size(), 1u);
        EXPECT_EQ(fs::directory_iterator(LookAlbum::PictureFolder()) == fs::directory_iterator(), false);
        EXPECT_EQ(std::distance(fs::directory_iterator(LookAlbum::PictureFolder()), fs::directory_iterator()),
                  2);
        PrefsStore::Close();
    }
    // One set-aside copy after two opens: the second run did not set the store aside again.
    EXPECT_EQ(dir.Names("prefs.sqlite.damaged-").size(), 1u);
}

// On a nearly full disk a look whose picture cannot be written is not saved: the album would
// show it as lost. Nothing of it stays behind.
TEST_F(LookAlbumTest, ALookWhosePictureCannotBeWrittenIsNotSaved) {
    // Saved while there is room, so the counts of one below show that the failed look added
    // neither row nor file.
    ASSERT_GT(LookAlbum::Save({"Hair1/hair1"}, Picture(8, 8, 1)), 0);
    PrefsStore::CommitFrame();
    LogCapture log;
    {
        // The picture has 400 * 300 * 4 = 480000 bytes of noise, far above the limit of 65536 even
        // as a PNG. The limit ends with this block, so the last save has room again.
        testsupport::FileSizeLimit fullDisk(64 << 10);
        EXPECT_EQ(LookAlbum::Save({"Hair1/hair2"}, Noise(400, 300)), 0);
    }
    EXPECT_EQ(LookAlbum::Count(), 1);
    // Counts all entries in the folder, so a temporary left by the failed write would show too.
    EXPECT_EQ(std::distance(fs::directory_iterator(LookAlbum::PictureFolder()), fs::directory_iterator()), 1);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("picture"), std::string::npos) << log.Errors()[0];
    EXPECT_GT(LookAlbum::Save({"Hair1/hair2"}, Picture(8, 8, 2)), 0) << "saving works again with room";
}

// Runs the same steps under two limits, a read-only folder and a tiny file size. The store is
// filled before the limit is set and opened once more after it is lifted.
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
        const std::string picture = dir.File("looks/look-" + std::to_string(a) + ".png");
        // Kept to compare byte by byte at the end, which catches changes that the list of looks
        // would not show.
        const std::string before = testsupport::ReadFile(store);
        // Has no row, so a writable album could clear it away. In read-only mode it must stay.
        testsupport::WriteFile(dir.File("looks/look-77.png"), "stray, but not ours to touch now");

        LogCapture log;
        {
            // Optionals, so that one of the two limits is set per case and both are gone at the
            // end of the block.
            std::optional<testsupport::ReadOnlyFolder> readOnly;
            std::optional<testsupport::FileSizeLimit> fullDisk;
            if (c.readOnlyFolder) {
                readOnly.emplace(dir.Path());
                if (!readOnly->Ok())
                    GTEST_SKIP() << "cannot make a read-only folder here";
            } else {
                // 1024 bytes is less than one 4096-byte page of the store, so a page cannot be
                // written back.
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
            EXPECT_EQ(LookAlbum::RemoveStrayPictures(), 0);

            // Opening may warn by itself, so the two refusals are counted from here.
            const size_t opened = log.Warnings().size();
            EXPECT_EQ(LookAlbum::Save({"Skin1/skin3"}, Picture(16, 9, 90)), 0);
            EXPECT_FALSE(LookAlbum::Delete(a));
            EXPECT_EQ(log.Warnings().size(), opened + 2) << "one line for each";
            EXPECT_TRUE(log.Errors().empty());
            EXPECT_EQ(Ids(LookAlbum::List()), (std::vector<int64_t>{b, a}));
            // Closed while the limit still holds, so closing has to manage without writing as
            // well.
            PrefsStore::Close();
        }
        EXPECT_EQ(testsupport::ReadFile(store), before);
        EXPECT_TRUE(fs::exists(picture));
        EXPECT_TRUE(fs::exists(dir.File("looks/look-77.png")));
        // With the limit lifted the same file opens for writing again and still holds both looks.
        ASSERT_TRUE(PrefsStore::Open(store));
        EXPECT_FALSE(PrefsStore::IsReadOnly());
        EXPECT_EQ(Ids(LookAlbum::List()), (std::vector<int64_t>{b, a}));
        PrefsStore::Close();
    }
}

// Has no fixture, so the test brings about the closed state itself and closes the in-memory store
// at the end.
TEST(LookAlbumClosedTest, WithoutAStoreNothingIsSavedOrListed) {
    PrefsStore::Close();
    LogCapture log;
    EXPECT_EQ(LookAlbum::Save({"A/b"}, Image{}), 0);
    EXPECT_TRUE(LookAlbum::List().empty());
    EXPECT_EQ(LookAlbum::Count(), 0);
    EXPECT_FALSE(LookAlbum::Delete(1));
    // Asks for a log entry of whatever level; which one is not fixed here.
    EXPECT_FALSE(log.Entries().empty());
    PrefsStore::OpenInMemory();
    // A store in memory has no folder for pictures. A look with a picture is still saved, unlike
    // on disk, where a picture that cannot be written stops the save.
    EXPECT_EQ(LookAlbum::PictureFolder(), "");
    EXPECT_GT(LookAlbum::Save({"A/b"}, Picture(4, 4, 0)), 0);
    EXPECT_EQ(LookAlbum::List().size(), 1u);
    PrefsStore::Close();
}

} // namespace
