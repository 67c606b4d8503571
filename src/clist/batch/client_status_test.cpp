#include <gtest/gtest.h>

#include "batch_practice.h"
#include "suite/pages.h"

namespace kx::clist {
namespace {

using testing::BatchPractice;
using testing::Bits;
using testing::ClientState;
using testing::Seed;

constexpr int kFed = 0, kProv = 1, kBoth = 2, kNone = 3;
const uint32_t kQc = Bits({3, 5});  // a calculated T1 return with its Quebec return

// Each action code of the table on one T1 client: the status word of the client data record
// (and the summary's, kept in step), the history notes, the e-file states and queue bits, the
// print queue and the permanent record's bits.
TEST(ClientStatusTest, EveryActionCodeChangesTheRecordsOfItsRow) {
  struct Case {
    unsigned code;
    int selection;
    Seed seed;
    uint32_t bits;             // the status word after
    std::vector<int> notes;
    int fedState, provState;
    uint32_t queueBits;
    uint32_t permBits;
    uint32_t adjust;           // the summary's print-queue adjustment after
  } cases[] = {
      {1, kFed, {.dataBits = Bits({0, 1, 7, 14}), .permBits = Bits({0, 7}), .sumAdjust = 5},
       0, {}, 0, 0, 0, Bits({0}), 0},
      {2, kNone, {.dataBits = Bits({1, 4})}, Bits({4, 12}), {}, 0, 0, 0, 0, 0},
      {5, kFed, {.dataBits = kQc | Bits({0, 2, 14}), .permBits = Bits({0, 7}), .sumAdjust = 9},
       Bits({0, 13, 28}), {}, 0, 0, 0, Bits({7}), 0},
      {5, kFed, {.dataBits = Bits({2, 9})}, Bits({28}), {}, 0, 0, 0, 0, 0},
      {6, kFed, {.dataBits = kQc | Bits({0, 4, 12})}, Bits({0, 1, 13}), {}, 0, 0, 0, 0, 0},
      {8, kFed, {}, Bits({2}), {}, 0, 0, 0, 0, 0},
      {14, kNone, {}, Bits({7}), {}, 0, 0, 0, 0, 0},
      {18, kFed, {.sumAdjust = 3}, Bits({7}), {}, 0, 0, 0, 0, 3},
      {15, kFed, {.dataBits = kQc}, kQc | Bits({8}), {}, 3, 0, 0, 0, 0},
      {15, kBoth, {.dataBits = kQc}, kQc | Bits({8, 26}), {}, 3, 3, 0, 0, 0},
      {17, kBoth, {}, Bits({11}), {8}, 6, 0, 0, 0, 0},  // no provincial return
      {17, kBoth, {.dataBits = kQc}, kQc | Bits({11, 31}), {8, 20}, 6, 6, 0, 0, 0},
      {17, kProv, {.dataBits = kQc}, kQc | Bits({31}), {20}, 0, 6, 0, 0, 0},
      {19, kBoth, {.dataBits = kQc, .queueBits = 0xA}, kQc | Bits({14, 15}), {3, 19}, 0, 0,
       0x5, 0, 0},
      {19, kFed, {.dataBits = kQc}, kQc | Bits({14}), {3}, 0, 0, 0x1, 0, 0},
      {20, kBoth, {.dataBits = kQc}, kQc | Bits({17, 18}), {4, 5}, 0, 0, 0, 0, 0},
      {21, kBoth, {.dataBits = kQc}, kQc | Bits({19, 20}), {9, 10}, 0, 0, 0, 0, 0},
      {22, kBoth, {.dataBits = kQc}, kQc | Bits({21, 22}), {11, 12}, 0, 0, 0, 0, 0},
      {43, kNone, {.dataBits = Bits({2})}, Bits({2, 23}), {13}, 0, 0, 0, 0, 0},
      {44, kBoth, {.dataBits = kQc}, kQc, {}, 2, 2, 0, 0, 0},
      {44, kFed, {.dataBits = kQc}, kQc, {}, 2, 0, 0, 0, 0},
      {45, kBoth, {.dataBits = kQc | Bits({14, 15}), .queueBits = 0x9}, kQc, {}, 0, 0, 0x8, 0,
       0},
      {46, kBoth, {.dataBits = kQc | Bits({8, 11, 26, 31, 2}), .fedState = 6, .provState = 4},
       kQc | Bits({2}), {}, 1, 1, 0, 0, 0},
      {999, kBoth, {.dataBits = Bits({2, 3}), .permBits = Bits({0, 5})}, Bits({2, 3}), {}, 0, 0,
       0, Bits({5}), 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " selection " + std::to_string(c.selection));
    BatchPractice practice;
    const int32_t client = 500 + n++;
    practice.AddClient(client, c.seed);
    auto doc = practice.Open();
    practice.host.window.Clear();
    ASSERT_EQ(doc->ChangeClientStatusEx(client, client, c.code, c.selection, false), 0);
    ClientState s = practice.Read(client);
    EXPECT_EQ(s.dataBits, c.bits);
    EXPECT_EQ(s.sumBits, c.bits);
    EXPECT_EQ(s.notes, c.notes);
    EXPECT_EQ(s.fedState, c.fedState);
    EXPECT_EQ(s.provState, c.provState);
    EXPECT_EQ(s.queueBits, c.queueBits);
    EXPECT_EQ(s.permBits, c.permBits);
    EXPECT_EQ(s.sumAdjust, c.adjust);
    auto changed = practice.host.window.Received(32790);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].wParam, 2u);
    EXPECT_EQ(changed[0].lParam, client);
    auto audit = ListAuditEvents(practice.Db(), 0, client);
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0].event, 16);
    EXPECT_EQ(uint32_t(audit[0].value2), c.bits);
    EXPECT_EQ(audit[0].user, "ADM");
  }
}

