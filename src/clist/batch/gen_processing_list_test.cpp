/*
 * Drives batch list building through real files: a test seeds clients, opens the document, and
 * GenProcessingList turns a batch header into the entries of that batch. ProcListRun writes the
 * header, keeps the bytes as they were, and reads the outcome back through CBatchCtrlRdr, so the
 * expectations rest on the stored entries. Clients and setup values are put in place before Open;
 * marks and the permission service are set afterwards. Request kind 103 also brings in the tax
 * list file, which the last test has GenCalcList write without a batch.
 */
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clist/batch/batch_ctrl_rdr.h"
#include "clist/batch/batch_test_support.h"
#include "clist/batch/proc_list.h"
#include "clist/model/list_mark.h"
#include "clist/model/list_row.h"
#include "clist/batch/sum_test_practice.h"
#include "clist/batch/tax_list_file.h"
#include "clist/common/resource_strings.h"
#include "clist/model/list_objects.h"
#include "platform/headless_progress.h"
#include "suite/byte_layout.h"
#include "suite/client_records.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/sum_file.h"
#include "suite/status_words.h"
#include "suite/users.h"

namespace kx::clist {
namespace {

using testing::AddSumClients;
using testing::Bit;
using testing::DocPractice;
using testing::SumClient;

constexpr uint32_t kCalculated = 1u << kStBitCalculated;

// Filled by position in the tests, so the field order matters: the sixth value is reserve0. Values
// left out keep their defaults, so {kSourceList, kListPrint} runs with grouping 100, one client at
// a time.
struct Header {
  int source = kSourceList, kind = 0, grouping = 100, requestKind = 0, command = 0;
  int reserve0 = 0;
  bool allMembers = false;
};

// The code is a role letter in family lists ('A', 'S', 'D') and a plain number in e-file and plan
// entries, so it is held as an int.
struct Entry {
  int code;
  long fileId, client;
  bool operator==(const Entry&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Entry's namespace for
// failures to print readable entries.
void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.code << "," << e.fileId << "," << e.client << "}";
}

// A batch file with the caller's header, handed to GenProcessingList, read back.
class ProcListRun : public testing::BatchFile {
 public:
  // `option1`: the first option block, when given.
  bool Run(CClDoc& doc, const Header& h, unsigned* count, const std::vector<uint8_t>& option1 = {}) {
    _tag_BatchCtrl_t t;
    t.SetListSelection(h.source);
    t.SetListKind(h.kind);
    t.SetGrouping(h.grouping);
    t.SetRequestKind(h.requestKind);
    t.SetCommand(h.command);
    t.SetReserve(0, h.reserve0);
    t.SetListOption(h.allMembers ? 1 : 0);
    t.SetFormat(2);
    // The batch starts with no clients, so the entries read back later come from
    // GenProcessingList.
    const int fd = Write(t, {}, option1, true);
    // Taken after the write and before the call; any earlier or later and Unchanged would not
    // measure what GenProcessingList did.
    before_ = FileBytes(Path());
    return doc.GenProcessingList(fd, count, nullptr);
  }
  // A reader that cannot start gives the same empty vector as a batch without clients, so tests
  // that expect no entries check the count as well.
  std::vector<Entry> Entries() {
    CBatchCtrlRdr r;
    int err = 0;
    std::vector<Entry> out;
    if (!r.Init(Handle(), &err)) return out;
    long f = 0, c = 0;
    char code = 0;
    // The reader hands the code out as a char; going through uint8_t keeps codes above 127 from
    // turning negative where char is signed.
    for (bool ok = r.GetFirstClient(&f, &c, &code); ok; ok = r.GetNextClient(&f, &c, &code))
      out.push_back({uint8_t(code), f, c});
    return out;
  }
  // Keeps file order and repeats, so a comparison with this vector checks the order of the list
  // too.
  std::vector<long> Clients() {
    std::vector<long> out;
    for (const Entry& e : Entries()) out.push_back(e.client);
    return out;
  }
  bool Unchanged() const { return FileBytes(Path()) == before_; }

