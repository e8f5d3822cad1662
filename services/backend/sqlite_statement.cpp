/*
 * Wraps SQLite's C calls so that a failed call becomes a SqliteError. A statement is prepared on
 * construction, bound, stepped and read by column, then finalized by its destructor. It only
 * borrows the connection, which must outlive it.
 */
#include "services/backend/sqlite_statement.h"

#include <sqlite3.h>

namespace services {

namespace {

// The message belongs to the connection's latest failure, so call this before any other call on
// it.
[[noreturn]] void Fail(sqlite3* database, int code) {
  throw SqliteError(code, database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(code));
}

}  // namespace

bool SqliteError::IsCorruption() const {
  // The low byte drops the extended detail: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11,
  // SQLITE_CORRUPT.
  const int primary = code_ & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

SqliteStatement::SqliteStatement(sqlite3* database, std::string_view sql) : database_(database) {
  const int code = sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  // Throwing here skips the destructor, but a failed prepare leaves statement_ null, so nothing
  // leaks.
  if (code != SQLITE_OK) Fail(database, code);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  const int code =
      sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (code != SQLITE_OK) Fail(database_, code);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  const int code = sqlite3_bind_int64(statement_, index, value);
  if (code != SQLITE_OK) Fail(database_, code);
  return *this;
}

bool SqliteStatement::Step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // A busy database ends here too; nothing is retried.
  Fail(database_, code);
}

void SqliteStatement::Run() {
  while (Step()) {
  }
}

void SqliteStatement::ExpectType(int column, int type, const char* name) const {
  // Checked before reading because SQLite would convert silently, turning the text "12abc" into
  // 12. A NULL is refused as well.
  if (sqlite3_column_type(statement_, column) == type) return;
  const char* columnName = sqlite3_column_name(statement_, column);
  throw SqliteError(SQLITE_MISMATCH, std::string("column ") + (columnName != nullptr ? columnName : "?") +
                                         " does not hold " + name);
}

std::int64_t SqliteStatement::Int(int column) const {
  ExpectType(column, SQLITE_INTEGER, "an integer");
  return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::Text(int column) const {
  ExpectType(column, SQLITE_TEXT, "text");
  const auto* text = sqlite3_column_text(statement_, column);
  // The size is asked after the text, so it counts the UTF-8 bytes; embedded NULs are kept.
  const int bytes = sqlite3_column_bytes(statement_, column);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)) : "";
}

void ExecuteSql(sqlite3* database, const char* sql) {
  const int code = sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) Fail(database, code);
}

}  // namespace services
