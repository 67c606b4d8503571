// The status summary as a report: its labels, the page header line, the HTML report built as
// an element tree, and the e-mail to the suite's support service (body, subject, sender).
#pragma once

#include <string>

#include "clist/batch/stat_sum_grid.h"
#include "suite/fm_xml_node.h"

namespace kx::clist {

// What the report names besides the counts.
struct StatSumHeading {
  int plan = 1;
  int year = 0;
  char language = 'E';
  std::string userShown;   // the user id shown in the dialog ("*" without a user criterion)
  std::string firmName;    // setup, 50 characters
  std::string officeNumber;
  std::string dataFolder;  // long form
  int64_t now = 0;         // the time of the report (seconds since 1970)
};

// The label of a row (0-19) and the title of a column (1-4; may hold a line end).
std::string StatSumRowLabel(int row, int plan, char language);
std::string StatSumColumnTitle(int column, int plan, char language);
// The two header texts of the dialog (1: the report's title, 2: the user's label).
std::string StatSumHeaderText(int which, int plan, int year, char language);
// Today's date as dd-Mmm-yy (month in the language).
std::string DateDDMMMYY(int64_t now, char language);
// "%s    %s  %s  %s": the two header texts (at most 59 and 39 characters), the user id shown,
// and the date with the time.
std::string StatSumHeaderLine(const StatSumHeading& h);
// The dialog's date and time: the standard textual form of the local time.
std::string StatSumDateTimeText(int64_t now);

// The report: html > body > p (firm), p (office), p (header line), table border=1 of the rows
// of StatSumReportRows.
FM_XMLNode StatSumHtml(const StatSumHeading& h, const StatSumGrid& grid);

std::string StatSumMailBody(const StatSumHeading& h);
std::string StatSumMailSubject(int plan, int year);

}  // namespace kx::clist
