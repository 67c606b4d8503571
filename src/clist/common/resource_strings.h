// The numbered strings the list shows, in English and French (Windows-1252): one table per
// language (strings_en.cpp, strings_fr.cpp), both holding the same numbers. Texts with a "%d"
// or "%s" are formats with those arguments, in that order, in both languages.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace kx::clist {

// The text of string `id` in language 'F' (French) or any other (English); nothing when the
// table has no such number.
std::optional<std::string> ResourceString(int id, char lang);

struct ResourceStringEntry {
  int id;
  const char* text;
};

// The tables, ascending by number.
std::span<const ResourceStringEntry> EnglishStrings();
std::span<const ResourceStringEntry> FrenchStrings();

// Numbers of the list's own texts, for the filters.
constexpr int kStrNoFilter = 90000;          // catalogue entry 0
constexpr int kStrYourClientsOnly = 90001;   // catalogue entry 1
constexpr int kStrSpareFilter = 90002;       // an unused user-defined entry
// The status mode box, modes 1 to 4 (T1 names the Quebec return, other plans the provincial).
constexpr int StatusModeStringId(int mode, int plan) { return (plan == 1 ? 90010 : 90020) + mode; }
// Status items 1 to 15 and 18 to 28 of the filter editor.
constexpr int StatusItemStringId(int item) { return 90100 + item; }
// The filter editor's message for an expression error code (1, 2, 3, 4, 7, 33, 40 to 43);
// every other code has kStrExprInvalid.
constexpr int kStrExprInvalid = 90299;
constexpr int ExprErrorStringId(int code) {
  switch (code) {
    case 1: case 2: case 3: case 4: case 7: case 33: case 40: case 41: case 42: case 43:
      return 90200 + code;
    default:
      return kStrExprInvalid;
  }
}
constexpr int kStrUnknownKeyword = 90300;
constexpr int kStrBadDate = 90301;
constexpr int kStrExprTooLong = 90302;
// A filter's expression refused when the filter is made active (%d error, %d position, %s why).
constexpr int kStrFilterExprRefused = 90303;
// The message on a damaged stored filter: its head (%s the filter's number and name), one part
// for each fault found, and the closing advice.
constexpr int kStrFilterDamaged = 90310;
constexpr int kStrDamageUnsetStatuses = 90311;
constexpr int kStrDamageUnterminatedExpr = 90312;
constexpr int kStrDamageExprRefused = 90313;   // %d error, %d position, %s why
constexpr int kStrDamageStatusItem = 90314;    // %d item
constexpr int kStrDamageStatusMode = 90315;    // %d mode
constexpr int kStrDamageKeyword = 90316;       // %d keyword id
constexpr int kStrDamageAdvice = 90317;
// The string to format a count `n` with: for the counts of clients merged (58645), extracted
// (58662) and changed (58680), its singular form when `n` is one (in French also zero); else `id`.
int CountStringId(int id, long n, char lang);

// A change refused because another program held the practice's database (%s the file).
constexpr int kStrClientsHeldByAnother = 91620;
// Its text for the database file `path`.
std::string ClientsHeldByAnotherText(const std::string& path, char lang);
// The title over the progress of a column sort.
constexpr int kStrSortingByColumn = 90400;
// The marks refused a single mark or unmark: every entry is in use (%d the entries).
constexpr int kStrMarksFull = 90401;
// The activation chosen could not be stored (%d the client); nothing changed.
constexpr int kStrActivationNotStored = 90402;

// A batch command whose action this installation does not carry out (%d the command).
constexpr int kStrBatchNotAvailable = 90500;
// The log line of a deleted client (%d the client, %s the outcome) and the two outcomes.
constexpr int kStrDeletingClient = 90501;
constexpr int kStrDeleteSucceeded = 90502;
constexpr int kStrDeleteFailed = 90503;
// The closing message of an export to the practice-management program.
constexpr int kStrPracticeExportFinished = 90504;
// The title over the progress of an export.
constexpr int kStrExportingClients = 90505;
// The closing line of a printout the printer refused (a PDF file that cannot be written).
constexpr int kStrListNotPrinted = 90506;
// The closing line of an export that ended on the error it showed (%s the output).
constexpr int kStrExportNotEnded = 90507;
// The status summary: row labels (+ row 0-19), column titles (+ column 1-4), the first column's
// title for plans without families, the dialog's two header texts (%s plan, %d year), and the
// e-mail's failures (%s why).
constexpr int kStrStatSumRow = 90600;
constexpr int kStrStatSumColumn = 90620;
constexpr int kStrStatSumClients = 90625;
constexpr int kStrStatSumTitle = 90626;
constexpr int kStrStatSumUserLabel = 90627;
constexpr int kStrStatSumMailFailed = 90628;
constexpr int kStrStatSumMailSettings = 90629;
// Processing lists: the status line while clients are selected, the count's label, the log line
// before the e-file list is sorted, the warning above 30 federal returns (%d returns, %d the
// limit), an e-file permission refused (%d client, %s reason), and the tax-list file that cannot
// be written (%s path, %s why).
constexpr int kStrProcListSelecting = 58540;
constexpr int kStrProcListSelected = 58541;
constexpr int kStrProcListSorting = 2593;
constexpr int kStrProcListManyFederal = 127;
constexpr int kStrProcListEfileDenied = 90630;
constexpr int kStrProcListOpenFailed = 90631;
constexpr int kStrCalcListOpenFailed = 90632;

}  // namespace kx::clist
