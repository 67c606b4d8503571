/*
 * Checks the status summary end to end on small practices: clients are written, the document is
 * opened, and a dialog counts them before its grid, report, mail or printed page is compared.
 * RecordingWindow stands in for the screen and drives closing, either in the middle of a count or
 * after a few passes of Run. A filter must be active before the dialog that should show it is
 * built, because the constructor reads the user once.
 */
#include "clist/batch/stat_sum_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "clist/batch/sum_test_practice.h"
#include "clist/filters/active_filter.h"
#include "clist/filters/filter_catalogue.h"
#include "clist/filters/filter_rec.h"
#include "clist/model/list_objects.h"
#include "suite/clock.h"
#include "suite/mail.h"
#include "suite/smtp_test_server.h"
#include "platform/headless_printer.h"
#include "suite/status_words.h"

namespace kx::clist {
namespace {

using testing::AddSumClients;
using testing::DocPractice;
using testing::SumClient;

constexpr uint32_t Bit(int n) { return 1u << n; }

// A window that records what the dialog showed, and can close it after some clients.
class RecordingWindow : public StatSumWindow {
 public:
  explicit RecordingWindow(CStatSumDlg* dlg = nullptr, int closeAfter = -1)
      : dlg_(dlg), closeAfter_(closeAfter) {}
  void ShowCells(const StatSumGrid&, StatSumPlace) override {
    // The count starts at 1, so the default -1 matches no client and the window then leaves the
    // count alone.
    if (++shown == closeAfter_ && dlg_) dlg_->Close();
  }
  void EnableReportButtons() override { enabled = true; }
  bool Pump() override {
    ++pumps;
    // With a dialog given, the fourth pass closes it; without one Pump just keeps returning true.
    if (pumps > 3 && dlg_) dlg_->Close();  // the user closes the finished dialog
    return true;
  }
  void Idle(int ms) override { idled += ms; }
  int shown = 0, pumps = 0, idled = 0;
  bool enabled = false;

