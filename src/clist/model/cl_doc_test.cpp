#include "cl_doc.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <functional>

#include "activation_dlg.h"
#include "doc_test_practice.h"
#include "list_mark.h"
#include "list_objects.h"
#include "member_activation.h"
#include "platform/doc_templates.h"
#include "platform/headless_progress.h"
#include "clist/common/resource_strings.h"
#include "suite/fam_file.h"
#include "suite/status_words.h"

namespace kx::clist {
namespace {

using testing::DocClient;
using testing::DocPractice;

// Five clients of the T1 family list, in name order 10, 20, 30, 40, 50.
void AddFive(DocPractice& p) {
  p.Add({{30, "C\xF4t\xE9", "Anne", "ADM", 111222333, "(514) 555-0101"},
         {10, "Abbott", "Paul", "ADM", 222333444, "418-555-0202"},
         {50, "Young", "Zoe", "XYZ", 333444555, ""},
         {20, "Brown", "Lea", "ADM", 444555666, "819 555 0303"},
         {40, "Smith", "John", "XYZ", 555666777, ""}});
}

void AddNumbered(DocPractice& p, int count);

// A host's deletion of a client: its database record removed; answers 1 (deleted).
LResult RemoveRecord(DocPractice& p, int32_t client) {
  KxDbRec_t rec;
  int32_t pos = 0;
  CBtrvEx* file = p.Db().RecordFile(kPlanT1, testing::kDocYear);
  EXPECT_EQ(file->ReadClient(client, rec.bytes, KxDbRec_t::kSize, &pos), 0);
  EXPECT_EQ(file->Delete(pos), 0);
  return LResult(1);
}

struct RecordingView : DocView, ClientListView {
  std::vector<long> rowHints;  // hint numbers of the one-row updates
  int updates = 0, layouts = 0;
  bool inLayout = false;
  void OnUpdate(DocView*, long hint, const UpdateHint* object) override {
    ++updates;
    if (dynamic_cast<const CClHint*>(object)) rowHints.push_back(hint);
  }
  bool InLayout() const override { return inLayout; }
  void RecalcLayout() override { ++layouts; }
};

TEST(ClDocOpen, ShowsTheSetupsCurrentClientWithoutTellingTheHost) {
  DocPractice p;
  AddFive(p);
  p.SetStart(30, 30);
  auto doc = p.Open();
  EXPECT_EQ(DocPractice::Rows(*doc), (std::vector<int32_t>{30, 40, 50}));  // from it on
  EXPECT_EQ(doc->GetActiveRowNo(), 0u);
  EXPECT_EQ(doc->GetCurrentClient(), 30);
  EXPECT_EQ(doc->GetListType(), 2);
  EXPECT_TRUE(p.host.window.Sent().empty());
  EXPECT_EQ(ClistDll().document, doc.get());
  CClDoc* back = doc.get();
  doc->SetBackpointer(&back);
  doc.reset();
  EXPECT_EQ(back, nullptr);
  EXPECT_EQ(ClistDll().document, nullptr);
}

TEST(ClDocOpen, AMissingStartClientMakesTheFirstRowCurrent) {
  DocPractice p;
  AddFive(p);
  p.SetStart(99, 99);
  auto doc = p.Open();
  EXPECT_EQ(doc->GetActiveRowNo(), 0u);
  ASSERT_EQ(p.changes.size(), 1u);
  EXPECT_EQ(p.changes[0].id.client, 10);
  EXPECT_EQ(p.changes[0].id.fileId, 10);
  EXPECT_EQ(p.changes[0].detail, 0);
  EXPECT_EQ(doc->GetCurrentClient(), 10);
  // The record the host was given is the document's transfer record.
  EXPECT_EQ(p.host.window.Sent()[0].lParam, reinterpret_cast<LParam>(doc->GetTransferFileId()));
  EXPECT_EQ(p.host.window.Sent()[0].wParam, 0u);
}

TEST(ClDocEmptyList, CurrentClientBecomesZeroAndNothingActsOnTheEmptyRow) {
  DocPractice p;
  p.SetStart(7, 7);
  auto doc = p.Open();
  ASSERT_EQ(p.changes.size(), 1u);
  EXPECT_EQ(p.changes[0].id.client, 0);
  EXPECT_EQ(p.changes[0].id.fileId, 0);
  EXPECT_EQ(doc->GetCurrentClient(), 0);
  EXPECT_EQ(doc->GetDbRowCount(), 1);
  int32_t f = -1, c = -1;
  EXPECT_FALSE(doc->GetHiLitedClient(&f, &c));
  EXPECT_TRUE(doc->GetClientForRow(0, &f, &c));  // the empty row after the last
  EXPECT_EQ(c, 0);
  EXPECT_FALSE(doc->GetClientForRow(1, &f, &c));
  p.host.window.Clear();
  doc->OnFileDelete();
  doc->OnFileOpen();
  doc->OnFileActivate();
  EXPECT_TRUE(p.host.window.Sent().empty());
  EXPECT_TRUE(p.host.window.Posted().empty());
  doc->OnViewRefresh();
  ASSERT_EQ(p.changes.size(), 2u);
  EXPECT_EQ(p.changes[1].id.client, 0);
  EXPECT_FALSE(doc->JumpTo("Smith", 0));
}

TEST(ClDocWithoutList, EveryOperationAnswersAsWithoutAWindow) {
  DocPractice p;
  p.Block().SetNumber(SetupBlock::kClientFileHandle, 0);  // no client file
  auto doc = p.Open();
  EXPECT_EQ(doc->ChangeListType(0, true), 0);
  EXPECT_EQ(doc->GetDbRowCount(), 0);
  EXPECT_EQ(doc->GetFilterId(), 0);
  int32_t f = 0, c = 0;
  EXPECT_FALSE(doc->GetClientForRow(0, &f, &c));
  bool end = false;
  EXPECT_FALSE(doc->GetClientListFieldDataForRow(0, nullptr, &end, nullptr));
  EXPECT_TRUE(end);
  int moved = 5;
  EXPECT_FALSE(doc->ScrollDbList(3, &moved));
  EXPECT_EQ(moved, 0);
  doc->OnViewRefresh();
  doc->UpdateList(1, 5);
  EXPECT_FALSE(doc->JumpTo("1", 1));
  EXPECT_FALSE(doc->IsListStartInWindow());
  EXPECT_FALSE(doc->IsListEndInWindow());
  EXPECT_FALSE(doc->IsFilterApplied());
  EXPECT_FALSE(doc->LocateClient(10));
  EXPECT_FALSE(doc->GoToPercent(5000));
  EXPECT_FALSE(doc->GoToListEnd());
  EXPECT_TRUE(p.host.window.Sent().empty());
  int error = 0;
  EXPECT_EQ(NewClientNumber(&error), -1);
  EXPECT_EQ(error, 99);
}

TEST(ClDocCurrentClient, TheHostsAnswerKeepsTheLastNineDigits) {
  DocPractice p;
  AddFive(p);
  p.SetStart(10, 10);
  auto doc = p.Open();
  RecordingView view;
  doc->AddView(&view);
  ClientTransfer_t answer{{999, 1000000040}, 77};  // ten digits: client 40
  doc->SetCurrentClient(&answer);
  EXPECT_EQ(doc->GetCurrentClient(), 40);
  EXPECT_EQ(doc->GetCurrentDetail(), 77);
  EXPECT_EQ(doc->GetCurrentFileId(), 10);  // the record's file id is not taken
  EXPECT_EQ(doc->GetActiveRowNo(), 3u);
  EXPECT_EQ(view.rowHints, std::vector<long>{3});
  EXPECT_TRUE(p.host.window.Sent().empty());
}

// A client the window does not hold moves the window to it: every row is drawn again.
TEST(ClDocCurrentClient, TheHostsClientOutsideTheWindowRedrawsTheWholeList) {
  DocPractice p;
  AddNumbered(p, 30);
  p.SetStart(1, 1);
  auto doc = p.Open();
  RecordingView view;
  doc->AddView(&view);
  ClientTransfer_t answer{{25, 25}, 0};
  doc->SetCurrentClient(&answer);
  EXPECT_EQ(DocPractice::Rows(*doc).front(), 25);
  EXPECT_EQ(doc->GetActiveRowNo(), 0u);
  EXPECT_GT(view.updates, int(view.rowHints.size()));
}

TEST(ClDocCurrentClient, ActiveRowChangesAskTheHostUnlessLayingOut) {
  DocPractice p;
  AddFive(p);
  p.SetStart(10, 10);
  auto doc = p.Open();
  RecordingView view;
  doc->SetClViewPtr(&view);
  doc->SetActiveRowNo(1, true);
  ASSERT_EQ(p.changes.size(), 1u);
  EXPECT_EQ(p.changes[0].id.client, 20);
  EXPECT_EQ(p.changes[0].id.fileId, 20);
  EXPECT_EQ(doc->GetCurrentClient(), 20);  // through the host's answer
  doc->SetActiveRowNo(5, true);           // the empty row: nothing to tell
  EXPECT_EQ(p.changes.size(), 1u);
  view.inLayout = true;
  doc->SetActiveRowNo(3, true);
  EXPECT_EQ(doc->GetActiveRowNo(), 5u);
  EXPECT_EQ(p.changes.size(), 1u);
}

// Each operation that makes a client with file id 0 current: the host is still told, after a
// diagnostic box naming where the change came from.
TEST(ClDocCallerTags, ADiagnosticBoxNamesTheOperation) {
  struct Case {
    const char* name;
    int tag;
    std::function<void(CClDoc&)> act;
  };
  const ClientTransfer_t elsewhere{{0, 999}, 0};  // a client the list does not hold
  const std::vector<Case> cases = {
      {"refresh", 599, [](CClDoc& d) { d.OnViewRefresh(); }},
      {"jump", 506, [](CClDoc& d) { d.JumpTo("AAA", 0); }},
      {"open", 713, [](CClDoc& d) { d.OnFileOpen(); }},
      {"list type", 406,
       [&](CClDoc& d) {
         d.SetCurrentClient(&elsewhere);
         d.ChangeListType(3, false);
       }},
      {"filter", 341,
       [&](CClDoc& d) {
         d.SetCurrentClient(&elsewhere);
         d.ChangeFilter(0, -1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocPractice p;
    p.Add({{5, "AAA", "", "ADM", 0, "", 0, true}, {20, "Brown", "Lea"}});
    p.answer = false;
    auto doc = p.Open();
    doc->ChangeListType(3, true);  // names, one row per client: client 5 first
    const ClientTransfer_t five{{0, 5}, 0};
    doc->SetCurrentClient(&five);
    ASSERT_EQ(doc->GetActiveRowNo(), 0u);
    p.host.boxes.Clear();
    p.changes.clear();
    c.act(*doc);
    ASSERT_FALSE(p.host.boxes.Boxes().empty());
    EXPECT_EQ(p.host.boxes.Boxes().back().text,
              "Ccldoc::RequestChangeClient FileId=[0], ClientId=[5] Line+=" +
                  std::to_string(c.tag));
    ASSERT_FALSE(p.changes.empty());
    EXPECT_EQ(p.changes.back().id.client, 5);
    EXPECT_EQ(p.changes.back().id.fileId, 0);
  }
}

TEST(ClDocFileCommands, EachSendsItsMessageWithItsParameters) {
  DocPractice p;
  AddFive(p);
  p.SetStart(20, 20);
  auto doc = p.Open();
  auto& w = p.host.window;

  doc->OnFileOpen();  // the change first, then the open request posted
  ASSERT_EQ(w.Sent().size(), 1u);
  EXPECT_EQ(w.Sent()[0].id, kMsgChangeClient);
  EXPECT_EQ(p.changes.back().id.client, 20);
  EXPECT_EQ(p.changes.back().detail, 0);
  ASSERT_EQ(w.Posted().size(), 1u);
  EXPECT_EQ(w.Posted()[0], (Message{kMsgOpenClient, 0, 0}));

  w.Clear();
  doc->OnFileNewClient();
  ASSERT_EQ(w.Sent().size(), 1u);
  EXPECT_EQ(w.Sent()[0], (Message{kMsgNewClient, 0, 0}));

  w.Clear();
  w.SetReply(kMsgDeleteClient, 1);
  EXPECT_TRUE(doc->OnCommand(kCmdFileDelete));
  ASSERT_GE(w.Sent().size(), 2u);
  EXPECT_EQ(w.Sent()[0], (Message{kMsgDeleteClient, 0, 20}));
  EXPECT_EQ(w.Sent()[1].id, kMsgChangeClient);  // the list is refreshed

  EXPECT_FALSE(doc->OnCommand(kCmdAllVerified));  // the host's own
  EXPECT_TRUE(doc->IsCommandEnabled(kCmdAllVerified));
  EXPECT_TRUE(doc->IsCommandEnabled(kCmdFileActivate));
}

// A client the host deleted leaves the marks; one it refused to delete stays marked.
TEST(ClDocFileCommands, ADeletedClientLeavesTheMarks) {
  for (int reply : {1, 0}) {
    DocPractice p;
    AddFive(p);
    p.SetStart(20, 20);
    auto doc = p.Open();
    doc->ToggleMarkForRow(doc->GetActiveRowNo());
    ListMark& marks = *doc->Objects()->marks;
    ASSERT_EQ(marks.MarkedCount(), 1);
    p.host.window.SetReply(kMsgDeleteClient, reply);
    doc->OnCommand(kCmdFileDelete);
    EXPECT_EQ(marks.MarkedCount(), reply == 1 ? 0 : 1) << "reply " << reply;
  }
}

TEST(ClDocFileCommands, RightsDisableDeleteAndActivate) {
  DocPractice p;
  AddFive(p);
  p.SetStart(20, 20);
  p.Block().SetNumber(SetupBlock::kUserRights, SetupBlock::kRightAllUsers);
  auto doc = p.Open();
  EXPECT_FALSE(doc->IsCommandEnabled(kCmdFileDelete));
  EXPECT_FALSE(doc->IsCommandEnabled(kCmdFileActivate));
  EXPECT_TRUE(doc->IsCommandEnabled(kCmdFileOpen));
  EXPECT_TRUE(doc->OnCommand(kCmdFileDelete));
  EXPECT_TRUE(p.host.window.Received(kMsgDeleteClient).empty());
}

// Once the host has deleted the active client, the client after it is active where it was (the
// one before it at the list's end), and the list stays at its place; a refused deletion keeps
// the client.
TEST(ClDocFileCommands, AfterADeletionTheNextClientIsActive) {
  struct Case {
    const char* what;
    int32_t start;   // the window's first client
    int row;         // the active row deleted
    bool deleted;    // the host's answer
    std::vector<int32_t> rows;
    unsigned active;
  } cases[] = {
      {"the first row", 12, 0, true, {13, 14, 15, 16, 17}, 0},
      {"a row below", 12, 2, true, {12, 13, 15, 16, 17}, 2},
      {"the list's last client", 29, 1, true, {29}, 0},
      {"refused", 12, 2, false, {12, 13, 14, 15, 16}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocPractice p;
    AddNumbered(p, 30);
    p.SetStart(c.start, c.start);
    auto doc = p.Open();
    doc->UpdateDbListSize(4);
    doc->SetActiveRowNo(c.row, true);
    const int32_t client = DocPractice::Rows(*doc)[size_t(c.row)];
    ASSERT_EQ(doc->GetCurrentClient(), client);
    p.host.window.OnMessage(kMsgDeleteClient, [&](const Message& m) {
      if (!c.deleted) return LResult(0);
      return RemoveRecord(p, int32_t(m.lParam));
    });
    doc->OnFileDelete();
    EXPECT_EQ(DocPractice::Rows(*doc), c.rows);
    EXPECT_EQ(doc->GetActiveRowNo(), c.active);
    EXPECT_EQ(doc->GetCurrentClient(), c.rows[c.active]);
    ASSERT_FALSE(p.changes.empty());
    EXPECT_EQ(p.changes.back().id.client, c.rows[c.active]);
  }
}

TEST(ClDocActivation, OkWritesTheStateAndYearAndTellsTheHost) {
  DocPractice p;
  AddFive(p);
  p.SetStart(30, 30);
  auto doc = p.Open();
  int shownState = -1;
  std::string shownYear = "?";
  doc->SetActivationPresenter([&](CCLInactivateDlg& dlg) {
    shownState = dlg.state;
    shownYear = dlg.year;
    dlg.state = kMemberInactive;
    dlg.year = "2023";
    return true;
  });
  doc->OnFileActivate();
  EXPECT_EQ(shownState, kMemberActive);
  EXPECT_EQ(shownYear, "2025");  // the module's year
  EXPECT_EQ(p.host.window.Received(kMsgClientActivated),
            (std::vector<Message>{{kMsgClientActivated, 0, 30}}));
  auto fam = p.Db().Families(kPlanT1)->Open(30, testing::kDocYear, false);
  ASSERT_TRUE(fam);
  MemberActivation now;
  ASSERT_TRUE(ReadMemberActivation(*fam, 30, 1999, &now));
  EXPECT_EQ(now.state, kMemberInactive);
  EXPECT_EQ(now.year, 2023);

  // Shown again with what was stored; a cancel changes nothing.
  p.host.window.Clear();
  doc->SetActivationPresenter([&](CCLInactivateDlg& dlg) {
    shownState = dlg.state;
    shownYear = dlg.year;
    dlg.state = kMemberActive;
    return false;
  });
  doc->OnFileActivate();
  EXPECT_EQ(shownState, kMemberInactive);
  EXPECT_EQ(shownYear, "2023");
  EXPECT_TRUE(p.host.window.Sent().empty());
}

// A change the database refuses is shown in the practice's language, and the host is not told
// of an activation that did not happen.
TEST(ClDocActivation, AChangeThatCannotBeStoredIsShownNotReported) {
  for (char language : {'E', 'F'}) {
    SCOPED_TRACE(language);
    DocPractice p;
    AddFive(p);
    p.SetStart(30, 30);
    p.Block().SetLanguage(language);
    auto doc = p.Open();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(p.Db().Path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE INSERT ON fammem_1_2025 BEGIN SELECT "
                           "RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    doc->SetActivationPresenter([](CCLInactivateDlg& dlg) {
      dlg.state = kMemberInactive;
      dlg.year = "2023";
      return true;
    });
    p.host.window.Clear();
    doc->OnFileActivate();
    EXPECT_TRUE(p.host.window.Received(kMsgClientActivated).empty());
    ASSERT_EQ(p.host.boxes.Boxes().size(), 1u);
    std::string expected = ResourceString(kStrActivationNotStored, language).value_or("?");
    expected.replace(expected.find("%d"), 2, "30");
    EXPECT_EQ(p.host.boxes.Boxes()[0].text, expected);
    EXPECT_FALSE(p.Db().Families(kPlanT1)->IsInactive(30, 30, testing::kDocYear));
  }
}

// The host's progress dialog, keeping what it showed once the document dropped it.
struct KeptProgress : HeadlessProgressDlg {
  KeptProgress(std::vector<std::string>* out, int cancelAfter) : out(out) {
    CancelAfter(cancelAfter);
  }
  ~KeptProgress() override { *out = Events(); }
  std::vector<std::string>* out;
};

// A sort by a column walks the whole file under the host's progress dialog; a cancelled sort
// keeps the list as it was.
TEST(ClDocColumnSort, TheWalkShowsItsProgressAndACancelKeepsTheList) {
  struct Case {
    int cancelAfter;
    unsigned char kindAfter;
  } cases[] = {{-1, 24}, {0, 2}};
  for (const Case& c : cases) {
    DocPractice p;
    AddFive(p);
    p.SetStart(30, 30);
    std::vector<std::string> events;
    p.host.app()->makeProgress = [&] {
      return std::make_unique<KeptProgress>(&events, c.cancelAfter);
    };
    auto doc = p.Open();
    ASSERT_EQ(doc->GetListType(), 2);
    doc->ClientListSort(7, true);
    EXPECT_EQ(doc->GetListType(), c.kindAfter) << c.cancelAfter;
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[1], "Init " + std::to_string(kStrSortingByColumn) + " 5");
  }
}

// A list already sorted by a column keeps that order when a sort by another is cancelled.
TEST(ClDocColumnSort, ACancelledSortKeepsTheOrderOfTheEarlierColumn) {
  DocPractice p;
  AddFive(p);
  p.SetStart(30, 30);
  std::vector<std::string> events;
  int cancelAfter = -1;
  p.host.app()->makeProgress = [&] { return std::make_unique<KeptProgress>(&events, cancelAfter); };
  auto doc = p.Open();
  auto rows = [&] {
    std::vector<int32_t> clients;
    int32_t f = 0, c = 0;
    for (int row = 0; doc->GetClientForRow(row, &f, &c) && c != 0; ++row) clients.push_back(c);
    return clients;
  };
  doc->ClientListSort(7, true);  // the first telephone's digits; none first
  ASSERT_EQ(doc->GetListType(), 24);
  const std::vector<int32_t> byPhone{40, 50, 10, 30, 20};
  EXPECT_EQ(rows(), byPhone);
  cancelAfter = 0;
  doc->ClientListSort(3, true);
  EXPECT_EQ(doc->GetListType(), 24);
  EXPECT_EQ(rows(), byPhone);
  // Read again from the file: a window of two rows, to the end of the list and back.
  doc->UpdateDbListSize(2);
  int moved = 0;
  doc->ScrollDbList(INT32_MAX, &moved);
  EXPECT_EQ(rows(), (std::vector<int32_t>{20}));
  doc->ScrollDbList(INT32_MIN, &moved);
  EXPECT_EQ(rows(), (std::vector<int32_t>{40, 50, 10}));
}

TEST(ClDocGuards, AHostCallingBackDuringARefreshChangesNothing) {
  DocPractice p;
  AddFive(p);
  p.SetStart(20, 20);
  auto doc = p.Open();
  int nested = 0;
  p.host.window.OnMessage(kMsgChangeClient, [&](const Message& m) {
    p.changes.push_back(*reinterpret_cast<const ClientTransfer_t*>(m.lParam));
    ++nested;
    doc->OnViewRefresh();   // while refreshing: nothing
    doc->UpdateList(1, 40);  // while updating: nothing
    return LResult(0);
  });
  doc->UpdateList(1, 30);
  EXPECT_EQ(nested, 1);
  ASSERT_EQ(p.changes.size(), 1u);
  EXPECT_EQ(p.changes[0].id.client, 30);
  EXPECT_EQ(doc->GetCurrentClient(), 30);
  EXPECT_FALSE(ClistDll().refreshing);
  EXPECT_FALSE(ClistDll().updating);
  // Outside the guards a refresh runs again; the update nested in it is no longer stopped by
  // its own guard, but its refresh is.
  doc->OnViewRefresh();
  EXPECT_EQ(nested, 2);
  EXPECT_EQ(doc->GetCurrentClient(), 40);
}

TEST(ClDocRefresh, KeepsTheDetailOfAnUnchangedClient) {
  DocPractice p;
  AddFive(p);
  p.SetStart(20, 20);
  auto doc = p.Open();
  RecordingView view;
  doc->SetClViewPtr(&view);
  p.answer = false;
  ClientTransfer_t host{{20, 20}, 9};
  doc->SetCurrentClient(&host);
  doc->OnViewRefresh();
  ASSERT_EQ(p.changes.size(), 1u);
  EXPECT_EQ(p.changes[0].id.client, 20);
  EXPECT_EQ(p.changes[0].detail, 9);
  EXPECT_EQ(view.layouts, 1);
}

// A short list shown from its start keeps its real length through a refresh and a deletion,
// so that the view shows no scroll range beyond it.
TEST(ClDocRefresh, AShortListKeepsItsLength) {
  DocPractice p;
  AddFive(p);
  auto doc = p.Open();
  doc->UpdateDbListSize(20);
  ASSERT_EQ(doc->GetDbRowCount(), 5);
  doc->SetActiveRowNo(2, true);
  doc->OnViewRefresh();
  EXPECT_EQ(doc->GetDbRowCount(), 5);
  EXPECT_EQ(doc->GetCurrentClient(), 30);
  EXPECT_EQ(doc->GetActiveRowNo(), 2u);
  p.host.window.OnMessage(kMsgDeleteClient,
                          [&](const Message& m) { return RemoveRecord(p, int32_t(m.lParam)); });
  doc->OnFileDelete();
  EXPECT_EQ(DocPractice::Rows(*doc), (std::vector<int32_t>{10, 20, 40, 50}));
  EXPECT_EQ(doc->GetDbRowCount(), 4);
  EXPECT_EQ(doc->GetCurrentClient(), 40);
}

TEST(ClDocListType, OutsideTheTypesNothingChanges) {
  DocPractice p;
  AddFive(p);
  p.SetStart(20, 20);
  auto doc = p.Open();
  EXPECT_EQ(doc->ChangeListType(13, true), 0);
  EXPECT_EQ(doc->GetListType(), 2);
  EXPECT_EQ(doc->ChangeListType(4, false), 1);  // client numbers
  EXPECT_EQ(doc->GetListType(), 21);
  EXPECT_EQ(DocPractice::Rows(*doc), (std::vector<int32_t>{10, 20, 30, 40, 50}));
  EXPECT_EQ(doc->GetActiveRowNo(), 1u);  // the current client stays current
  EXPECT_TRUE(p.changes.empty());
  bool alpha = true;
  int t1 = 0;
  EXPECT_TRUE(doc->GetListKeyInfo(&alpha, &t1));
  EXPECT_FALSE(alpha);
  EXPECT_EQ(t1, 1);
}

TEST(ClDocFilter, AListTypeOfSevenKeepsTheSortAndReloadsFromTheStart) {
  DocPractice p;
  AddFive(p);
  p.SetStart(50, 50);
  p.Block().SetUserId("XYZ");
  auto doc = p.Open();
  EXPECT_EQ(doc->ChangeFilter(1, 7), 0);  // your clients only: 40 and 50
  EXPECT_EQ(doc->GetListType(), 2);
  EXPECT_EQ(doc->GetFilterId(), 1);
  EXPECT_EQ(DocPractice::Rows(*doc), (std::vector<int32_t>{40, 50}));
  EXPECT_EQ(doc->GetActiveRowNo(), 1u);
  EXPECT_TRUE(p.changes.empty());  // 50 is still shown
  // No filter: the list is placed on the current client.
  EXPECT_EQ(doc->ChangeFilter(0, -1), 0);
  EXPECT_EQ(DocPractice::Rows(*doc), (std::vector<int32_t>{50}));
}

// T1 clients 1 to `count` (at most 260), in that order on the family list.
void AddNumbered(DocPractice& p, int count) {
  for (int i = 1; i <= count; ++i)
    p.Add({{i, ("Name" + std::string(1, char('A' + (i - 1) / 10)) + char('0' + (i - 1) % 10)).c_str(), ""}});
}

std::vector<int32_t> Clients(int32_t from, int32_t to) {
  std::vector<int32_t> out;
  for (int32_t c = from; c <= to; ++c) out.push_back(c);
  return out;
}

// The moves of a host without a view: each moves the window even when what it asks for is
// on screen, makes the row reached active and tells the host.
TEST(ClDocPlacing, PlainMovesWhateverTheWindowShows) {
  DocPractice p;
  AddNumbered(p, 30);
  p.SetStart(1, 1);
  auto doc = p.Open();
  doc->UpdateDbListSize(4);  // a page of four, five rows held
  doc->ScrollDbList(INT32_MIN, nullptr);
  EXPECT_EQ(DocPractice::Rows(*doc), Clients(1, 5));
  EXPECT_TRUE(doc->IsListStartInWindow());
  EXPECT_FALSE(doc->IsListEndInWindow());

  struct Case {
    const char* move;
    std::function<bool(CClDoc&)> run;
    std::vector<int32_t> rows;
    unsigned active;
    bool start, end;
  } cases[] = {
      {"locate a client on screen", [](CClDoc& d) { return d.LocateClient(2); }, Clients(2, 6),
       0, false, false},
      // The last row at the bottom of a page less two rows.
      {"the end", [](CClDoc& d) { return d.GoToListEnd(); }, Clients(29, 30), 1, false, true},
      {"0 %", [](CClDoc& d) { return d.GoToPercent(0); }, Clients(1, 5), 0, true, false},
      {"the end shown already", [](CClDoc& d) { return d.LocateClient(27) && d.GoToListEnd(); },
       Clients(29, 30), 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    p.changes.clear();
    ASSERT_TRUE(c.run(*doc));
    EXPECT_EQ(DocPractice::Rows(*doc), c.rows);
    EXPECT_EQ(doc->GetActiveRowNo(), c.active);
    ASSERT_FALSE(p.changes.empty());
    EXPECT_EQ(p.changes.back().id.client, c.rows[c.active]);
    EXPECT_EQ(doc->GetCurrentClient(), c.rows[c.active]);
    EXPECT_EQ(doc->IsListStartInWindow(), c.start);
    EXPECT_EQ(doc->IsListEndInWindow(), c.end);
  }

  // Half way, even with fewer rows to go than a page: a jump, not a scroll of 50 rows.
  ASSERT_TRUE(doc->GoToPercent(5000));
  const std::vector<int32_t> half = DocPractice::Rows(*doc);
  ASSERT_FALSE(half.empty());
  EXPECT_NEAR(half.front(), 15, 3);
  ASSERT_TRUE(doc->GoToPercent(3));  // 0.03 %: not three rows down
  EXPECT_EQ(DocPractice::Rows(*doc), Clients(1, 5));
  // A client the list does not hold moves nothing and tells nothing.
  ASSERT_TRUE(doc->GoToPercent(5000));
  p.changes.clear();
  EXPECT_FALSE(doc->LocateClient(99));
  EXPECT_EQ(DocPractice::Rows(*doc), half);
  EXPECT_TRUE(p.changes.empty());
}

TEST(ClDocPlacing, AnEmptyListHasNoPlaceAndBothEnds) {
  DocPractice p;
  auto doc = p.Open();
  EXPECT_TRUE(doc->IsListStartInWindow());
  EXPECT_TRUE(doc->IsListEndInWindow());
  EXPECT_FALSE(doc->GoToPercent(5000));
  EXPECT_FALSE(doc->GoToListEnd());
  EXPECT_FALSE(doc->LocateClient(1));
  EXPECT_TRUE(DocPractice::Rows(*doc).empty());
}

TEST(ClDocFilter, ARefusedFilterIsNotApplied) {
  DocPractice p;
  AddFive(p);
  p.SetStart(10, 10);
  p.Block().SetUserId("XYZ");
  auto doc = p.Open();
  EXPECT_TRUE(doc->IsFilterApplied());  // no filter
  doc->ChangeFilter(1, -1);             // your clients only
  EXPECT_TRUE(doc->IsFilterApplied());
  EXPECT_EQ(DocPractice::Rows(*doc), (std::vector<int32_t>{40, 50}));
  doc->ChangeFilter(12, -1);  // no predefined expression filter on this practice
  EXPECT_EQ(doc->GetFilterId(), 12);
  EXPECT_FALSE(doc->IsFilterApplied());
  doc->ChangeListType(2, true);  // a new sort applies the refused filter again, in vain
  EXPECT_FALSE(doc->IsFilterApplied());
  doc->ChangeFilter(0, -1);
  EXPECT_TRUE(doc->IsFilterApplied());
}

TEST(ClDocListSize, GrowingFillsTheRowsAndShrinkingTellsTheActiveRow) {
  DocPractice p;
  AddNumbered(p, 30);
  p.SetStart(1, 1);
  auto doc = p.Open();
  EXPECT_EQ(DocPractice::Rows(*doc).size(), 11u);  // window of 10, one more held
  doc->UpdateDbListSize(20);
  EXPECT_EQ(DocPractice::Rows(*doc).size(), 21u);
  RecordingView view;
  doc->AddView(&view);
  doc->SetActiveRowNo(15, false);
  doc->UpdateDbListSize(12);
  EXPECT_EQ(view.rowHints, std::vector<long>{15});
}

// Growing the page below a family cut at the top keeps the rows where they are: the active
// row still shows the current client.
TEST(ClDocListSize, GrowingKeepsAFamilyCutAtTheTop) {
  DocPractice p;
  for (int i = 1; i <= 15; ++i) {
    const std::string name = "Name" + std::string(1, char('A' + i));
    p.Add({{10 * i, name.c_str(), "Head", "ADM", 0, "", 0, false, 10 * i, 1},
           {10 * i + 1, name.c_str(), "Spouse", "ADM", 0, "", 0, false, 10 * i, 2}});
  }
  p.SetStart(10, 10);
  auto doc = p.Open();
  ASSERT_EQ(DocPractice::Rows(*doc).front(), 10);
  int moved = 0;
  ASSERT_TRUE(doc->ScrollDbList(1, &moved));
  ASSERT_EQ(DocPractice::Rows(*doc).front(), 11);
  ASSERT_EQ(doc->GetCurrentClient(), 11);
  doc->UpdateDbListSize(20);
  const std::vector<int32_t> rows = DocPractice::Rows(*doc);
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows.front(), 11);
  int32_t f = 0, c = 0;
  EXPECT_TRUE(doc->GetHiLitedClient(&f, &c));
  EXPECT_EQ(c, doc->GetCurrentClient());
}

// A view grown at the end of the list shows more of the list above it, every row filled, and
// the active row stays on a client.
TEST(ClDocListSize, GrowingAtTheEndShowsMoreOfTheListAbove) {
  DocPractice p;
  AddNumbered(p, 30);
  p.SetStart(1, 1);
  auto doc = p.Open();
  int moved = 0;
  ASSERT_TRUE(doc->ScrollDbList(INT32_MAX, &moved));
  doc->SetActiveRowNo(7, true);
  ASSERT_EQ(doc->GetCurrentClient(), 30);
  doc->UpdateDbListSize(20);
  std::vector<int32_t> rows = DocPractice::Rows(*doc);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows.front(), 11);
  EXPECT_EQ(rows.back(), 30);
  EXPECT_EQ(doc->GetActiveRowNo(), 19u);
}

// A change of the setup while the list is open reaches the rows at once: they read as those
// of a list opened with the new setup.
TEST(ClDocSetup, ASetupChangeRefillsTheRowsWithTheNewSettings) {
  auto rowFields = [](const CClDoc& doc) {
    CLstRec rec;
    bool end = false, marked = false;
    EXPECT_TRUE(doc.GetClientListFieldDataForRow(0, &rec, &end, &marked));
    return rec;
  };
  DocPractice p;
  p.Add({{10, "Abbott", "Paul", "ADM", 0, "", 1u << kStBitCalculated}});
  p.SetStart(10, 10);
  auto doc = p.Open();
  const CLstRec english = rowFields(*doc);
  p.Block().SetLanguage('F');
  p.RewriteSetup();
  doc->OnSetupChange();
  const CLstRec changed = rowFields(*doc);
  doc.reset();
  const CLstRec french = rowFields(*p.Open());
  EXPECT_NE(std::string(english.Get(CLstRec::kStatus1)), std::string(french.Get(CLstRec::kStatus1)));
  EXPECT_EQ(std::string(changed.Get(CLstRec::kStatus1)), std::string(french.Get(CLstRec::kStatus1)));
  EXPECT_EQ(std::string(changed.Get(CLstRec::kLanguage)), std::string(french.Get(CLstRec::kLanguage)));
}

TEST(ClDocMarks, ToggledRowsAreListed) {
  DocPractice p;
  AddFive(p);
  p.SetStart(10, 10);
  auto doc = p.Open();
  EXPECT_FALSE(doc->IsAnyMarkedClients());
  EXPECT_TRUE(doc->ToggleMarkForRow(1));
  EXPECT_TRUE(doc->ToggleMarkForRow(3));
  EXPECT_FALSE(doc->ToggleMarkForRow(9));  // no row
  bool marked = false, end = false;
  EXPECT_TRUE(doc->GetClientListFieldDataForRow(1, nullptr, &end, &marked));
  EXPECT_TRUE(marked);
  EXPECT_EQ(doc->MarkedClientsList(true), (std::vector<int32_t>{20, 40}));
  doc->ClearMarks();
  EXPECT_FALSE(doc->IsAnyMarkedClients());
}

// A mark beyond the single entries is refused and the user is told, in his language; the
// marks made stay.
TEST(ClDocMarks, AMarkBeyondTheEntriesIsRefusedWithABox) {
  for (char lang : {'E', 'F'}) {
    SCOPED_TRACE(lang);
    DocPractice p;
    AddNumbered(p, ListMark::kMaxEntries + 5);
    p.SetStart(1, 1);
    p.Block().SetLanguage(lang);
    auto doc = p.Open();
    doc->UpdateDbListSize(ListMark::kMaxEntries + 4);
    for (unsigned r = 0; r < unsigned(ListMark::kMaxEntries); ++r)
      ASSERT_TRUE(doc->ToggleMarkForRow(r)) << r;
    EXPECT_TRUE(p.host.boxes.Boxes().empty());
    EXPECT_FALSE(doc->ToggleMarkForRow(ListMark::kMaxEntries));
    ASSERT_EQ(p.host.boxes.Boxes().size(), 1u);
    const std::string text = p.host.boxes.Boxes()[0].text;
    EXPECT_NE(text.find(std::to_string(ListMark::kMaxEntries)), std::string::npos) << text;
    EXPECT_EQ(text.find('%'), std::string::npos) << text;
    const std::string format = ResourceString(kStrMarksFull, lang).value_or("?");
    EXPECT_EQ(text.substr(0, 20), format.substr(0, 20));
    bool marked = true, end = false;
    doc->GetClientListFieldDataForRow(ListMark::kMaxEntries, nullptr, &end, &marked);
    EXPECT_FALSE(marked);
    EXPECT_EQ(doc->MarkedClientsList(true).size(), size_t(ListMark::kMaxEntries));
  }
}

// Which accepted returns wait for their notice of assessment, by return type.
TEST(ClDocNoa, AcceptedReturnsWaitForTheirNotice) {
  const uint32_t accepted = 1u << kStBitFedEfiled, online = 1u << kStBitFedEfiledOnline;
  const struct {
    int plan;
    uint32_t status;
    bool waiting;
  } cases[] = {
      {kPlanT1, accepted | online, true},
      {kPlanT1, accepted, false},  // filed through the suite's e-file: no notice comes back
      {kPlanT1, accepted | online | (1u << kStBitFedAssessed), false},
      {kPlanT1, accepted | online | (1u << kStBitFedChangedAfterFiling), false},
      {kPlanT2, accepted, true},
      {kPlanT2, accepted | online, true},
      {kPlanT2, 1u << kStBitPrinted, false},
      {kPlanT3, accepted, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.plan) + " " + std::to_string(c.status));
    DocPractice p(c.plan);
    p.Add({{7, "Acme", "Paul", "ADM", 0, "", c.status}, {8, "Beta", "Ann"}});
    auto doc = p.Open();
    EXPECT_EQ(doc->IsWaitingNOA(7), c.waiting);
    EXPECT_FALSE(doc->IsWaitingNOA(8));
    EXPECT_FALSE(doc->IsWaitingNOA(9));  // no such client
  }
}

TEST(ClDocModule, InitRegistersTheTemplateThatOpensTheDocument) {
  DocPractice p;
  AddFive(p);
  EXPECT_FALSE(InitCListDLL(nullptr));
  ASSERT_TRUE(InitCListDLL(&p.Context()));
  const DocTemplate* t = p.host.templates.Find(kClientListTemplateId);
  ASSERT_TRUE(t);
  EXPECT_EQ(p.host.app()->clientListTemplate, t);
  EXPECT_EQ(t->viewClass, "CClView");
  EXPECT_TRUE(InitCListDLL(&p.Context()));  // again: the same template
  EXPECT_EQ(p.host.templates.size(), 1u);
  p.Open().reset();  // writes the setup block
  std::unique_ptr<Document> d = p.host.templates.OpenDocument(kClientListTemplateId);
  auto* doc = dynamic_cast<CClDoc*>(d.get());
  ASSERT_TRUE(doc);
  EXPECT_EQ(DocPractice::Rows(*doc).size(), 5u);
  int error = -1;
  EXPECT_EQ(NewClientNumber(&error), 1);
  EXPECT_EQ(error, 0);
  d.reset();
  ClistDll() = ClistModule();
}

}  // namespace
}  // namespace kx::clist
