/*
 * Keeps saved looks as rows of a table in the preferences store, with their pictures as PNG files
 * in a folder beside it. Reads go through ReadDb and Query to ReadRow, which checks a row before
 * it becomes a Look; writes go through Db, which makes the table first. Row and picture are two
 * separate things, so the order of steps matters: Save commits the row last, Delete removes it
 * first. What an interruption leaves behind is a file without a look, which RemoveStrayPictures
 * clears away.
 */
#include "wardrobe/LookAlbum.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/SqlStatement.h"
#include "platform/render/ImageIO.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

// AUTOINCREMENT normally keeps the id of a deleted look from being given out again, and the
// picture is named after the id. The picture starts empty because its name is known only after the
// insert.
constexpr const char* SCHEMA = "CREATE TABLE IF NOT EXISTS album_looks ("
                               "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "savedAt INTEGER NOT NULL, "
                               "outfit TEXT NOT NULL, "
                               "picture TEXT NOT NULL DEFAULT '')";

// Far beyond what the game saves: a look is a few dozen item names.
constexpr int MAX_OUTFIT_BYTES = 64 << 10;
// ReadRow treats a row beyond these limits as damaged.
constexpr size_t MAX_OUTFIT_NAMES = 1000;
constexpr int MAX_PICTURE_NAME_BYTES = 255;

// Look 7 has "look-7.png". ReadRow accepts no other name for that look, and the patterns in
// RemoveStrayPictures must match this form.
std::string OwnPictureName(int64_t id) {
    return "look-" + std::to_string(id) + ".png";
}

enum class FolderKind { Missing, Plain, Other };

// The pictures' folder must be a folder of the data folder itself: a link could lead the album
// to read, write or delete files anywhere.
FolderKind KindOf(const std::string& folder) {
    // lstat looks at the entry itself, so a link to a folder comes out as Other. Only ENOENT
    // counts as Missing; on another error the kind is unknown, and Other keeps callers from using
    // the folder.
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0)
        return errno == ENOENT ? FolderKind::Missing : FolderKind::Other;
    return S_ISDIR(st.st_mode) ? FolderKind::Plain : FolderKind::Other;
}

void WarnNotPlain(const std::string& folder) {
    static std::set<std::string> warned;
    if (warned.insert(folder).second)
        Log::Warning("LookAlbum: " + folder + " is not a plain folder; the album leaves it alone");
}

// Per store file and look: another store (a test's, a moved-aside one) has looks of its own.
std::set<std::pair<std::string, int64_t>>& Warned() {
    static std::set<std::pair<std::string, int64_t>> warned;
    return warned;
}

void WarnOnce(int64_t id, const std::string& text) {
    // Damaged rows and missing pictures share this set, so a look with both problems is logged
    // once, for whichever is met first.
    if (Warned().insert({PrefsStore::FilePath(), id}).second)
        Log::Warning(text);
}

