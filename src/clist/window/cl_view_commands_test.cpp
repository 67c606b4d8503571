// The list view's commands, their states, the context menu and the private messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "clist/filters/filter_select_dlg.h"
#include "clist/model/korvax_policy.h"
#include "clist/common/resource_strings.h"
#include "clist/window/cl_view.h"
#include "clist/window/cl_view_test_support.h"

namespace kx::clist {
namespace {

using testing::ViewPractice;

// Both ids of a zoom command share one state. Zooming in is off at kMaxZoom, zooming out at
// kMinZoom, and the reset at level 0, where there is nothing to undo. The cases stand on the
// limits, one step inside them and at 0.
TEST(ClViewZoom, LevelsFromMinusThreeToSixteenWithTheirCommandStates) {
  ViewPractice v(40);
  v.Open();
  struct Case {
    int level;
    bool in, out, reset;
  } cases[] = {
      {-3, true, false, true}, {-2, true, true, true}, {0, true, true, false},
      {15, true, true, true},  {16, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    v.view->ApplyZoom(c.level);
    EXPECT_EQ(v.view->Zoom(), c.level);
    // The default 99 lies outside the range -3 to 16, so a level that was not stored cannot pass
    // for a stored one.
    EXPECT_EQ(v.practice.host.profile().GetInt("Client list", "Zoom", 99), c.level);
    EXPECT_EQ(v.view->QueryCommand(kCmdZoomIn).enabled, c.in);
    EXPECT_EQ(v.view->QueryCommand(kCmdZoomIn2).enabled, c.in);
    EXPECT_EQ(v.view->QueryCommand(kCmdZoomOut).enabled, c.out);
    EXPECT_EQ(v.view->QueryCommand(kCmdZoomOut2).enabled, c.out);
    EXPECT_EQ(v.view->QueryCommand(kCmdZoomReset).enabled, c.reset);
  }
  // A level out of range is ignored, not clamped: clamping -4 would leave the zoom at -3, but it
  // stays at 16 from the loop's last case.
  v.view->ApplyZoom(17);
  v.view->ApplyZoom(-4);
  EXPECT_EQ(v.view->Zoom(), 16);
  // The return value says that the view knows the command, not that it did something, so a
  // disabled command still gives true.
  EXPECT_TRUE(v.view->OnCommand(kCmdZoomIn));  // disabled: nothing happens
  EXPECT_EQ(v.view->Zoom(), 16);
}

TEST(ClViewZoom, ZoomingInTakesLargerFontsTallerRowsAndFewerVisibleRows) {
  ViewPractice v(40);
  v.Open();
  // Zooming does not resize the window, so the height taken here also serves for the row counts
  // expected after the zoom.
  const int32_t height = v.view->LastSeenHeight();
  const int32_t before = v.Row();
  const int32_t fontBefore = v.view->RowFont().height;
  // Empties the viewport's log so that the last invalidation read below comes from the zoom and
  // not from opening the view.
  v.Vp().ClearLog();
  EXPECT_TRUE(v.view->OnCommand(kCmdZoomIn));
  EXPECT_EQ(v.view->Zoom(), 1);
  EXPECT_GT(v.Row(), before);
  EXPECT_GT(v.view->RowFont().height, fontBefore);
  // The integer division drops a row that is cut off at the bottom: with a height of 410 and rows
  // of 20, 20 rows count as visible.
  EXPECT_EQ(v.view->VisibleRows(), height / v.Row());
  // A page is one row less than the visible rows, so one row stays in sight when paging. With 20
  // visible rows of 20 a page is 380 high.
  EXPECT_EQ(v.view->PageSize().cy, v.Row() * (height / v.Row() - 1));
  // The erase flag matters because the rows change height: without it, remains of the old rows
  // could stay where no new row is drawn.
  EXPECT_TRUE(v.Vp().Invalidations().back().erase);
  // A new view reads the stored level.
  v.view->OnCommand(kCmdZoomOut);
  // The first step went from 1 back to 0, this one reaches -1. A new view that did not read the
  // profile would start at 0 and fail the check below.
  v.view->OnCommand(kCmdZoomOut);
  CClView again(v.desktop, nullptr, v.doc.get(), &v.practice.Context());
  EXPECT_EQ(again.Zoom(), -1);
  // Gives the document its first view back. `again` is destroyed before `v` at the end of the
  // test, and the document must not be left pointing to it.
  v.doc->SetClViewPtr(v.view.get());
}

TEST(ClViewDefaultList, AListTypeUnchecksItAndTheCommandSelectsListTypeZeroAndChecks) {
  ViewPractice v(40);
  v.Open();
  EXPECT_TRUE(v.view->QueryCommand(kCmdDefaultList).checked);
  // Message 0x8010 carries the list type in wParam. Type 1 is not the default list, so the check
  // mark goes.
  v.view->OnMessage({0x8010, 1, 0});
  EXPECT_FALSE(v.view->DefaultListChecked());
  EXPECT_FALSE(v.view->QueryCommand(kCmdDefaultList).checked);
  // The document numbers list types differently from the message: the default list is 0 in the
  // message but 2 in the document.
  EXPECT_NE(v.doc->GetListType(), 2);
  EXPECT_TRUE(v.view->OnCommand(kCmdDefaultList));
  EXPECT_EQ(v.doc->GetListType(), 2);  // list type 0: the family list
  EXPECT_TRUE(v.view->DefaultListChecked());
}

// Filter 10 cannot run on the default list, so the view changes the list type itself and remembers
// this in ListTypeForcedByFilter. That flag is what lets filter 0 bring the former list back.
TEST(ClViewFilters, AQueueFilterOnAT1FamilyListForcesTheListTypeAndFilterZeroRestoresIt) {
  ViewPractice v(40);
  v.Open();
  // Message 0x8011 carries the filter id in wParam; id 0 below means no filter.
  v.view->OnMessage({0x8011, 10, 0});
  EXPECT_EQ(v.view->CurrentFilterId(), 10);
  EXPECT_TRUE(v.view->ListTypeForcedByFilter());
  EXPECT_FALSE(v.view->DefaultListChecked());
  // While the filter holds the list type, the default-list command is disabled, so the user cannot
  // pull the list from under the filter.
  EXPECT_FALSE(v.view->QueryCommand(kCmdDefaultList).enabled);
  EXPECT_EQ(v.doc->GetFilterId(), 10);
  v.view->OnMessage({0x8011, 0, 0});
  EXPECT_FALSE(v.view->ListTypeForcedByFilter());
  EXPECT_TRUE(v.view->DefaultListChecked());
  EXPECT_TRUE(v.view->QueryCommand(kCmdDefaultList).enabled);
  EXPECT_EQ(v.doc->GetFilterId(), 0);
  EXPECT_EQ(v.doc->GetListType(), 2);
}

TEST(ClViewFilters, TheFilterSwitchIsCheckedAndKeptInTheListsOwnSection) {
  ViewPractice v(40);
  v.Open();
  EXPECT_FALSE(v.view->QueryCommand(kCmdToggleFilter).checked);
  const std::string section = v.view->ListSection();
  // Searching backwards from position 0 can match there and nowhere else, so this tests for a
  // prefix. T1 is the plan; the data folder follows it.
  EXPECT_EQ(section.rfind("ClientList_T1_", 0), 0u);
  v.view->OnCommand(kCmdToggleFilter);
  EXPECT_TRUE(v.view->QueryCommand(kCmdToggleFilter).checked);
  // The default -1 tells a missing entry from a stored 0, which matters most when the switch is
  // turned off again below.
  EXPECT_EQ(v.practice.host.profile().GetInt(section, "FilterActive", -1), 1);
  v.view->OnCommand(kCmdToggleFilter);
  EXPECT_EQ(v.practice.host.profile().GetInt(section, "FilterActive", -1), 0);
  // With "UseLastFilter" a new view starts from the stored switch.
  v.view->OnCommand(kCmdToggleFilter);
  // This setting is in the common section, while the switch is in the list's own. The third toggle
  // left the switch stored as 1, which differs from the off state a view starts with otherwise.
  v.practice.host.profile().SetInt("Client list", "UseLastFilter", 1);
  CClView again(v.desktop, nullptr, v.doc.get(), &v.practice.Context());
  EXPECT_TRUE(again.FilterActive());
  v.doc->SetClViewPtr(v.view.get());
}

TEST(ClViewFilters, TheSelectionDialogAppliesTheChosenFilter) {
  ViewPractice v(40);
  v.Open();
  int preset = -1;
  v.view->Ui().selectFilter = [&](FilterSelectDlg& dialog) {
    // The dialog arrives with the current filter already selected, here 0 because none is set yet.
    preset = dialog.Selected();
    // The result of Select becomes the dialog's answer, so a selection that fails would count as
    // cancelled.
    return dialog.Select(1);
  };
  v.view->OnCommand(kCmdSelectFilter);
  EXPECT_EQ(preset, 0);
  EXPECT_EQ(v.view->CurrentFilterId(), 1);
  EXPECT_EQ(v.doc->GetFilterId(), 1);
}

// The command line takes the marked clients, or the active client when there are no marks. The
// list has 150 clients so that marking them all exceeds kAutoAssignMaxIds.
TEST(ClViewAutoAssign, TheFirstHundredMarkedClientsOrTheCurrentOne) {
  ViewPractice v(150);
  v.Open();
  std::vector<std::string> lines;
  bool present = false, starts = true;
  v.view->Ui().fileExists = [&](const std::string& name) {
    EXPECT_EQ(name, "autoassign.exe");
    return present;
  };
  v.view->Ui().startProcess = [&](const std::string& line) {
    lines.push_back(line);
    return starts;
  };
  // Without the program file the command is disabled, and running it anyway starts nothing.
  EXPECT_FALSE(v.view->QueryCommand(kCmdAutoAssign).enabled);
  v.view->OnCommand(kCmdAutoAssign);
  EXPECT_TRUE(lines.empty());
  present = true;
  // The file is looked for again at each query: changing `present` is enough to enable the
  // command, with no reopening of the view.
  ASSERT_TRUE(v.view->QueryCommand(kCmdAutoAssign).enabled);
  v.view->OnCommand(kCmdAutoAssign);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "autoassign.exe 1");
  // Marks from client 1 to client 150.
  v.doc->SetMarkRangeEndPoint(0);
  v.Vp().KeyDown(Key::End);
  // The extra steps make sure that the active row is the last one, wherever End itself stops. The
  // 150 marks checked below depend on it.
  for (int i = 0; i < 20; ++i) v.Vp().KeyDown(Key::Down);
  v.doc->SetMarkRangeEndPoint(v.doc->GetActiveRowNo());
  ASSERT_EQ(v.doc->MarkedClientsList(true).size(), 150u);
  v.view->OnCommand(kCmdAutoAssign);
  std::string want = "autoassign.exe 1";
  // Ids are joined by commas without spaces and stop at 100, so clients 101 to 150 are left out
  // although they are marked.
  for (int i = 2; i <= 100; ++i) want += "," + std::to_string(i);
  EXPECT_EQ(lines.back(), want);
  starts = false;
  v.view->OnCommand(kCmdAutoAssign);
  // The list holds this one text, so the earlier runs, including the disabled one, showed no
  // message.
  EXPECT_EQ(v.practice.host.boxes.Texts(), std::vector<std::string>{"Error running 'autoassign.exe'"});
  // The mask 0xF0 keeps the icon bits of the style, so the buttons chosen for the box do not
  // affect the check.
  EXPECT_EQ(v.practice.host.boxes.Boxes()[0].style & 0xF0, unsigned(kMbIconError));
}

TEST(ClViewCommands, HostRequestsArePostedInOrder) {
  ViewPractice v(40);
  v.Open();
  // Moves to client 2, so that the record checked below cannot be confused with one for the first
  // client.
  v.Vp().KeyDown(Key::Down);
  auto& host = v.practice.host.window;
  host.Clear();
  v.view->OnCommand(kCmdRecalcAll);
  v.view->OnCommand(kCmdRecalc);
  v.view->OnCommand(kCmdClientProperties);
  // Four messages from three commands: recalculating all posts 0x8001 and then 0x8092, the other
  // two commands post one each.
  ASSERT_EQ(host.Posted().size(), 4u);
  EXPECT_EQ(host.Posted()[0].id, 0x8001u);
  EXPECT_EQ(host.Posted()[1].id, 0x8092u);
  EXPECT_EQ(host.Posted()[2].id, 0x8001u);
  EXPECT_EQ(host.Posted()[3].id, 0x80A2u);
  const ClientTransfer_t* record = v.doc->GetTransferFileId();
  // A posted message is handled after OnCommand has returned, so lParam must address the record
  // the document keeps and not a local one.
  EXPECT_EQ(host.Posted()[3].lParam, reinterpret_cast<LParam>(record));
  EXPECT_EQ(record->id.client, 2);
  EXPECT_EQ(record->id.fileId, 2);
  EXPECT_EQ(record->detail, 0);
}

TEST(ClViewCommands, StatesFollowThePolicyThePlanAndTheMarks) {
  ViewPractice v(40);
  cKorvaxPolicy policy;
  v.practice.Context().policy = &policy;
  v.Open();
  EXPECT_TRUE(v.view->QueryCommand(kCmdChooseColumns).enabled);
  policy.ReplacePreferenceBits(0, CClView::kPrefManagedLayout);
  // The policy is asked at each query, so the managed layout takes away the column choice in an
  // open view. Cloning does not depend on it.
  EXPECT_FALSE(v.view->QueryCommand(kCmdChooseColumns).enabled);
  EXPECT_TRUE(v.view->QueryCommand(kCmdCloneFamily).enabled);
  // Practice-management registration: with the link and a mark.
  std::vector<int32_t> registered;
  EXPECT_FALSE(v.view->QueryCommand(kCmdRegisterPractice).enabled);
  v.view->Ui().registerInPractice = [&](const std::vector<int32_t>& c) {
    registered.insert(registered.end(), c.begin(), c.end());
  };
  // The presenter alone is not enough: there must also be a marked client.
  EXPECT_FALSE(v.view->QueryCommand(kCmdRegisterPractice).enabled);
  // Rows count from 0, so rows 2 and 4 hold clients 3 and 5.
  v.doc->ToggleMarkForRow(2);
  v.doc->ToggleMarkForRow(4);
  EXPECT_TRUE(v.view->QueryCommand(kCmdRegisterPractice).enabled);
  v.view->OnCommand(kCmdRegisterPractice);
  EXPECT_EQ(registered, (std::vector<int32_t>{3, 5}));
  // ... and only while the setup does not lock it.
  constexpr SetupField kRegisterLock{998, 1};
  std::string error;
  // The lock is set in the block and then written through the setup, with the single field
  // kRegisterLock, before the state is asked again.
  v.practice.Block().SetNumber(kRegisterLock, 1);
  ASSERT_EQ(v.practice.Context().setup->WriteFields(v.practice.Block(), {&kRegisterLock, 1}, &error),
            kSetupDone)
      << error;
  EXPECT_FALSE(v.view->QueryCommand(kCmdRegisterPractice).enabled);
  v.view->OnCommand(kCmdRegisterPractice);
  // The marks are still set, but OnCommand checks the enable state itself, so the locked command
  // adds nobody to the two registered before.
  EXPECT_EQ(registered.size(), 2u);
  // Portal commands: only through the portal's own code.
  EXPECT_TRUE(v.view->QueryCommand(33397).handled);
  // A portal command without an entry in Ui().portal is still known to the view, but disabled.
  // Adding the entry supplies both its state and its action.
  EXPECT_FALSE(v.view->QueryCommand(33397).enabled);
  int ran = 0;
  v.view->Ui().portal[33397] = {[] { return true; }, [&] { ++ran; }};
  EXPECT_TRUE(v.view->QueryCommand(33397).enabled);
  v.view->OnCommand(33397);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(v.view->QueryCommand(12345).handled);
  EXPECT_FALSE(v.view->OnCommand(12345));
}

TEST(ClViewCommands, CloningIsForT1AndReloadsWhenCopiesWereMade) {
  for (int plan : {kPlanT1, kPlanT2}) {
    SCOPED_TRACE(plan);
    ViewPractice v(5, plan);
    v.Open();
    std::vector<int32_t> cloned;
    // Captured by reference, so the presenter reports no copies on the first run and two on the
    // second.
    int copies = 0;
    v.view->Ui().cloneIntoFamily = [&](int32_t, int32_t client) {
      cloned.push_back(client);
      return copies;
    };
    EXPECT_EQ(v.view->QueryCommand(kCmdCloneFamily).enabled, plan == kPlanT1);
    v.view->OnCommand(kCmdCloneFamily);
    copies = 2;
    v.view->OnCommand(kCmdCloneFamily);
    // Under T1 the presenter is asked in both runs for the active client 1. Under T2 the command
    // is disabled and the presenter is not reached.
    EXPECT_EQ(cloned, (plan == kPlanT1 ? std::vector<int32_t>{1, 1} : std::vector<int32_t>{}));
  }
}

TEST(ClViewCommands, TheFieldChooserConfirmedRefreshesTheListCancelledChangesNothing) {
  ViewPractice v(40);
  v.Open();
  bool confirm = false;
  int shown = 0;
  v.view->Ui().chooseColumns = [&](CCListFieldDlg&) {
    ++shown;
    return confirm;
  };
  v.view->OnCommand(kCmdChooseColumns);
  EXPECT_TRUE(v.changes().empty());
  confirm = true;
  v.view->OnCommand(kCmdChooseColumns);
  EXPECT_EQ(shown, 2);
  ASSERT_EQ(v.changes().size(), 1u);  // the document's refresh tells the host
  EXPECT_EQ(v.LastToldClient(), 1);
}

// The context menu for plan, year, portal and rights.
struct MenuCase {
  const char* name;
  int plan, year;
  bool portal;
  uint16_t rights;
  // `absent` items are removed from the menu, `grayed` ones stay in it but cannot be chosen. An id
  // can therefore stand in both `present` and `grayed`, as 33086 does when the rights are missing.
  std::vector<int> present, absent, grayed;
};

// The cases lie around the years where items come and go. Item 33443, for example, is there for T2
// in 2021 but not in 2020, and 33415 belongs to T1 alone.
TEST(ClViewContextMenu, ItemsByPlanYearPortalAndRights) {
  const uint16_t all = SetupBlock::kRightAllVerified | SetupBlock::kRightDelete;
  const MenuCase cases[] = {
      {"T1 2025 portal", kPlanT1, 2025, true, all, {33394, 33399, 33397, 33443, 33404, 33415},
       {33444, 33445, 153, 33406, 33408}, {}},
      {"T1 2019 portal", kPlanT1, 2019, true, all, {33394, 33415}, {33443, 33444}, {}},
      {"T1 2025 no portal", kPlanT1, 2025, false, 0, {33415, 33086, 32775},
       {33394, 33399, 33397, 33443, 33404, 153}, {33086, 32775}},
      {"T1 2014 portal", kPlanT1, 2014, true, all, {}, {33394, 33415}, {}},
      {"T2 2021 portal", kPlanT2, 2021, true, all, {33443, 33444, 33445, 153, 33394},
       {33415, 33406}, {}},
      {"T2 2020 portal", kPlanT2, 2020, true, all, {33444, 33445, 153}, {33443, 33415}, {}},
      {"T3 2025 portal", kPlanT3, 2025, true, all, {33394, 33397},
       {33443, 33444, 33445, 153, 33415}, {}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewPractice v(3, c.plan);
    v.practice.Block().SetYear(c.year);
    v.practice.Block().SetNumber(SetupBlock::kUserRights, c.rights | SetupBlock::kRightAllUsers);
    v.Open();
    // ContextMenu builds the menu from the state at the time of the call, so a flag set after Open
    // still counts.
    v.view->Ui().portalOn = c.portal;
    const ClMenu menu = v.view->ContextMenu();
    for (int id : c.present) EXPECT_NE(menu.Find(id), nullptr) << id;
    for (int id : c.absent) EXPECT_EQ(menu.Find(id), nullptr) << id;
    for (int id : c.grayed) {
      // ASSERT ends the test here if the item is missing; the next line would otherwise
      // dereference a null pointer.
      ASSERT_NE(menu.Find(id), nullptr) << id;
      EXPECT_TRUE(menu.Find(id)->grayed) << id;
    }
    // No two separators in a row remain where a group was removed with its separator.
    const std::vector<ClMenuItem>& items = menu.Items();
    int separators = int(std::count_if(items.begin(), items.end(),
                                       [](const ClMenuItem& i) { return i.IsSeparator(); }));
    // Two separators are fixed, the portal group adds one from 2015 and T1 adds one from 2016. T1
    // in 2025 with the portal gives 4, T3 gives 3, and T1 in 2014 gives 2.
    const int groups = 2 + (c.portal && c.year >= 2015 ? 1 : 0) +
                       (c.plan == kPlanT1 && c.year >= 2016 ? 1 : 0);
    EXPECT_EQ(separators, groups);
  }
}

TEST(ClViewContextMenu, ThePortalLockAndThePolicyChangeTheMenuWhichShowsInsideTheView) {
  ViewPractice v(3);
  cKorvaxPolicy policy;
  policy.ReplaceFeatureBits(0, CClView::kFeatureNoProperties);
  v.practice.Context().policy = &policy;
  v.practice.Block().SetNumber(SetupBlock::kPortalLock, 1);
  v.Open();
  v.view->Ui().portalOn = true;
  std::vector<Point> shown;
  ClMenu last;
  v.view->Ui().contextMenu = [&](const ClMenu& m, Point at) {
    shown.push_back(at);
    last = m;
  };
  v.Vp().ContextMenu({-1, -1});  // from the keyboard: outside the client area
  EXPECT_TRUE(shown.empty());
  v.Vp().Click({30, 5}, kNoMods, MouseButton::Right);
  v.Vp().ContextMenu({30, 5});
  // The right click and the context-menu event after it show the menu once between them, not
  // twice.
  ASSERT_EQ(shown.size(), 1u);
  // The portal lock in the setup removes the portal items even though portalOn is true.
  EXPECT_EQ(last.Find(33394), nullptr);
  ASSERT_NE(last.Find(kCmdClientProperties), nullptr);
  // The policy grays the properties item and leaves it in its place, unlike the portal lock, which
  // removes items.
  EXPECT_TRUE(last.Find(kCmdClientProperties)->grayed);
  EXPECT_EQ(ClientListContextMenu('F').Find(32789)->text, "Effacer toutes les marques\tMaj+F5");
}

// The search message from the style bar.
struct SearchCase {
  // Option 1 searches by client number, 2 by SIN and 0 by text such as "Client 030".
  int option;
  const char* text;
  int boxString;       // the message shown; 0 none, 301 "Can't find"
  int32_t active;      // the active client after it (0: unchanged)
};

// A SIN may be typed with hyphens or spaces, which are dropped: "100-000-006" becomes 100000006
// and finds client 6. Letters or a tenth digit are refused with a message before any search.
TEST(ClViewSearch, TheStyleBarsSearchChecksTheTextAndJumps) {
  const SearchCase cases[] = {
      {1, "12a", kStrNumberDigitsOnly, 0},
      {1, "17", 0, 17},
      {1, "99", kStrCantFind, 0},
      {2, "100000005", 0, 5},
      {2, "100-000-006", 0, 6},
      {2, "100 000 007", 0, 7},
      {2, "1000000070", kStrSinForm, 0},  // 10 characters
      {2, "100-00a-006", kStrSinForm, 0},
      {0, "Client 030", 0, 30},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.text);
    ViewPractice v(40);
    v.Open();
    // The text travels through the profile; the message itself carries just the option, in lParam.
    v.practice.host.profile().SetString("Client List", "SearchString", c.text);
    v.view->OnMessage({0x80B1, 0, c.option});
    const std::vector<std::string> texts = v.practice.host.boxes.Texts();
    if (c.boxString == 0) {
      EXPECT_TRUE(texts.empty());
    } else {
      ASSERT_EQ(texts.size(), 1u);
      std::string want = *ResourceString(c.boxString, 'E');
      // The message for a failed search ends with the text that was looked for, after a space.
      if (c.boxString == kStrCantFind) want += std::string(" ") + c.text;
      EXPECT_EQ(texts[0], want);
    }
    if (c.active) EXPECT_EQ(v.ActiveClient(), c.active);
    else EXPECT_EQ(v.ActiveClient(), 1);
  }
}

TEST(ClViewCalcList, SuccessTellsTheHostAFailurePointsItAtTheClientInError) {
  ViewPractice v(5, kPlanT2);
  v.Open();
  auto& host = v.practice.host.window;
  bool ok = true;
  int code = 7;
  std::vector<CalcListRequest_t> asked;
  v.view->Ui().genCalcList = [&](const CalcListRequest_t& r, int32_t* errorClient, int* errorCode) {
    // The client and the code are filled in on success too, so the view must go by the returned
    // value and not by these.
    asked.push_back(r);
    *errorClient = 4;
    *errorCode = code;
    return ok;
  };
  // The request can live on the stack because OnMessage uses it before returning. A posted message
  // could not address it this way.
  CalcListRequest_t request{3, 3, 0x11};
  host.Clear();
  EXPECT_EQ(v.view->OnMessage({0x8005, 0, reinterpret_cast<LParam>(&request)}), 0);
  ASSERT_EQ(host.Posted().size(), 1u);
  EXPECT_EQ(host.Posted()[0].id, 0x801Au);
  ok = false;
  host.Clear();
  v.view->OnMessage({0x8005, 0, reinterpret_cast<LParam>(&request)});
  ASSERT_EQ(host.Posted().size(), 1u);
  EXPECT_EQ(host.Posted()[0].id, unsigned(kMsgChangeClient));
  const ClientTransfer_t* record = v.doc->GetTransferFileId();
  EXPECT_EQ(host.Posted()[0].lParam, reinterpret_cast<LParam>(record));
  // The record is put together from two sources: the file id 3 and the flags 0x11 come from the
  // request, the client 4 from the presenter.
  EXPECT_EQ(record->id.fileId, 3);
  EXPECT_EQ(record->id.client, 4);
  EXPECT_EQ(record->detail, 0x11);
  ASSERT_EQ(host.Sent().size(), 1u);
  EXPECT_EQ(host.Sent()[0].id, 0x8007u);
  EXPECT_EQ(v.practice.host.boxes.Texts(),
            std::vector<std::string>{*ResourceString(34778, 'E')});  // the T2 text
  // No client to point at: only the message and the notice.
  code = 0x500002;
  host.Clear();
  v.view->OnMessage({0x8005, 0, reinterpret_cast<LParam>(&request)});
  // The presenter still names client 4, but this error code means that no client is to blame, so
  // the host is not told to change client.
  EXPECT_TRUE(host.Posted().empty());
  EXPECT_EQ(host.Sent().size(), 1u);
}

TEST(ClViewCalcList, ARequestWhileOneIsShowingItsMessageDoesNothing) {
  ViewPractice v(5);
  v.Open();
  int calls = 0;
  CalcListRequest_t request{1, 1, 0};
  v.view->Ui().genCalcList = [&](const CalcListRequest_t&, int32_t*, int* errorCode) {
    ++calls;
    *errorCode = 0x500002;
    return false;
  };
  // The message box pumps messages: the host asks again meanwhile.
  v.practice.host.window.OnMessage(0x8007, [&](const Message&) {
    v.view->OnMessage({0x8005, 0, reinterpret_cast<LParam>(&request)});
    return LResult(0);
  });
  v.view->OnMessage({0x8005, 0, reinterpret_cast<LParam>(&request)});
  // The nested request returned without reaching the presenter. Otherwise each failure would send
  // the notice again and the calls would nest without end.
  EXPECT_EQ(calls, 1);
  v.practice.host.window.OnMessage(0x8007, nullptr);
  v.view->OnMessage({0x8005, 0, reinterpret_cast<LParam>(&request)});
  // The block ends with the request that set it, even a failed one, so a later request is served
  // normally.
  EXPECT_EQ(calls, 2);
}

TEST(ClViewActivation, ActivatingPostsTheNoticeAndAnInactiveViewKeepsItsListSize) {
  ViewPractice v(40);
  v.Open();
  v.view->OnActivateView(false);
  const int32_t applied = v.view->LastAppliedHeight();
  // The window grows by five rows while the view is inactive. The new height is not applied to the
  // list until the view is activated.
  v.Vp().Resize({ViewPractice::kWidth, applied + 5 * v.Row()});
  EXPECT_EQ(v.view->LastAppliedHeight(), applied);  // not while inactive
  v.practice.host.window.Clear();
  v.view->OnActivateView(true);
  // Activation catches up with the resize that was held back, so the applied height is now five
  // rows larger.
  EXPECT_EQ(v.view->LastAppliedHeight(), applied + 5 * v.Row());
  EXPECT_EQ(v.practice.host.window.Received(0x801F).size(), 1u);
}

}  // namespace
}  // namespace kx::clist
