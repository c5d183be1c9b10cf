#pragma once
#include <string>
#include <vector>

struct sqlite3;

namespace eng {

// One stored setting as `dump prefs` shows it. An int entry has isInt set, its value in intValue and
// the same number in decimal in text; a text entry has isInt clear, intValue 0 and its value in text.
struct PrefsEntry {
    std::string key;
    bool isInt = false;
    int intValue = 0;
    std::string text;
    bool operator==(const PrefsEntry&) const = default;
};

// The game's persistent key-value store of ints and texts; all saved game state lives here.
//
// Reads come from an in-memory mirror (the game reads some keys every frame). Writes update the
// mirror at once and reach the file in CommitFrame, one transaction per frame, so a frame's writes are
// kept all or none. Once CommitFrame has returned they survive the process being killed.
//
// A key holds either an int or a text; reading it as the other kind gives the default.
// Main thread only: there is no locking, and none of the callers runs elsewhere.
class PrefsStore {
  public:
    // Opens or creates the store at filePath and loads it into the mirror (replacing whatever the mirror
    // held). A damaged file is renamed to <file>.damaged-<timestamp>, logged, and a new store holding
    // what could still be read of it, row by row and table by table, settings first, takes its place. A file
    // that cannot be written (full disk, read-only folder, I/O error) is kept: what it holds is read, one
    // warning says that changes will not be saved, and the store is read-only. Returns true when a usable
    // store is open.
    static bool Open(const std::string& filePath);
    // A store with no file behind it, for tests of other subsystems.
    static void OpenInMemory();
    // Commits pending writes and closes; afterwards reads give defaults again.
    static void Close();
    static bool IsOpen();
    // Open on a file that cannot be written: changes are kept in memory only.
    static bool IsReadOnly();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Called by the frame loop at the end of every frame: writes that frame's changes in one transaction.
    // A frame with no changes costs nothing.
    static void CommitFrame();

    // Every entry, sorted by key.
    static std::vector<PrefsEntry> Dump();

    // The open connection, for game tables that live in the same file as the settings (null when
    // closed). Valid until Close or the next Open; such tables write in their own transactions,
    // never inside a frame's.
    static sqlite3* Database();
    // What such tables are read through: the open connection, or while the store is read-only a
    // query-only copy of what the file held (writes to it fail). Null when closed.
    static sqlite3* ReadDatabase();
    // False when the store was salvaged from a damaged file and some rows of `table` could not be
    // read: what stands for those rows (a look's picture file, say) must then be kept.
    static bool WasReadWhole(const std::string& table);
    // The file behind the store; "" when closed or in memory.
    static std::string FilePath();
};

} // namespace eng
