/*
 * Keeps saved outfits as rows of an SQLite table in the preferences store, and their pictures as
 * PNG files in a folder next to the store file. Save inserts a row, writes the picture and
 * commits; List, Find and Oldest share Query, which turns rows into looks through ReadRow. Reading
 * goes through ReadDb and so works on a read-only store too, while Save and Delete refuse there.
 * RemoveStrayPictures compares the folder with List and clears out pictures that no row names.
 */
#include "wardrobe/LookAlbum.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/ImageIO.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

// AUTOINCREMENT keeps the id of a deleted look from being given to a later one. Picture names and
// the warned set are both keyed by id, so neither carries over to another look. The picture
// defaults to empty, which is how a look without one is stored.
constexpr const char* SCHEMA = "CREATE TABLE IF NOT EXISTS album_looks ("
                               "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "savedAt INTEGER NOT NULL, "
                               "outfit TEXT NOT NULL, "
                               "picture TEXT NOT NULL DEFAULT '')";

// Per store file and look: another store (a test's, a moved-aside one) has looks of its own.
std::set<std::pair<std::string, int64_t>>& Warned() {
    static std::set<std::pair<std::string, int64_t>> warned;
    return warned;
}

void WarnOnce(int64_t id, const std::string& text) {
    // insert reports true only for a pair not seen before, so reading the same row again on each
    // listing logs nothing more.
    if (Warned().insert({PrefsStore::FilePath(), id}).second)
        Log::Warning(text);
}

// A prepared statement that finalises itself.
class Statement {
  public:
    // With a null database rc keeps its initial error value, so the statement tests false and
    // callers need only that one check.
    Statement(sqlite3* db, const char* sql) {
        if (db)
            rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    }
    // Finalising a null statement does nothing, so a failed prepare needs no case of its own.
    // Copying is deleted because two owners would finalise the same statement twice.
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    explicit operator bool() const { return stmt && rc == SQLITE_OK; }
    sqlite3_stmt* get() const { return stmt; }
    int Step() { return sqlite3_step(stmt); }

  private:
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_ERROR;
};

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

// Expects a handle from ReadDb: the shortcut for a writable store relies on Db() having run first.
bool HasTable(sqlite3* db) {
    if (!PrefsStore::IsReadOnly())
        return true; // Db() made it
    sqlite3_stmt* stmt = nullptr;
    bool found = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'album_looks'", -1, &stmt,
                                    nullptr) == SQLITE_OK &&
                 sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Rollback(sqlite3* db) {
    // SQLite ends the transaction by itself on some errors, such as a full disk; autocommit is
    // then on again and a ROLLBACK would only fail.
    if (!sqlite3_get_autocommit(db))
        Exec(db, "ROLLBACK");
}

// The text is fetched before its length, so that the byte count belongs to the converted text. A
// NULL column gives an empty string.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return data ? std::string(data, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Expects the column order of COLUMNS: id, savedAt, outfit, picture. A row whose outfit cannot be
// read still yields a look, marked damaged, so that it can be listed and deleted.
LookAlbum::Look ReadRow(sqlite3_stmt* stmt) {
    LookAlbum::Look look;
    look.id = sqlite3_column_int64(stmt, 0);
    look.savedAt = sqlite3_column_int64(stmt, 1);
    std::string why;
    // Checked before any ColumnText call on this column, since a conversion to text would make the
    // reported type meaningless.
    if (sqlite3_column_type(stmt, 2) != SQLITE_TEXT) {
        why = "its outfit is not text";
    } else {
        // The last argument turns exceptions off: malformed text gives a discarded value, which is
        // not an array and so takes the damaged path.
        auto parsed = nlohmann::json::parse(ColumnText(stmt, 2), nullptr, false);
        if (!parsed.is_array())
            why = "its outfit is not a list of names";
        else
            for (const auto& name : parsed) {
                if (!name.is_string()) {
                    why = "its outfit holds something that is not a name";
                    break;
                }
                look.outfit.push_back(name.get<std::string>());
            }
    }
    std::string picture = ColumnText(stmt, 3);
    std::string folder = LookAlbum::PictureFolder();
    // Only a plain file name of ours: a row edited to point elsewhere shows no picture.
    if (!picture.empty() && !folder.empty() && fs::path(picture).filename() == fs::path(picture))
        look.thumbnail = (fs::path(folder) / picture).string();
    // Names read before the fault are dropped: ["a", 5] first adds "a", then ends with an empty
    // outfit, never half of one. The thumbnail path stays, so Delete can still remove the file and
    // RemoveStrayPictures does not count it as stray.
    if (!why.empty()) {
        look.damaged = true;
        look.outfit.clear();
        WarnOnce(look.id, "LookAlbum: look " + std::to_string(look.id) + " is damaged (" + why +
                              "); it is shown as a blank picture");
    }
    return look;
}

