/*
 * Exercises adding, finding and walking clients on a fresh database, and checks after each
 * addition that the client record, summary and family file tell the same story. Failed additions
 * are checked from the other side: none of the three may keep a trace. Results are read back
 * through the database rather than taken from the structures passed in.
 */
#include "kx_db.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "btrv_file.h"
#include "client_db.h"
#include "fam_file.h"
#include "scratch_dir.h"
#include "sum_file.h"

namespace kx {
namespace {

constexpr int kYear = 2025;

// A file id left at 0 makes the client the start of a family under its own number.
KxDbRec_t Rec(int32_t client, int32_t fileId = 0) {
  KxDbRec_t r;
  r.SetClient(client);
  r.SetFileId(fileId);
  r.SetT1Name("Roy", "Marie");
  return r;
}

class KxDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    db = ClientDb::Open(ClientDb::PathInFolder(dir.Path()), ClientDb::Mode::kCreateIfMissing,
                        &error);
    ASSERT_TRUE(db) << error;
    kx = db->Clients(kPlanT1, kYear);
  }
  // The record and summary are local copies, so the index assigned to them is lost here; a test
  // that needs it reads the record back.
  int Add(int32_t client, int32_t fileId, int role, bool withSum = true) {
    KxDbRec_t r = Rec(client, fileId);
    SumRec_t s;
    return kx->AddClient(&r, withSum ? &s : nullptr, role);
  }
  // Packs each member into one number, client times ten plus role, so 422 is client 42 as spouse.
  // A family without a file gives an empty list.
  std::vector<int32_t> Members(int32_t fileId) {
    std::vector<int32_t> out;
    if (auto f = db->Families(kPlanT1)->Open(fileId, kYear, false))
      for (const CFamMem& m : f->Members()) out.push_back(m.client * 10 + m.role);
    return out;
  }

  // Declared before the database so that it is destroyed after it: the database closes while its
  // folder object still exists.
  ScratchDir dir;
  std::unique_ptr<ClientDb> db;
  // Obtained from `db` and working through it, so it must not be used once `db` is gone.
  CKxDb* kx = nullptr;
};

TEST_F(KxDbTest, ANewClientsThreeRecordsAgree) {
  KxDbRec_t r = Rec(42);
  SumRec_t s;
  // Role 1 is set here on purpose while AddClient is given 2. The checks below expect 2, with
  // restricted, French and province 6 unchanged.
  s.SetFlagFields(true, 1, true, 6);
  s.Set(SumRec_t::kSurname, "Roy");
  ASSERT_EQ(kx->AddClient(&r, &s, 2), kBtrOk);

  KxDbRec_t got;
  ASSERT_TRUE(kx->GetKxDbRec(42, &got));
  EXPECT_EQ(got.FileId(), 42);  // its own family
  EXPECT_EQ(got.Relationship(), 2);
  EXPECT_NE(got.SumIndex(), 0u);
  CSumRec sum;
  int year = 0;
  ASSERT_TRUE(db->Summaries(kPlanT1)->GetBestSumRec(got, kYear, 0, &sum, &year));
  EXPECT_EQ(sum.Index(), got.SumIndex());
  EXPECT_EQ(sum.Client(), 42);
  EXPECT_EQ(sum.FileId(), 42);
  EXPECT_EQ(sum.Year(), kYear);
  EXPECT_EQ(sum.Relationship(), 2);
  EXPECT_TRUE(sum.Restricted());
  EXPECT_TRUE(sum.French());
  EXPECT_EQ(sum.Province(), 6);
  EXPECT_EQ(Members(42), std::vector<int32_t>{422});
}

TEST_F(KxDbTest, ATakenClientNumberStoresNothing) {
  ASSERT_EQ(Add(1, 0, 1), kBtrOk);
  KxDbRec_t first;
  ASSERT_TRUE(kx->GetKxDbRec(1, &first));
  // Differs from the first client in family and role, so anything that leaked from the failed
  // attempt would show up as a file 77 or a changed summary.
  EXPECT_EQ(Add(1, 77, 3), kBtrDuplicate);
  EXPECT_EQ(db->Families(kPlanT1)->Open(77, kYear, false), nullptr);
  EXPECT_EQ(db->RecordFile(kPlanT1, kYear)->RecordCount(), 1);
  // The second attempt's summary index was not written over the first client's summary.
  CSumRec sum;
  ASSERT_TRUE(db->Summaries(kPlanT1)->GetBestSumRec(first, kYear, 0, &sum, nullptr));
  EXPECT_EQ(sum.FileId(), 1);
  uint32_t index = first.SumIndex();
  // Asks for the summary after the first client's index; the end of the file shows that only one
  // was written.
  EXPECT_EQ(db->Summaries(kPlanT1)->Open(kYear)->Next(&index, &sum), kBtrEndOfFile);
}

