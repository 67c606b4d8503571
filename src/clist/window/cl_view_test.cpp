/*
 * Drives a client list view through a headless viewport and checks what the user and the host
 * would notice. Each ViewPractice holds a practice with the given number of clients; Open shows
 * the view, then keys, clicks, wheel turns or commands go in. Results are read back from the
 * document (active row, marks), from the messages sent to the host, and from the viewport's log of
 * scrolls, invalidations and paints. That log accumulates, so tests that compare it exactly clear
 * it first when earlier input has written to it. Screen rows count from 0 and clients from 1, so
 * with the list at its top row r shows client r + 1.
 */
#include "clist/window/cl_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "clist/model/korvax_policy.h"
#include "clist/window/cl_view_test_support.h"
#include "clist/window/list_columns.h"
#include "clist/window/lockable_header.h"

namespace kx::clist {
namespace {

using testing::ViewPractice;
using Inv = HeadlessViewport::Invalidation;

// Rows 0 to kRows - 1 are wholly visible; row kRows is the one cut off by the window's bottom
// edge.
constexpr int kRows = ViewPractice::kWholeRows;

TEST(ClViewOpen, TheUncountedListGetsAScaledBarAndTheWindowsRows) {
  ViewPractice v(40);
  v.Open();
  EXPECT_EQ(v.view->VisibleRows(), kRows);
  // Rows that fit, counting the partial one, plus the one the window holds below them.
  EXPECT_GE(v.Rows().size(), size_t(kRows + 1));
  EXPECT_EQ(v.Rows().front(), 1);
  EXPECT_EQ(v.view->GetRowCount(), 10000);
  const ScrollBarInfo bar = v.Vp().GetBar(Bar::Vertical);
  EXPECT_EQ(bar.max, 1000);
  // The window is kRows and a half rows high, out of an assumed 10000 rows, scaled to a bar of
  // 1000. With ten whole rows that is 10.5 * 1000 / 10000 = 1.05, which MulDiv rounds to 1.
  EXPECT_EQ(bar.page, MulDiv(kRows * v.Row() + v.Row() / 2, 1000, 10000 * v.Row()));
  EXPECT_EQ(bar.pos, 0);
  EXPECT_EQ(v.view->PageSize().cy, (kRows - 1) * v.Row());
  // The zoom level 0 fonts: Verdana 9 points for the rows, bold Arial 11 for the height.
  EXPECT_TRUE(v.view->OwnFonts());
  EXPECT_EQ(v.view->RowFont().face, "Verdana");
  EXPECT_EQ(v.view->BoldFont().face, "Arial");
  EXPECT_EQ(v.Row(), v.view->BoldFont().height + 4);
}

TEST(ClViewKeys, DownOnTheLastVisibleRowScrollsOneRowAndTellsTheHost) {
  ViewPractice v(40);
  v.Open();
  // The active row starts at 0, so kRows - 1 presses reach the last whole row without scrolling.
  // The next press is the first that has to scroll.
  for (int i = 0; i < kRows - 1; ++i) v.Vp().KeyDown(Key::Down);
  EXPECT_EQ(v.doc->GetActiveRowNo(), unsigned(kRows - 1));
  EXPECT_EQ(v.LastToldClient(), kRows);
  v.Vp().ClearLog();
  v.Vp().KeyDown(Key::Down);
  EXPECT_EQ(v.doc->GetActiveRowNo(), unsigned(kRows - 1));
  EXPECT_EQ(v.TopClient(), 2);
  // The active client is the top client plus the active row: 2 + (kRows - 1).
  EXPECT_EQ(v.ActiveClient(), kRows + 1);
  EXPECT_EQ(v.LastToldClient(), kRows + 1);
  // The window's pixels move up one row: the uncovered strip, the active row (also when the
  // host's answer made the document repaint it) and the old highlight, now a row higher,
  // are repainted; nothing else.
  EXPECT_EQ(v.Vp().Scrolls(), (std::vector<Point>{{0, -v.Row()}}));
  const int32_t h = v.Row();
  const Rect last{0, (kRows - 1) * h, 1280, kRows * h};
  // The comparison is exact in order and number, so an extra repaint, even a harmless one, fails
  // here.
  EXPECT_EQ(v.Vp().Invalidations(),
            (std::vector<Inv>{{last, false}, {last, false}, {last.Offset(0, -h), false}}));
  // Up on row 0 scrolls back.
  for (int i = 0; i < kRows; ++i) v.Vp().KeyDown(Key::Up);
  // The first kRows - 1 presses bring the highlight from the bottom row to row 0; the last one
  // scrolls the top client back from 2 to 1.
  EXPECT_EQ(v.doc->GetActiveRowNo(), 0u);
  EXPECT_EQ(v.TopClient(), 1);
  EXPECT_EQ(v.ActiveClient(), 1);
}

TEST(ClViewKeys, DownAtTheEndOfTheListLeavesTheActiveRowOnTheLastClient) {
  ViewPractice v(40);
  v.Open();
  v.Vp().KeyDown(Key::End);
  const std::vector<int32_t> rows = v.Rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), 40);
  EXPECT_EQ(v.doc->GetActiveRowNo(), 0u);  // End makes screen row 0 active
  EXPECT_EQ(v.ActiveClient(), rows.front());
  // More presses than there are rows on screen, so the last ones arrive when client 40 is already
  // active and must change nothing.
  for (int i = 0; i < kRows + 3; ++i) v.Vp().KeyDown(Key::Down);
  EXPECT_EQ(v.doc->GetActiveRowNo(), unsigned(rows.size() - 1));
  EXPECT_EQ(v.ActiveClient(), 40);
  EXPECT_EQ(v.Rows(), rows);  // the list did not move past its end
  v.Vp().KeyDown(Key::Tab);
  EXPECT_EQ(v.ActiveClient(), 40);
  v.Vp().KeyDown(Key::Home);
  EXPECT_EQ(v.TopClient(), 1);
  EXPECT_EQ(v.doc->GetActiveRowNo(), 0u);
  EXPECT_EQ(v.LastToldClient(), 1);
  EXPECT_EQ(v.Vp().GetBar(Bar::Vertical).pos, 0);
}