std::vector<LookAlbum::Look> Query(const char* sql, int64_t id = 0) {
    std::vector<LookAlbum::Look> looks;
    sqlite3* db = ReadDb();
    if (!db || !HasTable(db))
        return looks;
    Statement stmt(db, sql);
    if (!stmt)
        return looks;
    // Zero means the query has no parameter; real ids start at 1. Find(0) leaves ?1 unbound, which
    // SQLite treats as NULL, and no id equals NULL, so it finds nothing.
    if (id)
        sqlite3_bind_int64(stmt.get(), 1, id);
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW)
        looks.push_back(ReadRow(stmt.get()));
    // The loop also ends on an error; the looks read up to then are still returned.
    if (rc != SQLITE_DONE)
        Log::Error(std::string("LookAlbum: cannot read the album: ") + sqlite3_errmsg(db));
    return looks;
}

constexpr const char* COLUMNS = "SELECT id, savedAt, outfit, picture FROM album_looks ";

} // namespace

std::string LookAlbum::PictureFolder() {
    std::string file = PrefsStore::FilePath();
    // No store file means no folder either; callers take the empty string as "no pictures".
    if (file.empty())
        return "";
    return (fs::path(file).parent_path() / "looks").string();
}

// Returns the new look's id, or 0 when nothing was saved; no row has id 0. Insert and picture name
// share one transaction, so a failed insert, update or commit leaves no row behind.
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
    // The message arrives as a string of its own and is logged before the rollback, which would
    // replace SQLite's error text.
    auto fail = [&](const std::string& what) -> int64_t {
        Log::Error("LookAlbum: cannot save the look (" + what + ")");
        Rollback(db);
        return 0;
    };
    // IMMEDIATE takes the write lock now, so a store busy elsewhere fails here, before a row or a
    // picture is written.
    if (!Exec(db, "BEGIN IMMEDIATE"))
        return fail(sqlite3_errmsg(db));
    Statement insert(db, "INSERT INTO album_looks(savedAt, outfit) VALUES(?1, ?2)");
    if (!insert)
        return fail(sqlite3_errmsg(db));
    // Stored as a JSON list, the form ReadRow expects: one name "hats/red" becomes ["hats/red"].
    // An empty outfit becomes [] and reads back as empty, not as damaged.
    std::string text = nlohmann::json(outfit).dump();
    sqlite3_bind_int64(insert.get(), 1, int64_t(std::time(nullptr)));
    sqlite3_bind_text(insert.get(), 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
    if (insert.Step() != SQLITE_DONE)
        return fail(sqlite3_errmsg(db));
    // The picture is named after the id, which exists only once the row is inserted; hence an
    // insert first and an update with the name afterwards.
    int64_t id = sqlite3_last_insert_rowid(db);

    // The picture is written before the row that names it is committed; a kill in between
    // leaves a file that the next save under the same id overwrites.
    std::string folder = PictureFolder();
    if (!thumbnail.Empty() && !folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        std::string name = "look-" + std::to_string(id) + ".png";
        std::string full = (fs::path(folder) / name).string();
        std::string error;
        // Written under a temporary name and then renamed, so the final name never holds half a
        // PNG. A .tmp left by an interruption is among the names RemoveStrayPictures clears.
        if (!ec && SavePng(thumbnail, full + ".tmp", &error) &&
            std::rename((full + ".tmp").c_str(), full.c_str()) == 0) {
            Statement update(db, "UPDATE album_looks SET picture = ?1 WHERE id = ?2");
            if (update) {
                sqlite3_bind_text(update.get(), 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(update.get(), 2, id);
                if (update.Step() != SQLITE_DONE)
                    return fail(sqlite3_errmsg(db));
            }
        } else {
            // The outfit matters more than its picture: keep the look, show it blank.
            Log::Warning("LookAlbum: cannot write the picture of look " + std::to_string(id) + " (" +
                         (ec ? ec.message() : error) + "); the look is kept without it");
        }
    }
    if (!Exec(db, "COMMIT"))
        return fail(sqlite3_errmsg(db));
    Log::Info("LookAlbum: saved look " + std::to_string(id));
    return id;
}

std::vector<LookAlbum::Look> LookAlbum::List() {
    // Newest first. Ids rise with each save, so this is the order of saving even if the device's
    // clock was changed. The joined string is a temporary that lives until Query returns.
    return Query((std::string(COLUMNS) + "ORDER BY id DESC").c_str());
}

std::optional<LookAlbum::Look> LookAlbum::Find(int64_t id) {
    auto looks = Query((std::string(COLUMNS) + "WHERE id = ?1").c_str(), id);
    if (looks.empty())
        return std::nullopt;
    return looks.front();
}

std::optional<LookAlbum::Look> LookAlbum::Oldest() {
    auto looks = Query((std::string(COLUMNS) + "ORDER BY id ASC LIMIT 1").c_str());
    if (looks.empty())
        return std::nullopt;
    return looks.front();
}

// Damaged rows count too, as they also appear in List.
int LookAlbum::Count() {
    sqlite3* db = ReadDb();
    if (!db || !HasTable(db))
        return 0;
    Statement stmt(db, "SELECT COUNT(*) FROM album_looks");
    if (!stmt || stmt.Step() != SQLITE_ROW)
        return 0;
    return sqlite3_column_int(stmt.get(), 0);
}

bool LookAlbum::Delete(int64_t id) {
    // Read first, because the picture's path is known only from the row. An unknown id ends here
    // with false.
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
    Statement remove(db, "DELETE FROM album_looks WHERE id = ?1");
    if (!remove)
        return false;
    sqlite3_bind_int64(remove.get(), 1, id);
    // One statement is one transaction of its own.
    if (remove.Step() != SQLITE_DONE) {
        Log::Error("LookAlbum: cannot delete look " + std::to_string(id) + ": " + sqlite3_errmsg(db));
        return false;
    }
    // The file goes after the row: an interruption in between leaves only a stray picture, which
    // RemoveStrayPictures can clear, not a look whose picture is gone. Failing to remove it does
    // not change the result, since the look itself is deleted.
    if (!look->thumbnail.empty()) {
        std::error_code ec;
        fs::remove(look->thumbnail, ec);
    }
    Log::Info("LookAlbum: deleted look " + std::to_string(id));
    return true;
}

int LookAlbum::RemoveStrayPictures() {
    std::string folder = PictureFolder();
    // Taking an error code keeps a missing folder from throwing; it just means nothing to remove.
    std::error_code ec;
    // Nothing is changed in a store that cannot be written.
    if (folder.empty() || PrefsStore::IsReadOnly() || !fs::is_directory(folder, ec))
        return 0;
    std::set<std::string> named;
    for (const Look& look : List())
        if (!look.thumbnail.empty())
            named.insert(fs::path(look.thumbnail).filename().string());
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        // Only our own names: anything else in the folder is not ours to remove.
        bool ours = name.rfind("look-", 0) == 0 &&
                    (name.size() > 4 && (name.ends_with(".png") || name.ends_with(".png.tmp")));
        // With a row naming look-12.png, that file stays, while look-12.png.tmp is named by no row
        // and goes. Only files really removed are counted.
        if (ours && !named.count(name) && fs::remove(entry.path(), ec))
            ++removed;
    }
    return removed;
}

// Shares its once-only key with the damage warning in ReadRow, so a look already reported as
// damaged is not reported again for its picture.
void LookAlbum::WarnMissingPicture(const Look& look) {
    WarnOnce(look.id, "LookAlbum: the picture of look " + std::to_string(look.id) + " is missing" +
                          (look.thumbnail.empty() ? std::string() : " (" + look.thumbnail + ")") +
                          "; it is shown as a blank picture");
}
