/*
 * Makes demo practices in scratch folders, reads them back through ClientDb and checks that a
 * client's database record, summary and family file agree with each other and with the keyword
 * table. Most cases create through Make and reopen read-only; Clients then pairs each database
 * record with its summary, and RecordsOf fetches the two records kept in the family file. The
 * DemoRecordsTest cases share one practice of 1000 clients, so they must only read it. The other
 * cases make their own and also cover repeatability, an empty practice, refusals and cancelling.
 */
#include "host/demo_practice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "clist/filters/active_filter.h"
#include "clist/filters/day_numbers.h"
#include "clist/filters/filter_catalogue.h"
#include "clist/model/province.h"
#include "host/check_digit.h"
#include "host/csv_import.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/fam_file.h"
#include "suite/keyword_list.h"
#include "suite/scratch_dir.h"
#include "suite/status_words.h"
#include "suite/sum_file.h"

namespace kx::host {
namespace {

// Make sets this year explicitly, so the tests that use it don't depend on the default in
// DemoOptions.
constexpr int kYear = 2025;

// The result is returned unchecked because some callers expect a refusal. The fixed default seed
// gives the same clients on every run, which the count thresholds in the tests rely on.
DemoResult Make(const std::string& folder, int64_t clients, uint64_t seed = 7) {
  DemoOptions o;
  o.folder = folder;
  o.clients = clients;
  o.seed = seed;
  o.year = kYear;
  return CreateDemoPractice(o);
}

// Uses EXPECT and not ASSERT because a fatal assertion can only stand in a function returning
// void. The caller owns the database, and it closes with the pointer.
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
  // Differs from kYear when only another year's summary was found; it has a meaning only when
  // hasSum is set.
  int sumYear = 0;
  CSumRec sum;
};
std::vector<Client> Clients(ClientDb& db, int plan) {
  std::vector<Client> out;
  CBtrvEx* f = db.RecordFile(plan, kYear);
  // One object is reused for all records and copied into the list. hasSum is assigned on each
  // pass, but without a summary the other two fields may still hold the previous client's values.
  Client c;
  int32_t pos;
  // Any status other than kBtrOk ends the walk, the end of the file included. The plausibility
  // test compares the length of the list with perPlan, so a list cut short would show there.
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
      // Raw bytes are compared, so a difference counts even in a field that no other test looks
      // at. The family files are not part of this comparison.
      all.append(reinterpret_cast<const char*>(c.rec.bytes), 90);
      // Without a summary, c.sum may hold another client's bytes, so it is left out.
      if (c.hasSum) all.append(reinterpret_cast<const char*>(c.sum.bytes), SumRec_t::kSize);
    }
  return all;
}

// Year and count are equal for all three practices, as they shape the content too; only the seed
// of the third differs.
TEST(DemoPracticeTest, TheSameSeedGivesTheSamePracticeAnotherSeedAnother) {
  ScratchDir a, b, c;
  ASSERT_TRUE(Make(a.Path(), 300, 11).ok);
  ASSERT_TRUE(Make(b.Path(), 300, 11).ok);
  ASSERT_TRUE(Make(c.Path(), 300, 12).ok);
  // The temporary pointer lives to the end of the statement, so the database stays open while
  // Content reads it and closes right after.
  std::string ca = Content(*OpenPractice(a.Path()));
  EXPECT_EQ(ca, Content(*OpenPractice(b.Path())));
  EXPECT_NE(ca, Content(*OpenPractice(c.Path())));
}