TEST(ClViewKeys, PageDownMovesAPageOfRowsAndTheBarFollowsThePercentage) {
  ViewPractice v(40);
  v.Open();
  v.Vp().KeyDown(Key::PageDown);
  // A page is kRows - 1 rows, so the top goes from client 1 to 1 + (kRows - 1) = kRows, and the
  // client that was on the last whole row is now the first.
  EXPECT_EQ(v.TopClient(), kRows);  // nine rows on
  int pos = 0, scale = 0;
  v.doc->GetCurrentPercentPosition(&pos, &scale);
  EXPECT_GT(pos, 0);
  // The document's position is turned into pixels and then into the bar's 0 to 1000 range, with
  // the same 10000-row total that sized the thumb when the list was opened.
  EXPECT_EQ(v.Vp().GetBar(Bar::Vertical).pos, MulDiv(pos * v.Row(), 1000, 10000 * v.Row()));
  // The whole window was repainted at once (a page is as many rows as are visible, less one,
  // which scrolls), and nothing is left waiting.
  EXPECT_TRUE(v.Vp().Pending().IsEmpty());
  v.Vp().KeyDown(Key::PageUp);
  EXPECT_EQ(v.TopClient(), 1);
}

TEST(ClViewKeys, TabMovesWithoutTellingTheHostAndF8IsConsumed) {
  ViewPractice v(40);
  v.Open();
  EXPECT_TRUE(v.Vp().KeyDown(Key::Tab));
  EXPECT_EQ(v.doc->GetActiveRowNo(), 1u);
  // Tab moves the highlight as Down does, but the host's list of changes stays empty.
  EXPECT_TRUE(v.changes().empty());
  EXPECT_TRUE(v.Vp().KeyDown(Key::F8));
  // The result of KeyDown says whether the view used the key; Left is left for others to handle.
  EXPECT_FALSE(v.Vp().KeyDown(Key::Left));
}

