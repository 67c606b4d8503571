// CCListPrinter: prints the clients of a batch in the columns of the client list, one row per
// client, with the batch's progress dialog counting and logging each and its cancel ending the
// report (the page begun is finished).
#pragma once

#include "clist/window/row_print.h"

namespace kx {
class CBatchProgressDlg;
}

namespace kx::clist {

class CBatchCtrlRdr;
class CClDoc;
class CListColumns;

class CCListPrinter : public CRowPrint {
 public:
  CCListPrinter(Printer& printer, RowPrintFooter footer, CClDoc& doc, CBatchCtrlRdr& reader,
                CListColumns& columns);

  bool PrintRow(Canvas& dc, int row, int x, int y) override;
  int GetRowCount() override { return -1; }

 private:
  CClDoc& doc_;
  CBatchCtrlRdr& reader_;
  CListColumns& columns_;
  CBatchProgressDlg* progress_;
  bool laidOut_ = false;
};

// The footer of the document's practice: its plan, the suite's version, today, the user and
// the data folder.
RowPrintFooter FooterOf(const CClDoc& doc);

}  // namespace kx::clist
