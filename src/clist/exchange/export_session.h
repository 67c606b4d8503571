// What every export of a batch runs with: the practice, the list's return type and year, the
// interface language and the user interface it may use (any of them may be null).
#pragma once

#include <functional>

namespace kx {
class ClientDb;
class CBatchProgressDlg;
class MessageBox;
}  // namespace kx

namespace kx::clist {

class PracticeExportDlg;

struct ExportSession {
  ClientDb* db = nullptr;
  int plan = 1;
  int year = 0;  // the list's year
  int summaryYearsBack = 0;
  char language = 'E';
  MessageBox* messageBox = nullptr;
  CBatchProgressDlg* progress = nullptr;
  // Shows the practice ID dialog; returns its answer (PracticeExportDlg::kOk, kSkip or
  // kCancel). Unset: every client that would need the dialog is passed over.
  std::function<int(PracticeExportDlg&)> askId;
};

}  // namespace kx::clist