TEST_F(KxDbTest, FamiliesHeadsAndFreeNumbers) {
  ASSERT_EQ(Add(10, 0, 1), kBtrOk);
  ASSERT_EQ(Add(11, 10, 2), kBtrOk);
  ASSERT_EQ(Add(13, 10, 3, false), kBtrOk);  // no summary yet
  ASSERT_EQ(Add(20, 20, 2), kBtrOk);         // a family with a spouse only
  EXPECT_EQ(Members(10), (std::vector<int32_t>{101, 112, 133}));
  EXPECT_EQ(kx->GetHouseHeadForFileId(10), 10);
  EXPECT_EQ(kx->GetHouseHeadForFileId(20), 0);
  EXPECT_EQ(kx->GetHouseHeadForFileId(99), 0);
  EXPECT_EQ(kx->GetFileId(13), 10);
  EXPECT_EQ(kx->GetFileId(14), 0);
  EXPECT_TRUE(kx->Exists(13));
  EXPECT_FALSE(kx->Exists(12));

  // Numbers 10, 11, 13 and 20 are in use, so the first gap from 10 is 12 and from 13 it is 14. A
  // negative lower bound is raised to 1.
  EXPECT_EQ(kx->FreeClientNumber(10, 99), 12);
  EXPECT_EQ(kx->FreeClientNumber(13, 99), 14);
  EXPECT_EQ(kx->FreeClientNumber(-5, 99), 1);
  EXPECT_EQ(kx->FreeClientNumber(10, 11), 0);  // full
  EXPECT_EQ(kx->FreeClientNumber(30, 20), 0);

  std::vector<int32_t> walked;
  EXPECT_EQ(kx->WalkPhysical([&](const KxDbRec_t& r, int32_t) {
    walked.push_back(r.Client());
    return true;
  }), kBtrOk);
  EXPECT_EQ(walked, (std::vector<int32_t>{10, 11, 13, 20}));
  walked.clear();
  kx->WalkPhysical([&](const KxDbRec_t& r, int32_t) {
    walked.push_back(r.Client());
    // True after the first record and false after the second, so the walk must stop with two seen.
    return walked.size() < 2;
  });
  EXPECT_EQ(walked.size(), 2u);
}

TEST_F(KxDbTest, ManyClientsAtOnceWithFamiliesAndEarlierSummaries) {
  ASSERT_EQ(Add(5, 0, 1), kBtrOk);  // already there: the batch joins its family
  // The rows cover a client with both summaries, with this year's alone, with last year's alone,
  // one whose file id 0 must become 200, and one joining existing family 5.
  const struct {
    int32_t client, fileId;
    int role;
    bool sum, prior;
  } batch[] = {{100, 100, 1, true, true}, {101, 100, 2, true, false}, {102, 100, 3, false, true},
               {200, 0, 1, true, false},  {6, 5, 2, true, false}};
  size_t i = 0;
  auto next = [&](CKxDb::NewClient* c) {
    if (i == std::size(batch)) return false;
    const auto& b = batch[i++];
    c->rec = Rec(b.client, b.fileId);
    c->role = b.role;
    c->withSum = b.sum;
    c->withPriorSum = b.prior;
    return true;
  };
  int64_t count = 0;
  ASSERT_EQ(kx->AddClients(next, &count), kBtrOk);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(Members(100), (std::vector<int32_t>{1001, 1012, 1023}));
  EXPECT_EQ(Members(200), std::vector<int32_t>{2001});
  EXPECT_EQ(Members(5), (std::vector<int32_t>{51, 62}));

  CSumFileMgr* sums = db->Summaries(kPlanT1);
  std::vector<uint32_t> indexes;
  for (const auto& b : batch) {
    KxDbRec_t r;
    ASSERT_TRUE(kx->GetKxDbRec(b.client, &r));
    indexes.push_back(r.SumIndex());
    CSumRec s;
    int year = 0;
    // The fourth argument is 1 here, where other tests pass 0; client 102, which has only last
    // year's summary, must be found with the year 2024.
    bool found = sums->GetBestSumRec(r, kYear, 1, &s, &year);
    EXPECT_EQ(found, b.sum || b.prior) << b.client;
    if (found) {
      EXPECT_EQ(year, b.sum ? kYear : kYear - 1) << b.client;
      EXPECT_EQ(s.Year(), year);
      EXPECT_EQ(s.Index(), r.SumIndex());
      EXPECT_EQ(s.Relationship(), b.role);
    }
  }
  std::sort(indexes.begin(), indexes.end());
  // After sorting, equal indexes would be neighbours and unique would return an earlier position
  // than the end.
  EXPECT_EQ(std::unique(indexes.begin(), indexes.end()), indexes.end());
  // The batch counts its indexes up itself, so this checks that the next one handed out lies
  // beyond them all.
  EXPECT_GT(sums->NewIndex(), indexes.back());
}

TEST_F(KxDbTest, ANumberGivenTwiceInABatchStoresNothingOfIt) {
  int n = 0;
  int64_t count = -1;
  EXPECT_EQ(kx->AddClients([&](CKxDb::NewClient* c) {
    if (n == 3) return false;
    // Gives clients 1, 2 and then 1 again, so the clash comes after two good clients that must
    // disappear with it.
    c->rec = Rec(n == 2 ? 1 : n + 1);
    ++n;
    return true;
  }, &count), kBtrDuplicate);
  // The count started at -1, so 0 proves that it was set even though the batch failed.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(db->RecordFile(kPlanT1, kYear)->RecordCount(), 0);
  // The summary file itself was first made inside the failed transaction, so it must be gone too,
  // not merely empty.
  EXPECT_EQ(db->Summaries(kPlanT1)->Open(kYear), nullptr);
  EXPECT_FALSE(db->Families(kPlanT1)->Exists(1, kYear));
  // and the database takes new clients afterwards
  EXPECT_EQ(Add(1, 0, 1), kBtrOk);
}

}  // namespace
}  // namespace kx