TEST(ClViewKeys, ReturnOpensTheActiveClientAndSpaceTogglesItsMark) {
  ViewPractice v(40);
  v.Open();
  v.Vp().KeyDown(Key::Down);
  v.Vp().KeyDown(Key::Return);
  ASSERT_EQ(v.practice.host.window.Posted().size(), 1u);
  EXPECT_EQ(v.practice.host.window.Posted()[0].id, unsigned(kMsgOpenClient));
  v.Vp().ClearLog();
  v.Vp().KeyDown(Key::Space);
  EXPECT_EQ(v.doc->MarkedClientsList(true), std::vector<int32_t>{2});
  const int32_t h = v.Row();
  // Marking repaints row 1 alone, across the full 1280 pixels of the window; the neighbouring rows
  // stay as they are.
  EXPECT_EQ(v.Vp().Invalidations(), (std::vector<Inv>{{Rect{0, h, 1280, 2 * h}, false}}));
  v.Vp().KeyDown(Key::Space);
  EXPECT_FALSE(v.doc->IsAnyMarkedClients());
}

TEST(ClViewKeys, F5SetsARangeShiftF5ClearsCtrlF5DoesNothing) {
  ViewPractice v(40);
  v.Open();
  v.Vp().KeyDown(Key::F5);
  for (int i = 0; i < 3; ++i) v.Vp().KeyDown(Key::Down);
  // Ctrl+F5 is pressed on client 4 with one end point already set. Had it counted as F5, clients 1
  // to 4 would be marked at once, so the check below would see more than client 1.
  v.Vp().KeyDown(Key::F5, kCtrl);
  EXPECT_EQ(v.doc->MarkedClientsList(true), std::vector<int32_t>{1});  // one end point so far
  v.Vp().KeyDown(Key::F5);
  // The second plain F5 closes the range from client 1 to client 4 and marks the clients between
  // them too.
  EXPECT_EQ(v.doc->MarkedClientsList(true), (std::vector<int32_t>{1, 2, 3, 4}));
  v.Vp().KeyDown(Key::F5, kShift);
  EXPECT_FALSE(v.doc->IsAnyMarkedClients());
}

TEST(ClViewMouse, ClickingThePartlyVisibleRowScrollsUpOneRowAndActivatesTheNewBottomRow) {
  ViewPractice v(40);
  v.Open();
  v.Vp().Click(v.RowPoint(kRows));
  EXPECT_EQ(v.TopClient(), 2);
  EXPECT_EQ(v.doc->GetActiveRowNo(), unsigned(kRows - 1));
  // Client kRows + 1 was on the partly visible row. After scrolling by one it stands on row kRows
  // - 1, so the client clicked is the one that becomes active.
  EXPECT_EQ(v.ActiveClient(), kRows + 1);
  EXPECT_EQ(v.LastToldClient(), kRows + 1);
  // A click below it does nothing.
  v.Vp().Click({40, (kRows + 1) * v.Row() + 1});
  EXPECT_EQ(v.TopClient(), 2);
  v.Vp().Click(v.RowPoint(3));
  EXPECT_EQ(v.doc->GetActiveRowNo(), 3u);
  // The top client is now 2, so row 3 shows client 2 + 3 = 5.
  EXPECT_EQ(v.ActiveClient(), 5);
}

TEST(ClViewMouse, ClickingThePartlyVisibleRowOfAShortListActivatesAndRepaintsTheBottomRow) {
  ViewPractice v(5);
  v.Open();
  v.Vp().Click(v.RowPoint(kRows));
  // With five clients the list cannot scroll, yet the active row still goes to the bottom whole
  // row, where no client stands. An active row therefore does not imply a client on it.
  EXPECT_EQ(v.doc->GetActiveRowNo(), unsigned(kRows - 1));
  EXPECT_EQ(v.TopClient(), 1);
  // The new highlight is drawn and the old one removed.
  const int32_t h = v.Row();
  const std::vector<Inv>& inv = v.Vp().Invalidations();
  // The search accepts further invalidations besides these two, unlike the exact comparisons in
  // the key tests.
  EXPECT_NE(std::find(inv.begin(), inv.end(), Inv{{0, (kRows - 1) * h, 1280, kRows * h}, false}),
            inv.end());
  EXPECT_NE(std::find(inv.begin(), inv.end(), Inv{{0, 0, 1280, h}, false}), inv.end());
}

