/*
 * Shows the client list and turns keys, mouse, menu commands and private messages into operations
 * on the document. The document holds the rows, the active row and the marks; this view keeps
 * zoom, fonts, filter state and sizes, and repaints after changes. Selection and scrolling run
 * through SelectRow, MoveActiveRow and ScrollSource, which keep document, highlight and scroll bar
 * in step. ChangeListType, SortBy and ApplyFilter share the flags that decide when the default
 * list returns. The surroundings (document, settings, profile, host) may be absent, so they are
 * reached through accessors that return null or a default.
 */
#include "clist/window/cl_view.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <thread>

#include "clist/filters/filter_catalogue.h"
#include "clist/filters/filter_select_dlg.h"
#include "clist/model/clist_module.h"
#include "clist/model/korvax_policy.h"
#include "clist/model/list_objects.h"
#include "clist/model/plan.h"
#include "clist/common/resource_strings.h"
#include "clist/model/row_builder.h"
#include "clist/model/row_window.h"
#include "clist/model/suite_context.h"
#include "clist/window/child_frame.h"
#include "clist/window/header_bar.h"
#include "clist/window/list_columns.h"
#include "clist/window/lockable_header.h"
#include "clist/window/style_bar.h"
#include "clist/window/tax_font.h"
#include "platform/frame_window.h"
#include "platform/host_app.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system_settings.h"
#include "platform/window_factory.h"
#include "suite/client_db.h"
#include "suite/setup_block.h"
#include "suite/setup_file.h"

extern char** environ;