TEST(DemoPracticeTest, ClientsArePlausibleAndTheirRecordsAgree) {
  ScratchDir dir;
  DemoResult r = Make(dir.Path(), 2000);
  ASSERT_TRUE(r.ok) << r.error;
  // 70 % of 2000 is 1400. How the other 600 divide among the three remaining plans is left open;
  // only the total is checked.
  EXPECT_EQ(r.perPlan[0], 1400);
  EXPECT_EQ(r.perPlan[0] + r.perPlan[1] + r.perPlan[2] + r.perPlan[3], 2000);
  auto db = OpenPractice(dir.Path());

  std::set<int32_t> numbers;  // social insurance and business numbers
  std::set<std::string> users;
  std::set<int> codes;
  // Counted over the four plans together, so the bounds at the end are to be read against 2000
  // clients.
  int restricted = 0, printQ = 0, efileQ = 0, priorOnly = 0, accented = 0, french = 0;
  for (int plan = kPlanT1; plan <= kPlanT5013; ++plan) {
    std::vector<Client> clients = Clients(*db, plan);
    EXPECT_EQ(int64_t(clients.size()), r.perPlan[plan - 1]);
    // Clients with the same file id belong to one family. The map is new for each plan, so equal
    // ids in two plans don't mix.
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
      // The database record holds a name composed from its parts, so the expected name is composed
      // by the same setters in a scratch record and not compared with the summary's text directly.
      KxDbRec_t names;
      if (plan == kPlanT1)
        names.SetT1Name(s.Get(SumRec_t::kSurname), s.Get(SumRec_t::kGiven));
      else
        names.SetName(s.Get(SumRec_t::kName));
      EXPECT_EQ(rec.Name(), names.Name()) << rec.Client();
      EXPECT_NE(clist::ProvinceLetters(plan, s.Province()), "  ") << rec.Client();
      EXPECT_EQ(s.AddrProvince(), s.Province());
      // A Canadian postal code with its blank, of the form A9A 9A9, has seven characters.
      EXPECT_EQ(s.Get(SumRec_t::kPostal).size(), 7u);
      // Zero stands for no number. Only T1 and T3 clients may lack one.
      if (rec.Number() != 0) {
        EXPECT_TRUE(PassesCheckDigit(rec.Number())) << rec.Client();
        // Only T1 and T3 numbers go into the set. It outlives the plan loop, so a trust may not
        // repeat a person's number either.
        if (plan != kPlanT2 && plan != kPlanT5013) {
          EXPECT_TRUE(numbers.insert(rec.Number()).second) << "twice: " << rec.Number();
        }
      } else {
        EXPECT_TRUE(plan == kPlanT1 || plan == kPlanT3) << rec.Client();
      }
      // The date is yyyymmdd: 20251231 / 10000 is 2025, and 20251231 / 100 is 202512, whose
      // remainder by 100 is month 12. The day is not checked.
      int year = rec.Date() / 10000, month = rec.Date() / 100 % 100;
      EXPECT_TRUE(year > 1900 && year <= kYear && month >= 1 && month <= 12) << rec.Date();
      users.insert(rec.User());
      int s1, s2, s3, s4;
      uint32_t bits = s.Status();
      // The mismatch bit is set on a copy of the status before decoding, because it depends on the
      // year asked for. The decoded words must then include kScOtherYear, which is expected after
      // the loop.
      if (c.sumYear != kYear) {
        SetStatusBit(&bits, kStBitYearMismatch);
        ++priorOnly;
      }
      StatusFromBits(&s1, &s2, &s3, &s4, s.Status2(), bits, 0,
                     plan == kPlanT1 ? s.Inputs() >> 8 : s.Inputs() >> 12, 0, 0, 0);
      // Of the four decoded words only the first is collected, so the later minimum of 12 is about
      // that word alone.
      codes.insert(s1);
      restricted += rec.Restricted();
      printQ += s.IsOnPrintQ();
      efileQ += s.IsOnEfileQ();
      french += s.French();
      std::string name = s.Get(plan == kPlanT1 ? SumRec_t::kSurname : SumRec_t::kName) +
                         s.Get(SumRec_t::kGiven);
      // Accented letters have codes from 0x80 up in Windows-1252. The cast is needed because char
      // may be signed, and such a byte would then compare as negative.
      accented += std::any_of(name.begin(), name.end(), [](char ch) { return uint8_t(ch) >= 0x80; });
    }
    for (const auto& [fileId, roles] : families) {
      if (plan == kPlanT1) {
        // A family may have a spouse (2) and dependants (3), but exactly one member with role 1.
        EXPECT_EQ(std::count(roles.begin(), roles.end(), 1), 1) << "family " << fileId;
      } else {
        // Outside T1 a file holds a single client, whose role is 1.
        EXPECT_EQ(roles, std::vector<int>{1}) << "client " << fileId;
      }
      auto fam = db->Families(plan)->Open(fileId, kYear, false);
      ASSERT_TRUE(fam) << fileId;
      // The file must list as many members as there are database records pointing to it: roles 1,
      // 2, 3, 3 need four members.
      EXPECT_EQ(fam->Members().size(), roles.size()) << fileId;
    }
    if (plan == kPlanT1) {
      size_t withSpouse = 0, withDependants = 0;
      for (const auto& [fileId, roles] : families) {
        // The comparison adds at most 1 per family, so three dependants in one family count once.
        // The bounds below are thus shares of families and not of clients.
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
  // Each of these states must occur more than 10 times, but in fewer than 400 of the 2000 clients,
  // a fifth.
  for (int n : {restricted, printQ, efileQ, priorOnly}) {
    EXPECT_GT(n, 10);
    EXPECT_LT(n, 400);
  }
  EXPECT_GT(accented, 300);
  EXPECT_GT(french, 200);
  EXPECT_LT(french, 1200);
}

// A client's permanent record and client data record (empty when it has none).
struct Records {
  ClientRecord perm{ClientRecord::kPermanentType}, data{ClientRecord::kDataType};
  bool hasPerm = false, hasData = false;
};
// A family file that doesn't open gives the same result as missing records: both flags false.
// Callers look at the flags before they rely on the contents.
Records RecordsOf(ClientDb& db, int plan, const KxDbRec_t& rec) {
  Records r;
  auto fam = db.Families(plan)->Open(rec.FileId(), kYear, false);
  if (!fam) return r;
  r.hasPerm = ClientRecord::Read(*fam, rec.Client(), ClientRecord::kPermanentType, &r.perm) ==
              kBtrOk;
  r.hasData = ClientRecord::Read(*fam, rec.Client(), ClientRecord::kDataType, &r.data) == kBtrOk;
  return r;
}

// "dd-mm-yyyy" of a yyyymmdd date.
std::string DayMonthYear(int32_t date) {
  // 20250731 gives 31-07-2025. Unlike DateText in family_records.cpp, zero is not turned into an
  // empty text but gives 00-00-0000.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", date % 100, date / 100 % 100, date / 10000);
  return buf;
}

// One demo practice for the tests of its records.
class DemoRecordsTest : public ::testing::Test {
 protected:
  // Runs once before the first case of the suite, so that the practice isn't made again for each
  // case.
  static void SetUpTestSuite() {
    dir_ = new ScratchDir;
    DemoResult r = Make(dir_->Path(), 1000);
    ASSERT_TRUE(r.ok) << r.error;
    // The static pointer takes over ownership; TearDownTestSuite deletes it.
    db_ = OpenPractice(dir_->Path()).release();
  }
  static void TearDownTestSuite() {
    // The database goes first, as its files lie in the folder that dir_ stands for.
    delete db_;
    delete dir_;
  }
  static ScratchDir* dir_;
  static ClientDb* db_;
};
ScratchDir* DemoRecordsTest::dir_ = nullptr;
ClientDb* DemoRecordsTest::db_ = nullptr;

// Compares each client three ways: permanent record against summary, entries of both records
// against the keyword table, and presence of the data record against the calculated status.
TEST_F(DemoRecordsTest, EveryClientsRecordsHoldItsKeywordsAsTheKeywordTableDescribesThem) {
  const CKwList& keywords = CKwList::Suite();
  static const char* kPlanNames[] = {"T1", "T2", "T3", "T5013"};
  for (int plan = kPlanT1; plan <= kPlanT5013; ++plan) {
    int withData = 0, withoutData = 0, mails = 0, paid = 0;
    for (const Client& c : Clients(*db_, plan)) {
      const int32_t client = c.rec.Client();
      Records r = RecordsOf(*db_, plan, c.rec);
      ASSERT_TRUE(r.hasPerm) << plan << " " << client;
      const ClientRecord& p = r.perm;
      using P = ClientRecord::Perm;
      EXPECT_EQ(p.Get(P::kUser), c.rec.User()) << client;
      EXPECT_EQ(p.Get(P::kLanguage), c.sum.French() ? "2" : "1") << client;
      const std::string mail = c.sum.Get(SumRec_t::kEmail);
      mails += !mail.empty();
      if (plan == kPlanT1) {
        EXPECT_EQ(p.Get(P::kSurname), c.sum.Get(SumRec_t::kSurname)) << client;
        EXPECT_EQ(p.Get(P::kGiven), c.sum.Get(SumRec_t::kGiven)) << client;
        EXPECT_EQ(p.Get(P::kBirthDate), DayMonthYear(c.rec.Date())) << client;
        EXPECT_EQ(p.Get(P::kRelation), std::to_string(c.rec.Relationship())) << client;
        const std::string sin = p.Get(P::kSin);
        if (c.rec.Number() != 0) {
          ASSERT_EQ(sin.size(), 11u) << client;
          // Drops the hyphens at positions 3 and 7: 123-456-789 becomes 123456789. As to_string
          // writes no leading zeros, the number must also have nine digits of its own.
          EXPECT_EQ(sin.substr(0, 3) + sin.substr(4, 3) + sin.substr(8),
                    std::to_string(c.rec.Number()));
        }
        int marital = std::atoi(p.Get(P::kMarital).c_str());
        // atoi gives 0 for an empty text, so a missing marital status fails here as well.
        EXPECT_TRUE(marital >= 1 && marital <= 6) << client;
        // A client without e-mail must have no entry at all, which Value reports as nullopt; an
        // entry with empty text would not compare equal.
        EXPECT_EQ(p.Value(13270), mail.empty() ? std::nullopt : std::optional(mail)) << client;
        EXPECT_EQ(p.Value(1017), c.sum.Get(SumRec_t::kCity)) << client;
      } else {
        EXPECT_EQ(p.Get(P::kName), c.sum.Get(SumRec_t::kName)) << client;
        EXPECT_EQ(p.Value(116), mail.empty() ? std::nullopt : std::optional(mail)) << client;
      }
      if (plan == kPlanT3) {
        EXPECT_EQ(p.Value(30040), DayMonthYear(c.rec.Date())) << client;
      }

      // Each entry is a keyword of the plan, kept where the table says, no wider than its values.
      for (const auto& [id, text] : p.EntryList()) {
        const KwEntry_t* e = keywords.idsearch(id);
        ASSERT_TRUE(e) << id;
        EXPECT_TRUE(e->UsedBy(plan)) << id << " " << plan;
        EXPECT_EQ(e->StorageKind(), kKwInPermanentData) << id;
        EXPECT_LE(int(text.size()), e->Width()) << id << " " << text;
      }
      // A return calculated this year has its client data record.
      const bool calculated = c.sumYear == kYear && GetStatusBit(c.sum.Status(), kStBitCalculated);
      EXPECT_EQ(r.hasData, calculated) << client;
      if (!r.hasData) {
        ++withoutData;
        continue;
      }
      ++withData;
      // The number stands at a fixed place in little-endian order, where MakeClientDataRecord puts
      // it.
      EXPECT_EQ(GetLE32(r.data.Bytes().data() + ClientRecord::Data::kClient), uint32_t(client));
      EXPECT_GE(r.data.Revision(), r.perm.Revision()) << client;  // both stamped
      EXPECT_GT(r.perm.Revision(), 0) << client;
      EXPECT_EQ(r.data.Value(14999), kPlanNames[plan - 1]) << client;
      // Counts that the keyword is present; its value is not looked at.
      paid += bool(r.data.Value(15035));
      for (const auto& [id, text] : r.data.EntryList()) {
        const KwEntry_t* e = keywords.idsearch(id);
        ASSERT_TRUE(e) << id;
        EXPECT_TRUE(e->UsedBy(plan)) << id;
        EXPECT_TRUE(e->StorageKind() == kKwInDataRecord || e->StorageKind() == kKwCalculated)
            << id;
      }
    }
    // Both kinds must occur in each plan, or one branch of the checks above would pass without
    // having run.
    EXPECT_GT(withData, 0) << plan;
    EXPECT_GT(withoutData, 0) << plan;
    EXPECT_GT(mails, 0) << plan;
    if (plan == kPlanT1) {
      EXPECT_GT(paid, 10);
    }
  }
}

// Runs the real filter over each client and compares its answer with one worked out directly from
// the summary and the records.
TEST_F(DemoRecordsTest, KeywordFiltersPassTheDemoClientsThatHaveTheKeyword) {
  // The user is "*" and the day and date ranges are unset, so that the keywords decide. Conditions
  // fill the slots from 0 in the order given. The flags are computed last because they must
  // reflect the finished filter; the year-end filter below computes them again after SetDates.
  auto filterOf = [](std::initializer_list<std::pair<int, int>> conditions) {
    clist::FilterRec_t r;
    r.SetUserId("*");
    r.SetDays(clist::kFilterUnset, clist::kFilterUnset);
    r.SetDates(clist::kFilterUnset, clist::kFilterUnset);
    int slot = 0;
    for (auto [id, value] : conditions) r.SetKeyword(slot++, id, value);
    clist::ComputeFilterFlags(&r);
    return r;
  };
  struct Case {
    int plan;
    clist::FilterRec_t filter;
    std::function<bool(const Client&, const Records&)> expected;
    const char* what;
  };
  auto mail = [](const Client& c, const Records&) {
    return !c.sum.Get(SumRec_t::kEmail).empty();
  };
  // A negative id asks for the keyword's absence, so -13270 must pass exactly the clients that
  // 13270 rejects. With two ids both must hold: 1 and 15035 together pass clients who are English
  // and have a 15035 entry.
  const Case cases[] = {
      {kPlanT1, filterOf({{13270, 0}}), mail, "e-mail"},
      {kPlanT1, filterOf({{-13270, 0}}), [&](const Client& c, const Records& r) {
         return !mail(c, r); }, "no e-mail"},
      {kPlanT1, filterOf({{2, 0}}), [](const Client& c, const Records&) {
         return c.sum.French(); }, "French"},
      {kPlanT1, filterOf({{1, 0}, {15035, 0}}), [](const Client& c, const Records& r) {
         return !c.sum.French() && r.data.Value(15035).has_value(); }, "English and paid"},
      {kPlanT2, filterOf({{116, 0}}), mail, "entity e-mail"},
      {kPlanT3, filterOf({{14999, 0}}), [](const Client&, const Records& r) {
         return r.hasData; }, "calculated"},
  };
  for (const Case& k : cases) {
    clist::FilterEnvironment env;
    env.db = db_;
    env.plan = k.plan;
    env.year = kYear;
    clist::ActiveFilter filter(env);
    filter.ActivateFilter(k.filter);
    int passed = 0, failed = 0;
    for (const Client& c : Clients(*db_, k.plan)) {
      const bool expected = k.expected(c, RecordsOf(*db_, k.plan, c.rec));
      EXPECT_EQ(filter.ClientPasses(c.rec), expected) << k.what << " " << c.rec.Client();
      (expected ? passed : failed) += 1;
    }
    // The expected answers are counted, not the filter's. With clients on both sides, a filter
    // that passes everybody or nobody can't satisfy a case.
    EXPECT_GT(passed, 0) << k.what;
    EXPECT_GT(failed, 0) << k.what;
  }

  // Trusts: the reference date comes from their permanent record.
  clist::FilterRec_t yearEnd = filterOf({});
  // Both ends are the same day, so only 31 December 2025 lies in the range, the date 20251231 in
  // the records.
  yearEnd.SetDates(clist::DayNumber(31, 12, kYear), clist::DayNumber(31, 12, kYear));
  clist::ComputeFilterFlags(&yearEnd);
  clist::FilterEnvironment env;
  env.db = db_;
  env.plan = kPlanT3;
  env.year = kYear;
  clist::ActiveFilter filter(env);
  filter.ActivateFilter(yearEnd);
  int passed = 0, failed = 0;
  for (const Client& c : Clients(*db_, kPlanT3)) {
    const bool expected = c.rec.Date() == kYear * 10000 + 1231;
    EXPECT_EQ(filter.ClientPasses(c.rec), expected) << c.rec.Client();
    (expected ? passed : failed) += 1;
  }
  EXPECT_GT(passed, 0);
  EXPECT_GT(failed, 0);
}

// Without clients, the record files and the year's summary files must still open, and one imported
// trust must then be added.
TEST(DemoPracticeTest, AnEmptyPracticeIsReadyForAnImport) {
  ScratchDir dir;
  ASSERT_TRUE(Make(dir.Path(), 0).ok);
  auto db = OpenPractice(dir.Path());
  for (int plan = kPlanT1; plan <= kPlanT5013; ++plan) {
    EXPECT_EQ(db->RecordFile(plan, kYear)->RecordCount(), 0);
    EXPECT_TRUE(db->Summaries(plan)->Open(kYear)) << plan;
  }
  // The read-only database is closed before the same one is opened for writing.
  db.reset();
  std::string error;
  auto rw = ClientDb::Open(ClientDb::PathInFolder(dir.Path()), ClientDb::Mode::kOpenExisting,
                           &error);
  ASSERT_TRUE(rw) << error;
  ImportResult res = ImportCsv(*rw, {kPlanT3, kYear, 0}, "name\nFiducie Roy\n");
  EXPECT_EQ(res.added, 1) << res.error;
}

TEST(DemoPracticeTest, AFolderHoldingAPracticeIsRefusedAndLeftAlone) {
  // Either file alone is enough for the folder to count as holding a practice.
  for (const char* held : {"clients.db", "setup.bin"}) {
    ScratchDir dir;
    {
      // The temporary stream is flushed and closed at the end of this statement, before Make looks
      // at the folder.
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
  // Seed 99 matters: the default seed would produce the same practice again, and an overwrite
  // might not show in the bytes.
  EXPECT_FALSE(Make(dir.Path(), 10, 99).ok);
  EXPECT_EQ(FileBytes(ClientDb::PathInFolder(dir.Path())), before);
}

TEST(DemoPracticeTest, ACancelLeavesNothingAndProgressCountsEveryClient) {
  ScratchDir dir;
  // The folder doesn't exist beforehand. After a cancel it is there but empty, as is_empty would
  // throw for a missing path.
  std::string folder = dir.File("new-practice");
  DemoOptions o;
  o.folder = folder;
  o.clients = 500;
  int64_t calls = 0, lastTotal = 0;
  o.progress = [&](int64_t done, int64_t total) {
    ++calls;
    lastTotal = total;
    // True for clients 1 to 399 and false at 400, so creation must stop after exactly 400 calls.
    return done < 400;
  };
  DemoResult r = CreateDemoPractice(o);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(calls, 400);
  EXPECT_EQ(lastTotal, 500);
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // A cancel once every client is made, while their records are written (one question per
  // client), and while the pages of the returns are made.
  o.progress = nullptr;
  bool makingPages = false;
  // The step is recognised by the word "pages" in its text. If that text is reworded, makingPages
  // stays false and the last pass of the loop no longer cancels.
  o.step = [&](const std::string& step) {
    makingPages = step.find("pages") != std::string::npos;
  };
  // 1 and 200 cancel at the first and the 200th question; 0 cancels by step instead, once the
  // pages are being made.
  for (int64_t at : {1, 200, 0}) {
    int64_t asked = 0;
    o.cancelled = [&] { return at > 0 ? ++asked >= at : makingPages; };
    r = CreateDemoPractice(o);
    EXPECT_FALSE(r.ok) << at;
    EXPECT_TRUE(r.cancelled) << at;
    EXPECT_EQ(r.error, "cancelled; nothing was created") << at;
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << at;
  }
  // Replaces the callback that refers to `asked` and `at`, which ended with the loop.
  o.cancelled = [] { return false; };
  o.step = nullptr;

  // The comparison is true on each call, so this counts without cancelling. The count restarts at
  // zero before creation begins, and the same folder must still be usable after the cancelled
  // attempts.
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
  // 1989 and 2080 are the nearest years outside the limits. A refusal must also leave the existing
  // folder empty.
  for (int year : {1899, kFirstDemoYear - 1, kLastDemoYear + 1}) {
    o.year = year;
    DemoResult r = CreateDemoPractice(o);
    EXPECT_FALSE(r.ok) << year;
    EXPECT_NE(r.error.find("the year must be from"), std::string::npos) << r.error;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  }
}

}  // namespace
}  // namespace kx::host
