// The billing file of the custom billing edition: a fixed header line, then per client the 20
// billing values (from the client's computed pages, keywords and system values) followed by
// the first status text and the date of last activity, comma-separated.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kx {
class ClientKeywords;
class PQPageRdr;
}

namespace kx::clist {

// The header line (without its line feed).
constexpr std::string_view kBillingHeader =
    "Office Number, SIN, Client Id, Relation,Discount, BillBeforeTax, InvoiceDate, "
    "BillAmountDue, GST_HST, PST, Province, Payment Type, Payment amt, Payment date, "
    "Return Type, Taxes In, BillTypeOV, BillSpsOV, BillDepOV, Employee, Processing status, "
    "Last act";
static_assert(kBillingHeader.size() == 252);

struct BillingEntry {
  enum class Source { kSystem, kKeyword, kPage };
  const char* column;
  Source source;
  const char* page;  // for kPage
  int number;
  int flag;
};

// The 20 entries for a list year (one table up to 2007, another from 2008).
std::span<const BillingEntry> BillingEntries(int listYear);

// What a client's billing values come from.
struct BillingClient {
  int32_t fileId = 0, client = 0;
  PQPageRdr* reader = nullptr;  // started on the client; null when it could not start
  // The client's own records (family file), for the keywords the computed return does not
  // hold; null when they could not be read. With them the client is known without a return.
  const ClientKeywords* records = nullptr;
  std::string officeNumber;     // setup value
  std::string employee;         // the client's preparer
  bool taxesIncluded = false;   // the setup value is not zero
};

// Appends the 20 values, each comma-separated with its own length as width.
void AppendBillingValues(std::string* line, int listYear, BillingClient client);

}  // namespace kx::clist