// For saving and deleting: null while the store is closed or read-only.
sqlite3* Db() {
    sqlite3* db = PrefsStore::Database();
    if (!db)
        return nullptr;
    // Made on first use in each store: an older file simply has no looks yet.
    if (sqlite3_exec(db, SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error(std::string("LookAlbum: cannot make the album table: ") + sqlite3_errmsg(db));
        return nullptr;
    }
    return db;
}

// For reading: a read-only store still shows the looks it holds. Its copy cannot take the table, so
// a file without one just lists no looks.
sqlite3* ReadDb() {
    return PrefsStore::IsReadOnly() ? PrefsStore::ReadDatabase() : Db();
}

bool HasTable(sqlite3* db) {
    // ReadDb went through Db in this case.
    if (!PrefsStore::IsReadOnly())
        return true; // Db() made it
    SqlStatement stmt(db, "SELECT 1 FROM sqlite_schema WHERE name = 'album_looks'");
    return stmt && stmt.Step() == SQLITE_ROW;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Rollback(sqlite3* db) {
    // Autocommit is off only inside a transaction. SQLite may already have ended it after an
    // error, or BEGIN itself may have failed, and then there is nothing to roll back.
    if (!sqlite3_get_autocommit(db))
        Exec(db, "ROLLBACK");
}

// The column numbers follow the order in COLUMNS. A bad row still gives a Look, marked damaged, so
// it can be listed and deleted.
LookAlbum::Look ReadRow(sqlite3_stmt* stmt) {
    LookAlbum::Look look;
    look.id = sqlite3_column_int64(stmt, 0);
    look.savedAt = sqlite3_column_int64(stmt, 1);
    std::string why;
    // SQLite can hold another type than the column declares. The type is asked for first because
    // reading the value as text may convert it.
    if (sqlite3_column_type(stmt, 2) != SQLITE_TEXT) {
        why = "its outfit is not text";
    } else if (sqlite3_column_bytes(stmt, 2) > MAX_OUTFIT_BYTES) {
        why = "its outfit is longer than any the game saves";
    } else {
        JsonText parsed = ParseJsonText(ColumnText(stmt, 2), false);
        if (!parsed.Ok() || !parsed.doc.is_array())
            why = "its outfit is not a list of names";
        else if (parsed.doc.size() > MAX_OUTFIT_NAMES)
            why = "its outfit has more names than any the game saves";
        else
            for (const auto& name : parsed.doc) {
                if (!name.is_string()) {
                    why = "its outfit holds something that is not a name";
                    break;
                }
                look.outfit.push_back(name.get<std::string>());
            }
    }
    std::string folder = LookAlbum::PictureFolder();
    // Only the look's own picture: a row edited to name another file (another look's, one
    // elsewhere) shows no picture, and deleting it deletes no other file.
    if (sqlite3_column_bytes(stmt, 3) <= MAX_PICTURE_NAME_BYTES && !folder.empty() &&
        ColumnText(stmt, 3) == OwnPictureName(look.id))
        look.thumbnail = (fs::path(folder) / OwnPictureName(look.id)).string();
    // Names read before the fault are dropped, so a damaged look has no partial outfit. Its
    // thumbnail stays, which lets Delete remove the picture too.
    if (!why.empty()) {
        look.damaged = true;
        look.outfit.clear();
        WarnOnce(look.id, "LookAlbum: look " + std::to_string(look.id) + " is damaged (" + why +
                              "); it is shown as a blank picture");
    }
    return look;
}

// Id 0 binds nothing, which suits the queries without a parameter. For Find(0) the parameter stays
// NULL, and a comparison with NULL matches no row.
std::vector<LookAlbum::Look> Query(const std::string& sql, int64_t id = 0) {
    std::vector<LookAlbum::Look> looks;
    sqlite3* db = ReadDb();
    if (!db || !HasTable(db))
        return looks;
    SqlStatement stmt(db, sql.c_str());
    if (!stmt)
        return looks;
    if (id)
        sqlite3_bind_int64(stmt.get(), 1, id);
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW)
        looks.push_back(ReadRow(stmt.get()));
    // Rows read before the error are still returned.
    if (rc != SQLITE_DONE)
        Log::Error(std::string("LookAlbum: cannot read the album: ") + sqlite3_errmsg(db));
    return looks;
}

// ReadRow reads these by position, so a change of order here needs the same change there.
constexpr const char* COLUMNS = "SELECT id, savedAt, outfit, picture FROM album_looks ";

} // namespace

std::string LookAlbum::PictureFolder() {
    std::string file = PrefsStore::FilePath();
    // With no store file there is no picture folder; callers check for the empty text.
    if (file.empty())
        return "";
    return (fs::path(file).parent_path() / "looks").string();
}

