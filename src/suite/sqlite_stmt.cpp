#include "sqlite_stmt.h"

namespace kx {

Stmt::Stmt(sqlite3* db, std::string_view sql) {
  if (sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s_,
                         nullptr) != SQLITE_OK)
    s_ = nullptr;
}

Stmt::~Stmt() { sqlite3_finalize(s_); }

Stmt& Stmt::operator=(Stmt&& o) noexcept {
  if (this != &o) {
    sqlite3_finalize(s_);
    s_ = o.s_;
    o.s_ = nullptr;
  }
  return *this;
}

Stmt& Stmt::Reset() {
  sqlite3_reset(s_);
  sqlite3_clear_bindings(s_);
  return *this;
}

Stmt& Stmt::Bind(int i, int64_t v) {
  sqlite3_bind_int64(s_, i, v);
  return *this;
}

Stmt& Stmt::Bind(int i, std::string_view blob) {
  // A null pointer would bind NULL: an empty value stays an empty blob.
  sqlite3_bind_blob(s_, i, blob.data() ? blob.data() : "", int(blob.size()), SQLITE_TRANSIENT);
  return *this;
}

Stmt& Stmt::BindText(int i, std::string_view text) {
  sqlite3_bind_text(s_, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Stmt& Stmt::BindNull(int i) {
  sqlite3_bind_null(s_, i);
  return *this;
}

int Stmt::Step() { return s_ ? sqlite3_step(s_) : SQLITE_MISUSE; }

std::string_view Stmt::Blob(int col) const {
  const void* p = sqlite3_column_blob(s_, col);
  int n = sqlite3_column_bytes(s_, col);
  // An empty blob comes as NULL: give a view that may still be copied from.
  return p ? std::string_view(static_cast<const char*>(p), size_t(n)) : std::string_view("", 0);
}

}  // namespace kx
