/*
 * Tests family files on a scratch database: commit and reload, short buffers, empty records,
 * removal, nested and failed transactions, the record writer and member copies. Changes go in
 * through one CFamFile and are mostly checked through a second one, or after reopening the
 * database, so that the answer comes from the tables and not from pending changes.
 */
#include "fam_file.h"

#include <gtest/gtest.h>

#include <string>

#include "client_db.h"
#include "kx_db.h"
#include "sum_file.h"
#include "test_db.h"

namespace kx {
namespace {

constexpr int kYear = 2025;

class FamFileTest : public ScratchDbTest {
 protected:
  // Tests use `mgr` right after Reopen, so it has to be fetched from the database just opened.
  void Opened() override { mgr = db->Families(kPlanT1); }
  // Gives the record's text, or "status N" when the read fails, so one comparison covers both. The
  // buffer holds 64 bytes; a longer record comes back as "status 22".
  std::string Rec(CFamFile& f, int32_t client, int type) {
    uint8_t buf[64];
    uint32_t len = 0;
    int st = f.GetClientRec(client, type, buf, sizeof buf, &len);
    if (st != kBtrOk) return "status " + std::to_string(st);
    return std::string(reinterpret_cast<char*>(buf), len);
  }
  static void Put(CFamFile& f, int32_t client, int type, const std::string& data) {
    f.SetClientRec(client, type, reinterpret_cast<const uint8_t*>(data.data()),
                   uint32_t(data.size()));
  }

  CFamFileMgr* mgr = nullptr;
};

TEST_F(FamFileTest, AFamilyFileExistsOnceCommittedWithItsMembersAndRecords) {
  EXPECT_EQ(mgr->Open(100, kYear, false), nullptr);
  auto f = mgr->Open(100, kYear, true);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->Members().empty());
  f->SetMember({100, 1, false});
  f->SetMember({101, 2, false});
  f->SetMember({102, 3, true});
  Put(*f, 100, 1, "head's permanent record");
  EXPECT_EQ(Rec(*f, 100, 1), "head's permanent record");  // seen before the commit
  // The record is visible through `f`, but the manager reads the table, where nothing has been
  // written yet.
  EXPECT_FALSE(mgr->Exists(100, kYear));
  ASSERT_TRUE(f->Commit());

  Reopen(ClientDb::Mode::kReadOnly);
  EXPECT_TRUE(mgr->Exists(100, kYear));
  // Another year or return type has its own tables, so the same file id is unknown there.
  EXPECT_FALSE(mgr->Exists(100, kYear - 1));
  EXPECT_FALSE(db->Families(kPlanT2)->Exists(100, kYear));
  auto g = mgr->Open(100, kYear, false);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->Members().size(), 3u);
  // Members load by client number, which puts 101 at index 1.
  EXPECT_EQ(g->Members()[1].client, 101);
  EXPECT_EQ(g->Members()[1].role, 2);
  EXPECT_TRUE(g->Members()[2].inactive);
  EXPECT_EQ(Rec(*g, 100, 1), "head's permanent record");
  EXPECT_EQ(Rec(*g, 100, 22), "status 4");
  EXPECT_EQ(Rec(*g, 101, 1), "status 4");
  EXPECT_TRUE(mgr->IsInactive(100, 102, kYear));
  EXPECT_FALSE(mgr->IsInactive(100, 101, kYear));
  EXPECT_FALSE(mgr->IsInactive(100, 102, kYear - 1));
  // The change is accepted in memory; it is Commit that refuses it.
  g->SetMember({103, 3, false});
  EXPECT_FALSE(g->Commit());  // read-only database
}

TEST_F(FamFileTest, ARecordLongerThanTheBufferGivesItsStartAndItsLength) {
  auto f = mgr->Open(7, kYear, true);
  f->SetMember({7, 1, false});
  std::string big(100, 'x');
  big[0] = 'A';
  Put(*f, 7, 22, big);
  ASSERT_TRUE(f->Commit());
  uint8_t buf[10] = {};
  uint32_t len = 0;
  // The record has 100 bytes and the buffer 10: the start is copied, and the length tells the
  // caller how much room to provide.
  EXPECT_EQ(f->GetClientRec(7, 22, buf, sizeof buf, &len), kBtrBufferShort);
  EXPECT_EQ(len, 100u);
  EXPECT_EQ(buf[0], 'A');
}