// Returns the new look's id, or 0 when nothing was saved. Insert, picture file and picture name
// happen inside one transaction, and each failure after it begins goes through fail, which undoes
// both row and file.
int64_t LookAlbum::Save(const std::vector<std::string>& outfit, const Image& thumbnail) {
    if (PrefsStore::IsReadOnly()) {
        Log::Warning("LookAlbum: the store cannot be written; the look is not saved");
        return 0;
    }
    sqlite3* db = Db();
    if (!db) {
        Log::Error("LookAlbum: the store is not open; the look is not saved");
        return 0;
    }
    std::string written;
    // The SQLite message is copied into `what` before the rollback runs, so the rollback cannot
    // replace it. `written` stays empty until a picture has been written, so an earlier failure
    // deletes no file.
    auto fail = [&](const std::string& what) -> int64_t {
        Log::Error("LookAlbum: cannot save the look (" + what + ")");
        Rollback(db);
        if (!written.empty())
            ::unlink(written.c_str());
        return 0;
    };
    // IMMEDIATE takes the write lock now, so another writer is noticed before any picture is
    // written.
    if (!Exec(db, "BEGIN IMMEDIATE"))
        return fail(sqlite3_errmsg(db));
    std::string text = nlohmann::json(outfit).dump();
    // With 0 SQLite picks the id; otherwise the row is stored under the given one.
    auto insertLook = [&](int64_t explicitId) {
        SqlStatement insert(db, explicitId ? "INSERT INTO album_looks(savedAt, outfit, id) VALUES(?1, ?2, ?3)"
                                           : "INSERT INTO album_looks(savedAt, outfit) VALUES(?1, ?2)");
        if (!insert)
            return false;
        sqlite3_bind_int64(insert.get(), 1, int64_t(std::time(nullptr)));
        sqlite3_bind_text(insert.get(), 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
        if (explicitId)
            sqlite3_bind_int64(insert.get(), 3, explicitId);
        return insert.Step() == SQLITE_DONE;
    };
    // The low byte of the extended code is the primary code, so every variety of SQLITE_FULL takes
    // the second attempt.
    if (!insertLook(0)) {
        // A row edited to the largest id leaves no next one: the first free id serves.
        if ((sqlite3_extended_errcode(db) & 0xff) != SQLITE_FULL)
            return fail(sqlite3_errmsg(db));
        // Finds the lowest id whose successor is unused and adds one: with ids 1, 2 and the
        // largest, 2 has no successor, so 3 is free. With no row at 0 or above, coalesce makes it
        // 1.
        SqlStatement gap(db,
                         "SELECT coalesce(min(id), 0) + 1 FROM album_looks a WHERE id >= 0 AND NOT EXISTS "
                         "(SELECT 1 FROM album_looks b WHERE b.id = a.id + 1)");
        if (!gap || gap.Step() != SQLITE_ROW)
            return fail(sqlite3_errmsg(db));
        const int64_t free = sqlite3_column_int64(gap.get(), 0);
        // SQLITE_FULL can make SQLite roll back the whole transaction by itself. Without a new
        // BEGIN the insert would commit at once, before its picture exists.
        if (sqlite3_get_autocommit(db) && !Exec(db, "BEGIN IMMEDIATE"))
            return fail(sqlite3_errmsg(db));
        if (free <= 0 || !insertLook(free))
            return fail(sqlite3_errmsg(db));
    }
    // Holds for both ways of inserting, and names the picture.
    int64_t id = sqlite3_last_insert_rowid(db);

    // The picture is written before the row that names it is committed; a kill in between
    // leaves a file that the next save under the same id overwrites. A look without the
    // picture it was given is not saved: the album would show it as lost.
    std::string folder = PictureFolder();
    // An empty image is not an error: the look is saved with its picture name left empty.
    if (!thumbnail.Empty() && !folder.empty()) {
        std::string error;
        const std::string name = OwnPictureName(id);
        const std::string full = (fs::path(folder) / name).string();
        // EEXIST means the folder appeared after the check, which is fine. The kind is then looked
        // at afresh, because what is there now may be something other than a folder.
        if (thumbnail.width > MAX_PICTURE_WIDTH || thumbnail.height > MAX_PICTURE_HEIGHT)
            error = "it is larger than the album keeps";
        else if (KindOf(folder) == FolderKind::Missing && ::mkdir(folder.c_str(), 0755) != 0 &&
                 errno != EEXIST)
            error = "cannot make " + folder + ": " + std::strerror(errno);
        else if (KindOf(folder) != FolderKind::Plain)
            error = folder + " is not a plain folder";
        if (!error.empty() || !SavePng(thumbnail, full, &error))
            return fail("its picture cannot be written: " + error);
        // From here on a failure also deletes this file.
        written = full;
        SqlStatement update(db, "UPDATE album_looks SET picture = ?1 WHERE id = ?2");
        if (!update)
            return fail(sqlite3_errmsg(db));
        sqlite3_bind_text(update.get(), 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update.get(), 2, id);
        if (update.Step() != SQLITE_DONE)
            return fail(sqlite3_errmsg(db));
    }
    if (!Exec(db, "COMMIT"))
        return fail(sqlite3_errmsg(db));
    Log::Info("LookAlbum: saved look " + std::to_string(id));
    return id;
}

std::vector<LookAlbum::Look> LookAlbum::List() {
    // Highest id first and cut off at MAX_LOOKS, whereas Count has no such limit and may give
    // more.
    return Query(std::string(COLUMNS) + "ORDER BY id DESC LIMIT " + std::to_string(MAX_LOOKS));
}

std::optional<LookAlbum::Look> LookAlbum::Find(int64_t id) {
    auto looks = Query(std::string(COLUMNS) + "WHERE id = ?1", id);
    if (looks.empty())
        return std::nullopt;
    return looks.front();
}

std::optional<LookAlbum::Look> LookAlbum::Oldest() {
    auto looks = Query(std::string(COLUMNS) + "ORDER BY id ASC LIMIT 1");
    if (looks.empty())
        return std::nullopt;
    return looks.front();
}

// Damaged looks count too. A result of 0 can also mean that the store could not be read.
int LookAlbum::Count() {
    sqlite3* db = ReadDb();
    if (!db || !HasTable(db))
        return 0;
    SqlStatement stmt(db, "SELECT COUNT(*) FROM album_looks");
    if (!stmt || stmt.Step() != SQLITE_ROW)
        return 0;
    return sqlite3_column_int(stmt.get(), 0);
}

bool LookAlbum::Delete(int64_t id) {
    // Find tells whether the look exists and supplies the picture's path, which is gone once the
    // row is deleted.
    auto look = Find(id);
    if (!look)
        return false;
    if (PrefsStore::IsReadOnly()) {
        Log::Warning("LookAlbum: the store cannot be written; look " + std::to_string(id) + " is kept");
        return false;
    }
    sqlite3* db = Db();
    if (!db)
        return false;
    SqlStatement remove(db, "DELETE FROM album_looks WHERE id = ?1");
    if (!remove)
        return false;
    sqlite3_bind_int64(remove.get(), 1, id);
    // One statement is one transaction of its own.
    if (remove.Step() != SQLITE_DONE) {
        Log::Error("LookAlbum: cannot delete look " + std::to_string(id) + ": " + sqlite3_errmsg(db));
        return false;
    }
    // The row is already deleted, so a picture that cannot be removed does not change the result;
    // it stays as a stray.
    if (!look->thumbnail.empty() && KindOf(PictureFolder()) == FolderKind::Plain) {
        std::error_code ec;
        fs::remove(look->thumbnail, ec);
    }
    Log::Info("LookAlbum: deleted look " + std::to_string(id));
    return true;
}

// Returns how many files were removed. Finished pictures go only when the full list of names is
// known; leftovers of interrupted writing go regardless.
int LookAlbum::RemoveStrayPictures() {
    std::string folder = PictureFolder();
    // Nothing is changed in a store that cannot be written.
    if (folder.empty() || PrefsStore::IsReadOnly())
        return 0;
    if (FolderKind kind = KindOf(folder); kind != FolderKind::Plain) {
        if (kind == FolderKind::Other)
            WarnNotPlain(folder);
        return 0;
    }
    sqlite3* db = Db();
    if (!db)
        return 0;
    // A picture is a stray only when every look was read and none names it.
    bool whole = PrefsStore::WasReadWhole("album_looks");
    std::set<std::string> named;
    SqlStatement stmt(db, "SELECT picture FROM album_looks");
    // Starts as an error so that a statement that could not be prepared counts as an incomplete
    // read.
    int rc = SQLITE_ERROR;
    if (stmt)
        while ((rc = stmt.Step()) == SQLITE_ROW)
            if (sqlite3_column_bytes(stmt.get(), 0) <= MAX_PICTURE_NAME_BYTES)
                named.insert(ColumnText(stmt.get(), 0));
    whole = whole && rc == SQLITE_DONE;
    // Only our own names: a picture, and what writing one leaves behind when the game is killed.
    static const std::regex picture(R"(look-[0-9]+\.png)");
    // Also matches a finished name such as "look-7.png", since both endings are optional. That is
    // why the loop tests for a finished picture first and uses this pattern only for the rest.
    static const std::regex temporary(R"(look-[0-9]+\.png(\.tmp)?(\.tmp-[A-Za-z0-9]{6})?)");
    int removed = 0;
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields an empty range, and 0 is returned.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code typeError;
        // symlink_status does not follow links, so a link is skipped even when it points to a
        // regular file.
        if (entry.symlink_status(typeError).type() != fs::file_type::regular)
            continue;
        std::string name = entry.path().filename().string();
        const bool isPicture = std::regex_match(name, picture);
        const bool stray = isPicture ? whole && !named.count(name) : std::regex_match(name, temporary);
        if (stray && fs::remove(entry.path(), typeError))
            ++removed;
    }
    return removed;
}

