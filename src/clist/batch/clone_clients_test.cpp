/*
 * Runs CloneClients against a practice database built anew for each test, with the dialog and the
 * message boxes scripted. Build fills the practice, opens the document and fills env; a test then
 * queues dialog callbacks in answers and replies in box before it calls CloneClients. Each showing
 * of the dialog takes one callback through env.present. The results are read back from the client
 * table, the family files and the boxes shown, and a client count taken beforehand shows whether
 * anything was copied.
 */
#include "clist/batch/clone_clients.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "clist/batch/sum_test_practice.h"
#include "clist/common/resource_strings.h"
#include "clist/model/list_objects.h"
#include "platform/headless_message_box.h"
#include "suite/audit.h"
#include "suite/client_records.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/status_words.h"
#include "suite/test_db.h"
#include "suite/users.h"

namespace kx::clist {
namespace {

using testing::AddSumClients;
using testing::DocPractice;
using testing::kDocYear;

// Family 100: head 100, spouse 101, dependants 102 and 103. Family 200: head 200, spouse 201.
// Family 300: head 300 and ten dependants. Family 400: head 400 alone.
class CloneTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(); }
  // A test may call this again to replace the practice. The setup callback runs before the clients
  // are added and before the document is opened, so both see the changed setup block.
  void Build(const std::function<void(DocPractice&)>& setup = nullptr) {
    practice = std::make_unique<DocPractice>();
    if (setup) setup(*practice);
    // In each row the fifth value is the role (1 head, 2 spouse, 3 dependant) and the sixth the
    // family's file number: 103 is a dependant in file 100.
    AddSumClients(*practice, kPlanT1,
                  {{100, 1, 0, 0, 1, 100}, {101, 1, 0, 0, 2, 100}, {102, 1, 0, 0, 3, 100},
                   {103, 1, 0, 0, 3, 100}, {200, 1, 0, 0, 1, 200}, {201, 1, 0, 0, 2, 200},
                   {300, 1, 0, 0, 1, 300}, {400, 1, 0, 0, 1, 400}});
    // With head 300 this makes 11 members, so a family of four cannot be added without passing the
    // limit of 14.
    for (int32_t c = 301; c <= 310; ++c) AddSumClients(*practice, kPlanT1, {{c, 1, 0, 0, 3, 300}});
    // The source head's records, to follow them into the copy.
    auto fam = practice->Db().Families(kPlanT1)->Open(100, kDocYear, false);
    ClientRecord perm;
    perm.Set(ClientRecord::Perm::kSin, "046-454-286");
    perm.SetLE16(ClientRecord::Perm::kOptions, 0x0035);
    perm.Write(*fam, 100);
    ClientRecord data(ClientRecord::kDataType);
    // Bits 3, 6 and 25 are set so that a test can see them cleared in an adjusted copy; bit 0 is
    // there to show that other bits survive.
    data.SetLE32(ClientRecord::Data::kStatus, (1u << 3) | (1u << 6) | (1u << 25) | 1u);
    data.Write(*fam, 100);
    ASSERT_TRUE(fam->Commit());
    doc = practice->Open();
    env.objects = doc->Objects();
    env.box = &box;
    // Plays the user: the front callback edits the dialog and true stands for OK. With no callback
    // left the result is false, so the queue's length bounds how often the dialog can be
    // confirmed. The callback is run before pop_front because front() refers to the queued object
    // itself.
    env.present = [this](CCloneDlg& dlg) {
      if (answers.empty()) return false;
      answers.front()(dlg);
      answers.pop_front();
      return true;
    };
  }
  // The service is set through a free function, not through the fixture, so one set by a test
  // would otherwise outlast it.
  void TearDown() override { SetPermissionService(nullptr); }

  // Counts records by walking the table; the comma expression counts one and returns true so that
  // the walk goes on.
  int64_t Clients() {
    int64_t n = 0;
    doc->Objects()->clients->WalkPhysical([&](const KxDbRec_t&, int32_t) { return ++n, true; });
    return n;
  }
  std::vector<CFamMem> Members(int32_t fileId) {
    auto f = practice->Db().Families(kPlanT1)->Open(fileId, kDocYear, false);
    return f ? f->Members() : std::vector<CFamMem>{};
  }
  // Gives 0 both for a client who is not in the family and for a family that does not open, so it
  // never equals a real role.
  int RoleIn(int32_t fileId, int32_t client) {
    for (const auto& m : Members(fileId))
      if (m.client == client) return m.role;
    return 0;
  }
  // Opens the family on each call, so a test sees what CloneClients stored. If the family does not
  // open, the record comes back as constructed and the caller's value check has to catch it.
  ClientRecord Rec(int32_t fileId, int32_t client, int type) {
    ClientRecord r(type);
    auto f = practice->Db().Families(kPlanT1)->Open(fileId, kDocYear, false);
    if (f) ClientRecord::Read(*f, client, type, &r);
    return r;
  }
  // A missing string gives "?", so a comparison with a real message fails instead of throwing.
  static std::string Text(int id) { return ResourceString(id, 'E').value_or("?"); }

