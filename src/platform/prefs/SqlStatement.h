#pragma once
#include <sqlite3.h>

#include <string>
#include <utility>

namespace eng {

// A prepared statement that finalises itself. Empty (false) when the database is null or the text
// did not prepare; Result() then says why.
class SqlStatement {
  public:
    SqlStatement() = default;
    SqlStatement(sqlite3* db, const char* sql, unsigned flags = 0, const char** tail = nullptr) {
        if (db)
            rc = sqlite3_prepare_v3(db, sql, -1, flags, &stmt, tail);
    }
    SqlStatement(sqlite3* db, const std::string& sql) : SqlStatement(db, sql.c_str()) {}
    ~SqlStatement() { sqlite3_finalize(stmt); }
    SqlStatement(SqlStatement&& other) noexcept
        : stmt(std::exchange(other.stmt, nullptr)), rc(std::exchange(other.rc, SQLITE_ERROR)) {}
    SqlStatement& operator=(SqlStatement&& other) noexcept {
        std::swap(stmt, other.stmt);
        std::swap(rc, other.rc);
        return *this;
    }
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    explicit operator bool() const { return stmt && rc == SQLITE_OK; }
    int Result() const { return rc; }
    sqlite3_stmt* get() const { return stmt; }
    int Step() { return sqlite3_step(stmt); }

  private:
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_ERROR;
};

// A text column as stored, embedded NULs included; "" for NULL.
inline std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

} // namespace eng
