/*
 * Checks the keyed record file through its public calls, on a real SQLite database in a scratch
 * directory. Expected answers are worked out apart from the file: sorted vectors for the walks,
 * and a map from position to record for the percentages. The fixture opens the database and hands
 * out one record file, whose pointer is replaced at each reopening because it belongs to the
 * database object. Changes arrive by several routes: the file's own calls, a second connection,
 * raw SQL behind it and rolled-back transactions; after each, walks, seeks and percentages must
 * still agree with the model. The later groups damage the stored data, then cover reopening,
 * read-only use and bulk loads.
 */
#include "btrv_file.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include "client_db.h"
#include "client_db_impl.h"
#include "fold.h"
#include "log_error.h"
#include "scratch_dir.h"

namespace kx {
namespace {

// The raw SQL in these tests names the table rec_1_2024, so another year here needs the same
// change in those strings.
constexpr int kYear = 2024;

// Sets only the client, name and user; the other fields stay as KxDbRec_t starts them. Tests that
// need a summary index, date or number set it afterwards.
KxDbRec_t Rec(int32_t client, std::string_view name, std::string_view user = "") {
  KxDbRec_t r;
  r.SetClient(client);
  r.SetName(name);
  r.SetUser(user);
  return r;
}

// The members are public because helpers and case lambdas outside the class work on a
// BtrvFileTest& and reach path, db and f through it.
class BtrvFileTest : public ::testing::Test {
 public:
  void SetUp() override { Reopen(); }

  // Closes the present connection and opens the same path again, so it also serves as the "program
  // ended and started again" step. Pointers obtained from the old db, f included, must not be used
  // afterwards.
  void Reopen(ClientDb::Mode mode = ClientDb::Mode::kCreateIfMissing) {
    // The old connection has to go before the new one opens: its counts are written as it closes,
    // and the new one can only take them if they are already there.
    db.reset();
    std::string error;
    db = ClientDb::Open(path, mode, &error);
    ASSERT_TRUE(db) << error;
    f = db->RecordFile(kPlanT1, kYear);
    ASSERT_TRUE(f);
  }

  // Returns the new physical position. A refused insert is reported as a test failure but does not
  // stop the test, so the position then returned is of no use.
  int32_t Add(const KxDbRec_t& r) {
    int32_t pos = 0;
    EXPECT_EQ(f->Insert(r.bytes, &pos), kBtrOk) << r.Client();
    return pos;
  }

  // The client numbers of a whole walk on a key, forward or backward.
  std::vector<int32_t> Walk(CBtrvEx* file, int key, bool forward) {
    std::vector<int32_t> out;
    KxDbRec_t r;
    int32_t pos = 0;
    // The position travels through pos alone: the first read sets it and each step moves it on.
    // Two walks can therefore be under way on one file, as long as each has its own pos.
    int st = forward ? file->GetFirst(key, r.bytes, sizeof r.bytes, &pos)
                     : file->GetLast(key, r.bytes, sizeof r.bytes, &pos);
    while (st == kBtrOk) {
      out.push_back(r.Client());
      st = forward ? file->GetNext(key, &pos, r.bytes, sizeof r.bytes)
                   : file->GetPrevious(key, &pos, r.bytes, sizeof r.bytes);
    }
    // Any other final status, such as a lost position or a read error, would otherwise look like a
    // short but good walk.
    EXPECT_EQ(st, kBtrEndOfFile);
    return out;
  }
  std::vector<int32_t> Walk(int key, bool forward = true) { return Walk(f, key, forward); }

