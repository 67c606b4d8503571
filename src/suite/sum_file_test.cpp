/*
 * Checks the summary files against a real scratch database: whole records stored and read back,
 * walks in number order, a second connection changing the same file, transactions, the choice of a
 * client's best record and the numbering of new ones. Fixture tests reach their year file through
 * mgr, which Opened() fetches anew at every open. Sum and DbRec build the two sides that are
 * matched with each other, a summary record and the client record that points at it by index. The
 * last test works on records in memory only.
 */
#include "sum_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "btrv_file.h"
#include "client_db.h"
#include "test_db.h"
#include "log_error.h"
#include "status_words.h"

namespace kx {
namespace {

constexpr int kYear = 2025;

// File id 0 stands for "same as the client number", so a record whose file id is really 0 cannot
// be built with this.
CSumRec Sum(uint32_t index, int32_t client, int32_t fileId = 0) {
  CSumRec s;
  s.SetIndex(index);
  s.SetClient(client);
  s.SetFileId(fileId ? fileId : client);
  return s;
}

KxDbRec_t DbRec(int32_t client, uint32_t index, int32_t fileId = 0) {
  KxDbRec_t r;
  r.SetClient(client);
  r.SetSumIndex(index);
  r.SetFileId(fileId ? fileId : client);
  return r;
}

class SumFileTest : public ScratchDbTest {
 protected:
  // Runs after every open. Reopen destroys the old ClientDb first, so a manager kept from before
  // would dangle.
  void Opened() override { mgr = db->Summaries(kPlanT1); }

