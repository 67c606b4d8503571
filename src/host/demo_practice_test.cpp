#include "host/demo_practice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "clist/model/province.h"
#include "host/check_digit.h"
#include "host/csv_import.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/fam_file.h"
#include "suite/scratch_dir.h"
#include "suite/status_words.h"
#include "suite/sum_file.h"

namespace kx::host {
namespace {

constexpr int kYear = 2025;

DemoResult Make(const std::string& folder, int64_t clients, uint64_t seed = 7) {
  DemoOptions o;
  o.folder = folder;
  o.clients = clients;
  o.seed = seed;
  o.year = kYear;
  return CreateDemoPractice(o);
}

std::unique_ptr<ClientDb> OpenPractice(const std::string& folder) {
  std::string error;
  auto db = ClientDb::Open(ClientDb::PathInFolder(folder), ClientDb::Mode::kReadOnly, &error);
  EXPECT_TRUE(db) << error;
  return db;
}

// Every client of a plan with its best summary (none when it has no summary at all).
struct Client {
  KxDbRec_t rec;
  bool hasSum = false;
  int sumYear = 0;
  CSumRec sum;
};
std::vector<Client> Clients(ClientDb& db, int plan) {
  std::vector<Client> out;
  CBtrvEx* f = db.RecordFile(plan, kYear);
  Client c;
  int32_t pos;
  for (int st = f->GetFirst(0, c.rec.bytes, 90, &pos); st == kBtrOk;
       st = f->GetNext(0, &pos, c.rec.bytes, 90)) {
    c.hasSum = db.Summaries(plan)->GetBestSumRec(c.rec, kYear, 1, &c.sum, &c.sumYear);
    out.push_back(c);
  }
  return out;
}

// The whole content of a practice, to compare two of them.
std::string Content(ClientDb& db) {
  std::string all;
  for (int plan = kPlanT1; plan <= kPlanT5013; ++plan)
    for (const Client& c : Clients(db, plan)) {
      all.append(reinterpret_cast<const char*>(c.rec.bytes), 90);
      if (c.hasSum) all.append(reinterpret_cast<const char*>(c.sum.bytes), SumRec_t::kSize);
    }
  return all;
}

TEST(DemoPracticeTest, TheSameSeedGivesTheSamePracticeAnotherSeedAnother) {
  ScratchDir a, b, c;
  ASSERT_TRUE(Make(a.Path(), 300, 11).ok);
  ASSERT_TRUE(Make(b.Path(), 300, 11).ok);
  ASSERT_TRUE(Make(c.Path(), 300, 12).ok);
  std::string ca = Content(*OpenPractice(a.Path()));
  EXPECT_EQ(ca, Content(*OpenPractice(b.Path())));
  EXPECT_NE(ca, Content(*OpenPractice(c.Path())));
}

TEST(DemoPracticeTest, ClientsArePlausibleAndTheirRecordsAgree) {
  ScratchDir dir;
  DemoResult r = Make(dir.Path(), 2000);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.perPlan[0], 1400);
  EXPECT_EQ(r.perPlan[0] + r.perPlan[1] + r.perPlan[2] + r.perPlan[3], 2000);
  auto db = OpenPractice(dir.Path());

