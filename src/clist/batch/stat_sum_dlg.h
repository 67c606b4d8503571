// CStatSumDlg: the status summary dialog as a model. It counts the practice's clients into its
// grid while its window stays usable (the window pumps messages between clients), enables
// Print and E-mail when the count ends, and stays until closed; closing (OK, Cancel, the
// window's close) stops a count at once. E-mail writes the HTML report "Log/StatusSummary.htm"
// in the data folder, sends it to the support service and deletes it.
#pragma once

#include <functional>
#include <string>

#include "clist/batch/stat_sum_count.h"
#include "clist/batch/stat_sum_grid.h"
#include "clist/batch/stat_sum_report.h"
#include "clist/window/row_print.h"

namespace kx {
class Printer;
class ClientDb;
class SetupFile;
struct MailSettings;
}

namespace kx::clist {

class ListObjects;

// What the dialog asks of its window.
class StatSumWindow {
 public:
  virtual ~StatSumWindow() = default;
  // Shows the cells changed by the last client (the row, the column, their totals).
  virtual void ShowCells(const StatSumGrid& grid, StatSumPlace place) = 0;
  // The count is over: Print and E-mail become enabled.
  virtual void EnableReportButtons() = 0;
  // Handles pending window messages; false when the application is quitting.
  virtual bool Pump() = 0;
  // Waits about `ms` milliseconds, handling messages meanwhile.
  virtual void Idle(int ms) = 0;
};

class CStatSumDlg {
 public:
  static constexpr int kCommand = 32817;
  static constexpr int kHelpTopic = 32817;
  // The layouts of the resource module: T1, then T2 and the later T3 and T5013, then the older.
  static constexpr int kTemplateT1 = 610, kTemplateOthers = 611, kTemplateOlder = 612;
  static constexpr const char* kReportFile = "Log/StatusSummary.htm";

  // Over the document's objects; `setup` gives the firm's name, office and e-mail address.
  CStatSumDlg(ListObjects& objects, const SetupFile* setup);

  int TemplateId() const;
  const std::string& DateTimeText() const { return dateTime_; }
  // The user id of the active filter's user criterion, "*" without one.
  const std::string& UserShown() const { return user_; }
  const StatSumGrid& Grid() const { return grid_; }
  bool ReportButtonsEnabled() const { return counted_; }
  bool Counted() const { return counted_; }
  StatSumHeading Heading() const;

  // Counts, then waits (200 ms between passes) until the dialog is closed. Returns when closed.
  void Run(StatSumWindow& window);
  // Only the count; false when it was stopped or failed.
  bool Count(StatSumWindow* window);
  // OK, Cancel or the window's close: ends Run and any count at once.
  void Close() { closed_ = true; }
  bool Closed() const { return closed_; }

  // The report's path in the data folder.
  std::string ReportPath() const;
  // Writes the report; false when it cannot be created.
  bool WriteReport() const;
  // The E-mail button: writes the report, sends it (SMTP, else sendmail), deletes it and closes
  // the dialog. False with `error` when it could not be sent (the dialog then stays).
  bool OnEmail(const MailSettings& mail, std::string* error);
  // The Print button: the header line and the grid through the printer (its dialog first);
  // false when nothing was printed.
  bool OnPrint(Printer& printer, const RowPrintFooter& footer) const;
  // The mail's sender: the firm's address, else the installation's default sender.
  std::string Sender(const MailSettings& mail) const;

 private:
  std::string SetupText(uint32_t offset, uint32_t width) const;

  ListObjects& objects_;
  const SetupFile* setup_;
  std::string dateTime_, user_;
  int64_t now_ = 0;
  StatSumGrid grid_;
  bool counted_ = false;
  bool closed_ = false;
};

}  // namespace kx::clist