  // The order of the members matters: path is built from dir, and db, destroyed before both,
  // closes its file while the directory object still exists.
  ScratchDir dir;
  std::string path = dir.File("clients.db");
  std::unique_ptr<ClientDb> db;
  // Borrowed from db and valid until the next Reopen.
  CBtrvEx* f = nullptr;
};

// ---- order --------------------------------------------------------------------------------

TEST_F(BtrvFileTest, TextKeysFoldAccentsAndCaseAndBreakTiesByClient) {
  Add(Rec(50, "C\xF4t\xE9"));  // Côté in Windows-1252
  Add(Rec(10, "cote"));
  Add(Rec(30, "COTE"));
  Add(Rec(20, "Cote A"));
  Add(Rec(40, "\xC9mond"));  // Émond
  Add(Rec(60, "Zinn"));
  Add(Rec(70, "Abbott"));
  // Clients 10, 30 and 50 fold to the same text, so they come in number order whatever the order
  // of insertion. "Cote A" is longer and follows them, and \xC9mond sorts as an E, between Cote
  // and Zinn.
  std::vector<int32_t> want{70, 10, 30, 50, 20, 40, 60};
  EXPECT_EQ(Walk(1), want);
  std::reverse(want.begin(), want.end());
  EXPECT_EQ(Walk(1, false), want);
}

// Compares all eight stored keys with a plain sort of the same records. The small value ranges are
// there to make many ties, so that the tie rule by client number is tested as much as the keys
// themselves.
TEST_F(BtrvFileTest, EveryKeyWalksInItsOrderBothWays) {
  std::mt19937 rng(7);
  const char* names[] = {"Roy", "Tremblay", "Smith", "C\xF4t\xE9", "Cote", "", "O'Brien"};
  const char* users[] = {"", "AB", "ZZZZ", "ab"};
  std::vector<KxDbRec_t> recs;
  for (int i = 0; i < 200; ++i) {
    KxDbRec_t r = Rec(int32_t(rng() % 100000 + 1), names[rng() % 7], users[rng() % 4]);
    r.SetFileId(int32_t(rng() % 20));
    r.SetNumber(int32_t(rng() % 30) - 15);
    r.SetDate(int32_t(19500101 + rng() % 5));
    // The product wraps at 32 bits. The factors 0 to 3 give 0, 2147483647, 4294967294 and
    // 2147483645, so only the factor 2 passes 2^31; a signed reading of key 6 would put those
    // records first instead of last.
    r.SetActivity(uint32_t(rng() % 4) * 0x7FFFFFFFu);  // above 2^31 too
    r.SetSumIndex(uint32_t(rng() % 50));
    int32_t pos;
    // A client number drawn twice is refused by the file and so must stay out of the model too.
    if (f->Insert(r.bytes, &pos) == kBtrOk) recs.push_back(r);
  }
  // Key 4 puts the name after a user id of exactly four characters. Without the padding "AB" +
  // "Roy" would compare as "ABRoy" instead of "AB  Roy", and names would run into the user ids.
  auto text4 = [](const KxDbRec_t& r) {
    std::string t = r.User();
    t.resize(4, ' ');
    return FoldKey(t + r.Name());
  };
  using Key = std::tuple<int64_t, std::string, int32_t>;
  // The expected order of each key, indexed by key number: a number or a folded text, with the
  // unused one held constant, then the client number for ties. Numbers are widened to 64 bits, so
  // negative values of key 3 sort first and large unsigned values of keys 6 and 7 sort last.
  std::function<Key(const KxDbRec_t&)> keyOf[8] = {
      [](auto& r) { return Key{r.Client(), "", r.Client()}; },
      [](auto& r) { return Key{0, FoldKey(r.Name()), r.Client()}; },
      [](auto& r) { return Key{r.FileId(), "", r.Client()}; },
      [](auto& r) { return Key{r.Number(), "", r.Client()}; },
      [&](auto& r) { return Key{0, text4(r), r.Client()}; },
      [](auto& r) { return Key{r.Date(), "", r.Client()}; },
      [](auto& r) { return Key{r.Activity(), "", r.Client()}; },
      [](auto& r) { return Key{r.SumIndex(), "", r.Client()}; },
  };
  // Each step on its own, and all steps inside one read snapshot (where a walk reads on).
  for (bool snapshot : {false, true}) {
    // Made anew in each round, so the first round runs without any scope and the second holds one
    // snapshot around all sixteen walks.
    std::optional<ClientDb::ReadScope> scope;
    if (snapshot) scope.emplace(*db);
    for (int key = 0; key < 8; ++key) {
      std::vector<KxDbRec_t> sorted = recs;
      std::sort(sorted.begin(), sorted.end(),
                [&](auto& a, auto& b) { return keyOf[key](a) < keyOf[key](b); });
      std::vector<int32_t> want;
      for (auto& r : sorted) want.push_back(r.Client());
      EXPECT_EQ(Walk(key), want) << "key " << key << " snapshot " << snapshot;
      std::reverse(want.begin(), want.end());
      EXPECT_EQ(Walk(key, false), want) << "key " << key << " snapshot " << snapshot;
    }
  }
}

// Inside one read snapshot or one transaction: walks on two keys at once, a turn of direction,
// and changes of the walker's own in the middle of a walk.
TEST_F(BtrvFileTest, WalksInsideOneSnapshotFollowTurnsOtherKeysAndOwnChanges) {
  for (bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "transaction" : "snapshot");
    Reopen();
    // Both rounds use the same path, so the records of the first have to go before the second. The
    // Reopen after it starts the round with a new record file object.
    ASSERT_TRUE(db->impl().Exec("DELETE FROM rec_1_2024"));
    Reopen();
    // Clients 10 to 300 in tens leave free numbers between them for a later insert. The 15 odd
    // ones share the name "Same"; the even ones are N2 to N30, which sort as text: N10, N12, N14,
    // N16, N18, N2, N20, N22 and so on.
    for (int c = 1; c <= 30; ++c) Add(Rec(c * 10, c % 2 ? "Same" : "N" + std::to_string(c)));
    std::vector<int32_t> names = Walk(1);
    std::optional<ClientDb::ReadScope> scope;
    std::optional<ClientDb::Transaction> tx;
    if (inTransaction)
      tx.emplace(*db);
    else
      scope.emplace(*db);
    KxDbRec_t r, o;
    // One position for each walk: a belongs to the name walk and b to the number walk, and their
    // steps alternate below.
    int32_t a = 0, b = 0;
    ASSERT_EQ(f->GetFirst(1, r.bytes, sizeof r.bytes, &a), kBtrOk);
    ASSERT_EQ(f->GetFirst(0, o.bytes, sizeof o.bytes, &b), kBtrOk);
    std::vector<int32_t> byName{r.Client()}, byNumber{o.Client()};
    for (int i = 0; i < 5; ++i) {
      ASSERT_EQ(f->GetNext(1, &a, r.bytes, sizeof r.bytes), kBtrOk);
      byName.push_back(r.Client());
      ASSERT_EQ(f->GetNext(0, &b, o.bytes, sizeof o.bytes), kBtrOk);
      byNumber.push_back(o.Client());
    }
    EXPECT_EQ(byNumber, (std::vector<int32_t>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(byName, std::vector<int32_t>(names.begin(), names.begin() + 6));
    // Seeks one after the other, each reading on from where it landed.
    for (const char* at : {"S", "N2", "S"}) {
      // Each seek has its own position, so that a still marks the sixth name afterwards. Going
      // from "S" to "N2" and back to "S" makes every seek land away from where the last step left
      // off.
      int32_t sought = 0;
      ASSERT_EQ(f->GetGreaterOrEqual(1, KeyValue::Text(at), o.bytes, sizeof o.bytes, &sought),
                kBtrOk) << at;
      EXPECT_EQ(o.Name().substr(0, std::string(at).size()), at);
      ASSERT_EQ(f->GetNext(1, &sought, o.bytes, sizeof o.bytes), kBtrOk) << at;
    }
    // Back one, then on again.
    ASSERT_EQ(f->GetPrevious(1, &a, r.bytes, sizeof r.bytes), kBtrOk);
    // One read and five steps put a at names[5], and the seeks did not move it, so one step back
    // is names[4].
    EXPECT_EQ(r.Client(), names[4]);
    ASSERT_EQ(f->GetNext(1, &a, r.bytes, sizeof r.bytes), kBtrOk);
    EXPECT_EQ(r.Client(), names[5]);
    // A client added just after the current one in name order is the next one; the one after
    // it, renamed to sort first, is passed.
    int32_t added, renamed;
    // names[5] is client 20, "N2". Client 21 is free, and with the same name it sorts directly
    // after 20 by the tie rule.
    ASSERT_EQ(f->Insert(Rec(names[5] + 1, std::string(r.Name())).bytes, &added), kBtrOk);
    ASSERT_EQ(f->ReadClient(names[6], o.bytes, sizeof o.bytes, &renamed), kBtrOk);
    // names[6] is client 200, "N20". Renamed to "A" it sorts before the walker's place and must
    // not appear again in the forward walk.
    ASSERT_EQ(f->Update(renamed, Rec(names[6], "A").bytes), kBtrOk);
    ASSERT_EQ(f->GetNext(1, &a, r.bytes, sizeof r.bytes), kBtrOk);
    EXPECT_EQ(r.Client(), names[5] + 1);
    EXPECT_EQ(a, added);
    ASSERT_EQ(f->GetNext(1, &a, r.bytes, sizeof r.bytes), kBtrOk);
    // After the added client 21 comes client 220, "N22", because client 200 has left this part of
    // the order.
    EXPECT_EQ(r.Client(), names[7]);
    if (tx) {
      // A transaction that is not committed is rolled back when it goes out of scope.
      EXPECT_TRUE(tx->Commit());
    }
  }
}

// ---- seeks at the edges ---------------------------------------------------------------------

TEST_F(BtrvFileTest, SeeksFindTheFirstOrLastOfEqualKeysAndStopAtTheEnds) {
  Add(Rec(5, "Cote"));
  Add(Rec(3, "C\xF4t\xE9"));
  Add(Rec(9, "COTE"));
  Add(Rec(1, "Abbott"));
  Add(Rec(7, "Zinn", "AB"));
  // One seek and its expected result. "Cot" finds nothing as an equal seek, since a leading part
  // is not an equal key. On key 4 "ab  z" folds to the start of "AB  Zinn" and finds client 7,
  // while four blanks find client 1, the first name with no user id.
  struct Case {
    const char* what;
    enum Op { kEqual, kAtOrAfter, kAtOrBefore } op;
    int key;
    KeyValue value;
    int status;
    int32_t client;
  } cases[] = {
      {"equal, lowest client", Case::kEqual, 1, KeyValue::Text("cot\xE9"), kBtrOk, 3},
      {"equal, none", Case::kEqual, 1, KeyValue::Text("Cot"), kBtrNotFound, 0},
      {"at or after, first equal", Case::kAtOrAfter, 1, KeyValue::Text("cote"), kBtrOk, 3},
      {"at or after, between", Case::kAtOrAfter, 1, KeyValue::Text("B"), kBtrOk, 3},
      {"at or after, before all", Case::kAtOrAfter, 1, KeyValue::Text(""), kBtrOk, 1},
      {"at or after, past all", Case::kAtOrAfter, 1, KeyValue::Text("ZZZZZZZZ"), kBtrEndOfFile, 0},
      {"at or before, last equal", Case::kAtOrBefore, 1, KeyValue::Text("COTE"), kBtrOk, 9},
      {"at or before, past all", Case::kAtOrBefore, 1, KeyValue::Text("ZZZZZZZZ"), kBtrOk, 7},
      {"at or before, before all", Case::kAtOrBefore, 1, KeyValue::Text("A"), kBtrEndOfFile, 0},
      {"number: at or after", Case::kAtOrAfter, 0, KeyValue::Number(6), kBtrOk, 7},
      {"number: at or before", Case::kAtOrBefore, 0, KeyValue::Number(6), kBtrOk, 5},
      {"number: end", Case::kAtOrAfter, 0, KeyValue::Number(999999999), kBtrEndOfFile, 0},
      {"number as text", Case::kEqual, 0, KeyValue::Text("9"), kBtrOk, 9},
      {"user and name", Case::kAtOrAfter, 4, KeyValue::Text("ab  z"), kBtrOk, 7},
      {"blank user first", Case::kAtOrAfter, 4, KeyValue::Text("    "), kBtrOk, 1},
  };
  for (const auto& c : cases) {
    KxDbRec_t r;
    int32_t pos = -1;
    int st = c.op == Case::kEqual ? f->GetEqual(c.key, c.value, r.bytes, sizeof r.bytes, &pos)
             : c.op == Case::kAtOrAfter
                 ? f->GetGreaterOrEqual(c.key, c.value, r.bytes, sizeof r.bytes, &pos)
                 : f->GetLessOrEqual(c.key, c.value, r.bytes, sizeof r.bytes, &pos);
    EXPECT_EQ(st, c.status) << c.what;
    // The client is compared only after a successful read; on the other statuses r holds no
    // expected record.
    if (c.status == kBtrOk) {
      EXPECT_EQ(r.Client(), c.client) << c.what;
    }
  }
}

TEST_F(BtrvFileTest, StepsContinueFromAnyPositionAndStopAtBothEnds) {
  int32_t p1 = Add(Rec(1, "Alpha"));
  Add(Rec(2, "Beta"));
  int32_t p3 = Add(Rec(3, "Gamma"));
  KxDbRec_t r;
  int32_t pos = p3;
  EXPECT_EQ(f->GetNext(1, &pos, r.bytes, sizeof r.bytes), kBtrEndOfFile);
  // A step past the end leaves the caller's position alone, so the walk can turn round from the
  // last record.
  EXPECT_EQ(pos, p3);
  pos = p1;
  EXPECT_EQ(f->GetPrevious(1, &pos, r.bytes, sizeof r.bytes), kBtrEndOfFile);
  // From a position reached directly (not by the last read), in either direction.
  EXPECT_EQ(f->GetDirect(1, p3, r.bytes, sizeof r.bytes), kBtrOk);
  // The last read was at p3, but the step has to start from the position passed in. Reading on
  // from p3 would give the end of the file instead of client 2.
  pos = p1;
  EXPECT_EQ(f->GetNext(1, &pos, r.bytes, sizeof r.bytes), kBtrOk);
  EXPECT_EQ(r.Client(), 2);
  EXPECT_EQ(f->GetPrevious(1, &pos, r.bytes, sizeof r.bytes), kBtrOk);
  EXPECT_EQ(r.Client(), 1);
  EXPECT_EQ(pos, p1);
}

// With no records the ends give end of file, while a search for a given client gives not found.
// Key 8 lies between the stored keys and the extra key 9 but does not exist, which is a different
// status from an empty key.
TEST_F(BtrvFileTest, EmptyFileHasNoFirstLastOrPercentage) {
  KxDbRec_t r;
  int32_t pos = 0;
  EXPECT_EQ(f->GetFirst(1, r.bytes, sizeof r.bytes, &pos), kBtrEndOfFile);
  EXPECT_EQ(f->GetLast(0, r.bytes, sizeof r.bytes, &pos), kBtrEndOfFile);
  EXPECT_EQ(f->GetByPercentage(1, 5000, r.bytes, sizeof r.bytes, &pos), kBtrEndOfFile);
  EXPECT_EQ(f->ReadClient(1, r.bytes, sizeof r.bytes, &pos), kBtrNotFound);
  EXPECT_EQ(f->RecordCount(), 0);
  EXPECT_EQ(f->GetFirst(8, r.bytes, sizeof r.bytes, &pos), kBtrInvalidKey);
}

// ---- buffers, duplicates, positions -----------------------------------------------------

TEST_F(BtrvFileTest, ShortBufferGetsTheStartOfTheRecordAndStatus22) {
  KxDbRec_t in = Rec(77, "Tremblay", "JD");
  int32_t at = Add(in);
  uint8_t buf[16];
  // The filler shows where copying stopped: with a length of 10, bytes 0 to 9 come from the record
  // and byte 10 must still be 0xEE.
  std::memset(buf, 0xEE, sizeof buf);
  int32_t pos = 0;
  EXPECT_EQ(f->ReadClient(77, buf, 10, &pos), kBtrBufferShort);
  // Status 22 still delivers the position, so a caller can learn where a record is without having
  // room for it.
  EXPECT_EQ(pos, at);
  EXPECT_EQ(0, std::memcmp(buf, in.bytes, 10));
  EXPECT_EQ(buf[10], 0xEE);
  EXPECT_EQ(f->GetDirect(0, at, buf, 4), kBtrBufferShort);
  // A null buffer goes with a length of 0: there is nothing to copy, but the position is found all
  // the same.
  EXPECT_EQ(f->GetFirst(1, nullptr, 0, &pos), kBtrBufferShort);
  EXPECT_EQ(pos, at);
}

TEST_F(BtrvFileTest, DuplicateClientNumberIsRefusedAndChangesNothing) {
  int32_t a = Add(Rec(1, "Alpha"));
  Add(Rec(2, "Beta"));
  int32_t pos = 0;
  EXPECT_EQ(f->Insert(Rec(1, "Other").bytes, &pos), kBtrDuplicate);
  // An update may change the client number, so it can collide as an insert can. Here client 1 asks
  // for the number that client 2 holds.
  EXPECT_EQ(f->Update(a, Rec(2, "Alpha").bytes), kBtrDuplicate);
  EXPECT_EQ(f->RecordCount(), 2);
  EXPECT_EQ(Walk(1), (std::vector<int32_t>{1, 2}));
  KxDbRec_t r;
  // Reads the record itself again, since the name walk alone would not show whether a refused call
  // had changed its content.
  EXPECT_EQ(f->ReadClient(1, r.bytes, sizeof r.bytes, &pos), kBtrOk);
  EXPECT_EQ(r.Name(), "Alpha");
}

TEST_F(BtrvFileTest, PositionWithoutRecordGives43AndPositionsAreNotReused) {
  Add(Rec(1, "Alpha"));
  int32_t b = Add(Rec(2, "Beta"));
  KxDbRec_t r;
  int32_t pos = 999;
  EXPECT_EQ(f->GetNext(1, &pos, r.bytes, sizeof r.bytes), kBtrInvalidPosition);
  EXPECT_EQ(f->GetDirect(1, 999, r.bytes, sizeof r.bytes), kBtrInvalidPosition);
  EXPECT_EQ(f->Update(999, r.bytes), kBtrInvalidPosition);
  EXPECT_EQ(f->Delete(999), kBtrInvalidPosition);
  int pct;
  EXPECT_EQ(f->GetPercentage(1, 999, &pct), kBtrInvalidPosition);
  // Reads the record just before deleting it, so that a step answered from what was last read,
  // instead of from the file, would be caught below.
  EXPECT_EQ(f->GetDirect(1, b, r.bytes, sizeof r.bytes), kBtrOk);
  EXPECT_EQ(f->Delete(b), kBtrOk);
  pos = b;  // the record just read and deleted
  EXPECT_EQ(f->GetPrevious(1, &pos, r.bytes, sizeof r.bytes), kBtrInvalidPosition);
  // b was the highest position handed out. A greater one for the new record means that an old
  // position cannot come to point at another client.
  EXPECT_GT(Add(Rec(2, "Beta")), b);
}

// The record takes both a new client number and a new name. It has to leave its old place in each
// key and enter the new one, while its physical position stays the same.
TEST_F(BtrvFileTest, UpdateMovesTheRecordInEveryKey) {
  int32_t a = Add(Rec(1, "Alpha"));
  Add(Rec(2, "Beta"));
  KxDbRec_t r = Rec(3, "Zulu");
  ASSERT_EQ(f->Update(a, r.bytes), kBtrOk);
  EXPECT_EQ(Walk(1), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(Walk(0), (std::vector<int32_t>{2, 3}));
  int32_t pos;
  EXPECT_EQ(f->ReadClient(3, r.bytes, sizeof r.bytes, &pos), kBtrOk);
  EXPECT_EQ(pos, a);
}

// ---- extra sort-key items ---------------------------------------------------------------

TEST_F(BtrvFileTest, ExtraKeyItemsOrderTheirRecordsByFoldedTextThenClient) {
  for (int c = 1; c <= 5; ++c) {
    KxDbRec_t r = Rec(c, "N");
    // Summary indexes 101 to 105 differ from the client numbers 1 to 5, so mixing up the two ways
    // of naming a record would be noticed.
    r.SetSumIndex(uint32_t(100 + c));
    Add(r);
  }
  ASSERT_EQ(f->AddExtraKey("beta", 4, 101), kBtrOk);
  ASSERT_EQ(f->AddExtraKey("B\xC9TA and more", 4, 104), kBtrOk);  // only 4 characters count
  ASSERT_EQ(f->AddExtraKey("alpha", 5, 103), kBtrOk);
  ASSERT_EQ(f->AddExtraKey("zeta", 4, 102), kBtrOk);
  EXPECT_EQ(f->AddExtraKey("x", 1, 999), kBtrNotFound);
  // alpha is client 3; "beta" and the folded first four characters of the second item are equal,
  // so 1 comes before 4; zeta is client 2.
  EXPECT_EQ(Walk(9), (std::vector<int32_t>{3, 1, 4, 2}));  // client 5 has no item
  EXPECT_EQ(Walk(9, false), (std::vector<int32_t>{2, 4, 1, 3}));

  KxDbRec_t r;
  int32_t pos;
  EXPECT_EQ(f->GetEqual(9, KeyValue::Number(4), r.bytes, sizeof r.bytes, &pos), kBtrOk);
  EXPECT_EQ(r.Client(), 4);
  EXPECT_EQ(f->GetNext(9, &pos, r.bytes, sizeof r.bytes), kBtrOk);
  EXPECT_EQ(r.Client(), 2);
  EXPECT_EQ(f->GetEqual(9, KeyValue::Number(5), r.bytes, sizeof r.bytes, &pos), kBtrNotFound);
  // The ends of the list, as a numeric cursor seeks them: 0 forward, 999999999 backward.
  EXPECT_EQ(f->GetGreaterOrEqual(9, KeyValue::Number(0), r.bytes, sizeof r.bytes, &pos), kBtrOk);
  EXPECT_EQ(r.Client(), 3);
  EXPECT_EQ(f->GetLessOrEqual(9, KeyValue::Number(999999999), r.bytes, sizeof r.bytes, &pos),
            kBtrOk);
  EXPECT_EQ(r.Client(), 2);
  EXPECT_EQ(f->GetGreaterOrEqual(9, KeyValue::Text("c"), r.bytes, sizeof r.bytes, &pos), kBtrOk);
  EXPECT_EQ(r.Client(), 2);
  int pct = -1;
  // pos is client 2, rank 3 of the ranks 0 to 3, which gives 10000.
  EXPECT_EQ(f->GetPercentage(9, pos, &pct), kBtrOk);
  EXPECT_EQ(pct, 10000);

  // A later item replaces the record's earlier one; a deleted record loses its item.
  ASSERT_EQ(f->AddExtraKey("aaa", 3, 102), kBtrOk);
  // Client 2 moves from last to first and appears once, so its "zeta" item is gone.
  EXPECT_EQ(Walk(9), (std::vector<int32_t>{2, 3, 1, 4}));
  ASSERT_EQ(f->ReadClient(3, r.bytes, sizeof r.bytes, &pos), kBtrOk);
  ASSERT_EQ(f->Delete(pos), kBtrOk);
  EXPECT_EQ(Walk(9), (std::vector<int32_t>{2, 1, 4}));
  EXPECT_EQ(f->ClearExtraKeys(), kBtrOk);
  EXPECT_EQ(Walk(9), std::vector<int32_t>{});
}

// The items of a column sort follow what this program and another do to their records: a
// deleted record's item goes (and comes back when the deletion is rolled back), a renumbered
// client's item takes its new number among its equals, a new record has none; the list's
// percentages count what is there.
TEST_F(BtrvFileTest, ExtraKeyItemsFollowTheChangesOfThisProgramAndAnother) {
  const char* const values[] = {"b", "a", "b", "a", "c"};  // clients 1 to 5; 6 has no item
  std::map<int32_t, int32_t> posOf;
  // Records each position, because column sort items name their record by position and client
  // number together.
  for (int c = 1; c <= 6; ++c) posOf[c] = Add(Rec(c, "N"));
  SortItems items;
  for (int c = 1; c <= 5; ++c) items.Add(posOf[c], c, values[c - 1]);
  ASSERT_EQ(f->SetExtraKeys(std::move(items)), kBtrOk);
  // The two "a" items belong to clients 2 and 4, the two "b" items to 1 and 3, and "c" to 5.
  EXPECT_EQ(Walk(9), (std::vector<int32_t>{2, 4, 1, 3, 5}));
  {
    // Nothing commits this transaction, so the deletion holds only inside the block. The items
    // live in memory, outside the database, and yet must come back with the record.
    ClientDb::Transaction tx(*db);
    ASSERT_EQ(f->Delete(posOf[4]), kBtrOk);
    EXPECT_EQ(Walk(9), (std::vector<int32_t>{2, 1, 3, 5}));
  }  // rolled back
  EXPECT_EQ(Walk(9), (std::vector<int32_t>{2, 4, 1, 3, 5}));

  std::string error;
  auto other = ClientDb::Open(path, ClientDb::Mode::kOpenExisting, &error);
  ASSERT_TRUE(other) << error;
  CBtrvEx* g = other->RecordFile(kPlanT1, kYear);
  // These three changes go through a second connection, so f gets no call for any of them. Client
  // 1 loses its item, client 2 becomes 7 and keeps its "a" after client 4, and the new client 8
  // has no item.
  ASSERT_EQ(g->Delete(posOf[1]), kBtrOk);
  ASSERT_EQ(g->Update(posOf[2], Rec(7, "N").bytes), kBtrOk);
  int32_t pos;
  ASSERT_EQ(g->Insert(Rec(8, "N").bytes, &pos), kBtrOk);
  EXPECT_EQ(Walk(9), (std::vector<int32_t>{4, 7, 3, 5}));
  EXPECT_EQ(Walk(9, false), (std::vector<int32_t>{5, 3, 7, 4}));
  int pct = -1;
  EXPECT_EQ(f->GetPercentage(9, posOf[3], &pct), kBtrOk);
  EXPECT_EQ(pct, 6667);  // rank 2 of 0 to 3
  EXPECT_EQ(f->GetPercentage(9, posOf[1], &pct), kBtrInvalidPosition);
  KxDbRec_t r;
  EXPECT_EQ(f->GetByPercentage(9, 10000, r.bytes, sizeof r.bytes, &pos), kBtrOk);
  EXPECT_EQ(r.Client(), 5);
  EXPECT_EQ(f->GetByPercentage(9, 5000, r.bytes, sizeof r.bytes, &pos), kBtrOk);
  // 5000 of 10000 over the last rank 3 is 1.5, which rounds up to rank 2, client 3.
  EXPECT_EQ(r.Client(), 3);
  EXPECT_EQ(f->GetEqual(9, KeyValue::Number(7), r.bytes, sizeof r.bytes, &pos), kBtrOk);
  EXPECT_EQ(f->GetEqual(9, KeyValue::Number(8), r.bytes, sizeof r.bytes, &pos), kBtrNotFound);
  EXPECT_EQ(f->GetLessOrEqual(9, KeyValue::Text("b"), r.bytes, sizeof r.bytes, &pos), kBtrOk);
  // Clients 4 and 7 have "a", and since client 1 went, 3 is the only "b"; it is therefore the last
  // item at or before "b".
  EXPECT_EQ(r.Client(), 3);
  EXPECT_EQ(f->GetEqual(9, KeyValue::Text("A"), r.bytes, sizeof r.bytes, &pos), kBtrOk);
  EXPECT_EQ(r.Client(), 4);

  // This program renumbers a client: its item moves after the other "a".
  ASSERT_EQ(f->Update(posOf[4], Rec(9, "N").bytes), kBtrOk);
  EXPECT_EQ(Walk(9), (std::vector<int32_t>{7, 9, 3, 5}));
  // A change the other makes to anything else leaves the order as it is.
  ASSERT_EQ(other->RecordFile(kPlanT2, kYear)->Insert(Rec(1, "Inc.").bytes, &pos), kBtrOk);
  EXPECT_EQ(Walk(9), (std::vector<int32_t>{7, 9, 3, 5}));
}

// ---- percentages ------------------------------------------------------------------------

// Checks every percentage answer of the file against ranks counted from a model of it.
class PercentageCheck {
 public:
  // Starts with an empty model. The caller has to repeat in it each change that succeeds in the
  // file, or Check compares against the wrong ranks.
  explicit PercentageCheck(CBtrvEx* f) : f_(f) {}
  // With the file as it is now as the model.
  static PercentageCheck OfFile(CBtrvEx* f);
  std::map<int32_t, KxDbRec_t> model;  // position -> record

  // The sort key of the model. Only keys 0, 1, 3 and 5 may be asked for: any other number falls
  // through to the date, so a new key needs its own case here first.
  static std::tuple<int64_t, std::string, int32_t> KeyOf(const KxDbRec_t& r, int key) {
    switch (key) {
      case 0: return {r.Client(), "", r.Client()};
      case 1: return {0, FoldKey(r.Name()), r.Client()};
      case 3: return {r.Number(), "", r.Client()};
      default: return {r.Date(), "", r.Client()};
    }
  }

  // Sorts the model by the key, so that a record's index is its true rank, then tries both
  // directions of the percentage calls at 25 places. The random generator is the caller's, so a
  // run repeats with its seed. A failed assertion leaves this method but not the calling test.
  void Check(int key, std::mt19937& rng, const std::string& where) {
    std::vector<std::pair<KxDbRec_t, int32_t>> order;
    for (auto& [pos, r] : model) order.push_back({r, pos});
    std::sort(order.begin(), order.end(),
              [&](auto& a, auto& b) { return KeyOf(a.first, key) < KeyOf(b.first, key); });
    // With an empty model this is -1, and only the record count is checked.
    int64_t last = int64_t(order.size()) - 1;
    ASSERT_EQ(f_->RecordCount(), int64_t(order.size())) << where;
    for (int i = 0; i < 25 && last >= 0; ++i) {
      // The first two rounds take the lowest and highest rank, where rounding errors show most
      // clearly; the others are random. The percentages below are chosen in the same way.
      int64_t rank = i == 0 ? 0 : i == 1 ? last : int64_t(rng() % (last + 1));
      int pct = -1;
      ASSERT_EQ(f_->GetPercentage(key, order[rank].second, &pct), kBtrOk) << where;
      // rank * 10000 / last rounded to the nearest whole number, in integers. Rank 2 with last 3
      // gives (40000 + 3) / 6 = 6667. A single record would divide by zero, so its answer is set
      // to 0.
      int want = last == 0 ? 0 : int((rank * 20000 + last) / (2 * last));
      ASSERT_EQ(pct, want) << where << " key " << key << " rank " << rank << " of " << last + 1;

      int p = i == 0 ? 0 : i == 1 ? 10000 : int(rng() % 10001);
      KxDbRec_t r;
      int32_t pos = 0;
      ASSERT_EQ(f_->GetByPercentage(key, p, r.bytes, sizeof r.bytes, &pos), kBtrOk) << where;
      // The reverse calculation, p * last / 10000 rounded to the nearest rank, halves up. For p
      // 5000 and last 3 it is (30000 + 10000) / 20000 = 2.
      int64_t at = (2 * p * last + 10000) / 20000;
      ASSERT_EQ(pos, order[at].second) << where << " key " << key << " at " << p;
      ASSERT_EQ(r.Client(), order[at].first.Client()) << where;
    }
  }

 private:
  // Not owned. A check made before a Reopen points at a record file that is gone, so a new one is
  // needed and only the model can be carried over.
  CBtrvEx* f_;
};

// The shape of one random run. The seed fixes the whole sequence of changes, so a failing run can
// be repeated exactly.
struct RandomRun {
  const char* name;
  uint32_t seed;
  int initial;
  int steps;
  int names;        // how many different names: few means long runs of equal keys
  bool ascending;   // new clients always above the others: inserts crowd the last rung
};

// GoogleTest finds this by its name and shows the run's name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const RandomRun& run, std::ostream* os) { *os << run.name; }

class PercentageRunTest : public BtrvFileTest, public ::testing::WithParamInterface<RandomRun> {};

// Makes the same random changes in the file and in the model, and compares the percentages of four
// keys at the start and after each quarter of the steps. Frequent changes between the checks let
// small counting errors add up until they show.
TEST_P(PercentageRunTest, StaysExactThroughInsertsUpdatesAndDeletes) {
  const RandomRun& run = GetParam();
  std::mt19937 rng(run.seed);
  PercentageCheck check(f);
  int32_t nextClient = 1;
  auto newRec = [&] {
    // Random numbers can repeat. The file then refuses the record, and insert leaves the model as
    // it was.
    int32_t client = run.ascending ? nextClient++ : int32_t(rng() % 5000000 + 1);
    KxDbRec_t r = Rec(client, "N" + std::to_string(rng() % run.names));
    r.SetNumber(int32_t(rng() % 7));
    // The whole 32-bit range, negative values included, while the numbers above take only seven
    // values: key 5 has hardly any ties and key 3 mostly ties.
    r.SetDate(int32_t(rng()));
    return r;
  };
  auto insert = [&] {
    KxDbRec_t r = newRec();
    int32_t pos;
    if (f->Insert(r.bytes, &pos) == kBtrOk) check.model[pos] = r;
  };
  for (int i = 0; i < run.initial; ++i) insert();
  const int keys[] = {0, 1, 3, 5};
  for (int key : keys) check.Check(key, rng, "start");
  for (int step = 1; step <= run.steps; ++step) {
    // 0 and 1 insert, 2 updates and 3 deletes, so the file tends to grow. An empty model always
    // inserts, as there is nothing to update or delete.
    unsigned what = rng() % 4;
    if (what <= 1 || check.model.empty()) {
      insert();
    } else {
      auto it = check.model.begin();
      std::advance(it, rng() % check.model.size());
      if (what == 2) {
        KxDbRec_t r = newRec();
        // About half the updates keep their client number and change only the other fields; the
        // rest move the record in the number key as well.
        if (rng() % 2) r.SetClient(it->second.Client());
        if (f->Update(it->first, r.bytes) == kBtrOk) it->second = r;
      } else {
        ASSERT_EQ(f->Delete(it->first), kBtrOk);
        check.model.erase(it);
      }
    }
    // A quarter of the steps is the divisor, so a run needs at least 4 steps. With 400 steps the
    // checks come after 100, 200, 300 and 400.
    if (step % (run.steps / 4) == 0)
      for (int key : keys) check.Check(key, rng, "step " + std::to_string(step));
  }
}

// The runs differ in where inserts land. The last has one name and rising client numbers, so each
// new record goes to the very end of both the number key and the name key. The names become part
// of the test names and must be unique, of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Runs, PercentageRunTest,
    ::testing::Values(RandomRun{"OneRecordThenMany", 1, 1, 400, 50, false},
                      RandomRun{"ManyDistinctNames", 2, 700, 1200, 100000, false},
                      RandomRun{"LongRunsOfEqualNames", 3, 700, 1200, 3, false},
                      RandomRun{"InsertsCrowdOneRung", 4, 300, 2400, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BtrvFileTest, PercentageOfOneRecordIsZeroAndTheEndsAreZeroAndTenThousand) {
  int32_t a = Add(Rec(1, "Alpha"));
  int pct = -1;
  EXPECT_EQ(f->GetPercentage(1, a, &pct), kBtrOk);
  EXPECT_EQ(pct, 0);
  Add(Rec(2, "Beta"));
  int32_t c = Add(Rec(3, "Gamma"));
  EXPECT_EQ(f->GetPercentage(1, c, &pct), kBtrOk);
  EXPECT_EQ(pct, 10000);
  KxDbRec_t r;
  int32_t pos;
  // 4999 of 10000 over the last rank 2 is 0.9998, which rounds to rank 1, client 2.
  EXPECT_EQ(f->GetByPercentage(1, 4999, r.bytes, sizeof r.bytes, &pos), kBtrOk);
  EXPECT_EQ(r.Client(), 2);
  // Values outside 0 to 10000 are taken as the nearer end, not refused.
  EXPECT_EQ(f->GetByPercentage(1, 20000, r.bytes, sizeof r.bytes, &pos), kBtrOk);
  EXPECT_EQ(r.Client(), 3);
  EXPECT_EQ(f->GetByPercentage(1, -5, r.bytes, sizeof r.bytes, &pos), kBtrOk);
  EXPECT_EQ(r.Client(), 1);
}

TEST_F(BtrvFileTest, ChangesRolledBackByAnOuterTransactionLeaveThePercentagesExact) {
  PercentageCheck check(f);
  std::mt19937 rng(5);
  for (int c = 1; c <= 300; ++c) {
    KxDbRec_t r = Rec(c * 2, "N");
    check.model[Add(r)] = r;
  }
  // This check makes the file count its records before the transaction begins. Without it there
  // would be no counts for the rollback to leave wrong.
  check.Check(1, rng, "before");
  {
    ClientDb::Transaction tx(*db);
    // Odd clients 3 to 101 with the same name fall between the even ones, so they move the ranks
    // throughout the first part of the file and not only at its end.
    for (int c = 1; c <= 50; ++c) Add(Rec(c * 2 + 1, "N"));
    int32_t pos;
    KxDbRec_t r;
    ASSERT_EQ(f->GetFirst(1, r.bytes, sizeof r.bytes, &pos), kBtrOk);
    ASSERT_EQ(f->Delete(pos), kBtrOk);
  }  // rolled back
  // The model was not touched inside the block, so the old ranks must hold again.
  check.Check(1, rng, "after rollback");
}

TEST_F(BtrvFileTest, ChangesThroughAnotherConnectionAreNoticed) {
  PercentageCheck check(f);
  std::mt19937 rng(9);
  for (int c = 100; c < 400; ++c) {
    KxDbRec_t r = Rec(c, "M" + std::to_string(c));
    check.model[Add(r)] = r;
  }
  check.Check(1, rng, "before");
  std::string error;
  auto other = ClientDb::Open(path, ClientDb::Mode::kOpenExisting, &error);
  ASSERT_TRUE(other) << error;
  CBtrvEx* g = other->RecordFile(kPlanT1, kYear);
  for (int c = 1; c <= 40; ++c) {
    // "A" sorts before the names starting with M, so the forty new records raise the rank of each
    // older record by forty.
    KxDbRec_t r = Rec(c, "A");
    int32_t pos;
    ASSERT_EQ(g->Insert(r.bytes, &pos), kBtrOk);
    check.model[pos] = r;
  }
  // The record this connection read last goes away in the other.
  KxDbRec_t r;
  int32_t last;
  // f reads the last record, and then the other connection deletes it. A step from that position
  // has to report that the record is gone, even though f has only just read it.
  ASSERT_EQ(f->GetLast(1, r.bytes, sizeof r.bytes, &last), kBtrOk);
  ASSERT_EQ(g->Delete(last), kBtrOk);
  check.model.erase(last);
  int32_t pos = last;
  EXPECT_EQ(f->GetPrevious(1, &pos, r.bytes, sizeof r.bytes), kBtrInvalidPosition);
  check.Check(1, rng, "after the other's changes");
  EXPECT_EQ(Walk(1).front(), 1);
}

TEST_F(BtrvFileTest, AnotherConnectionsChangesAppearWhenTheSnapshotEnds) {
  for (int c = 100; c < 300; ++c) Add(Rec(c, "M" + std::to_string(c)));
  std::mt19937 rng(13);
  // The model is a copy in memory, so it stays as the file was before the other connection's
  // inserts and can be compared again inside the snapshot.
  PercentageCheck before = PercentageCheck::OfFile(f);
  std::string error;
  auto other = ClientDb::Open(path, ClientDb::Mode::kOpenExisting, &error);
  ASSERT_TRUE(other) << error;
  CBtrvEx* g = other->RecordFile(kPlanT1, kYear);
  {
    ClientDb::ReadScope scope(*db);
    before.Check(1, rng, "in the snapshot");
    int32_t pos;
    for (int c = 1; c <= 30; ++c) ASSERT_EQ(g->Insert(Rec(c, "A").bytes, &pos), kBtrOk);
    // The other connection has committed its thirty records, but in the snapshot both the record
    // count and the ranks must still be those of the first 200.
    before.Check(1, rng, "in the snapshot, after the other's inserts");
  }
  PercentageCheck::OfFile(f).Check(1, rng, "after the snapshot");
  EXPECT_EQ(f->RecordCount(), 230);
}

TEST_F(BtrvFileTest, RecordAtPercentageRecountsWhenTheFileChangedBehindIt) {
  for (int c = 1; c <= 200; ++c) Add(Rec(c, "N"));
  KxDbRec_t r;
  int32_t pos;
  ASSERT_EQ(f->GetByPercentage(0, 10000, r.bytes, sizeof r.bytes, &pos), kBtrOk);
  // Plain SQL on the file's own connection goes past the record file's calls. Counts that still
  // included the deleted half would look for the last record at rank 199, where there is none any
  // more.
  ASSERT_TRUE(db->impl().Exec("DELETE FROM rec_1_2024 WHERE client > 100"));  // same connection
  ASSERT_EQ(f->GetByPercentage(0, 10000, r.bytes, sizeof r.bytes, &pos), kBtrOk);
  EXPECT_EQ(r.Client(), 100);
}

// Takes the model from a walk by client number. Such a check shows that percentages and walk
// agree, not that the walk itself is right; the walks have tests of their own. The walk asks for
// no percentage, so it does not itself call for counts on any key.
PercentageCheck PercentageCheck::OfFile(CBtrvEx* file) {
  PercentageCheck check(file);
  KxDbRec_t r;
  int32_t pos = 0;
  for (int st = file->GetFirst(0, r.bytes, sizeof r.bytes, &pos); st == kBtrOk;
       st = file->GetNext(0, &pos, r.bytes, sizeof r.bytes))
    check.model[pos] = r;
  return check;
}

// The counts a connection made are kept in the file when it closes and taken by the next open
// only while the file is as they counted it.
struct KeptCountsCase {
  // Used as part of the test name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Runs on the practice after the first connection counted it (db, f: that connection).
  std::function<void(BtrvFileTest&)> between;
  bool current;  // counts of key 1 are kept at the file's change counter when it reopens
};

void PrintTo(const KeptCountsCase& c, std::ostream* os) { *os << c.name; }

class KeptCountsTest : public BtrvFileTest,
                       public ::testing::WithParamInterface<KeptCountsCase> {
 protected:
  // Whether counts of key 1 are kept at the file's current change counter.
  bool KeptAndCurrent() {
    // Kept counts carry the change counter they were made at; they are current while it equals the
    // counter now stored for the table. Counts that are absent and counts that are out of date
    // both give 0 here.
    Stmt* st = db->impl().Cached(
        "SELECT count(*) FROM kx_counts c JOIN kx_changes n ON n.tbl = c.tbl"
        " WHERE c.tbl = 'rec_1_2024' AND c.key = 1 AND c.version = n.n");
    bool kept = st && st->Step() == SQLITE_ROW && st->Int(0) == 1;
    // The statement is cached and outlives this call. Left without a reset it would keep its read
    // open on the connection.
    if (st) st->Reset();
    return kept;
  }
};

// Has the signature of KeptCountsCase::between, so it serves as a whole case by itself and as a
// step in another.
void ChangeThroughAnotherConnection(BtrvFileTest& t) {
  std::string error;
  auto other = ClientDb::Open(t.path, ClientDb::Mode::kOpenExisting, &error);
  ASSERT_TRUE(other) << error;
  CBtrvEx* g = other->RecordFile(kPlanT1, kYear);
  KxDbRec_t r;
  int32_t pos;
  for (int i = 0; i < 40; ++i) {  // the first names go: every rank moves
    ASSERT_EQ(g->GetFirst(1, r.bytes, sizeof r.bytes, &pos), kBtrOk);
    ASSERT_EQ(g->Delete(pos), kBtrOk);
  }
  // "ZZ" sorts behind the other names, so the file has changed at both ends: of 400 records 361
  // remain.
  ASSERT_EQ(g->Insert(Rec(9000, "ZZ").bytes, &pos), kBtrOk);
}

TEST_P(KeptCountsTest, NextOpenStaysExact) {
  std::mt19937 rng(11);
  // 400 records share at most 150 names, so the name key has many ties and the counts have to rank
  // equal names by client.
  for (int c = 1; c <= 400; ++c) Add(Rec(c, "N" + std::to_string(rng() % 150)));
  // Asking for percentages on key 1 is what makes this connection count that key. Without it there
  // would be nothing to keep at closing.
  PercentageCheck::OfFile(f).Check(1, rng, "counted");
  GetParam().between(*this);
  Reopen(ClientDb::Mode::kOpenExisting);
  // Asked before any percentage call on the new connection, so the answer is about what the
  // closing connection left behind.
  EXPECT_EQ(KeptAndCurrent(), GetParam().current);
  // The model is read again because the case may have changed the records. Whether the kept counts
  // were taken or made anew, the percentages have to be exact.
  PercentageCheck check = PercentageCheck::OfFile(f);
  check.Check(1, rng, "reopened");
  // Changes of the new connection follow the counts it took.
  int32_t pos;
  ASSERT_EQ(f->Insert(Rec(5000, "A").bytes, &pos), kBtrOk);
  check.model[pos] = Rec(5000, "A");
  check.Check(1, rng, "after a change");
  Reopen(ClientDb::Mode::kOpenExisting);
  // True for all cases, also those whose counts were out of date before: the last connection
  // counted the key and followed its own insert.
  EXPECT_TRUE(KeptAndCurrent());
  PercentageCheck again(f);
  // Carries over the earlier model instead of reading it from the reopened file, so a lost insert
  // would show as well.
  again.model = check.model;
  again.Check(1, rng, "reopened after the change");
}

// The cases differ in who changes the records and when, compared with the moment the counts are
// kept. Only changes the counting connection made through the record file leave them current;
// changes by another connection or by raw SQL do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptCountsTest,
    ::testing::Values(
        KeptCountsCase{"NothingChanged", [](BtrvFileTest&) {}, true},
        KeptCountsCase{"OwnChangesBeforeClosing",
                       [](BtrvFileTest& t) {
                         int32_t pos;
                         ASSERT_EQ(t.f->Insert(Rec(7000, "B").bytes, &pos), kBtrOk);
                         KxDbRec_t r;
                         // "B" sorts before the N names, so the first record is the one just
                         // inserted. The file ends with the same records as before, yet both
                         // changes have to be followed for the counts to be current.
                         ASSERT_EQ(t.f->GetFirst(1, r.bytes, sizeof r.bytes, &pos), kBtrOk);
                         ASSERT_EQ(t.f->Delete(pos), kBtrOk);
                       },
                       true},
        KeptCountsCase{"AnotherConnectionChangedItAfterwards",
                       [](BtrvFileTest& t) {
                         t.Reopen(ClientDb::Mode::kOpenExisting);  // counts kept
                         ChangeThroughAnotherConnection(t);
                       },
                       false},
        KeptCountsCase{"AnotherConnectionChangedItWhileOpen", ChangeThroughAnotherConnection,
                       false},
        KeptCountsCase{"ChangedBehindTheRecordFile",
                       [](BtrvFileTest& t) {
                         // Removes 49 clients on the same connection but not through the record
                         // file, so its counts know nothing of it.
                         ASSERT_TRUE(t.db->impl().Exec("DELETE FROM rec_1_2024 WHERE client < 50"));
                       },
                       false},
        KeptCountsCase{"KeptCountsDamaged",
                       [](BtrvFileTest& t) {
                         // The first closing writes the counts, so that there is something to
                         // damage. Only the rungs are cut to 30 bytes and given a stray zero byte;
                         // the version stays, so the damage has to be found from the content.
                         t.Reopen(ClientDb::Mode::kOpenExisting);
                         ASSERT_TRUE(t.db->impl().Exec(
                             "UPDATE kx_counts SET rungs = substr(rungs, 1, 30) || x'00'"));
                       },
                       true}),  // current, but counted again
    [](const auto& info) { return std::string(info.param.name); });

// Only key 0 is counted before the read-only opening. That connection can use those counts, and
// has to count key 1 for itself without being able to store the result.
TEST_F(BtrvFileTest, ReadOnlyOpenTakesKeptCountsAndKeepsNone) {
  std::mt19937 rng(12);
  for (int c = 1; c <= 200; ++c) Add(Rec(c, "N" + std::to_string(rng() % 50)));
  PercentageCheck check = PercentageCheck::OfFile(f);
  check.Check(0, rng, "counted");
  Reopen(ClientDb::Mode::kReadOnly);
  PercentageCheck readOnly(f);
  readOnly.model = check.model;
  readOnly.Check(0, rng, "read-only");
  readOnly.Check(1, rng, "read-only, a key not kept");
  Reopen(ClientDb::Mode::kOpenExisting);
  Stmt* st = db->impl().Cached("SELECT group_concat(key) FROM kx_counts");
  ASSERT_TRUE(st && st->Step() == SQLITE_ROW);
  // Key 0 alone: its counts are still there, and the ones made for key 1 during the read-only
  // opening were not written.
  EXPECT_EQ(st->Blob(0), "0");
}

// ---- damaged files ------------------------------------------------------------------------

// A file damaged behind the program's back (through another connection, as another program or
// a broken disk would): walks still end, move strictly on in key order, pass over what is
// damaged and log it.
class DamagedFileTest : public BtrvFileTest {
 protected:
  // The base class has to open the database first, since Fill changes the table and adds records
  // through f.
  void SetUp() override {
    BtrvFileTest::SetUp();
    SetErrorLogFolder(dir.Path());
    Fill();
  }
  // Four sound records, and an empty log.
  void Fill() {
    // Also used between cases. The old records go through the separate connection while f stays
    // open, so f has to notice that as well. The log is removed so that a later search in it
    // cannot match an earlier case.
    Damage("DELETE FROM rec_1_2024");
    std::remove(dir.File(kErrorLogFileName).c_str());
    const char* names[] = {"Baker", "Carter", "Dunn", "Evans"};
    // The names are in the same order as the client numbers, so 1, 2, 3, 4 is the sound order of
    // both keys.
    for (int c = 1; c <= 4; ++c) Add(Rec(c, names[c - 1]));
  }
  // The log folder is set by a free function, not on an object of this fixture, so it would
  // otherwise go on pointing into this test's scratch directory.
  void TearDown() override { SetErrorLogFolder(""); }

  // Opens a connection of its own for each call and closes it again, so f sees the change as one
  // made by another program and each call starts with the schema as it now is.
  void Damage(const std::string& sql) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
    sqlite3_free(err);
    sqlite3_close(other);
  }

  // A walk that gives up after more steps than the file has records; ends with its status.
  struct Walked {
    std::vector<int32_t> clients;
    int status;
  };
  // Stops after 10 records, where the file has 4. A walk that goes round in circles then ends with
  // status kBtrOk, which the tests do not accept, instead of hanging.
  Walked BoundedWalk(int key, bool forward) {
    Walked w;
    KxDbRec_t r;
    int32_t pos = 0;
    w.status = forward ? f->GetFirst(key, r.bytes, sizeof r.bytes, &pos)
                       : f->GetLast(key, r.bytes, sizeof r.bytes, &pos);
    while (w.status == kBtrOk && w.clients.size() < 10) {
      w.clients.push_back(r.Client());
      w.status = forward ? f->GetNext(key, &pos, r.bytes, sizeof r.bytes)
                         : f->GetPrevious(key, &pos, r.bytes, sizeof r.bytes);
    }
    return w;
  }

  std::string Log() { return FileBytes(dir.File(kErrorLogFileName)); }
};

TEST_F(DamagedFileTest, RecordThatDisagreesWithItsKeysIsPassedOverAndLogged) {
  // The statements change the stored record but not its key columns. SQLite's substr counts from
  // 1, so substr(rec,1,8) keeps bytes 0 to 7 and the four new bytes fall on the start of the name:
  // "Baker" becomes "AAAAr" while its key still says Baker. The client number fills the first four
  // bytes, lowest first, so 09000000 is client 9.
  struct Case {
    const char* what;
    std::string sql;
    int32_t damaged;
    std::vector<int32_t> byName;  // the name walk, forward
  };
  std::vector<Case> cases = {
      {"name made earlier than its key",
       "UPDATE rec_1_2024 SET rec = substr(rec,1,8) || X'41414141' || substr(rec,13)"
       " WHERE client = 1",
       1, {2, 3, 4}},
      {"name made later than its key",
       "UPDATE rec_1_2024 SET rec = substr(rec,1,8) || X'5A5A5A5A' || substr(rec,13)"
       " WHERE client = 3",
       3, {1, 2, 4}},
      {"another client number", "UPDATE rec_1_2024 SET rec = X'09000000' || substr(rec,5) WHERE client = 2",
       2, {1, 3, 4}},
      {"record of length zero", "UPDATE rec_1_2024 SET rec = X'' WHERE client = 4", 4, {1, 2, 3}},
      {"record one byte short", "UPDATE rec_1_2024 SET rec = substr(rec,1,89) WHERE client = 2", 2,
       {1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill();
    Damage(c.sql);
    Walked fwd = BoundedWalk(1, true);
    EXPECT_EQ(fwd.status, kBtrEndOfFile);
    EXPECT_EQ(fwd.clients, c.byName);
    Walked back = BoundedWalk(1, false);
    EXPECT_EQ(back.status, kBtrEndOfFile);
    // The same sound records in reverse: the damaged one is passed over from either side.
    EXPECT_EQ(back.clients, std::vector<int32_t>(c.byName.rbegin(), c.byName.rend()));
    // The colon ends the number, so client 1 is not confused with a longer number that begins with
    // 1.
    EXPECT_NE(Log().find("client " + std::to_string(c.damaged) + ":"), std::string::npos) << Log();
    EXPECT_NE(Log().find("clients.db"), std::string::npos);
    KxDbRec_t r;
    int32_t pos = 0;
    EXPECT_EQ(f->GetGreaterOrEqual(1, KeyValue::Text(""), r.bytes, sizeof r.bytes, &pos), kBtrOk);
    // A seek has to pass over damage too. With client 1 damaged, the first record at or after the
    // empty text is client 2.
    EXPECT_EQ(r.Client(), c.byName.front());
  }
}

TEST_F(DamagedFileTest, DamagedIndexEndsTheWalkWithoutComingRound) {
  // The name index keeps client 1's old entry ("Baker") while its row now says "Zorn": the
  // index is made partial (so it is not kept up) for the change, then whole again.
  auto setIndex = [&](const char* sql) {
    // Rewrites the index definition in the schema table without touching the index's entries,
    // which an ordinary DROP and CREATE would rebuild.
    Damage(std::string("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = '") + sql +
           "' WHERE name = 'rec_1_2024_k1'");
  };
  // With WHERE 0 no row belongs to the index, so the UPDATE below leaves its entries as they are.
  // The full definition is put back afterwards, and the old entry then counts again.
  setIndex("CREATE INDEX rec_1_2024_k1 ON rec_1_2024(k1, client) WHERE 0");
  KxDbRec_t zorn = Rec(1, "Zorn");
  // The key is made from the whole 20-byte name field at offset 8, padding included, so that row
  // and record agree with each other and only the index is wrong.
  std::string folded = FoldKey(std::string_view(reinterpret_cast<const char*>(zorn.bytes + 8), 20));
  auto hex = [](std::string_view b) {
    std::string h;
    char x[3];
    // The comma expression first writes two hex digits and the closing zero into x, then yields x
    // to be appended.
    for (unsigned char c : b) h += (std::snprintf(x, sizeof x, "%02X", c), x);
    return h;
  };
  Damage("UPDATE rec_1_2024 SET k1 = X'" + hex(folded) + "', rec = X'" +
         hex(std::string_view(reinterpret_cast<const char*>(zorn.bytes), 90)) + "' WHERE client = 1");
  setIndex("CREATE INDEX rec_1_2024_k1 ON rec_1_2024(k1, client)");
  // The new connection reads the schema afresh, with the index definition put back.
  Reopen();
  std::string check;
  sqlite3_exec(
      db->impl().db, "PRAGMA integrity_check",
      [](void* out, int, char** v, char**) {
        *static_cast<std::string*>(out) += v[0] ? v[0] : "";
        // A callback that returns anything but 0 would stop the query after the first message.
        return 0;
      },
      &check, nullptr);
  // Proves that the damage was really made. Without it the test could pass on a sound index and
  // show nothing.
  ASSERT_NE(check.find("missing from index"), std::string::npos) << check;
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "backward");
    Walked w = BoundedWalk(1, forward);
    // Both a normal end and a read error are accepted: the walk may pass over the bad entry or
    // stop at it. Status kBtrOk would mean that it was cut off at its limit.
    EXPECT_TRUE(w.status == kBtrEndOfFile || w.status == kBtrIoError) << w.status;
    std::vector<int32_t> seen = w.clients;
    std::sort(seen.begin(), seen.end());
    // Sorting brings equal clients together, so one pass over neighbours finds a client that was
    // read twice.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a client came twice";
    EXPECT_LE(w.clients.size(), 4u);
  }
  EXPECT_NE(Log().find("client 1:"), std::string::npos) << Log();
}

// ---- storage ------------------------------------------------------------------------------

TEST_F(BtrvFileTest, RecordsAndPositionsSurviveCloseAndReopen) {
  int32_t a = Add(Rec(1, "Alpha"));
  int32_t b = Add(Rec(2, "Beta"));
  Reopen(ClientDb::Mode::kOpenExisting);
  EXPECT_EQ(Walk(1), (std::vector<int32_t>{1, 2}));
  KxDbRec_t r;
  EXPECT_EQ(f->GetDirect(1, b, r.bytes, sizeof r.bytes), kBtrOk);
  EXPECT_EQ(r.Name(), "Beta");
  int32_t pos;
  EXPECT_EQ(f->ReadClient(1, r.bytes, sizeof r.bytes, &pos), kBtrOk);
  // Reopening must not number the records anew, since callers use positions as lasting names for
  // them.
  EXPECT_EQ(pos, a);
}

TEST_F(BtrvFileTest, ReadOnlyDatabaseReadsButRefusesChanges) {
  int32_t a = Add(Rec(1, "Alpha"));
  Reopen(ClientDb::Mode::kReadOnly);
  EXPECT_EQ(Walk(1), (std::vector<int32_t>{1}));
  int32_t pos;
  EXPECT_EQ(f->Insert(Rec(2, "Beta").bytes, &pos), kBtrIoError);
  EXPECT_EQ(f->Update(a, Rec(1, "Gamma").bytes), kBtrIoError);
  // The refused calls are made on an existing record, so the status comes from the read-only
  // opening and not from a wrong position.
  EXPECT_EQ(f->Delete(a), kBtrIoError);
  EXPECT_EQ(Walk(1), (std::vector<int32_t>{1}));
  // Column sorts still work: the items are held in memory.
  EXPECT_EQ(f->AddExtraKey("x", 1, 0), kBtrOk);
  EXPECT_EQ(Walk(9), (std::vector<int32_t>{1}));
  // A return type with no file yet is empty, not an error.
  CBtrvEx* none = db->RecordFile(kPlanT2, kYear);
  KxDbRec_t r;
  EXPECT_EQ(none->GetFirst(1, r.bytes, sizeof r.bytes, &pos), kBtrEndOfFile);
  EXPECT_EQ(none->RecordCount(), 0);
}

TEST_F(BtrvFileTest, FileCreatedInsideARolledBackTransactionIsCreatedAgain) {
  CBtrvEx* t2;
  {
    // The file for this return type is first used inside the transaction, so the rollback takes
    // away the table as well as its record. t2 stays in use afterwards and has to make the table
    // again at the next insert.
    ClientDb::Transaction tx(*db);
    t2 = db->RecordFile(kPlanT2, kYear);
    int32_t pos;
    ASSERT_EQ(t2->Insert(Rec(1, "Inc.").bytes, &pos), kBtrOk);
  }
  int32_t pos;
  EXPECT_EQ(t2->Insert(Rec(2, "Ltd.").bytes, &pos), kBtrOk);
  // Client 2 alone shows that the rolled-back record did not come back with the new table.
  EXPECT_EQ(Walk(t2, 1, true), (std::vector<int32_t>{2}));
}

TEST_F(BtrvFileTest, ALoadIntoAnotherFileWorksWhileAWalkIsUnderWay) {
  for (int c = 1; c <= 5; ++c) Add(Rec(c, "N"));
  // The walk and the load share one connection and one transaction, so a read left open by the
  // walk would still be open while the load builds its indexes.
  ClientDb::Transaction tx(*db);
  KxDbRec_t r;
  int32_t pos;
  ASSERT_EQ(f->GetFirst(1, r.bytes, sizeof r.bytes, &pos), kBtrOk);
  ASSERT_EQ(f->GetNext(1, &pos, r.bytes, sizeof r.bytes), kBtrOk);
  // The other year's file is new: its indexes are made after the load.
  int n = 0;
  int64_t count = 0;
  // Returns false once n is 3; before that it fills the record with the next number, and the comma
  // makes the result true. The clients are therefore 1, 2 and 3.
  EXPECT_EQ(db->RecordFile(kPlanT1, kYear - 1)->InsertAll(
                [&](KxDbRec_t* rec) { return n < 3 && (*rec = Rec(++n, "M"), true); }, &count),
            kBtrOk);
  EXPECT_EQ(count, 3);
  // The walk stood at client 2 before the load and must go on from there to 3.
  ASSERT_EQ(f->GetNext(1, &pos, r.bytes, sizeof r.bytes), kBtrOk);
  EXPECT_EQ(r.Client(), 3);
  EXPECT_TRUE(tx.Commit());
}

TEST_F(BtrvFileTest, InsertAllLoadsInOneGoAndStoresNothingOnADuplicate) {
  int n = 0;
  int64_t count = -1;
  // Gives clients 10, 9 and 8 in that order, and only 9 is "Alpha". Neither the name order 9, 8,
  // 10 nor the number order matches the order of loading.
  auto three = [&](KxDbRec_t* r) {
    if (n == 3) return false;
    *r = Rec(10 - n, n == 1 ? "Alpha" : "Beta");
    ++n;
    return true;
  };
  ASSERT_EQ(f->InsertAll(three, &count), kBtrOk);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Walk(1), (std::vector<int32_t>{9, 8, 10}));
  // Starts the same three records again. This time the file is not empty, and the first of them
  // already collides.
  n = 0;
  EXPECT_EQ(f->InsertAll(three, &count), kBtrDuplicate);
  EXPECT_EQ(f->RecordCount(), 3);
  Reopen(ClientDb::Mode::kOpenExisting);
  // The user ids are all blank, so key 4 falls back to the name order. Read after a reopening, it
  // shows that the load also built this second text index and that it was stored.
  EXPECT_EQ(Walk(4), (std::vector<int32_t>{9, 8, 10}));
}

}  // namespace
}  // namespace kx
