// The computed pages of a demo practice's T1 returns, so that expression filters have values
// to test: the main return ("T1G", fields by line number), its summary lines ("L03", the
// short references %1 to %9), and for some clients a capital gains schedule ("S03"), a family
// page ("SC9") and an additional contribution ("A42"). Values are drawn from the seed and the
// client number and add up as a return does.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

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

// Stores the pages of many clients (file id, client number, in that order) into a new
// database file at `path` in a thread of its own, so that they are made while the practice's
// own database is written; CopyClientPages then moves them into the practice. The file is
// the caller's to remove.
class DemoPagesBuild {
 public:
  DemoPagesBuild(std::string path, int year, uint64_t seed,
                 std::vector<std::pair<int32_t, int32_t>> clients);
  ~DemoPagesBuild();  // stops the thread and waits for it
  DemoPagesBuild(const DemoPagesBuild&) = delete;
  DemoPagesBuild& operator=(const DemoPagesBuild&) = delete;

  // Whether the thread has finished (Finish then does not wait).
  bool Done() const { return done_; }
  // Asks the thread to stop soon; what it stored is then incomplete.
  void Stop() { stop_ = true; }
  // Waits for the thread: true when every client's pages are stored in the file; else
  // `error` says why.
  bool Finish(std::string* error);

 private:
  void Run(int year, uint64_t seed, const std::vector<std::pair<int32_t, int32_t>>& clients);

  std::string path_;
  std::atomic<bool> stop_{false}, done_{false};
  bool ok_ = false;
  std::string error_;
  std::thread thread_;
};

}  // namespace kx::host