  CSumFileMgr* mgr = nullptr;
};

TEST_F(SumFileTest, RecordsComeBackWholeAfterReopeningTheDatabase) {
  CSumFile* f = mgr->OpenOrCreate(kYear);
  ASSERT_TRUE(f);
  CSumRec full = Sum(7, 100);
  // Starts at 12 to leave client, file id and index as Sum set them; Write stores the record under
  // the index in bytes 8 to 11. The last byte, 675, becomes 118, so this record has no trailing
  // zeros to drop.
  for (size_t i = 12; i < SumRec_t::kSize; ++i) full.bytes[i] = uint8_t(i * 7 + 1);
  CSumRec sparse = Sum(8, 101);  // trailing zeros, which are not stored
  sparse.Set(SumRec_t::kSurname, "C\xF4t\xE9");
  ASSERT_EQ(f->Write(full), kBtrOk);
  ASSERT_EQ(f->Write(sparse), kBtrOk);

  Reopen(ClientDb::Mode::kReadOnly);
  // Fetched again because the earlier pointer came from the database that Reopen closed.
  f = mgr->Open(kYear);
  ASSERT_TRUE(f);
  CSumRec got;
  // Filled with 0xAA so that a byte Read fails to set shows up in the comparison. This matters
  // most for the sparse record, whose unstored tail must come back as zeros.
  std::memset(got.bytes, 0xAA, sizeof got.bytes);
  ASSERT_EQ(f->Read(7, &got), kBtrOk);
  EXPECT_EQ(std::memcmp(got.bytes, full.bytes, SumRec_t::kSize), 0);
  std::memset(got.bytes, 0xAA, sizeof got.bytes);
  ASSERT_EQ(f->Read(8, &got), kBtrOk);
  EXPECT_EQ(std::memcmp(got.bytes, sparse.bytes, SumRec_t::kSize), 0);
  EXPECT_EQ(f->Read(9, &got), kBtrNotFound);
  EXPECT_EQ(f->Write(sparse), kBtrIoError);  // read-only
}

TEST_F(SumFileTest, ARecordOfZerosIsStoredEmptyAndReadsBackAsZeros) {
  CSumFile* f = mgr->OpenOrCreate(kYear);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->Write(CSumRec()), kBtrOk);  // index 0, every byte zero: nothing to store
  CSumRec got;
  std::memset(got.bytes, 0xAA, sizeof got.bytes);
  ASSERT_EQ(f->Read(0, &got), kBtrOk);
  EXPECT_EQ(std::memcmp(got.bytes, CSumRec().bytes, SumRec_t::kSize), 0);
}

TEST_F(SumFileTest, ARecordLongerThanASummaryIsLoggedAndPassedOver) {
  SetErrorLogFolder(dir.Path());
  CSumFile* f = mgr->OpenOrCreate(kYear);
  ASSERT_TRUE(f);
  for (uint32_t i = 1; i <= 3; ++i) ASSERT_EQ(f->Write(Sum(i, int32_t(100 + i))), kBtrOk);
  // Goes round Write, which takes only whole 676-byte records, to store one 24 bytes too long. The
  // table name spells out plan 1 and 2025, so it must change together with kYear.
  ASSERT_TRUE(db->impl().Exec("UPDATE sum_1_2025 SET rec = zeroblob(700) WHERE idx = 2"));
  CSumRec got;
  EXPECT_EQ(f->Read(2, &got), kBtrNotFound);
  // From 1 the damaged record 2 is the next candidate, so reaching 3 shows that it is skipped and
  // does not end the walk.
  uint32_t index = 1;
  ASSERT_EQ(f->Next(&index, &got), kBtrOk);
  EXPECT_EQ(index, 3u);
  EXPECT_EQ(got.Client(), 103);
  std::vector<uint32_t> walked;
  {
    CSumFileReader reader(f, 0);
    while (reader.Next(&index, &got)) walked.push_back(index);
  }
  EXPECT_EQ(walked, (std::vector<uint32_t>{1, 3}));
  EXPECT_NE(FileBytes(dir.File(kErrorLogFileName)).find("record 2 is 700 bytes long"),
            std::string::npos);
  // The log folder is a setting outside the fixture, so it is put back before the scratch folder
  // goes away.
  SetErrorLogFolder("");
}

// Reads inside a read snapshot read on from the one before when they can: whatever the order
// of the numbers asked, they give what reads one by one give, and what changed since is seen.
TEST_F(SumFileTest, ReadsInASnapshotGiveWhatSingleReadsGive) {
  SetErrorLogFolder(dir.Path());
  CSumFile* f = mgr->OpenOrCreate(kYear);
  ASSERT_TRUE(f);
  for (uint32_t i = 1; i <= 60; ++i) {
    // Leaves gaps at 7, 14, 21 and so on to 56; the list below asks for some of them.
    if (i % 7 == 0) continue;
    ASSERT_EQ(f->Write(Sum(i, int32_t(100 + i))), kBtrOk);
  }
  ASSERT_TRUE(db->impl().Exec("UPDATE sum_1_2025 SET rec = zeroblob(700) WHERE idx = 12"));
  // Mixes what reading on must cope with: rising runs, gaps, the damaged 12, steps back (15, 14,
  // 13), jumps, numbers past the last record, 0, and the same number twice.
  const std::vector<uint32_t> asked = {1,  2,  3,  4,  6,  7,  8,  10, 11, 12, 13, 15, 14, 13,
                                       30, 31, 40, 39, 49, 50, 51, 60, 61, 70, 0,  5,  5,  6};
  auto readAll = [&] {
    std::vector<int32_t> got;
    for (uint32_t i : asked) {
      CSumRec r;
      int st = f->Read(i, &r);
      // Client numbers are positive and failures are stored as negated statuses, so one list
      // compares both.
      got.push_back(st == kBtrOk ? r.Client() : -st);
    }
    return got;
  };
  const std::vector<int32_t> single = readAll();
  EXPECT_EQ(single[0], 101);
  EXPECT_EQ(single[5], -kBtrNotFound);
  EXPECT_EQ(single[9], -kBtrNotFound);  // the damaged record
  {
    ClientDb::ReadScope scope(*db);
    EXPECT_EQ(readAll(), single);
    // An own change in the snapshot is read at once.
    CSumRec r;
    // Reading 20 first leaves a position just before 21. Number 21 was a gap until now, so a
    // reader that had already looked ahead would miss the new record.
    ASSERT_EQ(f->Read(20, &r), kBtrOk);
    ASSERT_EQ(f->Write(Sum(21, 999)), kBtrOk);
    ASSERT_EQ(f->Read(21, &r), kBtrOk);
    EXPECT_EQ(r.Client(), 999);
  }
  // Another program's change between two snapshots is read in the next one.
  {
    std::string error;
    auto other = ClientDb::Open(ClientDb::PathInFolder(dir.Path()),
                                ClientDb::Mode::kOpenExisting, &error);
    ASSERT_TRUE(other) << error;
    // Number 7 was a gap as well, so 777 can only come from this write. The scope above has ended,
    // and the next one must not reuse its position.
    ASSERT_EQ(other->Summaries(kPlanT1)->Open(kYear)->Write(Sum(7, 777)), kBtrOk);
  }
  ClientDb::ReadScope scope(*db);
  CSumRec r;
  ASSERT_EQ(f->Read(6, &r), kBtrOk);
  ASSERT_EQ(f->Read(7, &r), kBtrOk);
  EXPECT_EQ(r.Client(), 777);
  SetErrorLogFolder("");
}

TEST_F(SumFileTest, AYearWithoutSummariesHasNoFileUntilOneIsCreated) {
  EXPECT_EQ(mgr->Open(kYear), nullptr);
  CSumFile* f = mgr->OpenOrCreate(kYear);
  ASSERT_TRUE(f);
  EXPECT_EQ(mgr->Open(kYear), f);
  EXPECT_EQ(mgr->Open(kYear - 1), nullptr);
  EXPECT_EQ(db->Summaries(kPlanT2)->Open(kYear), nullptr);  // each plan has its own
}

TEST_F(SumFileTest, AFileMadeByAnotherProgramIsSeen) {
  EXPECT_EQ(mgr->Open(kYear), nullptr);
  std::string error;
  auto other = ClientDb::Open(ClientDb::PathInFolder(dir.Path()), ClientDb::Mode::kOpenExisting,
                              &error);
  ASSERT_TRUE(other) << error;
  ASSERT_EQ(other->Summaries(kPlanT1)->OpenOrCreate(kYear)->Write(Sum(3, 30)), kBtrOk);
  // The same manager answered null a moment ago, so a missing file must be looked for again, not
  // remembered as missing.
  CSumFile* f = mgr->Open(kYear);
  ASSERT_TRUE(f);
  CSumRec r;
  EXPECT_EQ(f->Read(3, &r), kBtrOk);
}

TEST_F(SumFileTest, NextWalksInNumberOrderAndDeleteRemoves) {
  CSumFile* f = mgr->OpenOrCreate(kYear);
  for (uint32_t i : {30u, 10u, 20u}) ASSERT_EQ(f->Write(Sum(i, int32_t(i))), kBtrOk);
  ASSERT_EQ(f->Write(Sum(20, 99)), kBtrOk);  // replaces
  ASSERT_EQ(f->Delete(30), kBtrOk);
  EXPECT_EQ(f->Delete(30), kBtrNotFound);

  std::vector<std::pair<uint32_t, int32_t>> seen;
  // Next gives numbers above this one, so a walk started at 0 would pass over a record numbered 0.
  uint32_t index = 0;
  CSumRec r;
  int st;
  while ((st = f->Next(&index, &r)) == kBtrOk) seen.emplace_back(index, r.Client());
  // The status is kept after the loop to tell a normal end from a read error.
  EXPECT_EQ(st, kBtrEndOfFile);
  EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, int32_t>>{{10, 10}, {20, 99}}));

  // A reader walks the same, from any number on; two readers walk side by side.
  for (uint32_t after : {0u, 10u, 20u}) {
    // The two readers stand at different places when `after` is not 0: with 10, the first gives 20
    // while the second gives 10. Both write to the same index and r, so each must keep its own
    // position.
    CSumFileReader reader(f, after), whole(f, 0);
    std::vector<std::pair<uint32_t, int32_t>> read;
    while (reader.Next(&index, &r)) {
      read.emplace_back(index, r.Client());
      ASSERT_TRUE(whole.Next(&index, &r));
    }
    std::vector<std::pair<uint32_t, int32_t>> want;
    for (auto& e : seen)
      if (e.first > after) want.push_back(e);
    EXPECT_EQ(read, want) << after;
  }
  CSumFileReader none(mgr->Open(kYear - 5), 0);
  EXPECT_FALSE(none.Next(&index, &r));
  // Records passed over as stored: the test sees their bytes, the caller only the wanted ones.
  CSumFileReader picky(f, 0);
  std::vector<size_t> sizes;
  auto client99 = [&](const uint8_t* bytes, size_t size) {
    sizes.push_back(size);
    // Trailing zeros are not stored, so a record can be shorter than its client number; the size
    // is tested before the four bytes are read.
    return size >= 4 && GetLE32(bytes) == 99;
  };
  ASSERT_TRUE(picky.NextWanted(&index, &r, client99));
  EXPECT_EQ(index, 20u);
  EXPECT_EQ(r.Client(), 99);
  EXPECT_FALSE(picky.NextWanted(&index, &r, client99));
  // The first call saw records 10 and 20; the second found nothing left to test.
  ASSERT_EQ(sizes.size(), 2u);
  for (size_t n : sizes) EXPECT_LE(n, SumRec_t::kSize);
}