TEST_F(FamFileTest, AnEmptyRecordReadsAsEmptyOnceStored) {
  auto f = mgr->Open(7, kYear, true);
  f->SetMember({7, 1, false});
  Put(*f, 7, 22, "");
  ASSERT_TRUE(f->Commit());
  // Reopening makes the read come from the stored blob. `len` starts at 99 below, so the 0 must
  // have been written by the call, and kBtrOk tells an empty record from a missing one.
  Reopen(ClientDb::Mode::kOpenExisting);
  f = mgr->Open(7, kYear, false);
  ASSERT_TRUE(f);
  uint8_t buf[10] = {};
  uint32_t len = 99;
  EXPECT_EQ(f->GetClientRec(7, 22, buf, sizeof buf, &len), kBtrOk);
  EXPECT_EQ(len, 0u);
}

TEST_F(FamFileTest, ChangesNotCommittedAreNotStored) {
  {
    auto f = mgr->Open(5, kYear, true);
    f->SetMember({5, 1, false});
    ASSERT_TRUE(f->Commit());
    // Changes made after a successful Commit are pending again and go with the object when the
    // block ends.
    f->SetMember({6, 2, false});
    Put(*f, 5, 1, "changed");
  }  // dropped without Commit
  auto g = mgr->Open(5, kYear, false);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->Members().size(), 1u);
  EXPECT_EQ(Rec(*g, 5, 1), "status 4");
}

TEST_F(FamFileTest, RemovingAMemberRemovesItsRecords) {
  auto f = mgr->Open(9, kYear, true);
  f->SetMember({9, 1, false});
  f->SetMember({10, 2, false});
  Put(*f, 10, 1, "spouse");
  ASSERT_TRUE(f->Commit());
  f->RemoveMember(10);
  // Before the commit the stored row still exists, and it is the set of removed members that hides
  // it. After the commit the row itself is gone.
  EXPECT_EQ(Rec(*f, 10, 1), "status 4");
  ASSERT_TRUE(f->Commit());
  auto g = mgr->Open(9, kYear, false);
  ASSERT_EQ(g->Members().size(), 1u);
  EXPECT_EQ(Rec(*g, 10, 1), "status 4");
  // Adding the member again in a later commit brings back the membership alone.
  g->SetMember({10, 3, false});  // back, as a dependant, without the old record
  ASSERT_TRUE(g->Commit());
  EXPECT_EQ(Rec(*mgr->Open(9, kYear, false), 10, 1), "status 4");
}

TEST_F(FamFileTest, ACommitInsideARolledBackTransactionLeavesNothingAndLaterOnesWork) {
  {
    // Commit succeeds inside this outer transaction, which then ends without its own Commit and
    // takes everything back, the newly created tables included. The second commit below therefore
    // has to create them again.
    ClientDb::Transaction tx(*db);
    auto f = mgr->Open(1, kYear, true);
    f->SetMember({1, 1, false});
    ASSERT_TRUE(f->Commit());
    EXPECT_TRUE(mgr->Exists(1, kYear));
  }
  EXPECT_FALSE(mgr->Exists(1, kYear));
  auto f = mgr->Open(1, kYear, true);
  f->SetMember({1, 1, false});
  EXPECT_TRUE(f->Commit());
  EXPECT_TRUE(mgr->Exists(1, kYear));
}