TEST(ClViewMouse, CtrlClickTogglesShiftClickSetsTheRangeEndAndBothSetTheRangeEnd) {
  ViewPractice v(40);
  v.Open();
  v.Vp().Click(v.RowPoint(1), kCtrl);
  v.Vp().Click(v.RowPoint(3), kCtrl);
  EXPECT_EQ(v.doc->MarkedClientsList(true), (std::vector<int32_t>{2, 4}));
  v.Vp().Click(v.RowPoint(3), kCtrl);
  EXPECT_EQ(v.doc->MarkedClientsList(true), (std::vector<int32_t>{2}));
  // Starts the range part with no marks, so that the list expected at the end comes from the two
  // Shift clicks alone.
  v.doc->ClearMarks();
  v.Vp().Click(v.RowPoint(5), kShift);
  v.Vp().Click(v.RowPoint(7), kShift | kCtrl);
  // Rows 5 and 7 are clients 6 and 8. Client 7 was never clicked, so its mark shows that Shift
  // with Ctrl closes a range and does not merely toggle one client.
  EXPECT_EQ(v.doc->MarkedClientsList(true), (std::vector<int32_t>{6, 7, 8}));
}

TEST(ClViewMouse, ADoubleClickOpensTheClientAndTheRightButtonSelects) {
  ViewPractice v(40);
  v.Open();
  v.Vp().DoubleClick(v.RowPoint(2));
  EXPECT_EQ(v.ActiveClient(), 3);
  EXPECT_EQ(v.practice.host.window.Received(kMsgOpenClient).size(), 1u);
  v.Vp().Click(v.RowPoint(4), kNoMods, MouseButton::Right);
  EXPECT_EQ(v.ActiveClient(), 5);
  // The right button makes the client active but leaves the marks alone.
  EXPECT_FALSE(v.doc->IsAnyMarkedClients());
}

TEST(ClViewMouse, TheWheelScrollsThreeRowsAndNotWithCtrl) {
  ViewPractice v(40);
  v.Open();
  // A negative delta scrolls towards the end: one notch takes the top client from 1 to 4. With
  // Ctrl the call returns false and the list stays put.
  EXPECT_TRUE(v.Vp().Wheel(-kWheelDelta));
  EXPECT_EQ(v.TopClient(), 4);
  EXPECT_FALSE(v.Vp().Wheel(-kWheelDelta, kCtrl));
  EXPECT_EQ(v.TopClient(), 4);
  v.Vp().Wheel(kWheelDelta);
  EXPECT_EQ(v.TopClient(), 1);
}

TEST(ClViewMouse, TheThumbDroppedAtTheEndShowsTheLastClients) {
  ViewPractice v(40);
  v.Open();
  v.Vp().DragThumb(Bar::Vertical, 1000);
  v.Vp().DropThumb(Bar::Vertical);
  EXPECT_EQ(v.Rows().back(), 40);
  v.Vp().DragThumb(Bar::Vertical, 0);
  // Checked before any drop, so the list has to follow the thumb while it is still being dragged.
  EXPECT_EQ(v.TopClient(), 1);
}

TEST(ClViewChars, ALetterOpensTheJumpDialogWithItAndAConfirmedTextJumps) {
  ViewPractice v(40);
  v.Open();
  std::string shown;
  // Stands in for showing the dialog: it records the text the dialog was opened with, types a
  // client name and confirms. The letter arrives as 'c' but is expected in the dialog as "C".
  v.view->Ui().jump = [&](CDlgCLstJmp& dialog, const JumpDialogEnv& env) {
    shown = dialog.text;
    dialog.text = "Client 025";
    return dialog.Ok(env);
  };
  EXPECT_TRUE(v.Vp().Char('c'));
  EXPECT_EQ(shown, "C");
  EXPECT_EQ(v.ActiveClient(), 25);
  EXPECT_EQ(v.LastToldClient(), 25);
  // A digit starts a jump as a letter does, running the same hook again; the hyphen is refused and
  // opens nothing.
  EXPECT_TRUE(v.Vp().Char('7'));
  EXPECT_FALSE(v.Vp().Char('-'));
  EXPECT_FALSE(v.Vp().Char(0xE9));  // an accented letter is not a search key
}