TEST_F(SumFileTest, ChangesInsideATransactionThatCouldNotBeginAreRefused) {
  CSumFile* f = mgr->OpenOrCreate(kYear);
  ASSERT_EQ(f->Write(Sum(1, 1)), kBtrOk);
  {
    LockedOutTransaction tx(*db);
    ASSERT_FALSE(tx.ok());
    EXPECT_EQ(f->Write(Sum(2, 2)), kBtrIoError);
    EXPECT_EQ(f->Delete(1), kBtrIoError);
  }
  CSumRec r;
  EXPECT_EQ(f->Read(1, &r), kBtrOk);
  EXPECT_EQ(f->Read(2, &r), kBtrNotFound);
}

TEST_F(SumFileTest, WritingWorksAgainAfterTheTransactionThatCreatedTheFileRolledBack) {
  {
    ClientDb::Transaction tx(*db);
    CSumFile* f = mgr->OpenOrCreate(kYear);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Write(Sum(1, 1)), kBtrOk);
  }  // rolled back, with the file's creation
  // The creation was undone too, so the manager must not go on offering the file object it gave
  // out inside the transaction.
  EXPECT_EQ(mgr->Open(kYear), nullptr);
  CSumFile* f = mgr->OpenOrCreate(kYear);
  ASSERT_TRUE(f);
  CSumRec r;
  EXPECT_EQ(f->Read(1, &r), kBtrNotFound);
  ASSERT_EQ(f->Write(Sum(2, 2)), kBtrOk);
  EXPECT_EQ(f->Read(2, &r), kBtrOk);
}