// Returns the decoded picture, or nullopt with the reason in `why`. WarnMissingPicture compares
// that text with "it is missing", so the wording must stay the same in both.
std::optional<Image> LookAlbum::ReadPicture(const Look& look, std::string& why) {
    if (look.thumbnail.empty()) {
        why = "it has none";
        return std::nullopt;
    }
    const std::string folder = PictureFolder();
    if (FolderKind kind = KindOf(folder); kind != FolderKind::Plain) {
        why = kind == FolderKind::Missing ? "it is missing" : folder + " is not a plain folder";
        return std::nullopt;
    }
    // Never opened unless it is a plain file: opening a pipe waits for a writer forever, a device
    // reads without end.
    struct stat st;
    if (::lstat(look.thumbnail.c_str(), &st) != 0) {
        why = errno == ENOENT ? "it is missing" : std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "it is not a plain file";
        return std::nullopt;
    }
    // The file may have been replaced since lstat: O_NOFOLLOW refuses a link, O_NONBLOCK keeps a
    // pipe from waiting, and the fstat below checks the file actually opened.
    const int fd = ::open(look.thumbnail.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        why = "it is not a plain file";
    else if (uint64_t(st.st_size) > MAX_PICTURE_BYTES)
        why = "it is larger than any picture the album writes";
    else {
        bytes.resize(size_t(st.st_size));
        size_t got = 0;
        // read may return fewer bytes than asked for, so it is repeated until the size is reached.
        // On end of file or an error the loop stops, and the bytes received so far go to
        // DecodePng.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    if (!why.empty())
        return std::nullopt;
    return DecodePng(bytes, MAX_PICTURE_WIDTH, MAX_PICTURE_HEIGHT, &why);
}

// An empty reason is worded as missing. Other reasons are appended after "cannot be read", and the
// path is added only when the look has one.
void LookAlbum::WarnMissingPicture(const Look& look, const std::string& why) {
    WarnOnce(look.id, "LookAlbum: the picture of look " + std::to_string(look.id) +
                          (why.empty() || why == "it is missing" ? " is missing" : " cannot be read") +
                          (look.thumbnail.empty() ? std::string() : " (" + look.thumbnail + ")") +
                          (why.empty() || why == "it is missing" ? "" : ": " + why) +
                          "; it is shown as a blank picture");
}