// The drawing of one row: the bands, the mark, the family line.
struct DrawCase {
  const char* name;
  bool active, marked, highContrast;
};

TEST(ClViewDraw, ActiveMarkedAndPlainRowsPaintTheirBands) {
  const DrawCase cases[] = {
      {"plain", false, false, false},
      {"active", true, false, false},
      {"marked", false, true, false},
      {"active and marked", true, true, false},
      {"marked, high contrast", false, true, true},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewPractice v(40);
    v.desktop.settings.highContrast = c.highContrast;
    v.Open();
    const int32_t h = v.Row();
    // Row 0 is the active row after Open, so the inactive cases use row 2 instead.
    const int32_t row = c.active ? 0 : 2;
    if (c.marked) v.doc->ToggleMarkForRow(unsigned(row));
    HeadlessCanvas dc(v.desktop.settings.screen, {0, row * h, 500, row * h + h});
    v.view->DrawRow(dc, row, row * h, c.active);
    const std::vector<DrawOp> fills = dc.OpsOf(DrawOp::Fill);
    ASSERT_FALSE(fills.empty());
    const HeadlessSystemSettings& s = v.desktop.settings;
    const int32_t top = row * h;
    // High contrast replaces the fixed tint with a system colour, so the marked row follows the
    // user's scheme.
    const Color tint = c.highContrast ? s.GetColor(SystemColor::ButtonHighlight) : 0xC0FFFF;
    if (!c.active && !c.marked) {
      EXPECT_EQ(fills[0].rect, (Rect{0, top, 500, top + h}));
      EXPECT_EQ(fills[0].color, s.GetColor(SystemColor::Window));
    }
    if (c.marked) {
      EXPECT_EQ(fills[0].rect, (Rect{0, top, 500, top + h}));
      EXPECT_EQ(fills[0].color, tint);
    }
    if (c.active) {
      // A marked row is first filled whole with the tint, which pushes the highlight band to the
      // second fill. Without a mark the band is the first fill.
      const DrawOp& band = fills[c.marked ? 1 : 0];
      // The band stays two pixels clear of the row's top and bottom. On a marked row it also
      // starts at h - 4, leaving the mark at the left on the tint.
      EXPECT_EQ(band.rect, (Rect{c.marked ? h - 4 : 0, top + 2, 500, top + h - 2}));
      EXPECT_EQ(band.color, s.GetColor(SystemColor::Highlight));
      if (!c.marked) {
        // Without the tint beneath it, the band leaves two-pixel strips above and below unpainted,
        // so these are filled separately.
        EXPECT_EQ(fills[1].rect, (Rect{0, top, 500, top + 2}));
        EXPECT_EQ(fills[2].rect, (Rect{0, top + h - 2, 500, top + h}));
      }
    }
    // The cells' texts: the client's number among them.
    const std::vector<std::string> texts = dc.Texts();
    const std::string number = std::to_string(row + 1);
    EXPECT_NE(std::find(texts.begin(), texts.end(), number), texts.end()) << number;
    // The mark: vertical one-pixel lines in the window text colour; the family line last.
    std::vector<DrawOp> lines = dc.OpsOf(DrawOp::Line);
    ASSERT_FALSE(lines.empty());
    const DrawOp family = lines.back();
    EXPECT_EQ(family.at, (Point{0, top + h - 1}));
    EXPECT_EQ(family.to, (Point{500, top + h - 1}));
    EXPECT_EQ(family.pen, (Pen{PenStyle::Dot, 1, 0xD9D9D9}));
    // Takes the family line off, so what remains is the mark alone, and nothing at all on an
    // unmarked row.
    lines.pop_back();
    if (!c.marked) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_FALSE(lines.empty());
    // The rectangle top + 2 .. top + h - 4; lines from where the column is shorter than 9.
    int32_t y1 = top + 3, y2 = top + h - 6, x = 2;
    // Both ends move in by one each step, so the column shrinks by two. For h = 20, counted from
    // top, it runs 3-14, 4-13, 5-12, 6-11, 7-10, 8-9. The lengths 11 and 9 are skipped; 7, 5, 3
    // and 1 become lines at x = 2 to 5, a triangle pointing right.
    std::vector<std::pair<Point, Point>> want;
    while (y1 < y2) {
      // Braced initialisers are evaluated left to right, so x - 1 is the column just used and the
      // line is vertical.
      if (y2 - y1 < 9) want.push_back({{x++, y1}, {x - 1, y2}});
      ++y1, --y2;
    }
    // Stops the test on a different count, since the loop below indexes both vectors.
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(lines[i].at, want[i].first);
      EXPECT_EQ(lines[i].to, want[i].second);
      EXPECT_EQ(lines[i].pen.color, s.GetColor(SystemColor::WindowText));
    }
  }
}

