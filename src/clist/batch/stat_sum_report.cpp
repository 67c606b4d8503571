/*
 * Builds the texts of the status summary from a heading and the grid: labels, the header line, the
 * HTML tree, and the mail's body and subject. Labels are string resources found by adding the row
 * or column to a base id. StatSumHeaderLine joins the title, user label, user id and time, and
 * StatSumHtml reuses it as a paragraph. Times are shown in local time and come from the caller's
 * now, not from the clock.
 */
#include "clist/batch/stat_sum_report.h"

#include <cstdio>
#include <ctime>

#include "clist/common/resource_strings.h"
#include "clist/filters/month_names.h"
#include "clist/model/plan.h"
#include "suite/versions.h"

namespace kx::clist {
namespace {

// An id with no string yields an empty text, so callers need no check of their own.
std::string Str(int id, char language) { return ResourceString(id, language).value_or(""); }

std::string Cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// The list type as the suite numbers it in texts: 1, 2, 3 or 5013.
int TypeNumber(int plan) { return plan == 4 ? 5013 : plan; }

}  // namespace

std::string StatSumRowLabel(int row, int plan, char language) {
  (void)plan;
  return Str(kStrStatSumRow + row, language);
}

std::string StatSumColumnTitle(int column, int plan, char language) {
  // Only T1 splits clients by role; for the other plans column 1 holds all clients and is titled
  // so.
  if (column == 1 && plan != 1) return Str(kStrStatSumClients, language);
  return Str(kStrStatSumColumn + column, language);
}

std::string StatSumHeaderText(int which, int plan, int year, char language) {
  if (which == 2) return Str(kStrStatSumUserLabel, language);
  char buf[160];
  // The resource text is itself the format, so in each language it has to take a string and then
  // an int. The result is cut at 159 characters.
  std::snprintf(buf, sizeof buf, Str(kStrStatSumTitle, language).c_str(), PlanName(plan).c_str(),
                year);
  return buf;
}

std::string DateDDMMMYY(int64_t now, char language) {
  const time_t t = time_t(now);
  struct tm tm;
  localtime_r(&t, &tm);
  char buf[32];
  // tm_mon counts from 0 and tm_year from 1900: the year 2005 is 105, printed as 05.
  std::snprintf(buf, sizeof buf, "%02d-%s-%02d", tm.tm_mday, MonthAbbreviation(tm.tm_mon + 1, language),
                tm.tm_year % 100);
  return buf;
}

std::string StatSumDateTimeText(int64_t now) {
  const time_t t = time_t(now);
  struct tm tm;
  localtime_r(&t, &tm);
  char buf[64];
  // %e pads the day with a space, which gives the layout of ctime without its line end.
  std::strftime(buf, sizeof buf, "%a %b %e %H:%M:%S %Y", &tm);
  return buf;
}

std::string StatSumHeaderLine(const StatSumHeading& h) {
  const time_t t = time_t(h.now);
  struct tm tm;
  localtime_r(&t, &tm);
  char time[16];
  std::strftime(time, sizeof time, "%H:%M:%S", &tm);
  char when[48];
  std::snprintf(when, sizeof when, "%s  %8.8s", DateDDMMMYY(h.now, h.language).c_str(), time);
  // The cuts bound the two resource texts only; the user id goes in at full length.
  return Cut(StatSumHeaderText(1, h.plan, h.year, h.language), 59) + "    " +
         Cut(StatSumHeaderText(2, h.plan, h.year, h.language), 39) + "  " + h.userShown + "  " +
         when;
}

FM_XMLNode StatSumHtml(const StatSumHeading& h, const StatSumGrid& grid) {
  FM_XMLNode html("html");
  FM_XMLNode& body = html.AddChild("body");
  // An empty text is written as a non-breaking space.
  auto cell = [](FM_XMLNode& parent, const char* name, std::string text) -> FM_XMLNode& {
    FM_XMLNode& c = parent.AddChild(name, std::move(text));
    c.SetNbspWhenEmpty(true);
    return c;
  };
  cell(body, "p", h.firmName);
  cell(body, "p", h.officeNumber);
  cell(body, "p", StatSumHeaderLine(h));
  FM_XMLNode& table = body.AddChild("table");
  table.SetAttribute("border", "1");
  FM_XMLNode& head = table.AddChild("tr");
  cell(head, "th", "");
  for (int c = 1; c <= StatSumGrid::kTotalColumn; ++c)
    cell(head, "th", StatSumColumnTitle(c, h.plan, h.language));
  for (int row : StatSumReportRows(h.plan)) {
    FM_XMLNode& tr = table.AddChild("tr");
    cell(tr, "td", StatSumRowLabel(row, h.plan, h.language));
    // All four columns are written whatever the plan, while the printout leaves out 2 and 3 except
    // for T1.
    for (int c = 1; c <= StatSumGrid::kTotalColumn; ++c)
      cell(tr, "td", std::to_string(grid.At(row, c))).SetAttribute("align", "right");
  }
  return html;
}

std::string StatSumMailBody(const StatSumHeading& h) {
  static const char* const kPlanSuffix[] = {"", " T1", " T2", " T3", " T5013"};
  char version[32];
  // The version number is in hundredths: 1250 prints as 12.50.
  std::snprintf(version, sizeof version, "%5.2f", GetKXVersion(0, 0, nullptr, false) / 100.0);
  std::string b;
  b += "Status Summary Report\n\n";
  b += std::string(40, '_') + "\n";
  b += Str(276, h.language) + "    " + h.firmName + "\n";
  b += Str(275, h.language) + "    " + h.officeNumber + "\n";
  // Entry 0 is a filler so that the plan can index directly; a plan outside 1-4 is shown as T1.
  b += std::string(version) + kPlanSuffix[h.plan >= 1 && h.plan <= 4 ? h.plan : 1] + "    " +
       std::to_string(h.year) + "\n";
  b += h.dataFolder + "    \nRequest#    \n\n";
  b += "CATEGORY=Reports\n";
  b += "CATEGORYSUB=StatusSummary";
  return b;
}

std::string StatSumMailSubject(int plan, int year) {
  std::string version;
  GetKXVersion(plan, year, &version, false);
  char buf[128];
  std::snprintf(buf, sizeof buf, "T%d-%d (%s) Reports", TypeNumber(plan), year, version.c_str());
  std::string s = buf;
  // A mail subject is a single header line, so a line end from the version text must not reach it.
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace kx::clist
