#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace services {

// A failed SQLite call, with its result code (SQLITE_CORRUPT, SQLITE_BUSY, ...).
class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  [[nodiscard]] int Code() const { return code_; }
  // The file is not a database or is damaged: nothing will read it.
  [[nodiscard]] bool IsCorruption() const;

 private:
  int code_;
};

// One prepared statement. Values only ever reach SQLite as bound parameters (1-based); the text
// of a statement is always a constant of ours.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* database, std::string_view sql);
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& Bind(int index, std::int64_t value);
  // True while it gives a row; throws SqliteError on failure.
  bool Step();
  // Steps a statement that gives no rows.
  void Run();
  // A column of another type (a blob where text belongs, text in a number) throws a SqliteError
  // that is not corruption: the row cannot be read, the file itself is sound.
  [[nodiscard]] std::int64_t Int(int column) const;
  [[nodiscard]] std::string Text(int column) const;

 private:
  void ExpectType(int column, int type, const char* name) const;

  sqlite3* database_;
  sqlite3_stmt* statement_ = nullptr;
};

// Runs SQL of ours that takes no values (schema, pragmas, transactions).
void ExecuteSql(sqlite3* database, const char* sql);

}  // namespace services