// Code 0 marks the permanent record and removes the computed return; the client data record
// is left alone. A client without a client data record gets one started from its permanent
// record, with the status word the summary shows.
TEST(ClientStatusTest, CodeZeroAndTheStartedDataRecord) {
  BatchPractice practice;
  practice.AddClient(10, {.dataBits = Bits({2})});
  practice.AddClient(11, {.dataBits = Bits({1}), .withData = false});
  ClientPages pages;
  pages.pages.push_back({"T1", 0, {{1, "x"}}});
  ASSERT_TRUE(StoreClientPages(practice.Db(), kPlanT1, testing::kDocYear, 10, 10, pages));
  auto doc = practice.Open();
  ClientFileID_t id{10, 10};
  ASSERT_EQ(doc->ChangeClientStatus(0, &id), 0);
  EXPECT_EQ(practice.Read(10).permBits, Bits({0}));
  EXPECT_EQ(practice.Read(10).dataBits, Bits({2}));
  PQPageRdr rdr(practice.Db(), kPlanT1);
  int status = 0;
  EXPECT_FALSE(rdr.StartClient(10, 10, testing::kDocYear, &status));

  auto permRevision = [&] {
    auto fam = practice.Db().Families(kPlanT1)->Open(11, testing::kDocYear, false);
    ClientRecord perm;
    EXPECT_EQ(ClientRecord::Read(*fam, 11, ClientRecord::kPermanentType, &perm), 0);
    return perm.Revision();
  };
  const int32_t before = permRevision();
  ASSERT_EQ(doc->ChangeClientStatusEx(11, 11, 8, kFed, false), 0);
  auto fam = practice.Db().Families(kPlanT1)->Open(11, testing::kDocYear, false);
  ClientRecord data;
  ASSERT_EQ(ClientRecord::Read(*fam, 11, ClientRecord::kDataType, &data), 0);
  EXPECT_EQ(data.Bytes().size(), 20u);
  EXPECT_EQ(data.LE32(ClientRecord::Data::kClient), 11u);
  EXPECT_EQ(data.LE32(ClientRecord::Data::kIdent1), 7001u);
  // Both records changed: the permanent record's stamp moves on, and the data record started
  // from it is stamped after it.
  const int32_t after = permRevision();
  EXPECT_GT(after, before);
  EXPECT_EQ(data.Revision(), after + 1);
  EXPECT_EQ(data.LE32(ClientRecord::Data::kStatus), Bits({1, 2}));
  EXPECT_EQ(practice.Read(11).sumBits, Bits({1, 2}));

  EXPECT_EQ(doc->ChangeClientStatusEx(99, 99, 8, kFed, false), 999);  // no such client
}

// A restricted client of another user is left as it was, yet repainted; its own preparer (or a
// user whose id matches with wildcards) changes it.
TEST(ClientStatusTest, RestrictedClientsChangeOnlyForTheirPreparer) {
  BatchPractice practice;
  practice.AddClient(20, {.dataBits = Bits({2}), .restricted = true, .user = "BOB"});
  practice.AddClient(21, {.restricted = true, .user = "ADM"});
  practice.AddClient(22, {.user = "BOB"});
  auto doc = practice.Open();
  practice.host.window.Clear();
  EXPECT_EQ(doc->ChangeClientStatusEx(20, 20, 8, kFed, false), 999);
  EXPECT_EQ(practice.Read(20).dataBits, Bits({2}));
  EXPECT_EQ(practice.host.window.Received(32790).size(), 1u);
  EXPECT_TRUE(ListAuditEvents(practice.Db(), 0, 20).empty());
  EXPECT_EQ(doc->ChangeClientStatusEx(21, 21, 8, kFed, false), 0);
  EXPECT_EQ(doc->ChangeClientStatusEx(22, 22, 8, kFed, false), 0);
}