TEST_F(SumFileTest, BestSummaryIsTheYearsElseTheNearestEarlierWithinReach) {
  ASSERT_EQ(mgr->OpenOrCreate(kYear - 3)->Write(Sum(5, 50)), kBtrOk);
  ASSERT_EQ(mgr->OpenOrCreate(kYear - 1)->Write(Sum(6, 60, 600)), kBtrOk);  // other family
  ASSERT_EQ(mgr->OpenOrCreate(kYear)->Write(Sum(6, 60)), kBtrOk);
  ASSERT_EQ(mgr->OpenOrCreate(kYear)->Write(Sum(7, 99)), kBtrOk);  // another client's
  // File id 71 differs from the 70 in DbRec(70, 7), as 600 differs from 61 for client 60. Both
  // cases still expect last year's record, so a differing family must not rule out an earlier
  // year.
  ASSERT_EQ(mgr->OpenOrCreate(kYear - 1)->Write(Sum(7, 70, 71)), kBtrOk);

  // Client 50's one record lies three years back: a reach of 2 misses it, 3 finds it, and -1 must
  // not mean without limit.
  const struct {
    KxDbRec_t rec;
    int yearsBack;
    bool found;
    int year;
  } cases[] = {
      {DbRec(60, 6), 0, true, kYear},
      {DbRec(60, 6, 61), 1, true, kYear - 1},  // this year's is of another family
      {DbRec(50, 5), 2, false, 0},
      {DbRec(50, 5), 3, true, kYear - 3},
      {DbRec(50, 5), -1, false, 0},
      {DbRec(70, 7), 1, true, kYear - 1},  // the index's record of this year is not its own
      {DbRec(80, 0), 5, false, 0},         // no summary index
  };
  for (const auto& c : cases) {
    CSumRec out;
    int year = 0;
    EXPECT_EQ(mgr->GetBestSumRec(c.rec, kYear, c.yearsBack, &out, &year), c.found)
        << c.rec.Client() << " back " << c.yearsBack;
    if (!c.found) continue;
    EXPECT_EQ(year, c.year) << c.rec.Client();
    EXPECT_EQ(out.Client(), c.rec.Client());
  }
}