  std::unique_ptr<DocPractice> practice;
  // Declared after practice and therefore destroyed before it, since the document was opened from
  // that practice.
  std::unique_ptr<CClDoc> doc;
  HeadlessMessageBox box;
  CloneEnv env;
  std::deque<std::function<void(CCloneDlg&)>> answers;
};

TEST_F(CloneTest, HighlightedHeadHeadsANewFamilyNumberedByItsCopy) {
  // Leaves the dialog's defaults: the highlighted member, records adjusted, a new family.
  answers.push_back([](CCloneDlg&) {});
  std::vector<int32_t> made;
  ASSERT_TRUE(CloneClients(env, 100, 100, &made)) << ::testing::PrintToString(box.Texts());
  ASSERT_EQ(made.size(), 1u);
  const int32_t copy = made[0];
  // A new family takes its head's client number as its file number, so the copy is looked up under
  // its own number.
  EXPECT_EQ(doc->Objects()->clients->GetFileId(copy), copy);
  EXPECT_EQ(RoleIn(copy, copy), 1);
  // The copy's records, adjusted.
  const ClientRecord perm = Rec(copy, copy, ClientRecord::kPermanentType);
  // The source has 0x0035 here; adjusting turns it into 0x000A.
  EXPECT_EQ(perm.LE16(ClientRecord::Perm::kOptions), 0x000A);
  EXPECT_EQ(perm.Value(14431).value_or(""), "10");
  EXPECT_TRUE(GetStatusBit(perm.LE32(ClientRecord::Perm::kStatus), 0));
  // Adjusting alone keeps this number; the setup's batch option is what blanks it.
  EXPECT_EQ(perm.Get(ClientRecord::Perm::kSin), "046-454-286");
  const uint32_t status = Rec(copy, copy, ClientRecord::kDataType).LE32(ClientRecord::Data::kStatus);
  // Of source bits 0, 3, 6 and 25 only bit 0 remains, and the copy bit is added.
  EXPECT_EQ(status, 1u | (1u << kCopyStatusBit));
  // The source is untouched; the copy is audited.
  EXPECT_EQ(Rec(100, 100, ClientRecord::kDataType).LE32(ClientRecord::Data::kStatus),
            (1u << 3) | (1u << 6) | (1u << 25) | 1u);
  const auto events = ListAuditEvents(practice->Db(), kPlanT1, copy);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, kAuditClientCloned);
  EXPECT_EQ(events[0].fileId, copy);
}

// Each case opens the dialog once, meets one Retry/Cancel box and answers Cancel, which ends the
// attempt.
TEST_F(CloneTest, EveryRefusalShowsItsMessageAndCopiesNothing) {
  struct Case {
    const char* what;
    std::set<int32_t> marked;
    int32_t highlighted;
    std::function<void(CCloneDlg&)> answer;
    int message;
  } cases[] = {
      {"two marked dependants into a new family", {102, 103}, 102,
       [](CCloneDlg& d) { d.members = CCloneDlg::kMarkedMembers; }, kMsgCloneNeedHeadOrSpouse},
      {"into its own family", {}, 102,
       [](CCloneDlg& d) { d.ChooseDestination(1); d.number = "101"; }, kMsgCloneSameFamily},
      {"head into a family with a spouse", {}, 100,
       [](CCloneDlg& d) { d.ChooseDestination(1); d.number = "200"; }, kMsgCloneSpouseTaken},
      {"marked head with a dependant into a family with a spouse", {100, 103}, 100,
       [](CCloneDlg& d) {
         d.members = CCloneDlg::kMarkedMembers;
         d.ChooseDestination(1);
         // 201 is the spouse of family 200: the number may be that of any member, and the family
         // is found from it.
         d.number = "201";
       },
       kMsgCloneSpouseTaken},
      {"marked head and spouse together", {100, 101}, 100,
       [](CCloneDlg& d) {
         d.members = CCloneDlg::kMarkedMembers;
         d.ChooseDestination(1);
         // Family 400 has no spouse, so the refusal can only come from copying a head and a spouse
         // together.
         d.number = "400";
       },
       kMsgCloneHeadAndSpouse},
      {"a whole family with a spouse", {}, 102,
       [](CCloneDlg& d) {
         d.members = CCloneDlg::kWholeFamily;
         d.ChooseDestination(1);
         // The highlighted client is a dependant, but the whole family brings in head 100 and
         // spouse 101.
         d.number = "400";
       },
       kMsgCloneHeadAndSpouse},
      {"more than 14 members", {}, 102,
       [](CCloneDlg& d) {
         d.members = CCloneDlg::kWholeFamily;
         d.ChooseDestination(1);
         // Joining as dependants removes the clash of head and spouse, leaving only the size to
         // refuse: 4 copies and the 11 members of family 300 make 15, over 14.
         d.asDependants = true;
         d.number = "305";
       },
       kMsgCloneTooMany},
  };
  // Taken once for all cases, since none of them may change the count.
  const int64_t before = Clients();
  for (const Case& c : cases) {
    box.Clear();
    env.marked = c.marked;
    answers = {c.answer};
    box.Answer(kIdCancel);
    EXPECT_FALSE(CloneClients(env, 100, c.highlighted)) << c.what;
    // An assertion that stops the test, because the next checks index the first box.
    ASSERT_EQ(box.Boxes().size(), 1u) << c.what;
    EXPECT_EQ(box.Boxes()[0].style & kMbButtons, unsigned(kMbRetryCancel)) << c.what;
    // Only the first 30 characters are compared, so text filled in later in the message does not
    // matter.
    EXPECT_EQ(box.Boxes()[0].text.substr(0, 30), Text(c.message).substr(0, 30)) << c.what;
    EXPECT_EQ(Clients(), before) << c.what;
  }
  // 400 was the destination of two refused cases and must still hold its head alone.
  EXPECT_EQ(Members(400).size(), 1u);
}

