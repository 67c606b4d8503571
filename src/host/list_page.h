// The rows of the client list as the command-line host prints them: a table for people, or
// tab-separated columns with a header line ("client fileid rel name number date status1 user
// group_end"); each page ends with "# percent=P". Texts are printed in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kx::clist {
class CClDoc;
}

namespace kx::host {

struct ListLine {
  int32_t client = 0, fileId = 0;
  std::string rel, name, number, date, status1, user;
  bool groupEnd = false;
};

// Row `row` of the document's window.
ListLine LineOfRow(const clist::CClDoc& doc, unsigned row);
// The rows the window holds (those before the empty one).
unsigned RowsHeld(const clist::CClDoc& doc);

class ListPrinter {
 public:
  ListPrinter(bool tsv, int plan, char lang, bool family);

  void Header();
  void Row(const ListLine& line);
  void End(int percent);

 private:
  std::string Title(int id) const;
  std::vector<std::string> Titles() const;
  std::vector<size_t> Widths() const;
  // One line of the table: the cells padded to their columns, one blank apart.
  void PrintCells(const std::vector<std::string>& cells) const;

  bool tsv_;
  int plan_;
  char lang_;
  bool family_;
  std::vector<size_t> widths_;  // the table's column widths, from Widths()
};

}  // namespace kx::host
