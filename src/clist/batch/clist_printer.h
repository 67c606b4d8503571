// CCListPrinter: prints the clients of a batch in the columns of the client list, one row per
// client, with the batch's progress dialog counting and logging each and its cancel ending the
// report (the page begun is finished). Every page begins with the columns' titles; a body font
// smaller than the one set is taken when the columns would not fit the page's width.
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
  double FitBodySize(Canvas& dc, int width) override;
  int PrintPageHead(Canvas& dc, int x, int y, bool printing) override;

  // The smallest body size the columns are shrunk to; beyond it columns past the page's
  // edge are left out rather than cut.
  static constexpr double kMinBodySize = 4.0;

 private:
  // Lays the columns out for the body font of `points`; their total width.
  int LayOut(Canvas& dc, double points);

  CClDoc& doc_;
  CBatchCtrlRdr& reader_;
  CListColumns& columns_;
  CBatchProgressDlg* progress_;
};

// The footer of the document's practice: its plan, the suite's version, today, the user and
// the data folder.
RowPrintFooter FooterOf(const CClDoc& doc);

}  // namespace kx::clist