 private:
  std::string before_;
};

// T2 clients with known statuses (client, status bits, second word, e-file codes).
void AddT2(DocPractice& p) {
  // The e-file word holds the federal code in its top four bits and the provincial one at the
  // bottom: clients 5 and 6 carry the same mark, shifted by 12 for client 5 alone.
  AddSumClients(p, kPlanT2, {
      {1, kCalculated},                                         // printable
      {2, kCalculated | Bit(kStBitCalcErrors)},                 // errors: not printable
      {3, Bit(kStBitStarted)},                                  // recalculable only
      {4, 0},                                                   // nothing
      {5, kCalculated, 0, uint16_t(kEfMarked << 12)},           // federal e-file
      {6, kCalculated, 0, uint16_t(kEfMarked)},                 // provincial only
      {7, kCalculated, 0, uint16_t(kEfResend << 12)},           // federal resend
      {8, kCalculated, Bit(kSt2Inactive), uint16_t(kEfMarked << 12)},  // inactive
      {9, kCalculated, 0, uint16_t(kEfMarked << 12), 1, 0, "ZZZ", true, true},  // another's
  });
}

TEST(GenProcessingList, EachKindTakesItsClients) {
  DocPractice p(kPlanT2);
  // With rights of 0, client 9, who belongs to user ZZZ, is missing even from the list of
  // everyone.
  p.Block().SetNumber(SetupBlock::kUserRights, 0);
  AddT2(p);
  auto doc = p.Open();
  // For the e-file kinds reserve0 works as a mask: 1 asks for federal returns and gives client 5,
  // 3 adds provincial ones and brings in 6. Client 8 is marked too, but being inactive it stays
  // out.
  struct Case {
    int kind, reserve0;
    std::vector<long> clients;
  } cases[] = {
      {kListPrint, 0, {1, 5, 6, 7}},
      {kListRecalc, 0, {1, 2, 3, 5, 6, 7}},
      {kListEfileResend, 1, {5, 7}},   // federal only: 6 is provincial only
      {kListEfile, 1, {5}},            // no resends
      {kListEfile, 3, {5, 6}},
      {kListEfileReady, 0, {1, 5, 6, 7}},
      {kListCalculatedT1, 0, {}},      // a T1 kind
      {kListEveryone, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {55, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    ProcListRun run;
    // Starts away from 0 so that the T1 kind, which selects nobody here, proves the count is
    // written even for an empty list.
    unsigned count = 99;
    ASSERT_TRUE(run.Run(*doc, {kSourceList, c.kind, 0, 0, 0, c.reserve0}, &count)) << c.kind;
    EXPECT_EQ(run.Clients(), c.clients) << c.kind << " r0=" << c.reserve0;
    EXPECT_EQ(count, c.clients.size()) << c.kind;
  }
  // Byte 6 of the first option block makes kind 14 a list of every client.
  {
    ProcListRun run;
    unsigned count = 0;
    // Byte 6 is the one nonzero byte of the block. With it clients 2, 3, 4 and 8 join the 1, 5, 6
    // and 7 that the table above expects for this kind.
    std::vector<uint8_t> option1(1782, 0);
    option1[6] = 1;
    ASSERT_TRUE(run.Run(*doc, {kSourceList, kListEfileReady}, &count, option1));
    EXPECT_EQ(run.Clients(), (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8}));
  }
  // The e-file entries carry the plan mask; T2 e-file lists mark reserve value 1.
  ProcListRun run;
  unsigned count = 0;
  ASSERT_TRUE(run.Run(*doc, {kSourceList, kListEfile, 0, 0, 0, 3}, &count));
  EXPECT_EQ(run.Entries(), (std::vector<Entry>{{1, 5, 5}, {2, 6, 6}}));
  EXPECT_EQ(run.progress.StatusLine(1), ResourceString(kStrProcListSelecting, 'E').value());
}

TEST(GenProcessingList, SourcesAndTheirEdgeCases) {
  DocPractice p(kPlanT2);
  AddT2(p);
  // Makes client 6 the current one, which the kSourceCurrent case below relies on; it has to
  // precede Open.
  p.SetStart(6, 6);
  auto doc = p.Open();
  {
    ProcListRun run;
    unsigned count = 0;
    // Without a source the call succeeds and reports one client, but leaves the batch as it was
    // written.
    ASSERT_TRUE(run.Run(*doc, {kSourceNone, kListPrint}, &count));
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(run.Unchanged());
  }
  {
    ProcListRun run;
    unsigned count = 0;
    ASSERT_TRUE(run.Run(*doc, {kSourceCurrent, kListRecalc}, &count));
    EXPECT_EQ(run.Clients(), std::vector<long>{6});
  }
  {
    // The marks in the order made.
    for (int32_t c : {7, 1, 4}) {
      CListRow row;
      row.client = c;
      doc->Objects()->marks->Toggle(row);
    }
    ProcListRun run;
    unsigned count = 0;
    ASSERT_TRUE(run.Run(*doc, {kSourceMarked, kListPrint}, &count));
    // The kind still filters marked clients: 4 has no status and drops out, while 7 stays ahead of
    // 1 because it was marked first.
    EXPECT_EQ(run.Clients(), (std::vector<long>{7, 1}));
  }
}

TEST(GenProcessingList, EfilePermissionRefusalLeavesTheClientOut) {
  DocPractice p(kPlanT2);
  AddT2(p);
  auto doc = p.Open();
  // Returning true refuses the request. The reason is filled in for every request, but a box
  // appears for the refused client alone.
  SetPermissionService([](const PermissionRequest& r, std::string* why) {
    *why = "no consent";
    return r.client == 5 && r.action == 40;
  });
  ProcListRun run;
  unsigned count = 0;
  // The result is kept rather than asserted at once: a failing ASSERT leaves the test, and the
  // service would stay installed for the tests after it.
  const bool ok = run.Run(*doc, {kSourceList, kListEfileResend, 0, 0, 0, 1}, &count);
  SetPermissionService(nullptr);
  ASSERT_TRUE(ok);
  // A refusal does not fail the run; client 5 is dropped from the resend list of 5 and 7.
  EXPECT_EQ(run.Clients(), std::vector<long>{7});
  ASSERT_EQ(p.host.boxes.Texts().size(), 1u);
  EXPECT_EQ(p.host.boxes.Texts()[0], "Permission to EFile client 5 denied by SDK.\n Reason: no consent");
}

// T1 families: 10 (head 10, spouse 11, dependant 12), 20 (head 20 alone, not ready: inactive),
// 30 (head 30 calculated, dependant 31 only started).
void AddT1(DocPractice& p) {
  // The fifth value is the member type and the sixth the family: client 11 is type 2 in family 10,
  // which reads back as {'S', 10, 11}.
  AddSumClients(p, kPlanT1, {{10, kCalculated, 0, 0, 1, 10}, {11, kCalculated, 0, 0, 2, 10},
                             {12, kCalculated, 0, 0, 3, 10}, {20, kCalculated, Bit(kSt2Inactive), 0, 1, 20},
                             {30, kCalculated, 0, 0, 1, 30}, {31, Bit(kStBitStarted), 0, 0, 3, 30}});
}

TEST(GenProcessingList, FamilyListsDeliverWholeFamiliesAndOtherGroupingsNothing) {
  DocPractice p;
  AddT1(p);
  auto doc = p.Open();
  {
    ProcListRun run;
    unsigned count = 0;
    // Grouping 0 selects by family: 31 is only started and not printable, yet comes along because
    // its head, 30, qualifies. Family 20 has no other member to carry it.
    ASSERT_TRUE(run.Run(*doc, {kSourceList, kListPrint, 0}, &count));
    EXPECT_EQ(run.Entries(), (std::vector<Entry>{{'A', 10, 10}, {'S', 10, 11}, {'D', 10, 12},
                                                 {'A', 30, 30}, {'D', 30, 31}}));
  }
  {
    // With every member asked to qualify, a family needs one printable member and no member
    // that is not ready: 30 passes (31 is ready, only not printable), 20 fails (inactive head).
    ProcListRun run;
    unsigned count = 0;
    Header h{kSourceList, kListPrint, 1};
    h.allMembers = true;
    ASSERT_TRUE(run.Run(*doc, h, &count));
    EXPECT_EQ(run.Clients(), (std::vector<long>{10, 11, 12, 30, 31}));
    h.kind = kListRecalc;
    ProcListRun recalc;
    ASSERT_TRUE(recalc.Run(*doc, h, &count));
    EXPECT_EQ(recalc.Clients(), (std::vector<long>{10, 11, 12, 30, 31}));
  }
  {
    ProcListRun run;
    // A nonzero start shows that a grouping the list does not handle resets the count as well as
    // failing.
    unsigned count = 9;
    EXPECT_FALSE(run.Run(*doc, {kSourceList, kListPrint, 5}, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(run.Entries().empty());
  }
  {
    // By client (grouping 100): one client at a time.
    ProcListRun run;
    unsigned count = 0;
    ASSERT_TRUE(run.Run(*doc, {kSourceList, kListRecalc, 100}, &count));
    // Clients 10, 11, 12, 30 and 31: a started return is enough for recalculation, while the
    // inactive 20 is left out.
    EXPECT_EQ(count, 5u);
  }
}

TEST(GenProcessingList, TheCurrentFamilyInFamilyOrderAndTheUsersOwnClients) {
  DocPractice p;
  // The members are added in reverse, so the expected 10, 11, 12 must come from head, spouse,
  // dependant order and not from the order of storage.
  AddSumClients(p, kPlanT1, {{12, kCalculated, 0, 0, 3, 10, "BOB"}, {11, kCalculated, 0, 0, 2, 10},
                             {10, kCalculated, 0, 0, 1, 10}, {20, kCalculated, 0, 0, 1, 20, "BOB"},
                             {30, kCalculated, 0, 0, 1, 30}});
  p.SetStart(12, 10);
  auto doc = p.Open();
  {
    ProcListRun run;
    unsigned count = 0;
    // The family source brings the whole family even with grouping 100, and includes client 12
    // although BOB owns it.
    ASSERT_TRUE(run.Run(*doc, {kSourceFamily, kListPrint, 100}, &count));
    EXPECT_EQ(run.Clients(), (std::vector<long>{10, 11, 12}));
  }
  {
    // The list shows everyone (the user may see all users); source 18 keeps ADM's own.
    ProcListRun all, own;
    unsigned count = 0;
    ASSERT_TRUE(all.Run(*doc, {kSourceList, kListPrint, 100}, &count));
    EXPECT_EQ(count, 5u);
    ASSERT_TRUE(own.Run(*doc, {kSourceOwnList, kListPrint, 100}, &count));
    std::vector<long> clients = own.Clients();
    // Sorted because this case is about which clients are kept: 12 and 20 are BOB's and drop out.
    std::sort(clients.begin(), clients.end());
    EXPECT_EQ(clients, (std::vector<long>{10, 11, 30}));
  }
}

TEST(GenProcessingList, EditionsThatSortEfileListsOrderThemByTheSortKeyword) {
  DocPractice p(kPlanT2);
  p.Block().SetCustomEdition(6, true);
  // Indexed by client number, so slot 0 is a filler. Client 1 has C, 2 has A and 3 has B, which
  // sorts to 2, 3, 1.
  const char* keys[] = {"", "C", "A", "B"};
  for (int32_t c = 1; c <= 3; ++c)
    AddSumClients(p, kPlanT2, {{c, kCalculated, 0, uint16_t(kEfMarked << 12)}});
  for (int32_t c = 1; c <= 3; ++c) {
    // The keyword is kept in the client's family file, apart from the summaries added above, so
    // each file is written and committed before the list is built.
    auto fam = p.Db().Families(kPlanT2)->Open(c, testing::kDocYear, true);
    ClientRecord data(ClientRecord::kDataType);
    data.Add(14997, keys[c]);
    data.Write(*fam, c);
    ASSERT_TRUE(fam->Commit());
  }
  auto doc = p.Open();
  ProcListRun run;
  unsigned count = 0;
  ASSERT_TRUE(run.Run(*doc, {kSourceList, kListEfile, 0, 0, 0, 1}, &count));
  EXPECT_EQ(run.Clients(), (std::vector<long>{2, 3, 1}));
  EXPECT_EQ(count, 3u);
}

TEST(GenProcessingList, ATaxListFileThatCannotBeWrittenFailsTheListWithItsReason) {
  DocPractice p;
  AddSumClients(p, kPlanT1, {{40, kCalculated, 0, 0, 1, 40}});
  auto doc = p.Open();
  // A folder where the file should be: it cannot be created.
  const std::string path = TaxListFile::PathFor(doc->Objects()->settings.dataPath, "ADM");
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  ProcListRun run;
  unsigned count = 0;
  // Request kind 103 is what makes the list write the tax list file, so the blocked path fails the
  // whole run.
  EXPECT_FALSE(run.Run(*doc, {kSourceList, kListPrint, 100, 103}, &count));
  ASSERT_EQ(p.host.boxes.Texts().size(), 1u);
  // A prefix test: the system's own wording of the reason follows the colon and is not compared.
  EXPECT_EQ(p.host.boxes.Texts()[0].rfind("GenProcessingList Could not open file " + path + ": ", 0), 0u)
      << p.host.boxes.Texts()[0];
}

TEST(GenProcessingList, TaxListFileReadsBackAsLaidOut) {
  DocPractice p;
  p.Block().SetNumber(SetupBlock::kTaxListByte, 0x5A);
  AddSumClients(p, kPlanT1, {{40, kCalculated, 0, 0, 1, 40}, {41, kCalculated, 0, 0, 3, 40}});
  // The head's return has plan 1 (letter A) to calculate; the dependant has no letter.
  {
    CSumFile* sums = p.Db().Summaries(kPlanT1)->Open(testing::kDocYear);
    KxDbRec_t rec;
    ASSERT_TRUE(p.Db().Clients(kPlanT1, testing::kDocYear)->GetKxDbRec(40, &rec));
    CSumRec sum;
    ASSERT_EQ(sums->Read(rec.SumIndex(), &sum), 0);
    // The flag for a plan sits at bit 23 plus the plan number, so plan 1 uses bit 24; the letters
    // word uses the plan number itself as its bit. Both are set on the head's stored summary
    // before Open.
    sum.SetFlags(sum.Flags() | (1u << (23 + 1)));
    sum.SetLetters(1u << 1);
    ASSERT_EQ(sums->Write(sum), 0);
  }
  auto doc = p.Open();
  ProcListRun run;
  unsigned count = 0;
  ASSERT_TRUE(run.Run(*doc, {kSourceList, kListPrint, 0, 103}, &count));
  // Two members give two family entries and two plan entries. For plan 1 the head's code is 1 + 10
  // x 1 = 11 and the dependant's, of type 3, is 1 + 10 x 3 = 31.
  ASSERT_EQ(count, 4u);
  // The family's own entries, and after its head one entry per member for plan 1 (code plan +
  // 10 x the member's type).
  EXPECT_EQ(run.Entries(), (std::vector<Entry>{{'A', 40, 40}, {11, 40, 40}, {31, 40, 41}, {'D', 40, 41}}));
  // The user name is passed with a trailing blank, which must not reach the file name.
  const std::string path = TaxListFile::PathFor(doc->Objects()->settings.dataPath, "ADM ");
  EXPECT_EQ(path, doc->Objects()->settings.dataPath + "KX#LADM");
  // The entry count as two little-endian bytes, then E, the setup byte and a blank before the
  // first entry. The explicit length keeps the zero byte in the string.
  std::string expected = std::string("\x04\x00", 2) + "E" + "\x5A" + " ";
  auto entry = [](char role, int32_t f, int32_t c) {
    // Nine bytes: the role at 0, the family at 1 to 4 and the client at 5 to 8, little-endian.
    // Plan entries carry the role letter here, not the 11 or 31 of the batch.
    uint8_t b[9];
    b[0] = uint8_t(role);
    PutLE32(b + 1, uint32_t(f));
    PutLE32(b + 5, uint32_t(c));
    return std::string(reinterpret_cast<char*>(b), 9);
  };
  // An entry that follows a head's is preceded by its own plan letter.
  expected += entry('A', 40, 40) + "A" + entry('A', 40, 40) + "A" + entry('D', 40, 41) +
              entry('D', 40, 41);
  // With two plan letters the file is 4 + 1 + 4 x 9 + 2 = 43 bytes long.
  EXPECT_EQ(FileBytes(path), expected);
}

TEST(GenProcessingList, ManyFederalReturnsAskFirstAndCancelMarksTheBatch) {
  DocPractice p(kPlanT2);
  p.Block().SetNumber(SetupBlock::kProcessingOption, 1);
  for (int32_t c = 1; c <= 31; ++c)
    AddSumClients(p, kPlanT2, {{c, kCalculated, 0, uint16_t(kEfMarked << 12)}});
  auto doc = p.Open();
  // Queued before the run, because the question comes up inside GenProcessingList.
  p.host.boxes.Answer(kIdCancel);
  ProcListRun run;
  unsigned count = 0;
  EXPECT_FALSE(run.Run(*doc, {kSourceList, kListEfileResend, 0, 0, 0, 1}, &count));
  // The count still tells how many were selected, although the cancelled call returns false.
  EXPECT_EQ(count, 31u);
  ASSERT_EQ(p.host.boxes.Texts().size(), 1u);
  EXPECT_EQ(p.host.boxes.Texts()[0].substr(0, 40),
            "31 federal returns are selected for e-fi");
  EXPECT_TRUE(run.progress.GetCancelled());
}

TEST(GenCalcList, WritesTheFamilyOrNamesTheMemberThatStopsIt) {
  DocPractice p;
  AddT1(p);
  AddSumClients(p, kPlanT1, {{50, 0, 0, 0, 1, 50}, {51, 0, Bit(kSt2Inactive), 0, 3, 50}});
  auto doc = p.Open();
  const std::string path = TaxListFile::PathFor(doc->Objects()->settings.dataPath, "ADM");
  // Both start at -1 so that the zeros expected after success prove they were written.
  long failed = -1;
  int error = -1;
  ASSERT_TRUE(doc->GenCalcList(10, 10, 0, &failed, &error));
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(error, 0);
  const std::string bytes = FileBytes(path);
  // Four header bytes, the blank and three 9-byte entries make 32. No plan letters come between
  // them, so the roles stand at 5, 14 and 23.
  ASSERT_EQ(bytes.size(), 4u + 1 + 3 * 9);
  EXPECT_EQ(GetLE16(reinterpret_cast<const uint8_t*>(bytes.data())), 3);
  EXPECT_EQ(bytes[4], ' ');
  EXPECT_EQ(bytes[5], 'A');
  EXPECT_EQ(bytes[14], 'S');
  EXPECT_EQ(bytes[23], 'D');

  // An inactive head writes nothing for its family.
  ::unlink(path.c_str());
  EXPECT_FALSE(doc->GenCalcList(20, 20, 0, &failed, &error));
  EXPECT_EQ(failed, 20);
  // The earlier file was removed first, so empty content means this call wrote nothing rather than
  // left old entries.
  EXPECT_EQ(FileBytes(path), "");
  // An inactive dependant is left out.
  ASSERT_TRUE(doc->GenCalcList(50, 50, 0, &failed, &error));
  // The head alone, 14 bytes; its status word is 0, so a calculation list does not ask for a
  // calculated return.
  EXPECT_EQ(FileBytes(path).size(), 4u + 1 + 9);
  // No family file: the family cannot be read.
  EXPECT_FALSE(doc->GenCalcList(77, 77, 0, &failed, &error));
  EXPECT_EQ(error, 0x500002);
}

}  // namespace
}  // namespace kx::clist
