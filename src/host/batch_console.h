// A batch run from the terminal: the batch control file handed to BatchProc with this
// process's own progress dialog. Its log lines and closing status line go to standard output
// (UTF-8), its bar to standard error when that is a terminal, and Ctrl+C cancels at the next
// client.
#pragma once

#include <string>

namespace kx::clist {
class CClDoc;
}

namespace kx::host {

// Runs a copy of the file at `path` whose header names the dialog (the file itself is left as
// it is). 0 when the action ran to its end, 1 when the file was refused, the action failed or
// was cancelled, or another program held the practice's database so that a client could not be
// changed (with a message on stderr after `prefix`).
int RunBatchFile(clist::CClDoc& doc, const std::string& path, const std::string& prefix);

// Watches the document's database: whether a change failed, while the watch lives, because
// another program held the database past the wait.
class HeldByAnotherWatch {
 public:
  explicit HeldByAnotherWatch(const clist::CClDoc& doc);
  // The text that says so (UTF-8, in the practice's language); empty when none failed so.
  std::string Text() const;

 private:
  const clist::CClDoc& doc_;
  int before_;
};

// A temporary file's path, removed when the object goes.
class TempPath {
 public:
  explicit TempPath(const std::string& stem);
  ~TempPath();
  TempPath(const TempPath&) = delete;
  TempPath& operator=(const TempPath&) = delete;
  const std::string& Path() const { return path_; }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

}  // namespace kx::host
