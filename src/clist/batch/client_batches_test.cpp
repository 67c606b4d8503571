// The user id change, e-file mark and delete batches, and the batch walk of the libraries.
#include <gtest/gtest.h>

#include "batch_ctrl_rdr.h"
#include "batch_iteration.h"
#include "batch_practice.h"
#include "batch_test_support.h"
#include "user_id_pattern.h"

namespace kx::clist {
namespace {

using testing::BatchFile;
using testing::BatchPractice;

TEST(UserIdPatternTest, PatternsAndMatches) {
  struct Case {
    const char* oldId;
    const char* pattern;
    // Results are padded with blanks to four characters. A `?` keeps the old character in its
    // place and `*` keeps the rest: ADM under B* gives "BDM ", while a plain B drops everything
    // after it.
    const char* result;
  } cases[] = {
      {"ADM", "B???", "BDM "}, {"ADM", "B*", "BDM "},   {"ADM", "B", "B   "},
      {"AD", "??XY", "ADXY"}, {"AD", "X???", "XD  "},  {"ANNA", "?*", "ANNA"},  {"ANNA", "ZZ?Q", "ZZNQ"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyUserIdPattern(c.oldId, c.pattern), c.result) << c.pattern;
  // Neither letter case nor trailing blanks count.
  EXPECT_TRUE(UserIdMatches("adm", "ADM "));
  EXPECT_TRUE(UserIdMatches("A*", "ANNA"));
  EXPECT_TRUE(UserIdMatches("?DM", "XDM"));
  EXPECT_TRUE(UserIdMatches("", "BOB"));  // a blank id ends the comparison at once
  EXPECT_FALSE(UserIdMatches("ADM", "BOB"));
  // A longer id does not match its own beginning.
  EXPECT_FALSE(UserIdMatches("ADMX", "ADM"));
}

// Option 1's pattern folded to capitals: the family takes the new id in every record, the
// audit keeps the old one, and each changed client is counted and repainted.
TEST(UserIdBatchTest, GivesTheFamilyTheNewId) {
  BatchPractice practice;
  practice.AddClient(1, {.user = "ADM"});
  // Client 2 joins family 1 and gets no permanent record from AddClient, so only client 1's
  // permanent record is checked further down.
  practice.Add({{.client = 2, .surname = "Spouse", .user = "ADM", .fileId = 1, .role = 2}});
  practice.AddClient(3, {.user = "ZOE"});
  auto doc = practice.Open();
  // Drops the messages sent while opening, so that the count below covers the batch alone.
  practice.host.window.Clear();
  BatchFile batch;
  std::vector<uint8_t> option(10, 0);
  // The pattern is read from byte 5 of the option, and the zero bytes after it end it: "b*" works
  // as "B*".
  option[5] = 'b';
  option[6] = '*';
  // Client 2 has no entry of its own and changes through its family's entry. The entry with file
  // id 0 adds nothing to the counts below.
  ASSERT_TRUE(doc->BatchProc(batch.Write(32922, {{'P', 1, 1}, {'P', 3, 3}, {'P', 0, 0}}, {}, option)));
  for (int32_t c : {1, 2}) {
    auto s = practice.Read(c, 1);
    EXPECT_EQ(s.user, "BDM ") << c;
    EXPECT_EQ(s.sumUser, "BDM ") << c;
  }
  EXPECT_EQ(practice.Read(1).permUser, "BDM ");
  EXPECT_EQ(practice.Read(3).user, "BOE ");
  auto audit = ListAuditEvents(practice.Db());
  // One event for each family in the batch, not for each client: client 2 has none.
  ASSERT_EQ(audit.size(), 2u);
  EXPECT_EQ(audit[0].event, 116);
  EXPECT_EQ(audit[0].client, 1);
  EXPECT_EQ(audit[0].text, "ADM");
  EXPECT_EQ(audit[1].text, "ZOE");
  EXPECT_EQ(practice.host.window.Received(32790).size(), 2u);
  EXPECT_EQ(batch.progress.TitleId(), 58675);
  EXPECT_EQ(batch.progress.Log().back(), "2 clients changed.");
  EXPECT_EQ(batch.progress.StatusLine(1), "2 clients changed.");
}

// The entry's code selects the returns whose e-file code becomes 2.
TEST(EfileMarkBatchTest, MarksTheSelectedReturns) {
  struct Case {
    int plan;
    char code;
    // The summary's input word before and after. A selected return has one hex digit replaced by 2
    // and the rest kept: T1 code '2' turns 0x0505 into 0x0502. T1 codes are digit characters,
    // while the other plans use small numbers that combine, so T3 code 3 sets both the top and the
    // lowest digit, 0x0110 to 0x2112. The T5013 case leaves its word as it was.
    uint16_t before, after;
  } cases[] = {
      {kPlanT1, '1', 0x0000, 0x0200}, {kPlanT1, '2', 0x0505, 0x0502}, {kPlanT1, '3', 0, 0x0202},
      {kPlanT2, 1, 0x1111, 0x2111},   {kPlanT2, 4, 0, 0x0200},         {kPlanT2, 2, 0, 0x0002},
      {kPlanT2, 8, 0xFFFF, 0xFF2F},   {kPlanT3, 3, 0x0110, 0x2112},    {kPlanT5013, 12, 0x0110, 0x0110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("plan " + std::to_string(c.plan) + " code " + std::to_string(int(c.code)));
    BatchPractice practice(c.plan);
    practice.AddClient(5, {});
    {
      KxDbRec_t rec;
      practice.Db().Clients(c.plan, testing::kDocYear)->GetKxDbRec(5, &rec);
      CSumFile* f = practice.Db().Summaries(c.plan)->Open(testing::kDocYear);
      CSumRec sum;
      ASSERT_EQ(f->Read(rec.SumIndex(), &sum), 0);
      // Seed has no field for this word, so it is written straight into the summary before the
      // document opens.
      sum.SetInputs(c.before);
      ASSERT_EQ(f->Write(sum), 0);
    }
    auto doc = practice.Open();
    BatchFile batch;
    ASSERT_TRUE(doc->BatchProc(batch.Write(32802, {{c.code, 5, 5}})));
    // Looked up again after the batch, so the check reads what was stored and not the copy made
    // above.
    KxDbRec_t rec;
    practice.Db().Clients(c.plan, testing::kDocYear)->GetKxDbRec(5, &rec);
    CSumRec sum;
    ASSERT_EQ(practice.Db().Summaries(c.plan)->Open(testing::kDocYear)->Read(rec.SumIndex(), &sum), 0);
    EXPECT_EQ(sum.Inputs(), c.after);
    // Both lines are expected in every case, even for T5013, where no digit changes.
    EXPECT_EQ(batch.progress.Log(),
              (std::vector<std::string>{"Client 5 marked for e-filing", "E-file marks set."}));
  }
}

// The host deletes each client while the key suppresses its confirmation; without a dialog
// nothing happens.
TEST(DeleteBatchTest, AsksTheHostForEachClient) {
  // Both commands behave alike here and differ only in the profile key they set.
  for (int command : {33454, 33452}) {
    const char* key = command == 33454 ? "SuppressConfirmDelete" : "SuppressConfirm_BM";
    SCOPED_TRACE(key);
    BatchPractice practice;
    practice.AddClient(1, {});
    practice.AddClient(2, {});
    auto doc = practice.Open();
    std::vector<int> keyDuring;
    // Plays the host: it notes the key's value at each delete request and answers 1 for client 1
    // and 0 for client 2, which yields one SUCCESS and one FAILED line.
    practice.host.window.OnMessage(32791, [&](const Message& m) {
      keyDuring.push_back(practice.host.profile().GetInt("Client list", key, -1));
      return LResult(m.lParam == 1 ? 1 : 0);
    });
    {
      BatchFile none(false);
      EXPECT_FALSE(doc->BatchProc(none.Write(command, {{'P', 1, 1}})));
      EXPECT_TRUE(keyDuring.empty());
    }
    // Marks a row so that the last check can show the batch clears the marks.
    ASSERT_TRUE(doc->ToggleMarkForRow(0));
    BatchFile batch;
    // The batch still reports success although the host refused client 2.
    EXPECT_TRUE(doc->BatchProc(batch.Write(command, {{'P', 1, 1}, {'P', 2, 2}})));
    EXPECT_EQ(keyDuring, (std::vector<int>{1, 1}));
    // The key must be back at 0 afterwards, or later deletions would go on without a confirmation.
    EXPECT_EQ(practice.host.profile().GetInt("Client list", key, -1), 0);
    EXPECT_EQ(batch.progress.TitleId(), 1131);
    EXPECT_EQ(batch.progress.Log(),
              (std::vector<std::string>{"Deleting client #1 -- SUCCESS",
                                        "Deleting client #2 -- FAILED"}));
    EXPECT_FALSE(doc->IsAnyMarkedClients());
  }
}

// The libraries' walk: clients one by one, families once each, the end at file id 0, and a
// cancel reported as -1.
TEST(BatchIterationTest, ClientsAndFamilies) {
  BatchPractice practice;
  auto doc = practice.Open();
  BatchFile batch;
  // Family 7 has two neighbouring members, and the entry with file id 0 stands before 11 to show
  // that nothing behind it is delivered.
  batch.Write(32805, {{'P', 7, 7}, {'P', 7, 8}, {'P', 9, 9}, {'P', 0, 4}, {'P', 11, 11}});
  CBatchCtrlRdr reader;
  ASSERT_TRUE(reader.Init(batch.Handle(), nullptr));
  int fileId = 0, client = 0;
  std::vector<int> clients;
  while (NextBatchClient(&reader, &fileId, &client) == 0) clients.push_back(client);
  EXPECT_EQ(clients, (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(batch.progress.Log().front(), "Client 7");
  // The entry that ends the walk is not counted.
  EXPECT_EQ(batch.progress.Transactions(), 3);

  // Setting the id back to 0 makes the next call start again from the first entry of the same
  // reader.
  fileId = 0;
  std::vector<int> files;
  while (NextBatchFile(&reader, &fileId) == 0) files.push_back(fileId);
  EXPECT_EQ(files, (std::vector<int>{7, 9}));

  batch.progress.SetCancelled(true);
  fileId = 0;
  // The cancel is checked before any read, so -1 comes back even though entries are there.
  EXPECT_EQ(NextBatchClient(&reader, &fileId, &client), -1);
  EXPECT_EQ(NextBatchFile(&reader, &fileId), -1);
}

}  // namespace
}  // namespace kx::clist
