// A prepared SQLite statement: binds, steps, reads columns, resets. Inside src/suite only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kx {

class Stmt {
 public:
  Stmt() = default;
  Stmt(sqlite3* db, std::string_view sql);
  ~Stmt();
  Stmt(Stmt&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
  Stmt& operator=(Stmt&& o) noexcept;
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  bool ok() const { return s_ != nullptr; }
  // Resets the statement and clears its bindings; returns *this for chaining binds.
  Stmt& Reset();
  Stmt& Bind(int i, int64_t v);
  Stmt& Bind(int i, std::string_view blob);  // bound as a BLOB: texts are 8-bit, not UTF-8
  Stmt& BindText(int i, std::string_view text);  // bound as TEXT (names of the schema)
  Stmt& BindNull(int i);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
  std::string_view Blob(int col) const;  // never a null data pointer, even when empty
  bool IsNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

}  // namespace kx
