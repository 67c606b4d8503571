// ExportDlg: the choices of an export of the marked clients: the output mode, the columns (by
// their titles), the output path and whether to append to it.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "clist/exchange/export_options.h"

namespace kx::clist {

class ExportDlg {
 public:
  // The modes the dialog offers, with their names in the language.
  static std::vector<std::pair<int, std::string>> Modes(char language);

  ExportDlg(int plan, char language);

  // The plan's columns in table order: (tag, title).
  const std::vector<std::pair<int, std::string>>& Columns() const { return columns_; }

  int mode = 2;
  std::set<int> tags;
  std::string path;
  bool append = false;
  bool utf8 = false;

  // Whether the mode writes a file named by the path.
  bool NeedsPath() const;
  // OK: true when the choices make an export; otherwise `error` says why.
  bool Accept(std::string* error) const;
  // The option block of the batch.
  ExportOptionBlock Options() const;

 private:
  char language_;
  std::vector<std::pair<int, std::string>> columns_;
};

}  // namespace kx::clist