// Another program holding the database past the wait: the clone says so, naming the file,
// and copies nothing.
TEST_F(CloneTest, ADatabaseHeldByAnotherProgramIsNamedAndNothingIsCopied) {
  const int64_t before = Clients();
  std::vector<int> told;
  env.told = [&](int id) { told.push_back(id); };
  answers.push_back([](CCloneDlg&) {});
  {
    // The inner scope ends the other program's hold before the clients are counted again.
    HeldByOtherProgram other(practice->Db().Path());
    ASSERT_TRUE(other.holding());
    ShortBusyWait wait;
    // Cuts this connection's wait for a lock to 50 milliseconds, so the clone gives up quickly.
    sqlite3_busy_timeout(practice->Db().impl().db, 50);
    EXPECT_FALSE(CloneClients(env, 100, 100));
  }
  EXPECT_EQ(Clients(), before);
  EXPECT_EQ(told, (std::vector<int>{kStrClientsHeldByAnother}));
  ASSERT_EQ(box.Texts().size(), 1u);
  EXPECT_EQ(box.Texts()[0], "Another program is changing the practice's clients in " +
                                practice->Db().Path() +
                                ": nothing was changed. Try again when it has finished.");
}

TEST_F(CloneTest, DialogChecksTheNumberAndRetryShowsTheDialogAgain) {
  // Four showings but three boxes: the dialog's own check stops the first two, the clone refuses
  // the third because 101 exists but is in the same family, and the fourth goes through.
  answers = {[](CCloneDlg& d) { d.ChooseDestination(1); },                  // no number: 654
             [](CCloneDlg& d) { d.ChooseDestination(1); d.number = "999"; },  // no client: 655
             [](CCloneDlg& d) { d.ChooseDestination(1); d.number = "101"; },  // own family: 656
             [](CCloneDlg& d) { d.ChooseDestination(0); }};                  // then a new family
  box.Answer(kIdOk);
  box.Answer(kIdOk);
  // The first two boxes have only OK; the family refusal needs Retry to bring the dialog back.
  box.Answer(kIdRetry);
  std::vector<int32_t> made;
  ASSERT_TRUE(CloneClients(env, 100, 103, &made));
  ASSERT_EQ(box.Boxes().size(), 3u);
  EXPECT_EQ(box.Boxes()[0].text, Text(654));
  EXPECT_EQ(box.Boxes()[1].text.substr(0, 10), "Client 999");
  ASSERT_EQ(made.size(), 1u);
  // Client 103 is a dependant at home, yet its copy becomes the head of the new family.
  EXPECT_EQ(RoleIn(made[0], made[0]), 1);
}

TEST_F(CloneTest, AsDependantsAHeadJoinsAnExistingFamilyAsDependant) {
  answers = {[](CCloneDlg& d) {
    d.ChooseDestination(1);
    d.number = "201";
    d.asDependants = true;
  }};
  std::vector<int32_t> made;
  ASSERT_TRUE(CloneClients(env, 100, 100, &made));
  ASSERT_EQ(made.size(), 1u);
  // The source is a head (role 1); as a dependant its copy gets role 3 in family 200, the family
  // of client 201.
  EXPECT_EQ(RoleIn(200, made[0]), 3);
  EXPECT_EQ(doc->Objects()->clients->GetFileId(made[0]), 200);
  // Every member of the destination carries the copy bit.
  for (const auto& m : Members(200))
    EXPECT_TRUE(GetStatusBit(Rec(200, m.client, ClientRecord::kDataType).LE32(ClientRecord::Data::kStatus),
                             kCopyStatusBit))
        << m.client;
}