  std::set<int32_t> numbers;  // social insurance and business numbers
  std::set<std::string> users;
  std::set<int> codes;
  int restricted = 0, printQ = 0, efileQ = 0, priorOnly = 0, accented = 0, french = 0;
  for (int plan = kPlanT1; plan <= kPlanT5013; ++plan) {
    std::vector<Client> clients = Clients(*db, plan);
    EXPECT_EQ(int64_t(clients.size()), r.perPlan[plan - 1]);
    std::map<int32_t, std::vector<int>> families;  // file id -> roles
    for (const Client& c : clients) {
      const KxDbRec_t& rec = c.rec;
      families[rec.FileId()].push_back(rec.Relationship());
      ASSERT_TRUE(c.hasSum) << rec.Client();
      const CSumRec& s = c.sum;
      EXPECT_TRUE(s.BelongsTo(rec)) << rec.Client();
      EXPECT_EQ(s.Index(), rec.SumIndex());
      EXPECT_EQ(s.Relationship(), rec.Relationship());
      EXPECT_EQ(s.Restricted(), rec.Restricted());
      EXPECT_EQ(s.Get(SumRec_t::kUser), rec.User());
      EXPECT_EQ(s.Number(), rec.Number());
      EXPECT_EQ(s.Date(), rec.Date());
      EXPECT_EQ(s.Activity(), rec.Activity());
      KxDbRec_t names;
      if (plan == kPlanT1)
        names.SetT1Name(s.Get(SumRec_t::kSurname), s.Get(SumRec_t::kGiven));
      else
        names.SetName(s.Get(SumRec_t::kName));
      EXPECT_EQ(rec.Name(), names.Name()) << rec.Client();
      EXPECT_NE(clist::ProvinceLetters(plan, s.Province()), "  ") << rec.Client();
      EXPECT_EQ(s.AddrProvince(), s.Province());
      EXPECT_EQ(s.Get(SumRec_t::kPostal).size(), 7u);
      if (rec.Number() != 0) {
        EXPECT_TRUE(PassesCheckDigit(rec.Number())) << rec.Client();
        if (plan != kPlanT2 && plan != kPlanT5013) {
          EXPECT_TRUE(numbers.insert(rec.Number()).second) << "twice: " << rec.Number();
        }
      } else {
        EXPECT_TRUE(plan == kPlanT1 || plan == kPlanT3) << rec.Client();
      }
      int year = rec.Date() / 10000, month = rec.Date() / 100 % 100;
      EXPECT_TRUE(year > 1900 && year <= kYear && month >= 1 && month <= 12) << rec.Date();
      users.insert(rec.User());
      int s1, s2, s3, s4;
      uint32_t bits = s.Status();
      if (c.sumYear != kYear) {
        SetStatusBit(&bits, kStBitYearMismatch);
        ++priorOnly;
      }
      StatusFromBits(&s1, &s2, &s3, &s4, s.Status2(), bits, 0,
                     plan == kPlanT1 ? s.Inputs() >> 8 : s.Inputs() >> 12, 0, 0, 0);
      codes.insert(s1);
      restricted += rec.Restricted();
      printQ += s.IsOnPrintQ();
      efileQ += s.IsOnEfileQ();
      french += s.French();
      std::string name = s.Get(plan == kPlanT1 ? SumRec_t::kSurname : SumRec_t::kName) +
                         s.Get(SumRec_t::kGiven);
      accented += std::any_of(name.begin(), name.end(), [](char ch) { return uint8_t(ch) >= 0x80; });
    }
    for (const auto& [fileId, roles] : families) {
      if (plan == kPlanT1) {
        EXPECT_EQ(std::count(roles.begin(), roles.end(), 1), 1) << "family " << fileId;
      } else {
        EXPECT_EQ(roles, std::vector<int>{1}) << "client " << fileId;
      }
      auto fam = db->Families(plan)->Open(fileId, kYear, false);
      ASSERT_TRUE(fam) << fileId;
      EXPECT_EQ(fam->Members().size(), roles.size()) << fileId;
    }
    if (plan == kPlanT1) {
      size_t withSpouse = 0, withDependants = 0;
      for (const auto& [fileId, roles] : families) {
        withSpouse += std::count(roles.begin(), roles.end(), 2) > 0;
        withDependants += std::count(roles.begin(), roles.end(), 3) > 0;
      }
      EXPECT_GT(withSpouse, families.size() / 3);
      EXPECT_GT(withDependants, families.size() / 5);
    }
  }
  EXPECT_GE(users.size(), 4u);
  EXPECT_GE(codes.size(), 12u);
  EXPECT_TRUE(codes.count(kScOtherYear));
  for (int n : {restricted, printQ, efileQ, priorOnly}) {
    EXPECT_GT(n, 10);
    EXPECT_LT(n, 400);
  }
  EXPECT_GT(accented, 300);
  EXPECT_GT(french, 200);
  EXPECT_LT(french, 1200);
}

TEST(DemoPracticeTest, AnEmptyPracticeIsReadyForAnImport) {
  ScratchDir dir;
  ASSERT_TRUE(Make(dir.Path(), 0).ok);
  auto db = OpenPractice(dir.Path());
  for (int plan = kPlanT1; plan <= kPlanT5013; ++plan) {
    EXPECT_EQ(db->RecordFile(plan, kYear)->RecordCount(), 0);
    EXPECT_TRUE(db->Summaries(plan)->Open(kYear)) << plan;
  }
  db.reset();
  std::string error;
  auto rw = ClientDb::Open(ClientDb::PathInFolder(dir.Path()), ClientDb::Mode::kOpenExisting,
                           &error);
  ASSERT_TRUE(rw) << error;
  ImportResult res = ImportCsv(*rw, {kPlanT3, kYear, 0}, "name\nFiducie Roy\n");
  EXPECT_EQ(res.added, 1) << res.error;
}

TEST(DemoPracticeTest, AFolderHoldingAPracticeIsRefusedAndLeftAlone) {
  for (const char* held : {"clients.db", "setup.bin"}) {
    ScratchDir dir;
    {
      std::ofstream(dir.File(held)) << "the practice's own data";
    }
    DemoResult r = Make(dir.Path(), 10);
    EXPECT_FALSE(r.ok) << held;
    EXPECT_NE(r.error.find("already holds a practice"), std::string::npos) << r.error;
    EXPECT_EQ(FileBytes(dir.File(held)), "the practice's own data");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += !e.is_directory();
    EXPECT_EQ(files, 1) << held;
  }
  ScratchDir dir;
  ASSERT_TRUE(Make(dir.Path(), 10).ok);
  std::string before = FileBytes(ClientDb::PathInFolder(dir.Path()));
  EXPECT_FALSE(Make(dir.Path(), 10, 99).ok);
  EXPECT_EQ(FileBytes(ClientDb::PathInFolder(dir.Path())), before);
}

TEST(DemoPracticeTest, ACancelLeavesNothingAndProgressCountsEveryClient) {
  ScratchDir dir;
  std::string folder = dir.File("new-practice");
  DemoOptions o;
  o.folder = folder;
  o.clients = 500;
  int64_t calls = 0, lastTotal = 0;
  o.progress = [&](int64_t done, int64_t total) {
    ++calls;
    lastTotal = total;
    return done < 400;
  };
  DemoResult r = CreateDemoPractice(o);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(calls, 400);
  EXPECT_EQ(lastTotal, 500);
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  o.progress = [&](int64_t, int64_t) { return ++calls > 0; };
  calls = 0;
  EXPECT_TRUE(CreateDemoPractice(o).ok);
  EXPECT_EQ(calls, 500);
}

TEST(DemoPracticeTest, OptionsOutOfRangeAreRefused) {
  ScratchDir dir;
  EXPECT_FALSE(Make(dir.Path(), -1).ok);
  EXPECT_FALSE(Make(dir.Path(), kMaxDemoClients + 1).ok);
  DemoOptions o;
  o.folder = dir.Path();
  o.year = 1899;
  EXPECT_FALSE(CreateDemoPractice(o).ok);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
}  // namespace kx::host