TEST(ClViewDraw, FamiliesMoreVisibleDrawASolidGreyLine) {
  ViewPractice v(5);
  v.practice.host.profile().SetInt("Client list", "FamilyMoreVisible", 1);
  v.Open();
  HeadlessCanvas dc(v.desktop.settings.screen, {0, 0, 300, v.Row()});
  v.view->DrawRow(dc, 0, 0, false);
  // The same line is dotted and lighter, 0xD9D9D9, when the setting is not made.
  EXPECT_EQ(dc.OpsOf(DrawOp::Line).back().pen, (Pen{PenStyle::Solid, 1, 0x808080}));
}

TEST(ClViewDraw, TheMaskedInsuranceNumberShowsOnlyItsLastDigits) {
  for (bool masked : {false, true}) {
    SCOPED_TRACE(masked);
    ViewPractice v(3);
    cKorvaxPolicy policy;
    if (masked) policy.ReplaceFeatureBits(0, CClView::kFeatureMaskSin);
    // The policy is put in the context before Open, with or without the masking bit, so both
    // passes differ in that bit alone.
    v.practice.Context().policy = &policy;
    v.Open();
    HeadlessCanvas dc(v.desktop.settings.screen, {0, 0, 3000, v.Row()});
    v.view->DrawRow(dc, 0, 0, false);
    const std::vector<std::string> texts = dc.Texts();
    auto has = [&](const char* s) {
      return std::any_of(texts.begin(), texts.end(),
                         [&](const std::string& t) { return t.find(s) != std::string::npos; });
    };
    EXPECT_EQ(has("XXX-XXX-001"), masked);
    // Looks for the full number as well: a masked row that also drew 100-000-001 somewhere would
    // otherwise pass.
    EXPECT_EQ(has("100-000-001"), !masked);
  }
}

TEST(ClViewDraw, APaintDrawsTheRowsOfTheClipBoxWithTheActiveRowHighlighted) {
  ViewPractice v(40);
  v.Open();
  v.Vp().KeyDown(Key::Down);
  v.Vp().UpdateNow();
  // The repaints caused by the key are carried out and dropped from the log, so the single paint
  // counted below is the one for the clip box.
  v.Vp().ClearLog();
  const int32_t h = v.Row();
  v.Vp().Invalidate({0, h, 100, 2 * h}, false);  // row 1 only
  v.Vp().UpdateNow();
  ASSERT_EQ(v.Vp().Paints().size(), 1u);
  const std::vector<DrawOp>& ops = v.Vp().Paints()[0].ops;
  // Rows 1 and 2 touch the clip box (its bottom edge is row 2's top); row 1 is highlighted.
  const Color highlight = v.desktop.settings.GetColor(SystemColor::Highlight);
  const auto band = std::find_if(ops.begin(), ops.end(), [&](const DrawOp& op) {
    return op.kind == DrawOp::Fill && op.color == highlight;
  });
  ASSERT_NE(band, ops.end());
  // The first highlight fill starts two pixels into row 1, the inset of the active band, which
  // shows that the highlight belongs to that row and not to row 2.
  EXPECT_EQ(band->rect.top, h + 2);
}

