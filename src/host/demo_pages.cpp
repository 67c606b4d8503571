/*
 * Makes the figures of an invented T1 return from a seed, a year and a client number, and stores
 * them. DemoT1Pages draws the incomes, derives tax, refund and balance from them and lays the
 * results out as pages; AddDemoT1Pages stores one such return. DemoPagesBuild does this for a list
 * of clients on its own thread: the constructor starts Run, Finish joins it, and ok_ and error_
 * are plain members that may be read only after that join.
 */
#include "host/demo_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "suite/client_db.h"

namespace kx::host {
namespace {

// A small deterministic generator (splitmix64), one stream per client.
class Draw {
 public:
  Draw(uint64_t seed, int32_t client) : s_(seed * 0x9E3779B97F4A7C15ull ^ uint64_t(client)) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits fill a double's precision exactly, so the division loses nothing and the
  // result stays below 1.
  double Unit() { return double(Next() >> 11) / double(1ull << 53); }  // [0, 1)
  double Between(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t s_;
};

double Cents(double v) { return std::round(v * 100) / 100; }

// The amount with two decimals, as "%.2f" writes it (digits by hand: printf's formatting of
// doubles is most of the time of a return's pages).
std::string Money(double v) {
  const double cents = std::round(v * 100);
  // Written with a negation so that NaN takes this branch too. The longest finite double has 309
  // digits before the point, so 400 bytes hold it with its sign and decimals.
  if (!(std::fabs(cents) < 1e15)) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.2f", Cents(v));
    return buf;
  }
  const uint64_t c = uint64_t(std::fabs(cents));
  // signbit also sees a negative zero: -0.001 rounds to -0 cents and gives -0.00, as printf writes
  // it.
  std::string out = std::signbit(cents) ? "-" : "";
  out += std::to_string(c / 100);
  out += '.';
  out += char('0' + c / 10 % 10);
  out += char('0' + c % 10);
  return out;
}

// Federal tax on taxable income (brackets and basic credit of a recent year).
double FederalTax(double taxable) {
  static constexpr double kTop[] = {55867, 111733, 173205, 246752};
  static constexpr double kRate[] = {0.15, 0.205, 0.26, 0.29, 0.33};
  double tax = 0, low = 0;
  // A rate applies only to the part of the income inside its bracket. For 60000: 55867 * 0.15 +
  // 4133 * 0.205 is about 9227.32, less the credit of 2355.75 gives about 6871.57. The credit
  // cannot take the tax below zero.
  for (int i = 0; i < 5; ++i) {
    double high = i < 4 ? kTop[i] : 1e12;
    if (taxable > low) tax += (std::min(taxable, high) - low) * kRate[i];
    low = high;
  }
  return std::max(0.0, tax - 15705 * 0.15);
}

}  // namespace

ClientPages DemoT1Pages(int32_t client, uint64_t seed, int year, std::string_view email) {
  // The order of the draws fixes the result: a draw added, removed or moved changes the values
  // after it for the same seed. Some draws are skipped by short-circuit, such as the pension's
  // when the client is not retired.
  Draw d(seed ^ uint64_t(year), client);
  bool retired = d.Chance(0.22);
  double employment = retired ? 0 : Cents(d.Between(18000, 125000));
  double oas = retired ? Cents(d.Between(7800, 8600)) : 0;
  double cpp = retired ? Cents(d.Between(6000, 16000)) : 0;
  double pensions = retired && d.Chance(0.6) ? Cents(d.Between(8000, 45000)) : 0;
  double ei = !retired && d.Chance(0.12) ? Cents(d.Between(2000, 14000)) : 0;
  double interest = d.Chance(0.45) ? Cents(d.Between(15, 4200)) : 0;
  bool gains = d.Chance(0.18);
  double totalGains = gains ? Cents(d.Between(500, 60000)) : 0;
  double taxableGains = Cents(totalGains / 2);
  double total = employment + oas + cpp + pensions + ei + interest + taxableGains;
  double rrsp = 0;
  // At most 18% of the employment income: 20000 allows 3600 even when the draw is 9000.
  if (!retired && d.Chance(0.4)) rrsp = Cents(std::min(employment * 0.18, d.Between(500, 15000)));
  double net = std::max(0.0, total - rrsp);
  double taxable = net;
  double federal = Cents(FederalTax(taxable));
  double provincial = Cents(std::max(0.0, taxable * 0.09 - 1200));
  double payable = federal + provincial;
  // Withheld at source: around what is payable, so that some get a refund and some owe.
  double deducted = (employment + pensions + ei > 0)
                        ? Cents(std::max(0.0, payable * d.Between(0.8, 1.25)))
                        : 0;
  // At most one of refund and owing is above zero. A retired client without a pension has nothing
  // deducted, so any tax payable is owed in full.
  double refund = deducted > payable ? deducted - payable : 0;
  double owing = payable > deducted ? payable - deducted : 0;

  auto line = [](int32_t n, double v) { return std::pair<int32_t, std::string>(n, Money(v)); };
  ClientPages p;
  ComputedPage t1{"T1G", 0, {}};
  auto add = [&](int32_t n, double v, bool always = false) {
    if (v != 0 || always) t1.fields.push_back(line(n, v));
  };
  add(kLineEmployment, employment);
  add(kLineOldAgeSecurity, oas);
  add(kLineCpp, cpp);
  add(kLinePensions, pensions);
  add(kLineEi, ei);
  add(kLineInterest, interest);
  add(kLineTaxableGains, taxableGains);
  add(kLineTotalIncome, total, true);
  add(kLineRrsp, rrsp);
  add(kLineNetIncome, net, true);
  add(kLineTaxableIncome, taxable, true);
  add(kLineFederalTax, federal, true);
  add(kLineProvincialTax, provincial, true);
  add(kLineTotalPayable, payable, true);
  add(kLineTaxDeducted, deducted, true);
  // Both settlement lines are present on each return, but only one above zero gets an amount.
  t1.fields.emplace_back(kLineRefund, refund > 0 ? Money(refund) : "");
  t1.fields.emplace_back(kLineBalanceOwing, owing > 0 ? Money(owing) : "");
  p.pages.push_back(std::move(t1));

  p.pages.push_back({"L03", 0,
                     {line(kSumTotalIncome, total), line(kSumNetIncome, net),
                      line(kSumTaxableIncome, taxable), line(kSumFederalTax, federal),
                      line(kSumProvincialTax, provincial), line(kSumTotalPayable, payable),
                      line(kSumTaxDeducted, deducted), line(kSumRefund, refund),
                      line(kSumBalanceOwing, owing), line(kSumRrsp, rrsp)}});
  if (gains)
    p.pages.push_back({"S03", 0, {line(197, totalGains), line(199, taxableGains),
                                  line(360, totalGains)}});
  bool couple = d.Chance(0.55);
  int children = couple && d.Chance(0.5) ? 1 + int(d.Next() % 3) : 0;
  if (children > 0)
    p.pages.push_back({"SC9", 0, {{12, std::to_string(children)},
                                  line(112, d.Between(300, 2000))}});
  if (children > 0 && d.Chance(0.5))
    p.pages.push_back({"A42", 0, {line(2044, d.Between(70, 800))}});

  // Keyword data: marital status (1 married, 2 common-law, 6 single, a few others).
  int marital = couple ? (d.Chance(0.7) ? 1 : 2) : (d.Chance(0.8) ? 6 : 3 + int(d.Next() % 3));
  p.keywords.emplace_back(701, std::to_string(marital));
  p.keywords.emplace_back(14999, "T1");
  if (!email.empty()) p.keywords.emplace_back(13270, std::string(email));
  return p;
}

bool AddDemoT1Pages(ClientDb& db, int year, int32_t fileId, int32_t client, uint64_t seed,
                    std::string_view email) {
  return StoreClientPages(db, kPlanT1, year, fileId, client,
                          DemoT1Pages(client, seed, year, email));
}

DemoPagesBuild::DemoPagesBuild(std::string path, int year, uint64_t seed,
                               std::vector<std::pair<int32_t, int32_t>> clients)
    : path_(std::move(path)) {
  // Started in the body, when the members Run uses are already set up. done_ is set after Run
  // returns, so a true Done means that the outcome has been written.
  thread_ = std::thread([this, year, seed, list = std::move(clients)] {
    Run(year, seed, list);
    done_ = true;
  });
}

DemoPagesBuild::~DemoPagesBuild() {
  Stop();
  // A std::thread destroyed while joinable ends the program, so the join must happen even when
  // Finish was not called.
  if (thread_.joinable()) thread_.join();
}

void DemoPagesBuild::Run(int year, uint64_t seed,
                         const std::vector<std::pair<int32_t, int32_t>>& clients) {
  auto db = ClientDb::Open(path_, ClientDb::Mode::kBuild, &error_);
  if (!db) return;
  ClientDb::Transaction tx(*db);
  ClientPagesWriter writer(*db, kPlanT1, year);
  bool ok = tx.ok();
  for (size_t i = 0; ok && i < clients.size(); ++i) {
    // Looked at between clients, so a stop waits for one client at most. Returning here skips
    // Commit and leaves ok_ false.
    if (stop_) {
      error_ = "stopped";
      return;
    }
    const auto [fileId, client] = clients[i];
    ok = writer.Add(fileId, client, DemoT1Pages(client, seed, year));
  }
  ok_ = ok && tx.Commit();
  if (!ok_) error_ = "the computed pages could not be stored in " + path_;
}

bool DemoPagesBuild::Finish(std::string* error) {
  // After the first call the thread is no longer joinable, so a second call returns the same
  // outcome at once.
  if (thread_.joinable()) thread_.join();
  if (!ok_ && error) *error = error_;
  return ok_;
}

}  // namespace kx::host
