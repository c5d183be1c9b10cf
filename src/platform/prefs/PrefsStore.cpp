#include "platform/prefs/PrefsStore.h"

#include "platform/core/Log.h"
#include "platform/prefs/SqlStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <variant>

namespace eng {
namespace {

using Value = std::variant<int, std::string>;

// Far beyond anything the game writes: a key names a setting, a text holds an item's name or a look.
constexpr size_t MAX_KEY_BYTES = 4096;
constexpr size_t MAX_TEXT_BYTES = 1 << 20;

// Keeps an unrelated program holding the file from stalling start-up for long.
constexpr int BUSY_TIMEOUT_MS = 200;

constexpr const char* SCHEMA = "CREATE TABLE IF NOT EXISTS prefs ("
                               "key TEXT PRIMARY KEY NOT NULL, "
                               "isInt INTEGER NOT NULL, "
                               "value NOT NULL) WITHOUT ROWID";

// Busy: another program holds the file, so even reading it now could see a half-written state.
enum class OpenOutcome { Ok, Damaged, Busy, Unavailable };

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Ok;
    std::string message;
};

struct StoreState {
    sqlite3* db = nullptr;
    SqlStatement upsert;
    SqlStatement remove;
    SqlStatement removeAll;
    SqlStatement begin;
    SqlStatement commit;
    SqlStatement rollback;
    std::string path;

    std::unordered_map<std::string, Value> mirror;
    // Changes since the last commit; an empty value means the key was deleted.
    std::unordered_map<std::string, std::optional<Value>> pending;
    bool pendingDeleteAll = false;