TEST_F(SumFileTest, NewIndexIsAboveEveryIndexInUseInAnyYear) {
  // Numbering starts at 1, as 0 in a client record means no summary index.
  EXPECT_EQ(mgr->NewIndex(), 1u);
  ASSERT_EQ(mgr->OpenOrCreate(kYear - 2)->Write(Sum(40, 1)), kBtrOk);
  ASSERT_EQ(mgr->OpenOrCreate(kYear)->Write(Sum(12, 2)), kBtrOk);
  // The highest number over all years counts: 40 from two years back, not 12 from this year.
  EXPECT_EQ(mgr->NewIndex(), 41u);
  EXPECT_EQ(mgr->NewIndex(), 42u);  // not handed out twice, though nothing was written
  // A client record whose summary is not written yet holds its index too.
  KxDbRec_t r = DbRec(3, 90);
  int32_t pos;
  // No summary file exists for kYear + 1, so 90 can be found only through the client records.
  ASSERT_EQ(db->RecordFile(kPlanT1, kYear + 1)->Insert(r.bytes, &pos), kBtrOk);
  EXPECT_EQ(mgr->NewIndex(), 91u);
  EXPECT_EQ(db->Summaries(kPlanT3)->NewIndex(), 1u);
}

TEST(SumRecTest, QueuesBelongingAndDisplayName) {
  CSumRec s = Sum(1, 10, 20);
  EXPECT_FALSE(s.IsOnPrintQ());
  EXPECT_FALSE(s.IsOnEfileQ());
  s.SetAdjust(kPrintQProv);
  EXPECT_TRUE(s.IsOnPrintQ());
  uint32_t bits = 0;
  SetStatusBit(&bits, kStBitProvEfileQueue);
  s.SetStatus(bits);
  EXPECT_TRUE(s.IsOnEfileQ());
  // Replaces the whole status word, so the provincial bit is gone and the federal one is tested
  // alone.
  s.SetStatus(1u << kStBitFedEfileQueue);
  EXPECT_TRUE(s.IsOnEfileQ());

  EXPECT_TRUE(s.BelongsTo(DbRec(10, 1, 20)));
  EXPECT_FALSE(s.BelongsTo(DbRec(10, 1, 21)));
  EXPECT_FALSE(s.BelongsTo(DbRec(11, 1, 20)));

  s.Set(SumRec_t::kSurname, "Gagnon   ");
  s.Set(SumRec_t::kGiven, "Ga\xEBlle");
  EXPECT_EQ(s.DisplayName(1), "Gagnon, Ga\xEBlle");
  s.Set(SumRec_t::kGiven, "");
  EXPECT_EQ(s.DisplayName(1), "Gagnon");
  // The name shares its 60 bytes with surname and given name and overwrites both. The literal is
  // split after \xE9 because the following e would otherwise be read as another hex digit.
  s.Set(SumRec_t::kName, "Les Entreprises B\xE9rub\xE9 lt\xE9" "e   ");
  EXPECT_EQ(s.DisplayName(2), "Les Entreprises B\xE9rub\xE9 lt\xE9" "e");
}

}  // namespace
}  // namespace kx