 private:
  CStatSumDlg* dlg_;
  int closeAfter_;
};

void UserFilter(ListObjects& objects, const char* user) {
  FilterRec_t r;
  r.SetUserId(user);
  // Day and date ranges are unset so that the user is the one criterion. The flags are computed
  // from the filled record, hence after the setters and before activation.
  r.SetDays(kFilterUnset, kFilterUnset);
  r.SetDates(kFilterUnset, kFilterUnset);
  ComputeFilterFlags(&r);
  objects.filter->ActivateFilter(r, true);
}

// Each client brings one status case, so a wrong placement shows in two cells: the one it left and
// the one it entered. Clients 4, 5 and 8 carry roles 2 and 3 to reach the other columns.
TEST(StatSumCount, EveryStatusLandsInItsGroupAndRoleColumn) {
  DocPractice p;
  // client, status bits, second word, e-file codes (T1: federal in the high byte), role
  AddSumClients(p, kPlanT1, {
      {1, 0},                                   // nothing: row 0
      {2, 0, 0, 0, 1, 0, "ADM", false},         // no summary: counted as nothing
      {3, Bit(kStBitStarted)},                  // row 1
      {4, Bit(kStBitComplete), 0, 0, 2, 3},     // row 2, spouse
      {5, Bit(kStBitCalculated), 0, 0, 3, 3},   // row 2, dependant
      {6, Bit(kStBitYearMismatch)},             // code 3: row 2
      {7, Bit(kStBitInProgress)},               // row 4
      {8, Bit(kStBitReviewed), 0, 0, 3, 3},     // row 4
      {9, 1, Bit(kSt2Inactive)},                // row 8
      {10, 1, 0, kEfRejected << 8},             // resend 13: row 9
      {11, 1, 0, kEfMarked << 8},               // row 10
      {12, Bit(kStBitFedEfileRejected)},        // row 11
      {13, Bit(kStBitFedEfiled)},               // row 12
      {14, Bit(kStBitFedEfiled) | Bit(kStBitProvEfiled)},          // still row 12
      {15, Bit(kStBitFedEfiled) | Bit(kStBitProvEfileRejected)},  // the provincial 34: row 11
      {16, Bit(kStBitPrinted)},                 // row 13
      {17, Bit(kStBitFedEfileQueue)},           // row 14
      {18, Bit(kStBitFedAssessed)},             // row 14
      {19, Bit(kStBitFedReassessed)},           // row 15
      {20, Bit(kStBitFedAmended)},              // row 16
      {21, Bit(kStBitFedEfiled) | Bit(kStBitFedChangedAfterFiling)},  // row 17
      {22, Bit(kStBitPaperFiled)},              // row 18
      {23, Bit(kStBitFedEfileSent)},            // code 15: no row at all
      {24, Bit(kStBitFedEfiled) | Bit(kStBitProvEfileSent)},  // provincial 33 gives 15: none
  });
  auto doc = p.Open();
  CStatSumDlg dlg(*doc->Objects(), doc->GetSetupHandle());
  RecordingWindow window;
  ASSERT_TRUE(dlg.Count(&window));
  EXPECT_TRUE(window.enabled);
  EXPECT_TRUE(dlg.ReportButtonsEnabled());
  const StatSumGrid& g = dlg.Grid();
  // Indexed by grid row, with head, spouse and dependant columns; the last row is the total. Row
  // 11 holds 2 heads, clients 12 and 15, and the head column adds up to 19.
  const int expected[StatSumGrid::kRows][3] = {
      {2, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 0, 1}, {0, 0, 0}, {0, 0, 0},
      {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {1, 0, 0},
      {2, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {19, 1, 2}};
  for (int r = 0; r < StatSumGrid::kRows; ++r) {
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(g.At(r, c), expected[r][c - 1]) << r << "," << c;
    // Column 4 is the row total: row 2 gives 1 + 1 + 1 = 3, the last row 19 + 1 + 2 = 22.
    EXPECT_EQ(g.At(r, 4), expected[r][0] + expected[r][1] + expected[r][2]) << r;
  }
  EXPECT_EQ(window.shown, 22);  // every counted client shown, the two code-15 ones not
}

TEST(StatSumCount, UserCriterionAndPlansWithoutFamilies) {
  DocPractice p(kPlanT2);
  AddSumClients(p, kPlanT2, {{1, 1, 0, 0, 1, 0, "ABCD"},
                             {2, 1, 0, 0, 1, 0, "WXYZ"},
                             {3, Bit(kStBitPrinted), 0, 0, 1, 0, "ABCD"}});
  auto doc = p.Open();
  ListObjects& objects = *doc->Objects();
  {
    CStatSumDlg all(objects, doc->GetSetupHandle());
    EXPECT_EQ(all.UserShown(), "*");
    // A null window is allowed: the count runs without showing cells or handling messages.
    ASSERT_TRUE(all.Count(nullptr));
    EXPECT_EQ(all.Grid().At(StatSumGrid::kTotalRow, 1), 3);
    for (int c = 2; c <= 3; ++c) EXPECT_EQ(all.Grid().At(StatSumGrid::kTotalRow, c), 0);
  }
  UserFilter(objects, "ABCD");
  CStatSumDlg mine(objects, doc->GetSetupHandle());
  EXPECT_EQ(mine.UserShown(), "ABCD");
  ASSERT_TRUE(mine.Count(nullptr));
  EXPECT_EQ(mine.Grid().At(1, 1), 1);
  EXPECT_EQ(mine.Grid().At(13, 1), 1);
  // Clients 1 and 3 belong to ABCD; client 2 of WXYZ is left out, so the total drops from 3 to 2.
  EXPECT_EQ(mine.Grid().At(StatSumGrid::kTotalRow, 4), 2);
  EXPECT_EQ(mine.TemplateId(), CStatSumDlg::kTemplateOthers);
}

TEST(StatSumDlg, ClosingStopsTheCountAtOnceAndRunReturnsOnlyWhenClosed) {
  DocPractice p;
  AddSumClients(p, kPlanT1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
  auto doc = p.Open();
  {
    CStatSumDlg dlg(*doc->Objects(), doc->GetSetupHandle());
    // Closes the dialog on the second client shown. That client is already in the grid at that
    // moment, so 2 of the 5 are counted.
    RecordingWindow window(&dlg, 2);
    EXPECT_FALSE(dlg.Count(&window));
    EXPECT_EQ(dlg.Grid().At(StatSumGrid::kTotalRow, 4), 2);
    EXPECT_FALSE(dlg.ReportButtonsEnabled());
    EXPECT_FALSE(window.enabled);
  }
  // A new dialog is needed because the first one stays closed.
  CStatSumDlg dlg(*doc->Objects(), doc->GetSetupHandle());
  RecordingWindow window(&dlg);
  dlg.Run(window);
  EXPECT_TRUE(dlg.Closed());
  EXPECT_TRUE(window.enabled);
  EXPECT_EQ(dlg.Grid().At(StatSumGrid::kTotalRow, 4), 5);
  // Five clients are below the 512 that bring a Pump during the count, so the four passes come
  // from Run: three are followed by a wait, the fourth closes the dialog and ends the loop, giving
  // 600.
  EXPECT_EQ(window.idled, 3 * 200);  // waited between passes until closed
}

TEST(StatSumReport, HtmlHoldsTheReportRowsEscaped) {
  StatSumHeading h;
  h.plan = kPlanT2;
  h.year = 2025;
  h.userShown = "*";
  h.firmName = "Roy & Fils <CPA>";
  h.officeNumber = "";
  StatSumGrid grid;
  grid.Count(10, 1);
  const std::string html = StatSumHtml(h, grid).ToString();
  EXPECT_NE(html.find("<p>Roy &amp; Fils &lt;CPA&gt;</p>"), std::string::npos);
  EXPECT_NE(html.find("<p>&nbsp;</p>"), std::string::npos) << "an empty office number";
  EXPECT_NE(html.find("<table border=\"1\">"), std::string::npos);
  EXPECT_NE(html.find("<th>&nbsp;</th>"), std::string::npos);
  // The label and its count are matched with the line break and indentation between them, which
  // ties the figure to its own row.
  EXPECT_NE(html.find("<td>Marked for e-filing</td>\n        <td align=\"right\">1</td>"),
            std::string::npos)
      << html;
  // T2: groups 0-5 and 10-19, so 16 rows after the titles.
  size_t rows = 0;
  for (size_t at = html.find("<tr>"); at != std::string::npos; at = html.find("<tr>", at + 1)) ++rows;
  EXPECT_EQ(rows, 17u);
  EXPECT_EQ(html.find("E-file rejected - to send again"), std::string::npos);
  // Changing just the plan, with the same grid, brings in the group that T2 leaves out.
  h.plan = kPlanT1;
  EXPECT_NE(StatSumHtml(h, grid).ToString().find("E-file rejected - to send again"),
            std::string::npos);
}

TEST(StatSumReport, MailBodySubjectAndHeaderLine) {
  StatSumHeading h;
  h.plan = kPlanT5013;
  h.year = 2024;
  h.userShown = "ABCD";
  h.firmName = "Cabinet Roy";
  h.officeNumber = "000123";
  h.dataFolder = "/srv/practice/";
  EXPECT_EQ(StatSumMailBody(h),
            "Status Summary Report\n\n" + std::string(40, '_') +
                "\nFirm:    Cabinet Roy\nOffice number:    000123\n 1.00 T5013    2024\n"
                "/srv/practice/    \nRequest#    \n\nCATEGORY=Reports\nCATEGORYSUB=StatusSummary");
  EXPECT_EQ(StatSumMailSubject(kPlanT5013, 2024), "T5013-2024 (1.00) Reports");
  EXPECT_EQ(StatSumMailSubject(kPlanT1, 2025), "T1-2025 (1.00) Reports");
  const char* tz = std::getenv("TZ");
  // Copied at once, since the text getenv points to can change when setenv runs; tz itself is
  // later used just to know whether the variable existed.
  const std::string oldTz = tz ? tz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  h.now = 1766664000;  // 25 December 2025, 12:00 UTC
  // Both texts are made while the zone is UTC, because the zone is put back before they are
  // compared.
  const std::string line = StatSumHeaderLine(h), french = DateDDMMMYY(h.now, 'F');
  if (tz) ::setenv("TZ", oldTz.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(line, "Status summary - T5013 2024    User ID:  ABCD  25-Dec-25  12:00:00");
  // The literal is split because the hex escape would otherwise take the following c as another
  // hex digit. E9 is the accented e of Latin-1.
  EXPECT_EQ(french, std::string("25-d\xE9" "c-25"));
}

TEST(StatSumDlg, EmailSendsTheReportAndDeletesIt) {
  DocPractice p;
  p.Block().SetText(SetupBlock::kFirmName, "Cabinet Roy");
  AddSumClients(p, kPlanT1, {{1, Bit(kStBitPrinted)}, {2, 1}});
  auto doc = p.Open();
  ScratchDir mailDir;
  SmtpTestServer server(mailDir.File("ca.pem"));
  MailSettings mail;
  mail.server = "127.0.0.1";
  mail.port = server.Port();
  mail.caFile = server.CaFile();
  mail.defaultSender = "noreply@suite.test";
  mail.supportEnglish = "support@suite.test";
  mail.supportFrench = "soutien@suite.test";
  mail.timeoutSeconds = 10;

  CStatSumDlg dlg(*doc->Objects(), doc->GetSetupHandle());
  ASSERT_TRUE(dlg.Count(nullptr));
  ASSERT_TRUE(dlg.WriteReport());
  // Read before sending, since OnEmail deletes the file; the content is checked after the mail.
  const std::string report = FileBytes(dlg.ReportPath());
  EXPECT_EQ(dlg.ReportPath(), doc->Objects()->settings.dataPath + "Log/StatusSummary.htm");
  std::string error;
  ASSERT_TRUE(dlg.OnEmail(mail, &error)) << error;
  EXPECT_TRUE(dlg.Closed());
  EXPECT_FALSE(std::filesystem::exists(dlg.ReportPath()));
  const auto got = server.Messages();
  ASSERT_EQ(got.size(), 1u);
  // The test sets no firm e-mail address, so Sender falls back to the default.
  EXPECT_EQ(got[0].mailFrom, "<noreply@suite.test>");
  EXPECT_EQ(got[0].rcptTo, "<support@suite.test>");
  EXPECT_NE(got[0].data.find("Subject: T1-2025 (1.00) Reports\r\n"), std::string::npos);
  EXPECT_NE(got[0].data.find("Firm:    Cabinet Roy\r\n"), std::string::npos);
  EXPECT_NE(got[0].data.find("filename=\"StatusSummary.htm\""), std::string::npos);
  EXPECT_NE(report.find("<td>Printed</td>\n        <td align=\"right\">1</td>"), std::string::npos);

  // Without a server and without sendmail the failure is told and the dialog stays.
  CStatSumDlg again(*doc->Objects(), doc->GetSetupHandle());
  mail.server.clear();
  // A path with no program behind it makes the second attempt fail too.
  mail.sendmail = mailDir.File("no-sendmail");
  // This dialog has counted nothing: OnEmail does not ask for a finished count.
  EXPECT_FALSE(again.OnEmail(mail, &error));
  EXPECT_NE(error.find("no mail server"), std::string::npos);
  EXPECT_FALSE(again.Closed());
  EXPECT_FALSE(std::filesystem::exists(again.ReportPath()));
}

}  // namespace
}  // namespace kx::clist

namespace kx::clist {
namespace {

TEST(StatSumPrint, HeaderTitlesRowsAndTotalsOnThePage) {
  DocPractice p;
  AddSumClients(p, kPlanT1, {{1, Bit(kStBitPrinted)}, {2, Bit(kStBitPrinted), 0, 0, 2, 1}, {3, 1}});
  auto doc = p.Open();
  CStatSumDlg dlg(*doc->Objects(), doc->GetSetupHandle());
  HeadlessPrinter printer;
  RowPrintFooter footer;
  // counted_ is still false, so OnPrint returns before it builds the print.
  EXPECT_FALSE(dlg.OnPrint(printer, footer)) << "nothing to print before the count ends";
  ASSERT_TRUE(dlg.Count(nullptr));
  ASSERT_TRUE(dlg.OnPrint(printer, footer));
  ASSERT_EQ(printer.Pages().size(), 1u);
  const std::vector<std::string> texts = printer.PageTexts(0);
  // Compares whole texts, so "3" is not found inside a longer one such as the header line.
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has(StatSumHeaderLine(dlg.Heading()))) << ::testing::PrintToString(texts);
  // 3 is the grand total. 2 is both the total of the printed row, clients 1 and 2, and that of the
  // head column, clients 1 and 3.
  for (const char* t : {"Head", "or single", "Spouse", "Dependant", "Printed", "Total", "3", "2"})
    EXPECT_TRUE(has(t)) << t;
  EXPECT_FALSE(has("Archived"));  // groups 6 to 8 are left out
}

}  // namespace
}  // namespace kx::clist
