/*
 * Builds the 20 billing columns of one client from a table that says, for each column, where its
 * value comes from. BillingEntries picks the table by list year, and AppendBillingValues walks it
 * in order, taking system values, keywords or page fields. The order matters beyond the layout:
 * reading BillBeforeTax can change the taxes-included state that the later TaxesIn column prints.
 */
#include "clist/exchange/billing.h"

#include <array>
#include <cstdlib>

#include "clist/exchange/export_writers.h"
#include "suite/client_keywords.h"
#include "suite/pages.h"

namespace kx::clist {

namespace {
using Src = BillingEntry::Source;

// Entries 1 to 11, 12 to 14 (which differ by year) and 15 to 20.
constexpr BillingEntry kHead[] = {
    {"OfficeNumber", Src::kSystem, "", 11, 0},
    {"SIN", Src::kKeyword, "", 107, 0},
    {"CLIENTID", Src::kSystem, "", 9, 0},
    {"RELATION", Src::kKeyword, "", 705, 0},
    {"Discount", Src::kPage, "L11", 51, 1},
    {"BillBeforeTax", Src::kPage, "L11", 61, 0},
    {"InvoiceDate", Src::kPage, "TZB", 4, 0},
    {"BillAmountDue", Src::kPage, "TZB", 6, 0},
    {"GST", Src::kPage, "TZB", 7, 0},
    {"PST", Src::kPage, "TZB", 8, 0},
    {"Province", Src::kPage, "TZB", 9, 0},
};
// The two payment tables have three entries each, so the columns after them keep their positions
// in both year ranges.
constexpr BillingEntry kPaymentUpTo2007[] = {
    {"PaymentType", Src::kKeyword, "", 15037, 0},
    {"PaymentAmtKW", Src::kKeyword, "", 15035, 0},
    {"PaymentDate", Src::kSystem, "", 13, 0},
};
constexpr BillingEntry kPaymentFrom2008[] = {
    {"PaymentType", Src::kPage, "L11", 400, 0},
    {"PaymentAmtInv", Src::kPage, "L11", 402, 0},
    {"PaymentDate", Src::kPage, "L11", 401, 0},
};
constexpr BillingEntry kTail[] = {
    {"ReturnType", Src::kKeyword, "", 14999, 0},
    {"TaxesIn", Src::kSystem, "", 14, 0},
    {"BillTypeOV", Src::kKeyword, "", 12769, 0},
    {"BillSpsOV", Src::kKeyword, "", 12771, 0},
    {"BillDepOV", Src::kKeyword, "", 12772, 0},
    {"Employee", Src::kSystem, "", 1, 0},
};

// The array size is fixed at 20, so a table that grows or shrinks must be matched here and in the
// assertion below: 11 + 3 + 6.
constexpr std::array<BillingEntry, 20> Join(const BillingEntry (&payment)[3]) {
  std::array<BillingEntry, 20> out{};
  size_t n = 0;
  for (const BillingEntry& e : kHead) out[n++] = e;
  for (const BillingEntry& e : payment) out[n++] = e;
  for (const BillingEntry& e : kTail) out[n++] = e;
  return out;
}
constexpr auto kUpTo2007 = Join(kPaymentUpTo2007);
constexpr auto kFrom2008 = Join(kPaymentFrom2008);
static_assert(std::size(kHead) + std::size(kPaymentUpTo2007) + std::size(kTail) == 20);

// Text that is not a number counts as 0 and so gives "DEP", as does an empty value.
std::string Relation(const std::string& value) {
  const int v = std::atoi(value.c_str());
  return v == 1 ? "HH" : v == 2 ? "SPS" : "DEP";
}
}  // namespace

std::span<const BillingEntry> BillingEntries(int listYear) {
  if (listYear <= 2007) return kUpTo2007;
  return kFrom2008;
}

void AppendBillingValues(std::string* line, int listYear, BillingClient c) {
  // Entries in a row on the same page share one seek. From 2008 the payment entries return to L11
  // after TZB, which seeks L11 again.
  std::string sought;  // the page last sought
  bool havePage = false;
  for (const BillingEntry& e : BillingEntries(listYear)) {
    std::string value;
    switch (e.source) {
      case Src::kSystem:
        // With neither a started reader nor family records the client number is not vouched for,
        // so the file id marked "BAD" is written instead.
        if (e.number == 9)
          value = c.reader || c.records ? std::to_string(c.client)
                                        : std::to_string(c.fileId) + " BAD";
        else if (e.number == 11) value = c.officeNumber;
        else if (e.number == 14) value = c.taxesIncluded ? "true" : "false";
        else if (e.number == 1) value = c.employee;
        break;
      case Src::kKeyword:
        // The computed return comes first. The client's own records are asked when there is no
        // reader or it lacks the keyword.
        if (!(c.reader && c.reader->GetKeywordDataFirst(e.number, &value)) && c.records)
          value = c.records->Value(e.number).value_or("");
        if (e.number == 705) value = Relation(value);
        break;
      case Src::kPage:
        // Without a reader or the page, the value stays empty but is still appended, so later
        // columns do not shift.
        if (!c.reader) break;
        if (sought != e.page) {
          sought = e.page;
          havePage = c.reader->SeekPage(e.page, 0, 0, nullptr);
        }
        if (!havePage) break;
        c.reader->GetField(e.number, &value, e.flag);
        // An empty field 61 means the amount is taken from field 100 and taxes count as included.
        // This overrides the setup value in the local copy of the client, for the TaxesIn entry
        // further down.
        if (sought == "L11" && e.number == 61) {
          if (value.empty()) {
            c.taxesIncluded = true;
            c.reader->GetField(100, &value, e.flag);
          } else {
            c.taxesIncluded = false;
          }
        }
        break;
    }
    // Values are cut to 127 characters before their length is passed on as the field width.
    value = value.substr(0, 127);
    AppendTextField(line, value, int(value.size()), true);
  }
}

}  // namespace kx::clist