namespace kx::clist {
namespace {

constexpr const char* kSection = "Client list";
constexpr int kStrTitle = 58166;
constexpr int kCalcNoClient = 0x500002;
constexpr const char* kAutoAssign = "autoassign.exe";
// Non-zero: marked clients may not be registered in practice management.
constexpr SetupField kPracticeRegisterLock{998, 1};

// Calculation lists under way in the module (a message box inside one pumps messages).
int g_calcDepth = 0;

// Counts a nested call for as long as the scope lasts, so early returns bring the counter back
// too.
struct DepthScope {
  explicit DepthScope(int& d) : depth(d) { ++depth; }
  ~DepthScope() { --depth; }
  int& depth;
};

// An empty string passes, since there is no character to fail.
bool AllDigits(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 9 digits, or 11 characters with digits everywhere but at positions 3 and 7.
bool SinForm(const std::string& s) {
  // "123456789" passes, and so do "123-456-789" and "123 456 789": which characters stand at
  // positions 3 and 7 is not looked at.
  if (s.size() == 9) return AllDigits(s);
  if (s.size() != 11) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (i != 3 && i != 7 && (s[i] < '0' || s[i] > '9')) return false;
  return true;
}

// A one-byte setup value; 0 when it cannot be read.
int SetupByte(const SuiteContext* context, SetupField field) {
  if (!context || !context->setup) return 0;
  SetupBlock block;
  std::string error;
  if (context->setup->ReadFields({&field, 1}, &block, &error) != kSetupDone) return 0;
  return int(block.Unsigned(field));
}

bool SpawnCommandLine(const std::string& commandLine) {
  // "program arguments": the program from the current directory, one argument.
  const size_t space = commandLine.find(' ');
  // Without a space, find gives npos and substr takes the whole line as the program. No shell is
  // involved, so everything after the first space arrives as a single argument.
  std::string program = "./" + commandLine.substr(0, space);
  std::string arg = space == std::string::npos ? std::string() : commandLine.substr(space + 1);
  std::vector<char*> argv{program.data()};
  if (!arg.empty()) argv.push_back(arg.data());
  // posix_spawn needs the array to end in a null pointer. The other entries point into the local
  // strings, which must stay unchanged until the call returns.
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns its error number directly, with 0 for success.
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Not waited for; the child is only reaped when it ends, so it leaves no zombie.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace

CClView::CClView(WindowFactory& factory, Window* parent, CClDoc* doc, SuiteContext* context)
    : doc_(doc), context_(context) {
  const Settings* s = ListSettings();
  ColumnEnv env;
  env.plan = s ? s->plan : 1;
  env.settings = s;
  env.profile = GetProfile();
  env.policy = context_ ? context_->policy : nullptr;
  env.system = &factory.Settings();
  // Built before Create, because a size report arriving during Create may already need the
  // columns.
  columns_ = std::make_unique<CListColumns>(env);
  headerFont_.face = "MS Sans Serif";
  headerFont_.height = 12;
  headerFont_.pitch = FontPitch::Variable;
  headerFont_.family = FontFamily::Swiss;
  columns_->SetHeaderFont(headerFont_, CHeaderBar::kHeight);
  if (Profile* p = GetProfile()) {
    // Clamped, so that a profile value outside the zoom range cannot reach SetZoom.
    zoom_ = std::clamp(p->GetInt(kSection, "Zoom", 0), kMinZoom, kMaxZoom);
    if (p->GetInt(kSection, "UseLastFilter", 0) != 0)
      filterActive_ = p->GetInt(ListSection(), "FilterActive", 0) == 1;
  }
  highContrast_ = factory.Settings().HighContrast();
  ReadFamilySetting();
  // Last: a platform may report the new window's size at once.
  Create(factory, parent);
  if (doc_) doc_->AddView(this);
}

CClView::~CClView() {
  // Saved while the header attached to the columns still exists; the next line destroys it.
  columns_->SaveChoice();
  header_.reset();
  if (doc_) {
    // The document holds bare pointers to this view, one from AddView and one from SetClViewPtr,
    // and both must go before the view does.
    doc_->RemoveView(this);
    doc_->SetClViewPtr(nullptr);
  }
  DestroyViewport();
}

// --- surroundings ---

HostApp* CClView::App() const { return context_ ? context_->app : nullptr; }
// Null when there is no context or no application; the same holds for the two accessors below, so
// callers test the result.
Profile* CClView::GetProfile() const { return App() ? App()->profile : nullptr; }
MessageBox* CClView::Boxes() const { return App() ? App()->messageBox : nullptr; }
MessageWindow* CClView::Host() const { return App() ? App()->mainWindow : nullptr; }

// Points into the document's own objects and is not owned here. Null without a document or its
// objects, in which case Plan, Year and Language fall back to kPlanT1, 0 and 'E'.
const Settings* CClView::ListSettings() const {
  return doc_ && doc_->Objects() ? &doc_->Objects()->settings : nullptr;
}
int CClView::Plan() const { return ListSettings() ? ListSettings()->plan : kPlanT1; }
int CClView::Year() const { return ListSettings() ? ListSettings()->year : 0; }
char CClView::Language() const { return ListSettings() ? ListSettings()->language : 'E'; }

// The section is separate for each plan and data path, so the filter switch is remembered per
// list: plan number 1 with path "/d" gives "ClientList_T1_/d".
std::string CClView::ListSection() const {
  const Settings* s = ListSettings();
  return "ClientList_T" + std::to_string(PlanNumber(Plan())) + "_" +
         (s ? s->dataPath : std::string());
}

void CClView::PostToHost(uint32_t id, WParam w, LParam l) {
  if (MessageWindow* host = Host()) host->Post({id, w, l});
}

void CClView::ShowText(const std::string& text, unsigned style) {
  if (MessageBox* boxes = Boxes()) boxes->Show(text, "", style);
}

// Without system settings the fallback is white for the window and highlighted text and black for
// the rest, which keeps text readable on its background in both cases.
Color CClView::Sys(SystemColor which) const {
  if (System()) return System()->GetColor(which);
  return which == SystemColor::Window || which == SystemColor::HighlightText ? Rgb(255, 255, 255)
                                                                              : Rgb(0, 0, 0);
}

void CClView::RepaintAll() {
  if (GetViewport()) GetViewport()->InvalidateAll(true);
}

void CClView::FocusFrame() {
  if (GetViewport()) GetViewport()->SetFocus();
}

void CClView::FocusSearchField() {
  if (frame_.styleBar) frame_.styleBar->FocusSearchField();
}

void CClView::ResyncBar() {
  int pos = 0, range = CRowWindow::kScale;
  // Without a document the bar stands at 0 of the full scale.
  if (doc_) doc_->GetCurrentPercentPosition(&pos, &range);
  SyncVerticalBar(pos, range);
}

// --- the framework's calls ---

void CClView::OnInitialUpdate() {
  if (doc_) doc_->SetClViewPtr(this);
  // Fonts and row height are set before the header and the first layout, which depend on them.
  SetZoom(zoom_);
  if (frame_.headerBar && Factory()) {
    HeaderEnv env;
    env.plan = Plan();
    env.settings = ListSettings();
    env.profile = GetProfile();
    env.messageBox = Boxes();
    header_ = std::make_unique<CLockableHeader>(*Factory(), *frame_.headerBar, env);
    header_->Control().SetFont(headerFont_);
    const int id = doc_ ? doc_->GetFilterId() : 0;
    if (DropDown* box = frame_.styleBar ? frame_.styleBar->FilterBox() : nullptr) {
      box->Clear();
      const ListObjects* o = doc_ ? doc_->Objects() : nullptr;
      // The box gets the current filter's name alone; RefillFilterBox puts in the full list when
      // asked.
      if (o && o->catalogue && o->catalogue->Exists(id)) box->AddEntry(o->catalogue->DisplayName(id));
      box->Select(0);
    }
    // Skipped when there is no filter and the switch is off, as there is nothing to apply. It runs
    // after the header exists, because ApplyFilter may change the header's sorted slot.
    if (id > 0 || filterActive_) ApplyFilter(id);
    columns_->AttachHeader(header_.get());
    frame_.headerBar->Bar().Show(true);
  }
  PlaceHeader(0);
  CRowVwDb::OnInitialUpdate();
}

void CClView::OnActivateView(bool activate) {
  if (activate) activatedOnce_ = true;
  viewActive_ = activate;
  // Sizes reported while the view was inactive were merely noted in lastSeenHeight_. viewActive_
  // is set first, so that RecomputeListSize now lets the noted height through.
  if (activate) RecomputeListSize(lastSeenHeight_, false);
  if (!activate) return;
  const std::string title = ResourceString(kStrTitle, Language()).value_or("Client List  ");
  if (frame_.window) frame_.window->SetTitle(title);
  PostToHost(kMsgHostListActivated);
}

// DrawRow reads this stored value for the colour of marked rows, so it has to be refreshed when
// the system colours change.
void CClView::OnSysColorChange() { highContrast_ = System() && System()->HighContrast(); }

void CClView::OnUpdate(DocView*, long hint, const UpdateHint* object) {
  // A CClHint names one row in the low 16 bits of the hint: 0x10005 repaints row 5. A null object
  // fails the cast and leads to the full repaint below.
  if (dynamic_cast<const CClHint*>(object)) {
    RefreshRows(int32_t(hint & 0xFFFF), 0);
    return;
  }
  ResyncBar();
  SetLastPaintedActiveRow(-1);
  RepaintAll();
}

void CClView::RecalcLayout() {
  // Read again at each layout, so a changed setting shows without reopening the list.
  ReadFamilySetting();
  CRowVwDb::RecalcLayout();
}

void CClView::ReadFamilySetting() {
  Profile* p = GetProfile();
  familyMoreVisible_ = p && p->GetInt(kSection, "FamilyMoreVisible", 0) == 1;
}

// --- sizing ---

void CClView::RecomputeListSize(int32_t height, bool force) {
  // An inactive view that was active before does not resize the document's list. A height of 0 is
  // never applied, though it is recorded below.
  if ((height != lastAppliedHeight_ || force) && height > 0 && (viewActive_ || !activatedOnce_)) {
    const int32_t h = RowHeight();
    // Rounded up, so that a partly visible last row gets its data: height 405 with rows of 20
    // gives (405 + 19) / 20 = 21 rows.
    if (doc_) doc_->UpdateDbListSize(unsigned((height + h - 1) / h));
    ResyncBar();
    lastAppliedHeight_ = height;
  }
  // Recorded even when not applied, for the next activation or zoom change.
  lastSeenHeight_ = height;
}

void CClView::OnSize(Size client) {
  DepthScope depth(sizingDepth_);
  // The document's list is resized before the base class handles the new size.
  RecomputeListSize(client.cy, false);
  CRowVwDb::OnSize(client);
}

// --- zoom ---

void CClView::ApplyZoom(int level) {
  // A level outside the range changes nothing, neither the profile nor the view.
  if (level < kMinZoom || level > kMaxZoom) return;
  if (Profile* p = GetProfile()) p->SetInt("Client List", "Zoom", level);
  zoom_ = level;
  SetZoom(level);
  RecalcLayout();
  if (lastSeenHeight_ >= 0) {
    // Forced, because the height is the same as before and would be skipped, while the row height
    // has changed. The visible count is rounded down, unlike the list size: 405 / 20 gives 20
    // whole rows.
    RecomputeListSize(lastSeenHeight_, true);
    SetVisibleRows(lastSeenHeight_ / RowHeight());
  }
  RepaintAll();
}

void CClView::SetZoom(int level) {
  CTaxFont& fonts = TaxFonts();
  // The scale belongs to the shared fonts object and is set just while it has none; later calls
  // keep it.
  if (fonts.Scale() <= 0) {
    const ListObjects* o = doc_ ? doc_->Objects() : nullptr;
    fonts.SetScale(CTaxFont::ListScale(o && o->editions.UseFullPDF(), Year()), Plan(), Year());
  }
  // The names carry the point of the zoom scale: level 0 asks for "V9" and "HB11", level 2 for
  // "V11" and "HB13".
  const std::optional<Font> row = fonts.Get("V" + std::to_string(level + 9));
  const std::optional<Font> bold = fonts.Get("HB" + std::to_string(level + 11));
  // Both fonts or neither: if one is missing, the earlier fonts and row height stay together.
  if (!row || !bold) return;
  rowFont_ = *row;
  boldFont_ = *bold;
  ownFonts_ = true;
  if (Viewport* vp = GetViewport()) {
    std::unique_ptr<Canvas> dc = vp->MeasuringCanvas();
    const Font old = dc->SetFont(boldFont_);
    // The bold font sets the height, and the 4 extra pixels are the two above and two below that
    // DrawRow leaves around the selection: a text height of 14 gives rows of 18.
    SetRowHeight(dc->GetTextMetrics().height + 4);
    dc->SetFont(old);
  }
  columns_->SetFonts(rowFont_, boldFont_);
}

// --- the row view's operations ---

int32_t CClView::GetActiveRow() const { return doc_ ? int32_t(doc_->GetActiveRowNo()) : 0; }
int32_t CClView::GetRowCount() const { return doc_ ? doc_->GetDbRowCount() : 0; }

void CClView::MeasureRows(Canvas& dc, int32_t* totalWidth, int32_t* rowHeight) {
  Font old;
  // Measured in the font the rows are drawn in, and the caller's font is put back afterwards.
  if (ownFonts_) old = dc.SetFont(rowFont_);
  columns_->Measure(dc, totalWidth, rowHeight);
  if (ownFonts_) dc.SetFont(old);
}

bool CClView::ScrollSource(int32_t rows, int32_t* moved) {
  // Cleared first, so that the caller reads 0 when there is no document.
  if (moved) *moved = 0;
  if (!doc_) return false;
  int m = 0;
  doc_->ScrollDbList(rows, &m);
  if (moved) *moved = m;
  // The document decides how far it really moves, so the bar is set from its position and not from
  // the requested rows.
  ResyncBar();
  return true;
}

void CClView::DrawRow(Canvas& dc, int32_t row, int32_t top, bool highlighted) {
  const int32_t h = RowHeight();
  CLstRec rec;
  bool lastInFamily = false, marked = false;
  if (doc_) doc_->GetClientListFieldDataForRow(unsigned(std::max(row, 0)), &rec, &lastInFamily, &marked);
  // A row without a client (an empty list) shows no highlight.
  if (highlighted) {
    // A client number of 0 or less means that no client stands in the row.
    int32_t fileId = 0, client = 0;
    highlighted = doc_ && doc_->GetClientForRow(unsigned(std::max(row, 0)), &fileId, &client) &&
                  client > 0;
  }
  // A masked social insurance number keeps only its last three digits.
  const cKorvaxPolicy* policy = context_ ? context_->policy : nullptr;
  // Seven bytes are copied without a terminator, so the rest of the field stays: "123-456-789"
  // becomes "XXX-XXX-789". The test for '-' leaves values of another form as they are.
  if (Plan() == kPlanT1 && policy && policy->GetFeatureBit(kFeatureMaskSin) && rec.bytes[64] == '-')
    std::memcpy(rec.bytes + CLstRec::kIdNumber.offset, "XXX-XXX", 7);
  columns_->SetRow(rec);

  const Font oldFont = ownFonts_ ? dc.SetFont(rowFont_) : dc.GetFont();
  const Color window = Sys(SystemColor::Window);
  const Color windowText = Sys(SystemColor::WindowText);
  const Color oldBack = dc.SetBackColor(window);
  const Color oldText = dc.SetTextColor(windowText);
  // Put straight back: the call above served to learn the current text colour, in which a row that
  // is neither marked nor highlighted is drawn.
  dc.SetTextColor(oldText);
  const Rect clip = dc.ClipBox();
  const Pen familyPen = Plan() == kPlanT1 && familyMoreVisible_
                            ? Pen{PenStyle::Solid, 1, Rgb(0x80, 0x80, 0x80)}
                            : Pen{PenStyle::Dot, 1, Rgb(0xD9, 0xD9, 0xD9)};
  // Printed rows get no background, mark tint or selection band.
  if (!dc.IsPrinter()) {
    const Rect band{clip.left, top, clip.right, top + h};
    if (!highlighted && !marked) {
      dc.FillRect(band, window);
      dc.SetBackColor(window);
    }
    if (marked) {
      const Color tint = highContrast_ ? Sys(SystemColor::ButtonHighlight) : kMarkColor;
      dc.FillRect(band, tint);
      dc.SetBackColor(tint);
      dc.SetTextColor(windowText);
    }
    if (highlighted) {
      const Color selection = Sys(SystemColor::Highlight);
      // On a marked row the selection starts at h - 4, so that the triangle at the left keeps its
      // tinted ground; with h = 18 that is x = 14.
      dc.FillRect({marked ? h - 4 : clip.left, top + 2, clip.right, top + h - 2}, selection);
      dc.SetBackColor(selection);
      dc.SetTextColor(Sys(SystemColor::HighlightText));
      // A highlighted row skipped the window fill above, so the two-pixel strips over and under
      // the band must be cleared here. On a marked row the tint already covers them.
      if (!marked) {
        dc.FillRect({clip.left, top, clip.right, top + 2}, window);
        dc.FillRect({clip.left, top + h - 2, clip.right, top + h}, window);
      }
    }
  }
  const Pen oldPen = dc.SetPen(familyPen);
  columns_->DrawCells(dc, top, highlighted, dc.IsPrinter());
  if (marked) {
    // A small right-pointing triangle of one-pixel vertical lines.
    dc.SetPen({PenStyle::Solid, 1, windowText});
    const Rect r{0, top + 2, h - 6, top + h - 4};
    int32_t y1 = r.top + 1, y2 = r.bottom - 2, x = 2;
    while (y1 < y2) {
      // Lines start once the span is under 9, which keeps the mark small in tall rows. With h = 20
      // the spans run 11, 9, 7, 5, 3, 1, and the last four are drawn at x = 2 to 5.
      if (y2 - y1 < 9) {
        dc.Line({x, y1}, {x, y2});
        ++x;
      }
      ++y1;
      --y2;
    }
  }
  if (lastInFamily) {
    dc.SetPen(familyPen);
    // Drawn on the row's last pixel line, below the selection band, to separate this family from
    // the next.
    dc.Line({0, top + h - 1}, {clip.right, top + h - 1});
  }
  // The canvas is used for more than one row, so font, colours and pen go back to what they were.
  dc.SetFont(oldFont);
  dc.SetBackColor(oldBack);
  dc.SetTextColor(oldText);
  dc.SetPen(oldPen);
}

// Moves the highlight by one row whatever the size of delta, and scrolls the list when the
// highlight is already at the edge. Sentinel values go unchanged to ScrollSource, with row 0 made
// active.
void CClView::MoveActiveRow(int32_t delta, bool notify) {
  if (delta == 0 || !doc_) return;
  const int32_t cur = GetActiveRow(), visible = VisibleRows();
  int32_t newRow = 0, scroll = 0;
  if (IsScrollSentinel(delta)) {
    scroll = delta;
  } else if (delta > 0) {
    // Below the list's last client the highlight does not go on: it stays on that client.
    if (!HasClientAt(cur + 1)) return;
    // With 20 visible rows and the highlight on 18, it moves to 19; from 19 it stays there and the
    // list scrolls up by one.
    if (cur + 1 < visible) newRow = cur + 1;
    else newRow = std::max(visible - 1, 0), scroll = 1;
  } else {
    if (cur > 0) newRow = cur - 1;
    else scroll = -1;
  }
  // Set without notice first, so that the scrolling and repainting below see the new row; the
  // notice follows when the screen is up to date.
  doc_->SetActiveRowNo(newRow, false);
  int32_t moved = 0;
  if (scroll != 0) ScrollSource(scroll, &moved);
  RefreshRows(newRow, moved);
  if (notify) doc_->SetActiveRowNo(newRow, true);
}

void CClView::SelectRow(int32_t row) {
  if (!doc_) return;
  const int32_t visible = VisibleRows();
  if (IsScrollSentinel(row)) {
    MoveActiveRow(row, true);
    return;
  }
  // Row number `visible` is the partly shown one under the last whole row. With 20 visible rows, a
  // click on row 20 makes 19 active and steps down once, which scrolls the clicked client fully
  // into view.
  if (row == visible) {
    if (HasClientAt(visible)) {
      doc_->SetActiveRowNo(std::max(visible - 1, 0), false);
      MoveActiveRow(+1, true);
      return;
    }
    // Nothing below to scroll up: the bottom row is selected.
    row = std::max(visible - 1, 0);
  }
  // Anything else outside the window falls back to the first row.
  if (row < 0 || row >= visible) row = 0;
  doc_->SetActiveRowNo(row, false);
  RefreshRows(row, 0);
  doc_->SetActiveRowNo(row, true);
}

// --- mouse and keys ---

bool CClView::HasClientAt(int32_t row) const {
  // Negative rows are refused before the cast, which would turn them into huge row numbers.
  int32_t fileId = 0, client = 0;
  return doc_ && row >= 0 && doc_->GetClientForRow(unsigned(row), &fileId, &client) && client > 0;
}

int32_t CClView::HitRow(Point at) const {
  int32_t first = 0, last = 0;
  // A one-pixel rectangle at the point, so the first row found is the row under it.
  RowsInRect({at.x, at.y, at.x + 1, at.y + 1}, &first, &last, true);
  return first;
}

void CClView::ToggleActiveMark() {
  // Repainted only when the document reports that the mark was toggled.
  if (doc_ && doc_->ToggleMarkForRow(unsigned(GetActiveRow()))) RefreshRows(GetActiveRow(), 0);
}

void CClView::OnMouseDown(MouseButton button, Point at, uint32_t mods) {
  if (button == MouseButton::Middle) return;
  const int32_t row = HitRow(at);
  // Equality is allowed for the partly visible bottom row, which SelectRow scrolls into view. The
  // right button selects too.
  if (row <= VisibleRows()) SelectRow(row);
  if (button != MouseButton::Left || !doc_) return;
  // Runs after the selection, so the active row is already the clicked one when the range or mark
  // is set. Shift wins when both keys are held.
  if (mods & kShift) doc_->SetMarkRangeEndPoint(unsigned(GetActiveRow()));
  else if (mods & kCtrl) ToggleActiveMark();
}

void CClView::OnDoubleClick(MouseButton button, Point at, uint32_t) {
  if (button != MouseButton::Left) return;
  const int32_t row = HitRow(at);
  if (row > VisibleRows()) return;
  SelectRow(row);
  PostToHost(kMsgOpenClient);
}

bool CClView::OnKeyDown(Key key, uint32_t mods) {
  switch (key) {
    case Key::Return:
      // Selecting the active row again notifies the document before the host is asked to open the
      // client.
      SelectRow(GetActiveRow());
      PostToHost(kMsgOpenClient);
      return true;
    case Key::Space:
      ToggleActiveMark();
      return true;
    case Key::PageUp:
      OnVScrollKey(kScrollPageUp, 0);
      return true;
    case Key::PageDown:
      OnVScrollKey(kScrollPageDown, 0);
      return true;
    case Key::End:
      MoveActiveRow(kScrollToEnd, true);
      return true;
    case Key::Home:
      MoveActiveRow(kScrollToStart, true);
      return true;
    case Key::Up:
      MoveActiveRow(-1, true);
      return true;
    case Key::Down:
      MoveActiveRow(+1, true);
      return true;
    case Key::F5:
      // Ctrl+F5 is swallowed without effect; Shift+F5 clears the marks and plain F5 ends a marked
      // range at the active row.
      if (!doc_ || (mods & kCtrl)) return true;
      if (mods & kShift) doc_->ClearMarks();
      else doc_->SetMarkRangeEndPoint(unsigned(GetActiveRow()));
      return true;
    case Key::F8:
      return true;
    default:
      return CRowVwDb::OnKeyDown(key, mods);
  }
}

bool CClView::OnChar(unsigned char ch, uint32_t) {
  // Raised by hand for the ASCII letters, so the locale plays no part.
  const unsigned char up = ch >= 'a' && ch <= 'z' ? static_cast<unsigned char>(ch - 'a' + 'A') : ch;
  if (!((up >= 'A' && up <= 'Z') || (up >= '0' && up <= '9'))) return false;
  OpenJump(char(up));
  return true;
}

void CClView::OpenJump(char typed) {
  if (!doc_) return;
  CDlgCLstJmp dialog = search_.Open(*doc_, typed, GetProfile());
  const JumpDialogEnv env{Boxes(), GetProfile(), Plan(), Language()};
  // The jump is carried out only if the dialog was accepted; without a dialog callback nothing
  // happens.
  if (ui_.jump && ui_.jump(dialog, env)) search_.Confirm(*doc_, dialog, env);
}

void CClView::OnContextMenu(Point at) {
  const Viewport* vp = GetViewport();
  if (!vp || !Rect::FromSize(vp->ClientSize()).Contains(at)) return;
  if (ui_.contextMenu) ui_.contextMenu(ContextMenu(), at);
}

// Starts from the full menu, greys what the rights or the policy forbid, and removes what the
// plan, the year or the portal rules out.
ClMenu CClView::ContextMenu() const {
  ClMenu menu = ClientListContextMenu(Language());
  const Settings* s = ListSettings();
  const uint16_t rights = s ? s->rights : 0;
  if (!(rights & SetupBlock::kRightAllVerified)) menu.Gray(kCmdAllVerified);
  if (!(rights & SetupBlock::kRightDelete)) menu.Gray(kCmdFileDelete);
  if (context_ && context_->policy && context_->policy->GetFeatureBit(kFeatureNoProperties))
    menu.Gray(kCmdClientProperties);
  const int plan = Plan(), year = Year();
  if (!(plan == kPlanT1 && year >= 2016)) {
    // Positions refer to the full menu, so the higher one goes first; removing entry 5 before
    // entry 16 would shift the latter.
    menu.RemoveAt(16);
    menu.Remove(kCmdRegisterPractice);
  }
  const int portalLock = SetupByte(context_, SetupBlock::kPortalLock);
  // The portal entries go when the portal is not on, when its setup lock is 1, or for years before
  // 2015. An unknown year counts as 0 and is thus among them.
  if (!ui_.portalOn || portalLock == 1 || year < 2015) {
    menu.RemoveAt(5);
    for (int id : {33394, 33444, 33399, 33445, 33397, 153, 33443, 33404}) menu.Remove(id);
  }
  menu.Remove(33406);
  menu.Remove(33408);
  const bool keepRevoke = (plan == kPlanT2 && year >= 2021) || (plan == kPlanT1 && year >= 2020);
  const bool keepOfficer = plan == kPlanT2;
  // The id may already have been removed with the portal entries above, so this relies on Remove
  // accepting an absent id.
  if (!keepRevoke) menu.Remove(33443);
  if (!keepOfficer)
    for (int id : {33444, 33445, 153}) menu.Remove(id);
  return menu;
}

// --- commands ---

CClView::CommandState CClView::QueryCommand(int command) const {
  // Works out the state from current data without changing anything, so that OnCommand can ask it
  // again just before running a command.
  CommandState st;
  st.handled = true;
  const cKorvaxPolicy* policy = context_ ? context_->policy : nullptr;
  switch (command) {
    case kCmdChooseColumns:
      if (policy) st.enabled = !policy->GetPreferenceBit(kPrefManagedLayout);
      break;
    case kCmdZoomIn: case kCmdZoomIn2: st.enabled = zoom_ < kMaxZoom; break;
    case kCmdZoomOut: case kCmdZoomOut2: st.enabled = zoom_ >= kMinZoom + 1; break;
    case kCmdZoomReset: st.enabled = zoom_ != 0; break;
    case kCmdDefaultList:
      st.checked = defaultListChecked_;
      st.enabled = defaultListEnabled_;
      break;
    case kCmdCloneFamily: st.enabled = Plan() == kPlanT1; break;
    case kCmdToggleFilter: st.checked = filterActive_; break;
    case kCmdRegisterPractice:
      // OnCommand calls the registration callback and the document without checks of its own, so
      // both must be tested here.
      st.enabled = bool(ui_.registerInPractice) && doc_ && doc_->IsAnyMarkedClients() &&
                   SetupByte(context_, kPracticeRegisterLock) == 0;
      break;
    case kCmdAutoAssign: st.enabled = AutoAssignPresent(); break;
    case kCmdClearMarks: case kCmdSelectFilter: case kCmdToggleMark: case kCmdMarkRange:
    case kCmdMarkRange2: case kCmdJump: case kCmdRecalcAll: case kCmdRecalc:
    case kCmdClientProperties:
      break;
    default: {
      auto it = ui_.portal.find(command);
      const bool portal = std::find(std::begin(kPortalCommands), std::end(kPortalCommands),
                                    command) != std::end(kPortalCommands);
      // Not one of this view's commands: OnCommand then returns false. A portal command without a
      // registered handler is handled but disabled.
      if (!portal) return CommandState{false, false, false};
      st.enabled = it != ui_.portal.end() && it->second.enabled && it->second.enabled();
      break;
    }
  }
  return st;
}

bool CClView::OnCommand(int command) {
  const CommandState state = QueryCommand(command);
  if (!state.handled) return false;
  // A disabled command counts as handled, so it is consumed and nothing runs.
  if (!state.enabled) return true;
  switch (command) {
    case kCmdChooseColumns:
      if (columns_->RunFieldChooser(ui_.chooseColumns)) {
        RecalcLayout();
        if (doc_) doc_->OnViewRefresh();
      }
      break;
    case kCmdClearMarks:
      if (doc_) doc_->ClearMarks();
      break;
    case kCmdSelectFilter: {
      const ListObjects* o = doc_ ? doc_->Objects() : nullptr;
      if (!o || !o->catalogue || !ui_.selectFilter) break;
      FilterSelectDlg dialog(*o->catalogue, currentFilterId_, ui_.editFilter);
      if (ui_.selectFilter(dialog)) ApplyFilter(dialog.Ok());
      break;
    }
    case kCmdToggleMark: ToggleActiveMark(); break;
    case kCmdMarkRange: case kCmdMarkRange2:
      if (doc_) doc_->SetMarkRangeEndPoint(unsigned(GetActiveRow()));
      break;
    case kCmdZoomIn: case kCmdZoomIn2: ApplyZoom(zoom_ + 1); break;
    case kCmdZoomOut: case kCmdZoomOut2: ApplyZoom(zoom_ - 1); break;
    case kCmdZoomReset: ApplyZoom(0); break;
    case kCmdJump: OpenJump(0); break;
    case kCmdRecalcAll:
      // Two separate messages, the plain request ahead of the one for all.
      PostToHost(kMsgHostRecalc);
      PostToHost(kMsgHostRecalcAll);
      break;
    case kCmdRecalc: PostToHost(kMsgHostRecalc); break;
    case kCmdDefaultList: RunDefaultList(); break;
    case kCmdCloneFamily: {
      int32_t fileId = 0, client = 0;
      if (!doc_ || !ui_.cloneIntoFamily || !doc_->GetHiLitedClient(&fileId, &client)) break;
      // The list is updated only when the callback returns a positive number.
      if (ui_.cloneIntoFamily(fileId, client) > 0) doc_->UpdateList(1, 0);
      break;
    }
    case kCmdClientProperties: {
      int32_t fileId = 0, client = 0;
      if (!doc_ || !doc_->GetHiLitedClient(&fileId, &client)) break;
      // The message is posted and read later, so the record has to live in the document; a local
      // one would be gone by then.
      ClientTransfer_t* record = doc_->GetTransferFileId();
      *record = {{fileId, client}, 0};
      PostToHost(kMsgHostClientProperties, 0, reinterpret_cast<LParam>(record));
      break;
    }
    case kCmdToggleFilter:
      filterActive_ = !filterActive_;
      if (Profile* p = GetProfile()) p->SetInt(ListSection(), "FilterActive", filterActive_ ? 1 : 0);
      // The filter itself stays the same. Applying it again passes the new switch to the row
      // builder and refreshes the list.
      ApplyFilter(doc_ ? doc_->GetFilterId() : 0);
      FocusFrame();
      break;
    case kCmdRegisterPractice:
      ui_.registerInPractice(doc_->MarkedClientsList(false));
      break;
    case kCmdAutoAssign: RunAutoAssign(); break;
    default: {
      auto it = ui_.portal.find(command);
      if (it != ui_.portal.end() && it->second.run) it->second.run();
      break;
    }
  }
  return true;
}

void CClView::RunDefaultList() {
  Profile* p = GetProfile();
  const ListObjects* o = doc_ ? doc_->Objects() : nullptr;
  if (p && p->GetInt(kSection, "SortFamilyByLastActivity", 0) == 1 && o &&
      o->editions.IsCustomVersion(6) && Plan() == kPlanT1) {
    SortBy(99);
    ChangeListType(12);
  } else {
    ChangeListType(0);
  }
  if (header_) header_->Control().Redraw();
  // Set last, because both ChangeListType and SortBy clear it.
  defaultListChecked_ = true;
  FocusFrame();
}

bool CClView::AutoAssignPresent() const {
  if (ui_.fileExists) return ui_.fileExists(kAutoAssign);
  std::error_code ec;
  // The form with an error code returns false on failure and does not throw. The relative name is
  // looked up in the current directory, where SpawnCommandLine also takes the program from.
  return std::filesystem::is_regular_file(kAutoAssign, ec);
}

void CClView::RunAutoAssign() {
  if (!doc_) return;
  std::vector<int32_t> ids = doc_->MarkedClientsList(false);
  // With no marks the current client is used alone.
  if (ids.empty()) ids.push_back(doc_->GetCurrentClient());
  std::string line = std::string(kAutoAssign) + " ";
  // Ids beyond kAutoAssignMaxIds are left out. Clients 12 and 15 give "autoassign.exe 12,15", one
  // argument without spaces, as SpawnCommandLine expects.
  for (size_t i = 0; i < ids.size() && i < kAutoAssignMaxIds; ++i) {
    if (i) line += ",";
    line += std::to_string(ids[i]);
  }
  const bool started = ui_.startProcess ? ui_.startProcess(line) : SpawnCommandLine(line);
  if (!started)
    ShowText(Language() == 'F' ? "Erreur lors du lancement de 'autoassign.exe'"
                               : "Error running 'autoassign.exe'",
             kMbOk | kMbIconError);
}

// --- private messages ---

LResult CClView::OnMessage(const Message& m) {
  // The search option comes in lParam, while the type, filter, position and sort key come in
  // wParam. For a calculation, lParam is a pointer that must stay valid while the message is
  // handled.
  switch (m.id) {
    case kMsgCalcList: return CalcList(reinterpret_cast<const CalcListRequest_t*>(m.lParam));
    case kMsgChangeListType: return ChangeListType(int(m.wParam));
    case kMsgApplyFilter: return ApplyFilter(int(m.wParam));
    case kMsgHorzPosChanged: PlaceHeader(int32_t(m.wParam)); return 0;
    case kMsgHeaderChanged:
      // The columns take over the header's new state first, so that the layout after it measures
      // the changed columns.
      columns_->OnHeaderChanged();
      RecalcLayout();
      RepaintAll();
      return 0;
    case kMsgRefillFilterBox: RefillFilterBox(); return 0;
    case kMsgSearch: return Search(int(m.lParam));
    case kMsgSortByColumn: return SortBy(int(m.wParam));
    default: return 0;
  }
}

LResult CClView::ChangeListType(int type) {
  defaultListChecked_ = false;
  if (doc_) doc_->ChangeListType(unsigned(type), false);
  RecalcLayout();
  RepaintAll();
  // A list type chosen from here on is the user's own, so clearing the filter later must not
  // replace it with the default list.
  forcedByFilter_ = false;
  return 0;
}

LResult CClView::SortBy(int key) {
  defaultListChecked_ = false;
  if (doc_) doc_->ClientListSort(unsigned(key), false);
  RecalcLayout();
  RepaintAll();
  forcedByFilter_ = false;
  return 0;
}

void CClView::PlaceHeader(int32_t x) {
  if (!header_) return;
  header_->Place(x);
  header_->Control().Show(true);
}

// Applies a filter and, for kPlanT1, adjusts the list type. With list type 2, id 12 gives force =
// 1: slot 2 is marked sorted, the default list is disabled and forcedByFilter_ is set. Going back
// to id 0 then gives force = 0 and runs the default list. In other cases force stays -1.
LResult CClView::ApplyFilter(int id) {
  int force = -1;
  if (Plan() == kPlanT1) {
    if (id < 10) {
      defaultListEnabled_ = true;
    } else {
      defaultListChecked_ = false;
      defaultListEnabled_ = false;
      if (doc_ && doc_->GetListType() == 2) {
        if (header_) header_->SetSortedSlot(2);
        force = 1;
      }
    }
  }
  if (forcedByFilter_ && id == 0) {
    forcedByFilter_ = false;
    force = 0;
  }
  ListObjects* o = doc_ ? doc_->Objects() : nullptr;
  if (DropDown* box = frame_.styleBar ? frame_.styleBar->FilterBox() : nullptr) {
    box->Clear();
    if (o && o->catalogue && o->catalogue->Exists(id)) box->AddEntry(o->catalogue->DisplayName(id));
    box->Select(0);
  }
  // The builder must know the switch before ChangeFilter, which comes next.
  if (o && o->window && o->window->Builder()) o->window->Builder()->SetFilterOption(filterActive_);
  // A negative id reaches the document as 0, while currentFilterId_ below keeps it as given.
  if (doc_) doc_->ChangeFilter(unsigned(std::max(id, 0)), force);
  if (force == 1) {
    // Set after ChangeFilter, to remember that the filter and not the user changed the list.
    forcedByFilter_ = true;
    defaultListChecked_ = false;
  } else if (force == 0) {
    RunDefaultList();
  }
  if (doc_) doc_->OnViewRefresh();
  currentFilterId_ = id;
  return 1;
}

void CClView::RefillFilterBox() {
  DropDown* box = frame_.styleBar ? frame_.styleBar->FilterBox() : nullptr;
  const ListObjects* o = doc_ ? doc_->Objects() : nullptr;
  if (!box || !o || !o->catalogue) return;
  const int selected = box->Selected();
  // The selection is remembered by its text, because the entry's index may differ once the box
  // holds the full list.
  const std::string shown = selected >= 0 ? box->EntryText(selected) : std::string();
  box->Clear();
  int again = -1;
  for (int n = 0; n < o->catalogue->FilterCount(); ++n) {
    const std::string name = o->catalogue->DisplayName(n);
    const int index = box->AddEntry(name);
    if (again < 0 && selected >= 0 && name == shown) again = index;
  }
  // Still -1 when nothing was selected or the name is no longer in the catalogue, so no entry is
  // selected.
  box->Select(again);
}

LResult CClView::Search(int option) {
  if (!doc_) return 0;
  Profile* p = GetProfile();
  // The message carries just the option; the text to look for is read from the profile, and is
  // empty without one.
  const std::string text = p ? p->GetString("Client List", "SearchString", "") : std::string();
  const char lang = Language();
  // Malformed text is refused before the document is searched, and the focus returns to the field
  // for correction.
  if (option == kSearchNumber && !AllDigits(text)) {
    ShowText(ResourceString(kStrNumberDigitsOnly, lang).value_or(""), kMbOk | kMbIconWarning);
    FocusSearchField();
    return 0;
  }
  if (option == kSearchSin && !SinForm(text)) {
    ShowText(ResourceString(kStrSinForm, lang).value_or(""), kMbOk | kMbIconWarning);
    FocusSearchField();
    return 0;
  }
  if (option == kSearchName) {
    const int kind = doc_->GetListType();
    // A name search needs list type 8, or type 2 under kPlanT1. Any other list is sorted by name
    // before JumpTo looks through it.
    if (!(kind == 8 || (kind == 2 && Plan() == kPlanT1))) {
      // As a click on the name column would, without the message of an unsortable column.
      if (header_) header_->SortColumn(2, false);
      else if (ColumnListType(Plan(), 2) >= 0) ChangeListType(ColumnListType(Plan(), 2));
    }
  }
  if (!doc_->JumpTo(text, option)) {
    ShowText(ResourceString(kStrCantFind, lang).value_or("Can't find:") + " " + text,
             kMbOk | kMbIconInformation);
    FocusSearchField();
  }
  return 0;
}

LResult CClView::CalcList(const CalcListRequest_t* request) {
  DepthScope depth(g_calcDepth);
  // The scope has already counted this call, so 1 means the outermost one. A request that arrives
  // while a message box of an earlier one pumps messages is dropped.
  if (g_calcDepth != 1 || !Host() || !request || !doc_ || !ui_.genCalcList) return 0;
  int32_t errorClient = 0;
  int errorCode = 0;
  if (ui_.genCalcList(*request, &errorClient, &errorCode)) {
    PostToHost(kMsgHostCalcDone);
    return 0;
  }
  // kCalcNoClient means there is no client to show, so the host is not asked to change to one.
  // Otherwise the document's record carries the client, because the posted message is read later.
  if (errorCode != kCalcNoClient) {
    ClientTransfer_t* record = doc_->GetTransferFileId();
    *record = {{request->fileId, errorClient}, request->flags};
    PostToHost(kMsgChangeClient, 0, reinterpret_cast<LParam>(record));
  }
  const int plan = Plan();
  const int id = plan == kPlanT2 ? 34778 : plan == kPlanT5013 ? 946 : plan == kPlanT3 ? 241 : 34779;
  ShowText(ResourceString(id, Language()).value_or("Errors in data. Cannot calculate."),
           kMbOk | kMbIconError);
  // Sent and not posted, so the host has dealt with the failure before this returns, and the depth
  // still blocks further calculations meanwhile.
  Host()->Send({kMsgHostCalcFailed, 0, 0});
  return 0;
}

}  // namespace kx::clist