    bool warnedNotOpen = false;
    bool commitFailing = false;
    // Loaded from a file that cannot be written: reads work, changes stay in memory.
    bool readOnly = false;
    // Then a query-only copy in memory of everything the file held, so that the game's own tables in
    // it (the album of looks) can still be read.
    sqlite3* snapshot = nullptr;
};

StoreState& State() {
    static StoreState state;
    return state;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string ErrorText(sqlite3* db, int rc) {
    if (db)
        return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

// Only the file's own content can show that it is damaged. Anything else (a full disk, an I/O error, a
// read-only folder, another program holding it) says nothing about the saved game, which must be kept.
bool IsDamage(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return true;
    default:
        return false;
    }
}

OpenResult Failure(sqlite3* db, int rc, const char* what) {
    const int primary = rc & 0xff;
    const OpenOutcome outcome = IsDamage(rc) ? OpenOutcome::Damaged
                                : primary == SQLITE_BUSY || primary == SQLITE_LOCKED
                                    ? OpenOutcome::Busy
                                    : OpenOutcome::Unavailable;
    return {outcome, std::string(what) + ": " + ErrorText(db, rc)};
}

// Runs sql and returns the first column of its first row (or "").
int ExecFirst(sqlite3* db, const char* sql, std::string& first) {
    SqlStatement stmt(db, sql);
    if (!stmt)
        return stmt.Result();
    first.clear();
    int rc = stmt.Step();
    if (rc == SQLITE_ROW) {
        if (auto* text = sqlite3_column_text(stmt.get(), 0))
            first = reinterpret_cast<const char*>(text);
        while ((rc = stmt.Step()) == SQLITE_ROW) {
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void FinalizeAll(StoreState& s) {
    for (SqlStatement* stmt : {&s.upsert, &s.remove, &s.removeAll, &s.begin, &s.commit, &s.rollback})
        *stmt = SqlStatement();
}

void CloseDb(StoreState& s) {
    FinalizeAll(s);
    if (s.db)
        sqlite3_close(s.db);
    s.db = nullptr;
}

void CloseSnapshot(StoreState& s) {
    if (s.snapshot)
        sqlite3_close(s.snapshot);
    s.snapshot = nullptr;
}

// Copies the open file into a query-only database in memory; null when that fails (the settings
// themselves are in the mirror already).
sqlite3* Snapshot(sqlite3* from) {
    sqlite3* to = nullptr;
    if (sqlite3_open_v2(":memory:", &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(to);
        return nullptr;
    }
    bool ok = false;
    if (sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main")) {
        ok = sqlite3_backup_step(b, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    }
    ok = ok && sqlite3_exec(to, "PRAGMA query_only=1", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        sqlite3_close(to);
        return nullptr;
    }
    return to;
}

OpenResult Prepare(StoreState& s) {
    struct Entry {
        SqlStatement* stmt;
        const char* sql;
    };
    const Entry entries[] = {
        {&s.upsert, "INSERT INTO prefs(key, isInt, value) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(key) DO UPDATE SET isInt = excluded.isInt, value = excluded.value"},
        {&s.remove, "DELETE FROM prefs WHERE key = ?1"},
        {&s.removeAll, "DELETE FROM prefs"},
        {&s.begin, "BEGIN IMMEDIATE"},
        {&s.commit, "COMMIT"},
        {&s.rollback, "ROLLBACK"},
    };
    for (const auto& e : entries) {
        *e.stmt = SqlStatement(s.db, e.sql, SQLITE_PREPARE_PERSISTENT);
        if (!*e.stmt)
            return Failure(s.db, e.stmt->Result(), "preparing statements");
    }
    return {};
}

OpenResult Load(StoreState& s) {
    SqlStatement select(s.db, "SELECT key, isInt, value FROM prefs");
    if (!select)
        return Failure(s.db, select.Result(), "reading");
    sqlite3_stmt* stmt = select.get();
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) {
        const int keyBytes = sqlite3_column_bytes(stmt, 0);
        const int type = sqlite3_column_type(stmt, 2);
        if (keyBytes > int(MAX_KEY_BYTES) ||
            (type != SQLITE_INTEGER && sqlite3_column_bytes(stmt, 2) > int(MAX_TEXT_BYTES))) {
            // The game stores short names and texts: a huge one is damage, and must not fill the memory.
            Log::Warning("PrefsStore: ignoring a stored key in " + s.path + " (" +
                         std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                     size_t(std::min(keyBytes, 40))) +
                         "...): its key or value is longer than the game ever stores");
            continue;
        }
        std::string key = ColumnText(stmt, 0);
        const bool isInt = sqlite3_column_int(stmt, 1) != 0;
        if (isInt && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v >= INT32_MIN && v <= INT32_MAX) {
                s.mirror.insert_or_assign(std::move(key), static_cast<int>(v));
                continue;
            }
        } else if (!isInt && type == SQLITE_TEXT) {
            s.mirror.insert_or_assign(std::move(key), ColumnText(stmt, 2));
            continue;
        }
        // One odd row (edited by hand, say) should not cost the player every other setting.
        Log::Warning("PrefsStore: ignoring stored key '" + key + "' in " + s.path +
                     ": its value is not of its kind");
    }
    if (rc != SQLITE_DONE) {
        s.mirror.clear();
        return Failure(s.db, rc, "reading");
    }
    return {};
}

// Reads the store at name (a path, or a URI with SQLITE_OPEN_URI in flags) into the mirror and closes it.
// Exclusive from the first read, so the write-ahead log's index lives in memory (its shared file may be
// impossible to create or grow), and no checkpoint on close: nothing is written.
OpenResult ReadOnce(StoreState& s, const std::string& name, int flags) {
    int rc = sqlite3_open_v2(name.c_str(), &s.db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    OpenResult result;
    if (rc != SQLITE_OK) {
        result = Failure(s.db, rc, "opening to read");
    } else {
        sqlite3_extended_result_codes(s.db, 1);
        sqlite3_busy_timeout(s.db, BUSY_TIMEOUT_MS);
        sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        std::string answer;
        if (int r = ExecFirst(s.db, "PRAGMA locking_mode=EXCLUSIVE", answer); r != SQLITE_OK)
            result = Failure(s.db, r, "setting the locking mode");
        else if (int q = ExecFirst(s.db, "PRAGMA query_only=1", answer); q != SQLITE_OK)
            result = Failure(s.db, q, "setting query-only mode");
        else if (int c = ExecFirst(s.db, "PRAGMA quick_check", answer); c != SQLITE_OK)
            result = Failure(s.db, c, "checking");
        else if (answer != "ok")
            result = {OpenOutcome::Damaged, "check failed: " + answer};
        else if (int t = ExecFirst(s.db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", answer);
                 t != SQLITE_OK)
            result = Failure(s.db, t, "reading");
        else if (answer != "0")
            result = Load(s);
        if (result.outcome == OpenOutcome::Ok) {
            CloseSnapshot(s);
            s.snapshot = Snapshot(s.db);
            if (!s.snapshot)
                Log::Warning("PrefsStore: cannot copy " + s.path + " to read it; only its settings are read");
        }
    }
    CloseDb(s);
    if (result.outcome != OpenOutcome::Ok) {
        s.mirror.clear();
        CloseSnapshot(s);
    }
    return result;
}

std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return false;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = out != nullptr;
    char buffer[65536];
    size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        ok = std::fwrite(buffer, 1, n, out) == n;
    ok = ok && !std::ferror(in);
    std::fclose(in);
    if (out && std::fclose(out) != 0)
        ok = false;
    return ok;
}

// Reads what a file that cannot be written holds (a full disk, a read-only folder) into the mirror: the
// player plays on with the saved game, and nothing is written to it.
OpenResult LoadReadOnly(StoreState& s, const std::string& path) {
    if (!FileExists(path))
        return {}; // nothing was saved, and nothing can be
    // A full disk: the file opens for writing, but its shared index cannot grow.
    OpenResult result = ReadOnce(s, path, SQLITE_OPEN_READWRITE);
    if (result.outcome != OpenOutcome::Unavailable)
        return result;
    struct stat wal;
    if (::stat((path + "-wal").c_str(), &wal) != 0 || wal.st_size == 0)
        // A read-only folder after a clean exit: everything is in the main file.
        return ReadOnce(s, FileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    // A read-only folder after a crash: the last frames are in the log, which can only be read where its
    // index can be made, so read a copy.
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/dressup-prefs-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return result;
    const std::string copy = folder + "/prefs.sqlite";
    if (CopyFile(path, copy) && CopyFile(path + "-wal", copy + "-wal"))
        result = ReadOnce(s, copy, SQLITE_OPEN_READWRITE);
    for (const char* suffix : {"", "-wal", "-shm"})
        ::unlink((copy + suffix).c_str());
    ::rmdir(folder.c_str());
    return result;
}

enum class Mode { ReadWrite, ReadOnly, Memory };

#ifdef __EMSCRIPTEN__
// The browser keeps the data folder in IndexedDB as whole files, written after each change: a
// write-ahead log would grow with every change and be written out whole each time.
constexpr const char* JOURNAL_MODE = "PRAGMA journal_mode=MEMORY";
constexpr const char* JOURNAL_ANSWER = "memory";
#else
constexpr const char* JOURNAL_MODE = "PRAGMA journal_mode=WAL";
constexpr const char* JOURNAL_ANSWER = "wal";
#endif

// Opens path (":memory:" for no file) and loads it into the mirror. On failure nothing stays open.
OpenResult TryOpen(StoreState& s, const std::string& path, Mode mode) {
    s.path = path;
    const bool inMemory = mode == Mode::Memory;
    if (mode == Mode::ReadOnly)
        return LoadReadOnly(s, path);
    int rc = sqlite3_open_v2(path.c_str(), &s.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    OpenResult result;
    if (rc != SQLITE_OK) {
        result = Failure(s.db, rc, "opening");
    } else {
        sqlite3_extended_result_codes(s.db, 1);
        sqlite3_busy_timeout(s.db, BUSY_TIMEOUT_MS);
        result = [&]() -> OpenResult {
            std::string answer;
            // A file the system will not let us write opens for reading alone (a read-only folder
            // that still holds a killed game's log and its index, say): that is an unwritable store.
            if (!inMemory && sqlite3_db_readonly(s.db, "main") == 1)
                return {OpenOutcome::Unavailable, "opening: the file can only be read"};
            // The first statement reads the header, so this is where a file of garbage shows itself.
            if (int r = ExecFirst(s.db, JOURNAL_MODE, answer); r != SQLITE_OK)
                return Failure(s.db, r, "setting the journal mode");
            if (!inMemory && answer != JOURNAL_ANSWER)
                Log::Warning("PrefsStore: " + path + " cannot use a write-ahead log (journal mode " + answer +
                             ")");
            if (int r = ExecFirst(s.db, "PRAGMA synchronous=NORMAL", answer); r != SQLITE_OK)
                return Failure(s.db, r, "setting synchronous mode");
            if (!inMemory) {
                // The store is small, so a full page check at start-up is cheap and finds damage that a
                // valid header would otherwise hide until some later read.
                if (int r = ExecFirst(s.db, "PRAGMA quick_check", answer); r != SQLITE_OK)
                    return Failure(s.db, r, "checking");
                if (answer != "ok")
                    return {OpenOutcome::Damaged, "check failed: " + answer};
            }
            if (int r = sqlite3_exec(s.db, SCHEMA, nullptr, nullptr, nullptr); r != SQLITE_OK)
                return Failure(s.db, r, "creating the table");
            if (auto r = Prepare(s); r.outcome != OpenOutcome::Ok)
                return r;
            return Load(s);
        }();
    }
    if (result.outcome != OpenOutcome::Ok)
        CloseDb(s);
    return result;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the damaged file (and its log, which belongs to it) out of the way; the shared-memory index
// is only a cache and is dropped so that it cannot be mistaken for the new store's.
std::optional<std::string> MoveAside(const std::string& path) {
    const std::string base = path + ".damaged-" + Timestamp();
    std::string aside = base;
    for (int n = 2; FileExists(aside) || FileExists(aside + "-wal"); ++n)
        aside = base + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        return std::nullopt;
    if (FileExists(path + "-wal"))
        std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    return aside;
}

void WarnNotOpen(StoreState& s) {
    if (s.warnedNotOpen)
        return;
    s.warnedNotOpen = true;
    Log::Warning("PrefsStore: not open; changes are kept in memory only and will not be saved");
}

// Records a change; the mirror already holds the new state.
void MarkPending(StoreState& s, const std::string& key, std::optional<Value> value) {
    if (!s.db) {
        WarnNotOpen(s);
        return;
    }
    s.pending.insert_or_assign(key, std::move(value));
}

void Set(const std::string& key, Value value) {
    auto& s = State();
    auto it = s.mirror.find(key);
    if (it != s.mirror.end() && it->second == value) {
        if (!s.db)
            WarnNotOpen(s);
        return;
    }
    s.mirror.insert_or_assign(key, value);
    MarkPending(s, key, std::move(value));
}

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

int Run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int WritePending(StoreState& s) {
    if (s.pendingDeleteAll) {
        if (int rc = Run(s.removeAll.get()); rc != SQLITE_OK)
            return rc;
    }
    for (const auto& [key, value] : s.pending) {
        int rc;
        if (!value) {
            rc = BindText(s.remove.get(), 1, key);
            if (rc == SQLITE_OK)
                rc = Run(s.remove.get());
        } else {
            rc = BindText(s.upsert.get(), 1, key);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_int(s.upsert.get(), 2, std::holds_alternative<int>(*value) ? 1 : 0);
            if (rc == SQLITE_OK) {
                if (const int* i = std::get_if<int>(&*value))
                    rc = sqlite3_bind_int(s.upsert.get(), 3, *i);
                else
                    rc = BindText(s.upsert.get(), 3, std::get<std::string>(*value));
            }
            if (rc == SQLITE_OK)
                rc = Run(s.upsert.get());
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

// Tables that a salvage could not read whole; their rows that were read are in the store.
constexpr const char* PARTLY_SCHEMA =
    "CREATE TABLE IF NOT EXISTS salvaged_partly (name TEXT PRIMARY KEY NOT NULL)";
// Stands for every table when not even the list of tables could be read.
constexpr const char* EVERY_TABLE = "*";
// How many ids a salvage tries one by one between the rows read from either end of a table.
constexpr int64_t MAX_PROBED_IDS = 100000;

std::string Quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

struct SalvageReport {
    std::vector<std::string> partly;
    size_t rows = 0;
    size_t settings = 0;
};

// Copies the rows a statement steps through into insert, until the first error; false on one.
// lastId is the rowid (column `idColumn`) of the last row copied, when the table has one.
bool CopyRows(sqlite3_stmt* select, sqlite3_stmt* insert, int idColumn, std::optional<int64_t>& lastId,
              size_t& copied, bool& insertFailed) {
    const int columns = std::min(sqlite3_column_count(select), sqlite3_bind_parameter_count(insert));
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        if (idColumn >= 0)
            lastId = sqlite3_column_int64(select, idColumn);
        for (int i = 0; i < columns; ++i)
            sqlite3_bind_value(insert, i + 1, sqlite3_column_value(select, i));
        int r = sqlite3_step(insert);
        sqlite3_reset(insert);
        if ((r & 0xff) == SQLITE_CONSTRAINT) {
            // A value the damage made null where the table wants one: a number keeps the row, and
            // the reader of that table says what it cannot use.
            for (int i = 0; i < columns; ++i)
                if (sqlite3_column_type(select, i) == SQLITE_NULL)
                    sqlite3_bind_int(insert, i + 1, 0);
            r = sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_clear_bindings(insert);
        if (r == SQLITE_DONE)
            ++copied;
        else
            insertFailed = true;
    }
    return rc == SQLITE_DONE;
}

// Copies what can be read of one table from a damaged store into a new one, row by row: from the
// start up to the damage, from the end back to it, then, by id, what lies between.
bool SalvageTable(sqlite3* from, sqlite3* to, const std::string& name, size_t& copied) {
    const std::string q = Quoted(name);
    const bool hasRowid = bool(SqlStatement(from, "SELECT rowid FROM " + q));
    // The rowid rides along as the last column, so that the rows between can be asked for by id.
    const std::string columns = hasRowid ? "*, rowid" : "*";
    SqlStatement forward(from, "SELECT " + columns + " FROM " + q + (hasRowid ? " ORDER BY rowid" : ""));
    if (!forward)
        return false;
    const int tableColumns = sqlite3_column_count(forward.get()) - (hasRowid ? 1 : 0);
    std::string insertSql = "INSERT OR IGNORE INTO " + q + " VALUES(";
    for (int i = 0; i < tableColumns; ++i)
        insertSql += i ? ",?" : "?";
    SqlStatement insert(to, insertSql + ")");
    if (!insert)
        return false;
    const int idColumn = hasRowid ? tableColumns : -1;
    std::optional<int64_t> first, last;
    bool insertFailed = false;
    const bool whole = CopyRows(forward.get(), insert.get(), idColumn, first, copied, insertFailed);
    forward = SqlStatement();
    if (!whole) {
        // Backwards, a WITHOUT ROWID table in the order of its key.
        if (SqlStatement backward(from, "SELECT " + columns + " FROM " + q +
                                            (hasRowid ? " ORDER BY rowid DESC" : " ORDER BY 1 DESC"));
            backward)
            CopyRows(backward.get(), insert.get(), idColumn, last, copied, insertFailed);
        if (hasRowid && first && last && *last > *first + 1) {
            if (SqlStatement byId(from, "SELECT " + columns + " FROM " + q + " WHERE rowid = ?1"); byId) {
                std::optional<int64_t> seen;
                for (int64_t id = *first + 1; id < *last && id - *first <= MAX_PROBED_IDS; ++id) {
                    sqlite3_bind_int64(byId.get(), 1, id);
                    CopyRows(byId.get(), insert.get(), idColumn, seen, copied, insertFailed);
                    sqlite3_reset(byId.get());
                }
            }
        }
    }
    return whole && !insertFailed;
}

// Fills `to` (a new store with its settings table) with what can be read of `from`, the settings
// first, then the game's other tables, and notes in it each table that could not be read whole.
SalvageReport Salvage(sqlite3* from, sqlite3* to) {
    SalvageReport report;
    std::vector<std::pair<std::string, std::string>> tables;
    {
        SqlStatement list(
            from, "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
        int rc = list.Result();
        if (list)
            while ((rc = list.Step()) == SQLITE_ROW)
                tables.emplace_back(ColumnText(list.get(), 0), ColumnText(list.get(), 1));
        if (rc != SQLITE_DONE)
            report.partly.push_back(EVERY_TABLE);
    }
    // The settings hold the outfit and the unlocks: they go first.
    std::stable_sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) {
        return (a.first == "prefs") > (b.first == "prefs");
    });
    for (const auto& [name, sql] : tables) {
        if (name != "prefs" && name != "salvaged_partly") {
            // Only a table's own definition, one statement of it.
            bool made = false;
            if (sql.rfind("CREATE TABLE ", 0) == 0) {
                const char* tail = nullptr;
                SqlStatement create(to, sql.c_str(), 0, &tail);
                made = create && (!tail || *tail == '\0') && create.Step() == SQLITE_DONE;
            }
            if (!made) {
                report.partly.push_back(name);
                continue;
            }
        }
        size_t copied = 0;
        if (!SalvageTable(from, to, name, copied))
            report.partly.push_back(name);
        report.rows += copied;
        if (name == "prefs")
            report.settings = copied;
    }
    // Ids are never given twice, also after a salvage: a lost row's picture keeps its name.
    SqlStatement seq(from, "SELECT name, seq FROM sqlite_sequence");
    auto raise = [&](const char* sql) {
        SqlStatement stmt(to, sql);
        if (!stmt)
            return false;
        sqlite3_bind_value(stmt.get(), 1, sqlite3_column_value(seq.get(), 0));
        sqlite3_bind_int64(stmt.get(), 2, sqlite3_column_int64(seq.get(), 1));
        stmt.Step();
        return sqlite3_changes(to) > 0;
    };
    if (seq)
        while (seq.Step() == SQLITE_ROW)
            if (!raise("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"))
                raise("INSERT INTO sqlite_sequence(name, seq) VALUES(?1, ?2)");
    if (!report.partly.empty()) {
        if (SqlStatement mark(to, "INSERT OR IGNORE INTO salvaged_partly(name) VALUES(?1)"); mark)
            for (const auto& name : report.partly) {
                BindText(mark.get(), 1, name);
                mark.Step();
                sqlite3_reset(mark.get());
            }
    }
    return report;
}

// Builds <path>.salvage from what can be read of the damaged store at path. A copy is read, so that
// the damaged file and its log stay as they were. False when nothing could be built.
bool BuildSalvage(const std::string& path, const std::string& salvagePath, SalvageReport& report) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/dressup-salvage-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return false;
    const std::string copy = folder + "/prefs.sqlite";
    bool ok = CopyFile(path, copy) && (!FileExists(path + "-wal") || CopyFile(path + "-wal", copy + "-wal"));
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        ::unlink((salvagePath + suffix).c_str());
    ok = ok && sqlite3_open_v2(copy.c_str(), &from, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
                   SQLITE_OK;
    ok = ok && sqlite3_open_v2(salvagePath.c_str(), &to,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                               nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_extended_result_codes(from, 1);
        sqlite3_extended_result_codes(to, 1);
        ok = sqlite3_exec(to, SCHEMA, nullptr, nullptr, nullptr) == SQLITE_OK &&
             sqlite3_exec(to, PARTLY_SCHEMA, nullptr, nullptr, nullptr) == SQLITE_OK &&
             sqlite3_exec(to, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok) {
            report = Salvage(from, to);
            ok = sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
    }
    sqlite3_close(from);
    if (to && sqlite3_close(to) != SQLITE_OK)
        ok = false;
    for (const char* suffix : {"", "-wal", "-shm"})
        ::unlink((copy + suffix).c_str());
    ::rmdir(folder.c_str());
    if (!ok)
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            ::unlink((salvagePath + suffix).c_str());
    return ok;
}

std::string SalvageSummary(const SalvageReport& report) {
    std::string text = "kept what could be read of it: " + std::to_string(report.settings) +
                       " settings and " + std::to_string(report.rows - report.settings) + " other rows";
    if (report.partly.empty())
        return text + ", every table whole";
    text += "; not read whole:";
    for (const auto& name : report.partly)
        text += " " + (name == EVERY_TABLE ? std::string("the list of tables") : name);
    return text;
}

} // namespace

bool PrefsStore::Open(const std::string& filePath) {
    Close();
    auto& s = State();
    s.warnedNotOpen = false;
    OpenResult result;
    // A salvaged store that a killed game left just before putting it in place.
    // One left half-built beside the damaged store is built again when needed.
    if (!FileExists(filePath) && FileExists(filePath + ".salvage"))
        std::rename((filePath + ".salvage").c_str(), filePath.c_str());
    else
        for (const char* suffix : {"", "-journal"})
            ::unlink((filePath + ".salvage" + suffix).c_str());
    struct stat st {};
    if (::stat(filePath.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        result = {OpenOutcome::Damaged, "it is not a file"};
    else
        result = TryOpen(s, filePath, Mode::ReadWrite);
    if (result.outcome == OpenOutcome::Damaged && FileExists(filePath)) {
        // What can still be read is kept, in a new store that takes the damaged one's place only once
        // it is whole: a game killed on the way finds either the damaged store or the new one.
        const std::string salvagePath = filePath + ".salvage";
        SalvageReport report;
        const bool salvaged = S_ISREG(st.st_mode) && BuildSalvage(filePath, salvagePath, report);
        auto aside = MoveAside(filePath);
        if (!aside) {
            Log::Error("PrefsStore: " + filePath + " is damaged (" + result.message +
                       ") and could not be moved aside: " + std::strerror(errno));
            if (salvaged)
                ::unlink(salvagePath.c_str());
            return false;
        }
        if (salvaged && std::rename(salvagePath.c_str(), filePath.c_str()) == 0)
            Log::Warning("PrefsStore: " + filePath + " is damaged (" + result.message + "); moved it to " +
                         *aside + " and " + SalvageSummary(report));
        else
            Log::Warning("PrefsStore: " + filePath + " is damaged (" + result.message + "); moved it to " +
                         *aside + " and starting with an empty store");
        result = TryOpen(s, filePath, Mode::ReadWrite);
    }
    if (result.outcome == OpenOutcome::Unavailable) {
        // The file may be fine and only unwritable: play on with what it holds.
        const std::string why = result.message;
        s.mirror.clear();
        result = TryOpen(s, filePath, Mode::ReadOnly);
        if (result.outcome == OpenOutcome::Ok) {
            s.readOnly = true;
            s.warnedNotOpen = true;
            Log::Warning("PrefsStore: " + filePath + " cannot be written (" + why +
                         "); playing on with what it holds, but changes will not be saved");
            return true;
        }
        s.mirror.clear();
        result.message = why + "; " + result.message;
    }
    if (result.outcome != OpenOutcome::Ok) {
        Log::Error("PrefsStore: cannot open " + filePath + " (" + result.message + ")");
        return false;
    }
    return true;
}

void PrefsStore::OpenInMemory() {
    Close();
    auto& s = State();
    s.warnedNotOpen = false;
    OpenResult result = TryOpen(s, ":memory:", Mode::Memory);
    if (result.outcome != OpenOutcome::Ok)
        Log::Error("PrefsStore: cannot open a store in memory (" + result.message + ")");
}

void PrefsStore::Close() {
    auto& s = State();
    if (s.db) {
        CommitFrame();
        if (!s.pending.empty() || s.pendingDeleteAll)
            Log::Error("PrefsStore: closing " + s.path + " with changes that could not be saved");
        CloseDb(s);
    }
    s.mirror.clear();
    s.pending.clear();
    s.pendingDeleteAll = false;
    s.commitFailing = false;
    s.readOnly = false;
    CloseSnapshot(s);
}

bool PrefsStore::IsOpen() {
    return State().db != nullptr || State().readOnly;
}

bool PrefsStore::IsReadOnly() {
    return State().readOnly;
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) {
    auto& m = State().mirror;
    auto it = m.find(key);
    if (it == m.end())
        return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) {
    auto& m = State().mirror;
    auto it = m.find(key);
    if (it == m.end())
        return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void PrefsStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool PrefsStore::HasKey(const std::string& key) {
    return State().mirror.count(key) != 0;
}

void PrefsStore::DeleteKey(const std::string& key) {
    auto& s = State();
    if (s.mirror.erase(key) == 0) {
        if (!s.db)
            WarnNotOpen(s);
        return;
    }
    MarkPending(s, key, std::nullopt);
}

void PrefsStore::DeleteAll() {
    auto& s = State();
    s.mirror.clear();
    s.pending.clear();
    if (!s.db) {
        WarnNotOpen(s);
        return;
    }
    s.pendingDeleteAll = true;
}

void PrefsStore::CommitFrame() {
    auto& s = State();
    if (!s.db || (s.pending.empty() && !s.pendingDeleteAll))
        return;
    int rc = Run(s.begin.get());
    if (rc == SQLITE_OK)
        rc = WritePending(s);
    if (rc == SQLITE_OK)
        rc = Run(s.commit.get());
    if (rc != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(s.db);
        if (!sqlite3_get_autocommit(s.db))
            Run(s.rollback.get());
        // The changes stay pending and are tried again next frame; one line per failing spell, not per frame.
        if (!s.commitFailing)
            Log::Error("PrefsStore: cannot save changes to " + s.path + " (" + message + "); will retry");
        s.commitFailing = true;
        return;
    }
    if (s.commitFailing)
        Log::Info("PrefsStore: saving to " + s.path + " works again");
    s.commitFailing = false;
    s.pending.clear();
    s.pendingDeleteAll = false;
}

sqlite3* PrefsStore::Database() {
    return State().db;
}

sqlite3* PrefsStore::ReadDatabase() {
    auto& s = State();
    return s.db ? s.db : s.snapshot;
}

bool PrefsStore::WasReadWhole(const std::string& table) {
    sqlite3* db = ReadDatabase();
    if (!db)
        return true;
    SqlStatement stmt(db, "SELECT 1 FROM salvaged_partly WHERE name = ?1 OR name = ?2");
    if (!stmt)
        return true;
    BindText(stmt.get(), 1, table);
    sqlite3_bind_text(stmt.get(), 2, EVERY_TABLE, -1, SQLITE_STATIC);
    return stmt.Step() != SQLITE_ROW;
}

std::string PrefsStore::FilePath() {
    auto& s = State();
    return (s.db || s.readOnly) && s.path != ":memory:" ? s.path : std::string();
}

std::vector<PrefsEntry> PrefsStore::Dump() {
    std::vector<PrefsEntry> entries;
    for (const auto& [key, value] : State().mirror) {
        if (const int* i = std::get_if<int>(&value))
            entries.push_back({key, true, *i, std::to_string(*i)});
        else
            entries.push_back({key, false, 0, std::get<std::string>(value)});
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return entries;
}

} // namespace eng
