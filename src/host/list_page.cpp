/*
 * Reads rows of the client list document into plain lines and prints them on standard output,
 * tab-separated or in aligned columns. LineOfRow cleans and converts each text once, so both
 * layouts print the same values. Column widths are worked out when the printer is made, from the
 * field sizes and the titles, so rows can be printed one by one without knowing those to come.
 */
#include "list_page.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "clist/model/cl_doc.h"
#include "clist/model/lst_rec.h"
#include "clist/common/resource_strings.h"
#include "suite/cp1252.h"

namespace kx::host {
namespace {

using clist::CLstRec;

// A cell: the field's text without trailing blanks, in UTF-8, on one line.
std::string Cell(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  // A tab or line break inside a field would otherwise split the row in the tab-separated output.
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return Cp1252ToUtf8(text);
}

// Characters (not bytes) of a UTF-8 text.
size_t Width(const std::string& utf8) {
  // Counts the bytes that do not continue a character (10xxxxxx): "Côté" has six bytes but a width
  // of 4.
  return size_t(std::count_if(utf8.begin(), utf8.end(),
                              [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

// A text already wider than width comes back whole, never cut.
std::string Pad(std::string text, size_t width) {
  for (size_t w = Width(text); w < width; ++w) text += ' ';
  return text;
}

}  // namespace

ListLine LineOfRow(const clist::CClDoc& doc, unsigned row) {
  ListLine l;
  CLstRec rec;
  bool marked = false;
  doc.GetClientListFieldDataForRow(row, &rec, &l.groupEnd, &marked);
  doc.GetClientForRow(row, &l.fileId, &l.client);
  uint8_t rel = rec.Byte(CLstRec::kRelation);
  // A zero byte or a blank means no relation and gives an empty cell.
  l.rel = rel && rel != ' ' ? Cell(std::string(1, char(rel))) : "";
  l.name = Cell(rec.Get(CLstRec::kName));
  l.number = Cell(rec.Get(CLstRec::kIdNumber));
  l.date = Cell(rec.Get(CLstRec::kDate));
  l.status1 = Cell(rec.Get(CLstRec::kStatus1));
  l.user = Cell(rec.Get(CLstRec::kPreparer));
  return l;
}

// Counts from row 0 up to the first row that has no client, so an empty list gives 0.
unsigned RowsHeld(const clist::CClDoc& doc) {
  unsigned n = 0;
  int32_t fileId = 0, client = 0;
  while (doc.GetClientForRow(n, &fileId, &client) && client != 0) ++n;
  return n;
}

// Widths() reads the plan and language through Titles(), so widths_ must be declared after those
// members in the class.
ListPrinter::ListPrinter(bool tsv, int plan, char lang, bool family)
    : tsv_(tsv), plan_(plan), lang_(lang), family_(family), widths_(Widths()) {}

std::string ListPrinter::Title(int id) const {
  // Id 0 stands for a title that is not in the resource strings; Titles asks for it under plan 3.
  if (id == 0) return lang_ == 'F' ? "Compte" : "Account";
  return Cp1252ToUtf8(clist::ResourceString(id, lang_).value_or(""));
}

std::vector<std::string> ListPrinter::Titles() const {
  const bool t1 = plan_ == 1;
  return {Title(58601), lang_ == 'F' ? "Dossier" : "File", "R", Title(58602),
          Title(t1 ? 58603 : plan_ == 3 ? 0 : 58626), Title(t1 ? 58608 : 58623), Title(58610),
          Title(58612)};
}

// Each column as wide as its field holds and its title, so that a long status or title
// leaves the next columns in line.
std::vector<size_t> ListPrinter::Widths() const {
  // In the order of Titles(), one entry for each title. The last is 0 because the last column is
  // never padded. "Dossier" has 7 characters, so its column keeps the field's 9.
  const size_t fields[] = {9, 9, 1, CLstRec::kName.width, CLstRec::kIdNumber.width,
                           CLstRec::kDate.width, CLstRec::kStatus1.width, 0};
  std::vector<size_t> out;
  const std::vector<std::string> titles = Titles();
  for (size_t i = 0; i < titles.size(); ++i) out.push_back(std::max(fields[i], Width(titles[i])));
  return out;
}

void ListPrinter::PrintCells(const std::vector<std::string>& cells) const {
  const std::vector<size_t>& widths = widths_;
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ' ';
    line += i + 1 < cells.size() ? Pad(cells[i], widths[i]) : cells[i];
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  std::printf("%s\n", line.c_str());
}

void ListPrinter::Header() {
  if (tsv_) {
    // Fixed names whatever the language, in the same order as the values in Row; change both
    // together.
    std::printf("client\tfileid\trel\tname\tnumber\tdate\tstatus1\tuser\tgroup_end\n");
    return;
  }
  PrintCells(Titles());
}

// The tab-separated form marks the end of a group with 1 in its last column, whether or not
// families are asked for.
void ListPrinter::Row(const ListLine& l) {
  if (tsv_) {
    std::printf("%d\t%d\t%s\t%s\t%s\t%s\t%s\t%s\t%d\n", l.client, l.fileId, l.rel.c_str(),
                l.name.c_str(), l.number.c_str(), l.date.c_str(), l.status1.c_str(),
                l.user.c_str(), l.groupEnd ? 1 : 0);
    return;
  }
  PrintCells({std::to_string(l.client), std::to_string(l.fileId), l.rel, l.name, l.number, l.date,
              l.status1, l.user});
  // A family ends with a blank line.
  if (family_ && l.groupEnd) std::printf("\n");
}

void ListPrinter::End(int percent) { std::printf("# percent=%d\n", percent); }

}  // namespace kx::host
