// The computed pages of a demo practice's T1 returns, so that expression filters have values
// to test: the main return ("T1G", fields by line number), its summary lines ("L03", the
// short references %1 to %9), and for some clients a capital gains schedule ("S03"), a family
// page ("SC9") and an additional contribution ("A42"). Values are drawn from the seed and the
// client number and add up as a return does.
#pragma once

#include <cstdint>
#include <string_view>

#include "suite/pages.h"

namespace kx {
class ClientDb;
}

namespace kx::host {

// Lines of page T1G and fields of page L03.
enum DemoT1Line : int32_t {
  kLineEmployment = 10100, kLineOldAgeSecurity = 11300, kLineCpp = 11400,
  kLinePensions = 11500, kLineEi = 11900, kLineInterest = 12100,
  kLineTaxableGains = 12700, kLineTotalIncome = 15000, kLineRrsp = 20800,
  kLineNetIncome = 23600, kLineTaxableIncome = 26000, kLineFederalTax = 42000,
  kLineProvincialTax = 42800, kLineTotalPayable = 43500, kLineTaxDeducted = 43700,
  kLineRefund = 48400, kLineBalanceOwing = 48500,
};
enum DemoSummaryField : int32_t {
  kSumTotalIncome = 1, kSumNetIncome = 2, kSumTaxableIncome = 3, kSumFederalTax = 4,
  kSumProvincialTax = 5, kSumTotalPayable = 6, kSumTaxDeducted = 7, kSumRefund = 8,
  kSumBalanceOwing = 9, kSumRrsp = 10,
};

// The pages and keyword data (marital status, kind of return, the e-mail address when given)
// of one client's return.
ClientPages DemoT1Pages(int32_t client, uint64_t seed, int year, std::string_view email = {});

// Stores them for the client (one transaction, nested in the caller's when there is one).
bool AddDemoT1Pages(ClientDb& db, int year, int32_t fileId, int32_t client, uint64_t seed,
                    std::string_view email = {});

}  // namespace kx::host