TEST_F(FamFileTest, TheRecordWriterMakesTheFamilyFilesAndRefusesARecordStoredAlready) {
  auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  CFamRecordWriter writer(*db, kPlanT1, kYear);
  // The writer refuses because no transaction is open, and must still work once one is.
  EXPECT_FALSE(writer.Put(100, 100, 1, bytes("perm"))) << "only inside a transaction";
  {
    ClientDb::Transaction tx(*db);
    ASSERT_TRUE(writer.Put(100, 100, 1, bytes("head")));
    ASSERT_TRUE(writer.Put(100, 100, 22, bytes("data")));
    ASSERT_TRUE(writer.Put(100, 101, 1, bytes("spouse")));
    ASSERT_TRUE(writer.Put(200, 200, 1, bytes("")));
    // The primary key rejects the second record of type 1. SQLite undoes just that insert, so the
    // earlier records survive and the commit still stores them.
    EXPECT_FALSE(writer.Put(100, 100, 1, bytes("again")));
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_TRUE(mgr->Exists(100, kYear));
  EXPECT_TRUE(mgr->Exists(200, kYear));
  auto f = mgr->Open(100, kYear, false);
  ASSERT_TRUE(f);
  EXPECT_EQ(Rec(*f, 100, 1), "head");
  EXPECT_EQ(Rec(*f, 100, 22), "data");
  EXPECT_EQ(Rec(*f, 101, 1), "spouse");
  auto g = mgr->Open(200, kYear, false);
  ASSERT_TRUE(g);
  EXPECT_EQ(Rec(*g, 200, 1), "");
}

TEST_F(FamFileTest, ACommitInsideATransactionThatCouldNotBeginStoresNothing) {
  {
    LockedOutTransaction tx(*db);
    ASSERT_FALSE(tx.ok());
    auto f = mgr->Open(1, kYear, true);
    f->SetMember({1, 1, false});
    Put(*f, 1, 22, "data");
    // Commit opens its own transaction inside one that never began, so it must report failure and
    // not write outside a transaction.
    EXPECT_FALSE(f->Commit());
  }
  EXPECT_FALSE(mgr->Exists(1, kYear));
  auto f = mgr->Open(1, kYear, true);
  // A fresh object shows what is stored; `f` above would still show its pending changes.
  EXPECT_TRUE(f->Members().empty());
  EXPECT_EQ(Rec(*f, 1, 22), "status 4");
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Adds a source client for CopyMember to the fixture: a client record, a summary and two family
// records.
class FamCopyTest : public FamFileTest {
 protected:
  // Client 101, spouse in family 100, with its summary and two family records.
  void SetUpSource() {
    CKxDb* kx = db->Clients(kPlanT1, kYear);
    KxDbRec_t rec;
    rec.SetClient(101);
    // CopyMember compares this number with the source family it is given.
    rec.SetFileId(100);
    rec.SetT1Name("Roy", "Anne");
    SumRec_t sum;
    sum.SetYear(kYear);
    // A recognisable value, looked for in the copy's summary to show that its contents came along.
    sum.SetStatus(0x1234);
    ASSERT_EQ(kx->AddClient(&rec, &sum, 2), kBtrOk);
    auto f = mgr->Open(100, kYear, true);
    Put(*f, 101, 1, "permanent");
    Put(*f, 101, 22, "data");
    ASSERT_TRUE(f->Commit());
  }
};

TEST_F(FamCopyTest, CopyIsANewClientWithItsRecordsInTheDestination) {
  SetUpSource();
  // Starts at -1 so that the 0 checked below must come from the call.
  int error = -1;
  ASSERT_TRUE(mgr->CopyMember(100, 101, kYear, 500, 500, 1, &error));
  EXPECT_EQ(error, 0);
  CKxDb* kx = db->Clients(kPlanT1, kYear);
  KxDbRec_t copy;
  ASSERT_TRUE(kx->GetKxDbRec(500, &copy));
  EXPECT_EQ(copy.FileId(), 500);
  EXPECT_EQ(copy.Relationship(), 1);
  EXPECT_EQ(copy.Name().substr(0, 3), "Roy");
  CSumRec sum;
  ASSERT_EQ(db->Summaries(kPlanT1)->Open(kYear)->Read(copy.SumIndex(), &sum), kBtrOk);
  EXPECT_EQ(sum.Client(), 500);
  EXPECT_EQ(sum.Status(), 0x1234u);
  KxDbRec_t source;
  ASSERT_TRUE(kx->GetKxDbRec(101, &source));
  // The copy has a summary record of its own, so changing one client's summary leaves the other's
  // alone.
  EXPECT_NE(source.SumIndex(), copy.SumIndex());
  auto dest = mgr->Open(500, kYear, false);
  ASSERT_TRUE(dest);
  // No test code adds this member; the copy itself must create the family with 500 as its head.
  ASSERT_EQ(dest->Members().size(), 1u);
  EXPECT_EQ(dest->Members()[0].client, 500);
  EXPECT_EQ(dest->Members()[0].role, 1);
  EXPECT_EQ(Rec(*dest, 500, 1), "permanent");
  EXPECT_EQ(Rec(*dest, 500, 22), "data");
  auto src = mgr->Open(100, kYear, false);
  EXPECT_EQ(Rec(*src, 101, 22), "data");
}

TEST_F(FamCopyTest, RefusedCopiesStoreNothing) {
  SetUpSource();
  int error = 0;
  // The source is valid, so the refusal comes from the new number: 101 is already a client.
  EXPECT_FALSE(mgr->CopyMember(100, 101, kYear, 100, 101, 3, &error));
  EXPECT_EQ(error, kBtrDuplicate);
  // Client 101 exists but belongs to family 100, which counts as not found, like the unknown
  // client 102 below.
  EXPECT_FALSE(mgr->CopyMember(999, 101, kYear, 600, 600, 1, &error));  // not of that family
  EXPECT_EQ(error, kBtrNotFound);
  EXPECT_FALSE(mgr->CopyMember(100, 102, kYear, 600, 600, 1, &error));
  EXPECT_EQ(error, kBtrNotFound);
  // Both refusals come before the transaction begins, so neither the family nor the client 600 may
  // exist.
  EXPECT_FALSE(mgr->Exists(600, kYear));
  EXPECT_FALSE(db->Clients(kPlanT1, kYear)->Exists(600));
}

}  // namespace
}  // namespace kx