// The e-file states' rules: on T1 a later state does not replace an accepted or a 6 state
// unless the code undoes it; on the other plans the states share one word.
TEST(ClientStatusTest, EfileStatesKeepWhatTheyMust) {
  struct Case {
    int plan;
    unsigned code;
    int fedBefore, provBefore, fedAfter, provAfter;
  } cases[] = {
      {kPlanT1, 15, 9, 10, 9, 10}, {kPlanT1, 15, 6, 6, 6, 6}, {kPlanT1, 46, 6, 6, 1, 1},
      {kPlanT1, 17, 9, 10, 6, 6},  {kPlanT1, 44, 0, 5, 2, 2}, {kPlanT2, 15, 6, 6, 6, 6},
      {kPlanT2, 15, 9, 2, 3, 3},   {kPlanT2, 46, 6, 6, 1, 1}, {kPlanT2, 17, 6, 6, 6, 6},
      {kPlanT3, 44, 1, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("plan " + std::to_string(c.plan) + " code " + std::to_string(c.code) + " from " +
                 std::to_string(c.fedBefore));
    BatchPractice practice(c.plan);
    const uint32_t prov = c.plan == kPlanT1 ? kQc : Bits({13});
    practice.AddClient(30, {.dataBits = prov, .fedState = c.fedBefore, .provState = c.provBefore});
    auto doc = practice.Open();
    ASSERT_EQ(doc->ChangeClientStatusEx(30, 30, c.code, kBoth, false), 0);
    ClientState s = practice.Read(30);
    EXPECT_EQ(s.fedState, c.fedAfter);
    EXPECT_EQ(s.provState, c.provAfter);
  }
}

// T2 after 2015, code 17: a value of keyword 28763 in the nearest prior year that has it
// clears the rejection bits and adds note 43; code 6 keeps bit 4 after 2010.
TEST(ClientStatusTest, T2LooksBackAtPriorYears) {
  for (const char* prior : {"Y", ""}) {
    SCOPED_TRACE(std::string("prior value '") + prior + "'");
    BatchPractice practice(kPlanT2);
    practice.AddClient(40, {.dataBits = Bits({9, 27})});
    for (int back : {2, 4}) {
      auto fam = practice.Db().Families(kPlanT2)->Open(40, testing::kDocYear - back, true);
      ClientRecord perm(ClientRecord::kPermanentType);
      perm.Add(28763, back == 2 ? prior : "Y");
      perm.Write(*fam, 40);
      CFamMem m{40, 1, false};
      fam->SetMember(m);
      ASSERT_TRUE(fam->Commit());
    }
    auto doc = practice.Open();
    ASSERT_EQ(doc->ChangeClientStatusEx(40, 40, 17, kFed, false), 0);
    ClientState s = practice.Read(40);
    if (*prior) {
      EXPECT_EQ(s.dataBits, Bits({11}));
      EXPECT_EQ(s.notes, (std::vector<int>{8, 43}));
    } else {
      EXPECT_EQ(s.dataBits, Bits({9, 11, 27}));
      EXPECT_EQ(s.notes, (std::vector<int>{8}));
    }
  }
  BatchPractice practice(kPlanT2);
  practice.AddClient(41, {.dataBits = Bits({0, 4, 9})});
  auto doc = practice.Open();
  ASSERT_EQ(doc->ChangeClientStatusEx(41, 41, 6, kFed, false), 0);
  EXPECT_EQ(practice.Read(41).dataBits, Bits({0, 1, 4}));
}

// The history notes stop at the record's room: an entry that would not fit is dropped, the
// rest of the change is made.
TEST(ClientStatusTest, NotesThatDoNotFitAreDropped) {
  BatchPractice practice;
  practice.AddClient(50, {});
  {
    auto fam = practice.Db().Families(kPlanT1)->Open(50, testing::kDocYear, false);
    ClientRecord data(ClientRecord::kDataType);
    ASSERT_TRUE(data.Add(1, std::string(ClientRecord::kDataKeywordRoom - 10, 'x')));
    data.Write(*fam, 50);
    ASSERT_TRUE(fam->Commit());
  }
  auto doc = practice.Open();
  ASSERT_EQ(doc->ChangeClientStatusEx(50, 50, 20, kFed, false), 0);
  ClientState s = practice.Read(50);
  EXPECT_EQ(s.dataBits, Bits({17}));
  EXPECT_TRUE(s.notes.empty());
}

}  // namespace
}  // namespace kx::clist