TEST_F(CloneTest, MarkedHeadAndDependantMakeANewFamilyWithTheirRoles) {
  // 999 is no member of the family and is passed over. The highlighted 102 is not marked, so it is
  // not copied either.
  env.marked = {103, 100, 999};
  answers = {[](CCloneDlg& d) { d.members = CCloneDlg::kMarkedMembers; }};
  std::vector<int32_t> made;
  ASSERT_TRUE(CloneClients(env, 100, 102, &made));
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(RoleIn(made[0], made[0]), 1);  // the head first, in family order
  EXPECT_EQ(RoleIn(made[0], made[1]), 3);
}

TEST_F(CloneTest, WholeFamilyAsksFirstAndCancelCopiesNothing) {
  answers = {[](CCloneDlg& d) { d.members = CCloneDlg::kWholeFamily; }};
  // Answers the confirmation that a whole-family copy shows before it starts.
  box.Answer(kIdCancel);
  const int64_t before = Clients();
  EXPECT_FALSE(CloneClients(env, 100, 102));
  EXPECT_EQ(box.Boxes()[0].text, Text(59405) + "\n" + Text(59406));
  EXPECT_EQ(Clients(), before);
  // The first attempt used up its callback, so the second needs its own.
  answers = {[](CCloneDlg& d) { d.members = CCloneDlg::kWholeFamily; }};
  std::vector<int32_t> made;
  ASSERT_TRUE(CloneClients(env, 100, 102, &made));
  ASSERT_EQ(made.size(), 4u);
  EXPECT_EQ(Members(made[0]).size(), 4u);
  // Copies are listed in family order, so the second is the spouse.
  EXPECT_EQ(RoleIn(made[0], made[1]), 2);
}

TEST_F(CloneTest, RefusedPermissionOrUnreachableMemberStopsBeforeAnyCopy) {
  SetPermissionService([](const PermissionRequest& r, std::string* reason) {
    *reason = "locked";
    // Returning true refuses: here only client 103 for action 70. One refusal stops the whole
    // clone, and the box reports on both clients.
    return r.action == 70 && r.client == 103;
  });
  env.marked = {100, 103};
  answers = {[](CCloneDlg& d) { d.members = CCloneDlg::kMarkedMembers; }};
  const int64_t before = Clients();
  EXPECT_FALSE(CloneClients(env, 100, 100));
  ASSERT_EQ(box.Boxes().size(), 1u);
  EXPECT_EQ(box.Boxes()[0].text,
            Text(3116) + "\nClient 100: allowed\nClient 103: refused");
  EXPECT_EQ(Clients(), before);
  // Without this the refusal would still apply to the second half.
  SetPermissionService(nullptr);

  Build([](DocPractice& p) { p.Block().SetNumber(SetupBlock::kUserRights, 0); });
  // Adds a member to family 100 whom the user may not work on. Only client 100 is to be copied,
  // yet this member stops the clone.
  AddSumClients(*practice, kPlanT1, {{104, 1, 0, 0, 3, 100, "ZZZ", true, true}});
  answers = {[](CCloneDlg&) {}};
  EXPECT_FALSE(CloneClients(env, 100, 100));
  // Build does not clear the box, so the first half's message is still at index 0.
  ASSERT_EQ(box.Boxes().size(), 2u);
  EXPECT_EQ(box.Boxes()[1].text.substr(0, 30), "You may not work on client 104");
}

TEST_F(CloneTest, BatchOptionLocksAdjustAndBlanksTheCopysNumber) {
  Build([](DocPractice& p) { p.Block().SetText(SetupBlock::kBatchOption, "1"); });
  answers = {[](CCloneDlg& d) {
    // The box is locked but keeps its default of true; the last check shows that the lock, not
    // this value, decides.
    EXPECT_FALSE(d.AdjustEnabled());
    EXPECT_TRUE(d.adjust);
  }};
  std::vector<int32_t> made;
  ASSERT_TRUE(CloneClients(env, 100, 100, &made));
  ASSERT_EQ(made.size(), 1u);
  const ClientRecord perm = Rec(made[0], made[0], ClientRecord::kPermanentType);
  // Eleven spaces, the length of the number with its two hyphens.
  EXPECT_EQ(perm.Get(ClientRecord::Perm::kSin), std::string(11, ' '));
  EXPECT_EQ(perm.LE16(ClientRecord::Perm::kOptions), 0x0035);  // not adjusted: box locked
}

}  // namespace
}  // namespace kx::clist