TEST(ClViewDraw, AnEmptyListShowsNoHighlightedRow) {
  ViewPractice v(0);
  v.Open();
  v.Vp().InvalidateAll(false);
  v.Vp().UpdateNow();
  ASSERT_FALSE(v.Vp().Paints().empty());
  const Color highlight = v.desktop.settings.GetColor(SystemColor::Highlight);
  // The paint may fill the background, but no fill may use the highlight colour, although the
  // active row is still a valid number.
  for (const DrawOp& op : v.Vp().Paints().back().ops)
    EXPECT_FALSE(op.kind == DrawOp::Fill && op.color == highlight);
}

TEST(ClViewUpdate, ARowHintRepaintsTheRowAndAnyOtherUpdateTheWholeView) {
  ViewPractice v(40);
  v.Open();
  const int32_t h = v.Row();
  v.doc->UpdateAllViewsRow(nullptr, 0x10003);  // the low 16 bits: row 3
  // The log is compared without clearing it, so Open has to leave no invalidations in it.
  EXPECT_EQ(v.Vp().Invalidations(), (std::vector<Inv>{{Rect{0, 3 * h, 1280, 4 * h}, false}}));
  v.Vp().ClearLog();
  v.doc->UpdateAllViews(nullptr);
  EXPECT_EQ(v.Vp().Invalidations(), (std::vector<Inv>{{Rect::FromSize(v.Vp().ClientSize()), true}}));
  // A full repaint also forgets which row was last painted as active; -1 stands for none.
  EXPECT_EQ(v.view->LastPaintedActiveRow(), -1);
}

TEST(ClViewHeader, TheHeaderIsMadeInTheBarAndFollowsTheHorizontalPosition) {
  ViewPractice v(40);
  v.Open(true);
  CLockableHeader* header = v.view->Header();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(v.view->Columns().Header(), header);
  EXPECT_EQ(header->Control().ItemCount(), v.view->Columns().CatalogueSize());
  EXPECT_EQ(v.view->HeaderFont().face, "MS Sans Serif");
  EXPECT_EQ(v.view->HeaderFont().height, 12);
  EXPECT_EQ(header->Control().GetRect().left, 10);
  // A narrower window scrolls horizontally; the posted position moves the header.
  v.Vp().Resize({300, ViewPractice::kWholeRows * v.Row()});
  ASSERT_TRUE(v.Vp().IsBarShown(Bar::Horizontal));
  v.Vp().ClickBar(Bar::Horizontal, kScrollPageDown);
  const int32_t x = v.view->HorzPos();
  ASSERT_GT(x, 0);
  // The header moves only when the posted message is delivered, so its position is read after this
  // call.
  EXPECT_GE(v.Vp().DeliverPosted(), 1);
  // The header starts at 10 and shifts left by the scroll position: at x = 120 it would stand at
  // -110.
  EXPECT_EQ(header->Control().GetRect().left, 10 - x);
  EXPECT_TRUE(header->Control().IsShown());
}

TEST(ClViewNoDocument, NothingIsDrawnAndNothingActs) {
  HeadlessDesktop desktop;
  CClView view(desktop, nullptr, nullptr, nullptr);
  view.OnInitialUpdate();
  // The cast holds because the view got its viewport from a HeadlessDesktop.
  auto& vp = *static_cast<HeadlessViewport*>(view.GetViewport());
  vp.Resize({400, 300});
  vp.PaintAll();
  ASSERT_EQ(vp.Paints().size(), 1u);
  // Only the background outside the (empty) content is filled.
  for (const DrawOp& op : vp.Paints()[0].ops) EXPECT_EQ(op.kind, DrawOp::Fill);
  EXPECT_EQ(view.GetActiveRow(), 0);
  // Without a document the input is still reported as handled; the click has no result to check
  // and only has to return.
  EXPECT_TRUE(vp.KeyDown(Key::Down));
  vp.Click({5, 5}, kCtrl);
  EXPECT_TRUE(vp.Char('A'));
  EXPECT_TRUE(view.OnCommand(kCmdToggleMark));
}

}  // namespace
}  // namespace kx::clist
