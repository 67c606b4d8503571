/*
 * Runs the status summary from count to report. The constructor fixes the time and the shown user,
 * Count fills grid_ and sets counted_ once the walk completes, and OnPrint refuses until then.
 * closed_ is the shared stop signal: Close or a false Pump sets it, the count callback and Run's
 * loop test it, and it is not reset, so a new count after closing needs a new dialog.
 */
#include "clist/batch/stat_sum_dlg.h"

#include <cstdio>
#include <filesystem>

#include "clist/batch/stat_sum_print.h"
#include "clist/filters/active_filter.h"
#include "clist/model/list_objects.h"
#include "suite/clock.h"
#include "suite/client_db.h"
#include "suite/mail.h"
#include "suite/setup_file.h"
#include "suite/users.h"

namespace kx::clist {
namespace {

// Clients counted between two passes of the window's messages.
constexpr int64_t kClientsPerPump = 512;

// The user id of the active filter's user criterion (6-digit form in the edition that shows
// it), "*" without one.
std::string ShownUser(const ListObjects& objects) {
  std::string id;
  if (!objects.filter || !objects.filter->FilterUserId(&id)) return std::string(1, '*');
  // An id that has no 6-digit form is shown in its 4-character form.
  if (objects.settings.sixDigitUserIds)
    if (auto six = UserId_4char_to_6digit(id)) return *six;
  return id;
}

}  // namespace

CStatSumDlg::CStatSumDlg(ListObjects& objects, const SetupFile* setup)
    : objects_(objects), setup_(setup) {
  // Taken once, so dateTime_ and each Heading carry the same time.
  now_ = Now();
  dateTime_ = StatSumDateTimeText(now_);
  user_ = ShownUser(objects_);
}

int CStatSumDlg::TemplateId() const {
  const int plan = objects_.settings.plan, year = objects_.settings.year;
  if (plan == kPlanT1) return kTemplateT1;
  // T3 of 2014 and T5013 of 2013 are the last years of the older layout.
  if ((plan == kPlanT3 && year < 2015) || (plan == kPlanT5013 && year < 2014)) return kTemplateOlder;
  return kTemplateOthers;
}

std::string CStatSumDlg::SetupText(uint32_t offset, uint32_t width) const {
  if (!setup_) return {};
  std::string buf(width, '\0');
  std::string why;
  if (setup_->Read(offset, buf.data(), width, &why) != kSetupDone) return {};
  // The field ends at its first NUL, or fills its whole width when there is none; padding blanks
  // are then cut.
  buf.resize(buf.find('\0') == std::string::npos ? width : buf.find('\0'));
  while (!buf.empty() && buf.back() == ' ') buf.pop_back();
  return buf;
}

StatSumHeading CStatSumDlg::Heading() const {
  const Settings& s = objects_.settings;
  StatSumHeading h;
  h.plan = s.plan;
  h.year = s.year;
  h.language = s.language;
  h.userShown = user_;
  h.firmName = SetupText(SetupBlock::kFirmName.offset, SetupBlock::kFirmName.width);
  h.officeNumber = s.officeNumber;
  h.dataFolder = s.dataPath;
  h.now = now_;
  return h;
}

bool CStatSumDlg::Count(StatSumWindow* window) {
  grid_ = StatSumGrid();
  counted_ = false;
  if (!objects_.db || !objects_.clients || !objects_.summaries) return false;
  StatSumSource source;
  source.clients = objects_.clients;
  source.summaries = objects_.summaries;
  source.year = objects_.settings.year;
  source.summaryYearsBack = objects_.settings.summaryYearsBack;
  source.filter = objects_.filter.get();
  // Spans the whole walk, although messages are handled in the middle of it.
  ClientDb::ReadScope snapshot(*objects_.db);
  const bool done = CountStatusSummary(
      source, &grid_, [&](const StatSumGrid& grid, StatSumPlace place, int64_t walked) {
        if (window && place.row >= 0) window->ShowCells(grid, place);
        // walked also includes clients without a row, so messages are handled at 512, 1024 and so
        // on, whatever the filter keeps.
        if (window && walked % kClientsPerPump == 0 && !window->Pump()) closed_ = true;
        return !closed_;
      });
  // grid_ keeps the partial figures, but counted_ stays false and printing stays off.
  if (!done) return false;
  counted_ = true;
  if (window) window->EnableReportButtons();
  return true;
}

void CStatSumDlg::Run(StatSumWindow& window) {
  // The result is not needed: after a failed count the window stays open until it is closed.
  Count(&window);
  while (!closed_) {
    if (!window.Pump()) break;
    // Pump may have run Close; testing here avoids one more wait of 200 ms.
    if (closed_) break;
    window.Idle(200);
  }
  closed_ = true;
}

std::string CStatSumDlg::ReportPath() const { return objects_.settings.dataPath + kReportFile; }

bool CStatSumDlg::WriteReport() const {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(ReportPath()).parent_path(), ec);
  return StatSumHtml(Heading(), grid_).WriteFile(ReportPath());
}

bool CStatSumDlg::OnPrint(Printer& printer, const RowPrintFooter& footer) const {
  if (!counted_) return false;
  StatSumPrint report(printer, footer, Heading(), grid_);
  report.Run();
  return report.PageNumber() > 0 && !report.Aborted();
}

std::string CStatSumDlg::Sender(const MailSettings& mail) const {
  std::string firm = SetupText(SetupBlock::kFirmEmail.offset, SetupBlock::kFirmEmail.width);
  return firm.empty() ? mail.defaultSender : firm;
}

bool CStatSumDlg::OnEmail(const MailSettings& mail, std::string* error) {
  // A report that cannot be written is left out; the mail is still attempted.
  WriteReport();
  const StatSumHeading h = Heading();
  MailMessage m;
  m.sender = Sender(mail);
  m.recipient = mail.Support(h.language);
  m.subject = StatSumMailSubject(h.plan, h.year);
  m.body = StatSumMailBody(h);
  m.attachment = ReportPath();
  std::string first;
  bool sent = EmailByHttps(mail, m, &first);
  if (!sent) {
    // The second attempt carries neither sender nor subject; if it fails too, error joins both
    // reasons with a semicolon.
    MailMessage plain = m;
    plain.sender.clear();
    plain.subject.clear();
    std::string second;
    sent = EmailByBlat(mail, plain, &second);
    if (!sent) *error = first + "; " + second;
  }
  // Runs after success and failure alike; the report is not kept.
  std::remove(ReportPath().c_str());
  if (sent) Close();
  return sent;
}

}  // namespace kx::clist
