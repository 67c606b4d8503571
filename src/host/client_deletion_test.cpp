#include "host/client_deletion.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <tuple>

#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/kx_db_rec.h"
#include "suite/pages.h"
#include "suite/scratch_dir.h"
#include "suite/sum_file.h"
#include "suite/test_db.h"

namespace kx::host {
namespace {

constexpr int kYear = 2025;

// A T1 practice: the family of 10 (10 head, 11 spouse) and client 20, each with its summary
// and its computed pages.
class ClientDeletionTest : public ScratchDbTest {
 protected:
  void SetUp() override {
    ScratchDbTest::SetUp();
    for (auto [client, fileId, role] : {std::tuple{10, 10, 1}, {11, 10, 2}, {20, 20, 1}}) {
      KxDbRec_t rec;
      rec.SetClient(client);
      rec.SetFileId(fileId);
      rec.SetT1Name("Name" + std::to_string(client), "");
      SumRec_t sum;
      sum.SetYear(kYear);
      ASSERT_EQ(Clients()->AddClient(&rec, &sum, role), 0);
      ClientPages pages;
      pages.pages.push_back({"T1", 0, {{1, std::to_string(client)}}});
      ASSERT_TRUE(StoreClientPages(*db, kPlanT1, kYear, fileId, client, pages));
    }
  }
  CKxDb* Clients() { return db->Clients(kPlanT1, kYear); }
  KxDbRec_t Record(int32_t client) {
    KxDbRec_t rec;
    EXPECT_TRUE(Clients()->GetKxDbRec(client, &rec));
    return rec;
  }
  bool HasSummary(uint32_t index) {
    CSumRec sum;
    return db->Summaries(kPlanT1)->Open(kYear)->Read(index, &sum) == kBtrOk;
  }
  bool HasPages(int32_t client) {
    PQPageRdr pages(*db, kPlanT1);
    int status = 0;
    return pages.StartClient(Clients()->GetFileId(client), client, kYear, &status);
  }
  bool InFamily(int32_t fileId, int32_t client) {
    auto family = db->Families(kPlanT1)->Open(fileId, kYear, false);
    if (!family) return false;
    for (const CFamMem& m : family->Members())
      if (m.client == client) return true;
    return false;
  }
  // A statement run on the file through a connection of its own, as another program would.
  void RunElsewhere(const std::string& sql) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db->Path().c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);
  }
};

// The client's record, family membership, summary and pages go; nothing of the others.
TEST_F(ClientDeletionTest, RemovesOnlyWhatBelongsToTheClient) {
  const uint32_t spouseSum = Record(11).SumIndex(), headSum = Record(10).SumIndex();
  std::string error;
  ASSERT_TRUE(DeleteClient(*db, kPlanT1, kYear, 11, 'E', &error)) << error;
  EXPECT_FALSE(Clients()->Exists(11));
  EXPECT_FALSE(InFamily(10, 11));
  EXPECT_FALSE(HasSummary(spouseSum));
  EXPECT_FALSE(HasPages(11));
  EXPECT_TRUE(Clients()->Exists(10));
  EXPECT_TRUE(InFamily(10, 10));
  EXPECT_TRUE(HasSummary(headSum));
  EXPECT_TRUE(HasPages(10));
  EXPECT_TRUE(HasPages(20));
}

// The head of a family goes only once no other member would be left without one: the list
// reaches a family through its head.
TEST_F(ClientDeletionTest, AHeadGoesOnlyAfterTheOtherMembers) {
  std::string error;
  EXPECT_FALSE(DeleteClient(*db, kPlanT1, kYear, 10, 'E', &error));
  EXPECT_EQ(error,
            "client 10 heads a family whose other members would no longer be listed: delete "
            "them first");
  EXPECT_TRUE(Clients()->Exists(10));
  EXPECT_TRUE(InFamily(10, 10));
  EXPECT_TRUE(DeleteClient(*db, kPlanT1, kYear, 11, 'E', &error)) << error;
  EXPECT_TRUE(DeleteClient(*db, kPlanT1, kYear, 10, 'E', &error)) << error;
  EXPECT_FALSE(Clients()->Exists(10));
  EXPECT_TRUE(DeleteClient(*db, kPlanT1, kYear, 20, 'E', &error)) << error;
}

// A record naming another client's summary index leaves that summary alone.
TEST_F(ClientDeletionTest, ASummaryOfAnotherClientStays) {
  const uint32_t other = Record(20).SumIndex();
  KxDbRec_t rec = Record(11);
  int32_t pos = 0;
  CBtrvEx* file = db->RecordFile(kPlanT1, kYear);
  ASSERT_EQ(file->ReadClient(11, rec.bytes, KxDbRec_t::kSize, &pos), 0);
  rec.SetSumIndex(other);
  ASSERT_EQ(file->Update(pos, rec.bytes), 0);
  std::string error;
  ASSERT_TRUE(DeleteClient(*db, kPlanT1, kYear, 11, 'E', &error)) << error;
  EXPECT_FALSE(Clients()->Exists(11));
  EXPECT_TRUE(HasSummary(other));
}

// A part that cannot be removed fails the deletion, and nothing is deleted.
TEST_F(ClientDeletionTest, APartThatCannotBeRemovedDeletesNothing) {
  const struct {
    const char* part;
    std::string table;
  } kCases[] = {
      {"summary", "sum_1_2025"},
      {"computed pages", "pqpage_1_2025"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.part);
    const uint32_t sum = Record(11).SumIndex();
    RunElsewhere("CREATE TRIGGER refuse BEFORE DELETE ON " + c.table +
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    std::string error;
    EXPECT_FALSE(DeleteClient(*db, kPlanT1, kYear, 11, 'E', &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(Clients()->Exists(11));
    EXPECT_TRUE(InFamily(10, 11));
    EXPECT_TRUE(HasSummary(sum));
    EXPECT_TRUE(HasPages(11));
    RunElsewhere("DROP TRIGGER refuse");
  }
}

// Why a deletion was refused is told in the practice's language.
TEST_F(ClientDeletionTest, ARefusalIsToldInThePracticesLanguage) {
  const struct {
    char language;
    const char* text;
  } kCases[] = {
      {'E', "client 99 is not in the list"},
      {'F', "le client 99 n'est pas dans la liste"},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_FALSE(DeleteClient(*db, kPlanT1, kYear, 99, c.language, &error));
    EXPECT_EQ(error, c.text);
  }
}

}  // namespace
}  // namespace kx::host
