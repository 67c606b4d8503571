/*
 * Keeps the client list, its current client and the host application in step. Sorting, filtering,
 * scrolling and searching first place the row window; the document then settles the active row,
 * asks the host for a change of client through RequestChangeClient and has the views redraw.
 * SetCurrentClient goes the other way: it takes a client record and places the list on it without
 * a request to the host. Window, marks, settings and databases belong to one ListObjects, and
 * Window() is null without it.
 */
#include "cl_doc.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "activation_dlg.h"
#include "clist_module.h"
#include "jump_dlg.h"
#include "list_mark.h"
#include "list_objects.h"
#include "member_activation.h"
#include "clist/common/resource_strings.h"
#include "platform/host_app.h"
#include "platform/message_box.h"
#include "platform/wait_cursor.h"
#include "row_window.h"
#include "sort_kinds.h"
#include "suite/batch_progress.h"
#include "suite/client_db.h"
#include "suite/fam_file.h"
#include "suite/help.h"
#include "suite/kx_db.h"
#include "suite/status_words.h"
#include "suite/sum_file.h"
#include "suite_context.h"

namespace kx::clist {
namespace {

constexpr int kStartWindowSize = 10;
constexpr int32_t kClientModulus = 1000000000;  // a client number keeps its last nine digits

}  // namespace

// Sets a module-wide flag for the life of the scope; Entered() is false when it was set.
class CClDoc::Guard {
 public:
  // A nested Guard on the same flag does not enter, and its destructor leaves the flag alone, so
  // the flag stays set until the outer scope ends.
  explicit Guard(bool& flag) : flag_(flag), entered_(!flag) {
    if (entered_) flag_ = true;
  }
  ~Guard() {
    if (entered_) flag_ = false;
  }
  bool Entered() const { return entered_; }

 private:
  bool& flag_;
  bool entered_;
};

CClDoc::CClDoc() : CClDoc(ClistDll().context) {}

// Opens the list on the client named in the settings when the window can be placed there.
// Otherwise the list starts at its first row, and the host is asked to change client if that row's
// client is a different one.
CClDoc::CClDoc(SuiteContext* context) : context_(context) {
  ClistDll().document = this;
  if (context_) {
    setupHandle_ = context_->setup;
    objects_ = ListObjects::Create(*context_);
  }
  if (!objects_) return;
  if (objects_->marks)
    objects_->marks->SetNotice([this](MarkNotice notice) { OnMarkNotice(notice); });
  currentFileId_ = objects_->settings.currentFileId;
  currentClient_ = objects_->settings.currentClient;
  currentDetail_ = 0;
  CRowWindow* w = Window();
  if (!w) return;
  w->SetWindowSize(kStartWindowSize);
  int row = 0;
  const int32_t start = currentClient_;
  if (start > 0 && w->Locate(start) && w->FindRow(start, &row) && row < w->RowCount()) {
    activeRow_ = unsigned(row);
    return;
  }
  w->GoHome();
  activeRow_ = 0;
  w->GetRowClient(0, &currentFileId_, &currentClient_);
  if (currentClient_ != start) RequestChangeClient(currentFileId_, currentClient_, 0, kTagCreate);
}

CClDoc::~CClDoc() {
  objects_.reset();
  if (backPointer_) *backPointer_ = nullptr;
  // Another document may have registered itself since, and its pointer must stay.
  if (ClistDll().document == this) ClistDll().document = nullptr;
}

CRowWindow* CClDoc::Window() const { return objects_ ? objects_->window.get() : nullptr; }

HostApp* CClDoc::App() const { return context_ ? context_->app : nullptr; }

MessageBox* CClDoc::GetMessageBox() const { return App() ? App()->messageBox : nullptr; }

char CClDoc::Language() const { return objects_ ? objects_->settings.language : 'E'; }

// Without a main window the answer is 0, which OnFileDelete reads as not deleted.
LResult CClDoc::SendToHost(unsigned message, WParam wParam, LParam lParam) {
  HostApp* app = App();
  return app && app->mainWindow ? app->mainWindow->Send({message, wParam, lParam}) : 0;
}

void CClDoc::PostToHost(unsigned message, WParam wParam, LParam lParam) {
  HostApp* app = App();
  if (app && app->mainWindow) app->mainWindow->Post({message, wParam, lParam});
}

void CClDoc::ShowBox(std::string_view text) {
  HostApp* app = App();
  if (app && app->messageBox) app->messageBox->Show(text, "", kMbOk);
}

// Needs objects_ for the language. The resource string is used as the format, so it may take no
// argument but the one int. A missing string gives an empty box, and longer texts are cut to 511
// characters.
void CClDoc::ShowNumberedBox(int stringId, int value) {
  const std::string format =
      ResourceString(stringId, objects_->settings.language).value_or("");
  char text[512];
  std::snprintf(text, sizeof text, format.c_str(), value);
  ShowBox(text);
}

// Tells the user of a mark the marks refused. A range forgotten with the old sort order needs
// no word: the rows show it unmarked.
void CClDoc::OnMarkNotice(MarkNotice notice) {
  if (notice != MarkNotice::kEntriesFull) return;
  ShowNumberedBox(kStrMarksFull, ListMark::kMaxEntries);
}

// --- the current client ---

void CClDoc::RequestChangeClient(int32_t fileId, int32_t client, uint32_t detail, int tag) {
  // The box names the caller by its tag; the request is sent all the same.
  if (fileId == 0 && client != 0) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "Ccldoc::RequestChangeClient FileId=[%d], ClientId=[%d] Line+=%d", 0, client,
                  tag);
    ShowBox(text);
  }
  // The host receives the address of this member, so the record outlives the call and holds until
  // the next request overwrites it.
  transfer_ = {{fileId, client}, int32_t(detail)};
  SendToHost(kMsgChangeClient, 0, reinterpret_cast<LParam>(&transfer_));
}

void CClDoc::SetCurrentClient(const ClientTransfer_t* record) {
  if (!record) return;
  currentDetail_ = record->detail;
  // 1000000123 becomes 123.
  const int32_t client = record->id.client % kClientModulus;
  // The detail above is taken even for the same client; only the search for the row and the redraw
  // are skipped.
  if (client == currentClient_) return;
  currentClient_ = client;
  int held = 0;
  // Asked before GetRowForClient, which may move the window and so hide whether the client was
  // already held.
  const bool inWindow = Window() && Window()->FindRow(client, &held);
  unsigned row = 0;
  if (GetRowForClient(client, &row)) {
    activeRow_ = row;
    // A client found by moving the window: every row changed.
    if (inWindow) UpdateAllViewsRow(nullptr, row);
    else UpdateAllViews(nullptr);
  }
}

// Settles the active row after the window was placed: the current client's row if the window holds
// it, else row 0 and the client there. The window must exist. Callers compare currentClient_
// before and after to decide whether the host must hear of a change.
void CClDoc::ChooseCurrentRow() {
  CRowWindow* w = Window();
  int row = 0;
  if (currentClient_ > 0 && w->FindRow(currentClient_, &row) && row < w->RowCount()) {
    activeRow_ = unsigned(row);
    return;
  }
  activeRow_ = 0;
  // Cleared first, so that the old client does not remain when row 0 gives none.
  currentFileId_ = currentClient_ = 0;
  w->GetRowClient(0, &currentFileId_, &currentClient_);
}

bool CClDoc::IsWaitingNOA(int32_t client) const {
  if (!objects_ || !objects_->clients || !objects_->summaries) return false;
  const int plan = objects_->settings.plan;
  if (plan != kPlanT1 && plan != kPlanT2) return false;
  KxDbRec_t rec;
  CSumRec sum;
  int year = 0;
  // A missing client record or a missing summary means that nothing is waited for.
  if (!objects_->clients->GetKxDbRec(client, &rec) ||
      !objects_->summaries->GetBestSumRec(rec, objects_->settings.year,
                                          objects_->settings.summaryYearsBack, &sum, &year))
    return false;
  // The return's e-file codes, read as the list rows read them.
  const uint16_t w = sum.Inputs();
  // T1 splits the 16 bits into two bytes, T2 takes the highest and the lowest four bits. 0x1203
  // gives 18 and 3 for T1, 1 and 3 for T2.
  const int a = plan == kPlanT1 ? w >> 8 : (w >> 12) & 0xF;
  const int b = plan == kPlanT1 ? w & 0xFF : w & 0xF;
  int s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  StatusFromBits(&s1, &s2, &s3, &s4, sum.Status2(), sum.Status(), 0, a, b, 0, 0);
  // T1: only a return filed online hears of its notice; T2: every accepted return waits.
  if (plan == kPlanT1) return s1 == kScWaitingForNotice;
  return s1 == kScEfiled || s1 == kScWaitingForNotice;
}

// --- list control ---

int CClDoc::ChangeListType(unsigned listType, bool force) {
  CRowWindow* w = Window();
  if (!w || listType > unsigned(kMaxListType)) return 0;
  // List types 3 to 6 are shown from their start whatever the caller asks.
  if (listType >= 3 && listType <= 6) force = true;
  // The sort kind is kept here as well because JumpByNumber tests it later.
  sortKind_ = static_cast<unsigned char>(SortKindOfListType(listType, objects_->settings.plan));
  w->SetSortKind(sortKind_);
  // The window is placed on the current client unless the start is forced; a client that cannot be
  // located also leads to the start.
  if (force || !w->Locate(currentClient_)) w->GoHome();
  const int32_t before = currentClient_;
  ChooseCurrentRow();
  if (currentClient_ != before)
    RequestChangeClient(currentFileId_, currentClient_, 0, kTagChangeListType);
  UpdateAllViews(nullptr);
  return 1;
}

int CClDoc::ChangeFilter(unsigned filterId, int listType) {
  CRowWindow* w = Window();
  if (!w) return 0;
  // Set before the list type, so that the placing below already works on the filtered rows.
  w->SetFilter(int(filterId), false);
  bool selected = false;
  // A list type outside 0 to 6 keeps the present sort order. Any filter other than 0 forces the
  // list to its start.
  if (listType >= 0 && listType <= 6) selected = ChangeListType(unsigned(listType), filterId != 0);
  if (!selected) {
    // A list that cannot be placed on the current client is shown from its start, so that the
    // rows of the old filter never stay on screen.
    if (filterId != 0 || !w->Locate(currentClient_)) w->GoHome();
  }
  const int32_t before = currentClient_;
  // After a successful ChangeListType this normally finds the same client again, and no second
  // request goes out.
  ChooseCurrentRow();
  if (currentClient_ != before)
    RequestChangeClient(currentFileId_, currentClient_, 0, kTagChangeFilter);
  UpdateAllViews(nullptr);
  return 0;
}

int CClDoc::ClientListSort(unsigned column, bool force) {
  CRowWindow* w = Window();
  if (!w) return 0;
  // A walk of the whole file: shown with its progress; a cancelled or failed sort leaves the
  // list as it was.
  HostApp* app = App();
  // The dialog is owned here and lent to the sort; the pointer is null when the host makes none.
  std::unique_ptr<CBatchProgressDlg> progress;
  if (app && app->makeProgress) progress = app->makeProgress();
  if (!w->SortByColumn(int(column), progress.get())) return 0;
  // Column 99 is sorted but does not switch the list; the other columns go on to list type 11.
  if (column == 99) return 0;
  return ChangeListType(11, force);
}

int CClDoc::GetFilterId() const { return Window() ? Window()->FilterId() : 0; }

bool CClDoc::GetListKeyInfo(bool* alphabetic, int* isT1) const {
  CRowWindow* w = Window();
  if (!w) return false;
  bool a = false, t1 = false;
  w->GetKeyInfo(&a, &t1);
  if (alphabetic) *alphabetic = a;
  if (isT1) *isT1 = t1 ? 1 : 0;
  return true;
}

int CClDoc::GetDbRowCount() const { return Window() ? Window()->GetListLength() : 0; }

void CClDoc::GetCurrentPercentPosition(int* position, int* scale) const {
  // Without a window the position is 0 on the usual scale.
  int p = 0, s = CRowWindow::kScale;
  if (Window()) Window()->GetPercentPosition(&p, &s);
  if (position) *position = p;
  if (scale) *scale = s;
}

bool CClDoc::ScrollDbList(int amount, int* moved) {
  if (moved) *moved = 0;
  CRowWindow* w = Window();
  if (!w) return false;
  int32_t m = 0;
  bool ok = w->ScrollRows(amount, &m);
  if (moved) *moved = m;
  // The active row keeps its number, not its client. After a scroll by 3 the same row holds
  // another client, and the host is asked to change to it.
  SetActiveRowNo(int(activeRow_), true);
  return ok;
}

// --- placing the list without a view ---

bool CClDoc::IsListStartInWindow() const { return Window() && Window()->StartInWindow(); }

bool CClDoc::IsListEndInWindow() const { return Window() && Window()->EndInWindow(); }

bool CClDoc::IsFilterApplied() const { return Window() && Window()->FilterApplied(); }

bool CClDoc::LocateClient(int32_t client) {
  CRowWindow* w = Window();
  if (!w || !w->Locate(client)) return false;
  int row = 0;
  // A client that was located but has no row of its own makes row 0 active.
  if (!w->FindRow(client, &row)) row = 0;
  SetActiveRowNo(row, true);
  return true;
}

bool CClDoc::GoToPercent(int percent) {
  CRowWindow* w = Window();
  if (!w) return false;
  // percent is a share of CRowWindow::kScale. The list goes to its start first, because the move
  // is given the position of the first group there. MoveByFraction only reports success or failure
  // of the move, and LocateCursorClient then brings the window to the cursor. If the move fails
  // the list stays at its start, and the result is that of GoHome.
  bool placed = w->GoHome();
  BuildFamilyBase* b = w->Builder();
  int32_t landed = 0;
  if (placed && percent > 0 && b &&
      b->MoveByFraction(percent, CRowWindow::kScale, w->Groups().At(w->Groups().First()).position,
                        landed))
    placed = LocateCursorClient();
  SetActiveRowNo(0, true);
  return placed;
}

bool CClDoc::GoToListEnd() {
  CRowWindow* w = Window();
  if (!w) return false;
  const bool placed = w->GoEnd();
  // An empty window gives row 0, not -1.
  SetActiveRowNo(w->RowCount() > 0 ? w->RowCount() - 1 : 0, true);
  return placed;
}

// --- rows ---

bool CClDoc::GetClientForRow(unsigned row, int32_t* fileId, int32_t* client) const {
  // On failure *client is 0 but *fileId keeps its value, so callers set the file id beforehand.
  int32_t f = 0, c = 0;
  if (client) *client = 0;
  CRowWindow* w = Window();
  // Rows above INT_MAX are refused because the window takes an int.
  if (!w || row > unsigned(INT_MAX)) return false;
  bool ok = w->GetRowClient(int(row), &f, &c);
  if (ok) {
    if (fileId) *fileId = f;
    if (client) *client = c;
  }
  return ok;
}

bool CClDoc::GetRowForClient(int32_t client, unsigned* row) {
  if (row) *row = 0;
  CRowWindow* w = Window();
  if (!w) return false;
  int r = 0;
  // The rows already held are searched first, so the window moves only for a client outside them.
  // After such a move every row number may mean another client.
  if (!w->FindRow(client, &r)) {
    if (!w->Locate(client) || !w->FindRow(client, &r)) return false;
  }
  if (row) *row = unsigned(r);
  return true;
}

bool CClDoc::GetClientListFieldDataForRow(unsigned row, CLstRec* fields, bool* endOfGroup,
                                          bool* marked) const {
  // Without a window the row counts as the end of its group, and *marked is left as it was.
  if (endOfGroup) *endOfGroup = true;
  CRowWindow* w = Window();
  if (!w) return false;
  CLstRec scratch;
  bool end = true, mark = false;
  // A row number too large for int becomes INT_MAX. The result is true whenever there is a window,
  // even if the row holds no client.
  w->GetRowFields(row > unsigned(INT_MAX) ? INT_MAX : int(row), fields ? fields : &scratch, &end,
                  &mark);
  if (endOfGroup) *endOfGroup = end;
  if (marked) *marked = mark;
  return true;
}

bool CClDoc::GetClientListPrintData(int32_t, int32_t client, CLstRec* fields) {
  CRowWindow* w = Window();
  if (!w || !fields) return false;
  return w->GetPrintFields(client, 0, fields);
}

void CClDoc::SetActiveRowNo(int row, bool notify) {
  // While the view lays itself out, the call is dropped whole: neither the row nor the client
  // changes.
  if (view_ && view_->InLayout()) return;
  activeRow_ = unsigned(row);
  if (!notify) return;
  int32_t fileId = 0, client = 0;
  // The host is asked only for a row with a real client and file id; an empty row can still become
  // the active one.
  if (GetClientForRow(activeRow_, &fileId, &client) && client > 0 && fileId > 0)
    RequestChangeClient(fileId, client, 0, kTagActiveRow);
}

bool CClDoc::GetHiLitedClient(int32_t* fileId, int32_t* client) const {
  int32_t f = 0, c = 0;
  // An empty active row gives false and a client of 0.
  bool ok = GetClientForRow(activeRow_, &f, &c) && c > 0;
  if (fileId) *fileId = f;
  if (client) *client = c;
  return ok;
}

bool CClDoc::ActiveClient(int32_t* fileId, int32_t* client) const {
  return GetHiLitedClient(fileId, client);
}

// --- changes from outside ---

void CClDoc::UpdateList(unsigned kind, int32_t client) {
  // A call that comes in while another UpdateList runs is dropped, because the redraws and host
  // requests below could lead back here.
  Guard guard(ClistDll().updating);
  if (!guard.Entered()) return;
  CRowWindow* w = Window();
  if (client <= 0 || !w) {
    OnViewRefresh();
    return;
  }
  // Kind 1 makes the client current and reloads the list. Kind 2 refreshes that client and redraws
  // whatever the result. Other kinds redraw if RefreshClient succeeds and reload the list if it
  // does not.
  switch (kind) {
    case 1:
      // The detail belongs to the old client and must not go out with the new one.
      if (client != currentClient_) currentDetail_ = 0;
      currentClient_ = client;
      OnViewRefresh();
      break;
    case 2:
      w->RefreshClient(client);
      UpdateAllViews(nullptr);
      break;
    default:
      if (w->RefreshClient(client)) UpdateAllViews(nullptr);
      else OnViewRefresh();
      break;
  }
}

void CClDoc::UpdateDbListSize(unsigned rows) {
  CRowWindow* w = Window();
  if (!w) return;
  const int wanted = rows > unsigned(INT_MAX) ? INT_MAX : int(rows);
  const int old = w->WindowSize();
  w->SetWindowSize(wanted);
  const int size = w->WindowSize();  // the window bounds what it holds
  if (size <= old) {
    // The active row fell outside the smaller window, so the views are told of that row.
    if (int(activeRow_) >= size) UpdateAllViewsRow(nullptr, activeRow_);
    return;
  }
  if (w->RowCount() >= size) return;
  // Grown: more rows below the top while the list goes on, then more above it.
  bool top = false;
  int32_t fileId = 0, first = 0;
  // Locating the same first client again fills the larger window downwards from the old top.
  if (!w->EndInWindow() && w->GetRowClient(0, &fileId, &first) && first > 0 &&
      w->Locate(first)) {
    // A family cut at the top is read from its head: the rows above the old first go again.
    int row = 0;
    if (w->FindRow(first, &row) && row > 0) w->ScrollRows(row, nullptr);
  }
  // Still short means the list ended, so the remaining places are filled with rows from above.
  // That shifts the row numbers, and the active row has to be found again by its client.
  if (w->RowCount() < size && !w->StartInWindow()) {
    top = true;
    w->FillToEnd();
  }
  if (!top) return;
  int row = 0;
  // If the current client is not held, the last row is taken: size 10 with 4 rows gives row 3, an
  // empty window gives 0.
  activeRow_ = currentClient_ > 0 && w->FindRow(currentClient_, &row) && row < w->RowCount()
                   ? unsigned(row)
                   : unsigned(std::max(std::min(size, w->RowCount()) - 1, 0));
  UpdateAllViews(nullptr);
}

void CClDoc::UpdateAllViewsRow(DocView* skip, unsigned row) {
  CClHint hint;
  // The row travels in 16 bits, so row 65536 would arrive as 0.
  UpdateAllViews(skip, long(row & 0xFFFF), &hint);
}

void CClDoc::OnViewRefresh() {
  // The host request below could lead to another refresh; that one returns at once.
  Guard guard(ClistDll().refreshing);
  if (!guard.Entered()) return;
  CRowWindow* w = Window();
  if (!w) return;
  auto firstClient = [w] {
    int32_t f = 0, c = 0;
    // When row 0 gives no client, row 1 is tried.
    if (!w->GetRowClient(0, &f, &c) || c <= 0) w->GetRowClient(1, &f, &c);
    return c;
  };
  const int32_t before = currentClient_;
  // Read before any reload, since the reload replaces the rows.
  int32_t first = firstClient();
  // A window holding the list's start reloads from it: the same first row, and a short list
  // keeps its real length.
  const bool fromStart = w->StartInWindow() && w->GoHome();
  // Places are tried in order: the list's start if it was in the window, the old first client, the
  // current client, and last the start again.
  if (!fromStart && !(first > 0 && w->Locate(first)) &&
      !(currentClient_ > 0 && w->Locate(currentClient_))) {
    if (w->GoHome()) {
      first = firstClient();
      if (first > 0) w->Locate(first);
    }
  }
  ChooseCurrentRow();
  GetClientForRow(activeRow_, &currentFileId_, &currentClient_);
  // The host is asked even when the client is unchanged. The detail is passed on only in that
  // case, since it means nothing for another client.
  RequestChangeClient(currentFileId_, currentClient_,
                      currentClient_ == before ? uint32_t(currentDetail_) : 0, kTagViewRefresh);
  UpdateAllViews(nullptr);
  if (view_) view_->RecalcLayout();
}

void CClDoc::OnSetupChange() {
  // The settings are read before the refresh, which then works with the new values.
  if (objects_) objects_->ReadSetup();
  OnViewRefresh();
}

// --- search ---

bool CClDoc::LocateKeyText(std::string_view text) {
  // Needs a window. The search works on the builder's cursor, and LocateCursorClient then brings
  // the window to the client found.
  BuildFamilyBase* b = Window()->Builder();
  int32_t position = 0;
  return b && b->FindByKeyText(text, position) && LocateCursorClient();
}

bool CClDoc::LocateCursorClient() {
  CRowWindow* w = Window();
  BuildFamilyBase* b = w->Builder();
  const uint8_t* rec = b && b->GetCursor() ? b->GetCursor()->GetRecord(nullptr) : nullptr;
  if (!rec) return false;
  KxDbRec_t r;
  // Exactly KxDbRec_t::kSize bytes are copied, so the cursor's record must be at least that long.
  std::copy(rec, rec + KxDbRec_t::kSize, r.bytes);
  return w->Locate(r.Client());
}

bool CClDoc::JumpTo(std::string_view text, int kind) {
  CRowWindow* w = Window();
  if (!w) return false;
  int32_t fileId = 0, client = 0;
  bool found = false;
  switch (kind) {
    case kSearchName:
      // The client in row 0 after the placing is taken as the one found.
      found = LocateKeyText(NameSearchKey(text)) && w->GetRowClient(0, &fileId, &client) &&
              client > 0;
      break;
    case kSearchNumber:
      found = JumpByNumber(text, &fileId, &client);
      break;
    case kSearchSin:
    case kSearchPhone: {
      BuildFamilyBase* b = w->Builder();
      int32_t f = 0, c = 0;
      bool hit = false;
      if (b) {
        HostApp* app = App();
        // The wait cursor lasts for the search alone; the scope ends before the window is placed.
        WaitCursorScope wait(app ? app->waitCursor : nullptr);
        // FindByNumber counts as a hit only when the low byte of its result is 1.
        hit = kind == kSearchSin ? (b->FindByNumber(f, c, text, currentClient_) & 0xFF) == 1
                                 : b->FindByPhone(f, c, text, currentClient_);
      }
      int row = 0;
      if (hit && c > 0 && w->Locate(c) && w->FindRow(c, &row) && row < w->RowCount()) {
        found = w->GetRowClient(row, &fileId, &client);
      }
      break;
    }
    default:
      break;
  }
  if (found && client > 0) RequestChangeClient(fileId, client, 0, kTagJumpTo);
  // Redrawn after a failed search too, since the attempt may have moved the window.
  UpdateAllViews(nullptr);
  return found;
}

bool CClDoc::JumpByNumber(std::string_view text, int32_t* fileId, int32_t* client) {
  CRowWindow* w = Window();
  long long n = 0;
  bool digits = false;
  // Reads the leading digits and stops at the first other character: "123-4" gives 123, "A12"
  // gives nothing.
  for (char ch : text) {
    if (ch < '0' || ch > '9') break;
    digits = true;
    n = n * 10 + (ch - '0');
    // Leaving the loop here keeps n far from overflowing; 2147483648 is then refused below.
    if (n > INT32_MAX) break;
  }
  if (!digits || n > INT32_MAX) return false;
  const int32_t number = int32_t(n);
  int row = 0;
  if (w->Locate(number) && w->FindRow(number, &row) && row < w->RowCount())
    return w->GetRowClient(row, fileId, client);
  // On a client-number list the list shows the next higher number; still not found.
  if (sortKind_ == 21 || sortKind_ == 22) LocateKeyText(std::to_string(number));
  return false;
}

// --- marks ---

bool CClDoc::ToggleMarkForRow(unsigned row) {
  CRowWindow* w = Window();
  if (!w || !objects_->marks || row > unsigned(INT_MAX)) return false;
  // Toggle takes the window's own row, not a copy, hence the cast. The value returned is the
  // reverse of what Toggle gives.
  CListRow* r = const_cast<CListRow*>(w->GetRowRecord(int(row)));
  if (!r) return false;
  return !objects_->marks->Toggle(*r);
}

bool CClDoc::SetMarkRangeEndPoint(unsigned row) {
  CRowWindow* w = Window();
  if (!w || !objects_->marks || row > unsigned(INT_MAX)) return false;
  ListMark& marks = *objects_->marks;
  // A further point after a complete range begins a new one, so the old marks are cleared first.
  if (marks.GetRangeState() == ListMark::kRangeComplete) ClearMarks();
  const CListRow* r = w->GetRowRecord(int(row));
  if (r) marks.SetRangeEndPoint(*r);
  // The builder takes in the changed marks before the views redraw.
  if (w->Builder()) w->Builder()->RefreshMarks();
  UpdateAllViews(nullptr);
  return true;
}

void CClDoc::ClearMarks() {
  CRowWindow* w = Window();
  if (!w || !objects_->marks) return;
  objects_->marks->Clear();
  if (w->Builder()) w->Builder()->RefreshMarks();
  UpdateAllViews(nullptr);
}

bool CClDoc::IsAnyMarkedClients() const {
  return objects_ && objects_->marks && objects_->marks->AnyMarked();
}

std::vector<int32_t> CClDoc::MarkedClientsList(bool useCopy) {
  if (!objects_ || !objects_->marks) return {};
  // The qualified name calls the free function; without clist:: the call would resolve to this
  // member.
  return clist::MarkedClientsList(*objects_->marks, useCopy);
}

// --- commands ---

bool CClDoc::IsCommandEnabled(int command) const {
  // Without settings only the five commands that need none stay enabled.
  const Settings* s = objects_ ? &objects_->settings : nullptr;
  switch (command) {
    case kCmdViewRefresh:
    case kCmdFileOpen:
    case kCmdFileNewClient:
    case kCmdHelp:
    case kCmdMerge:
      return true;
    case kCmdFileDelete:
      return s && s->MayDelete();
    case kCmdFileActivate:
      return s && s->plan == kPlanT1 && s->MayActivate();
    case kCmdAllVerified:
      return s && s->AllVerifiedCommand();
    default:
      return false;
  }
}

bool CClDoc::OnCommand(int command) {
  switch (command) {
    case kCmdViewRefresh: OnViewRefresh(); return true;
    case kCmdFileOpen: OnFileOpen(); return true;
    case kCmdFileNewClient: OnFileNewClient(); return true;
    case kCmdHelp: OnHelp(); return true;
    case kCmdMerge: OnMerge(); return true;
    case kCmdFileDelete:
      // A disabled command does nothing but still counts as handled.
      if (IsCommandEnabled(command)) OnFileDelete();
      return true;
    case kCmdFileActivate:
      if (IsCommandEnabled(command)) OnFileActivate();
      return true;
    default:
      return false;  // the all-verified command is the host's
  }
}

void CClDoc::OnFileOpen() {
  int32_t fileId = 0, client = 0;
  if (!ActiveClient(&fileId, &client)) return;
  // The open message carries no client, so the change of client has to be sent before it is
  // posted.
  RequestChangeClient(fileId, client, 0, kTagFileOpen);
  PostToHost(kMsgOpenClient, 0, 0);
}

void CClDoc::OnFileNewClient() { SendToHost(kMsgNewClient, 0, 0); }

void CClDoc::OnFileDelete() {
  int32_t fileId = 0, client = 0;
  if (!ActiveClient(&fileId, &client)) return;
  // Once the host has deleted it, the client after it (before it at the list's end) becomes
  // current, so that the list stays where it was.
  int32_t nextFileId = 0, next = 0;
  // Chosen before the message is sent, while the rows still stand as they were. With active row 4,
  // row 5 is tried and then row 3; a list of one client leaves next at 0.
  if (!(GetClientForRow(activeRow_ + 1, &nextFileId, &next) && next > 0) && activeRow_ > 0)
    GetClientForRow(activeRow_ - 1, &nextFileId, &next);
  // Only the answer 1 counts as deleted. After any other answer the marks and the current client
  // stay, and the list is just refreshed.
  if (SendToHost(kMsgDeleteClient, 0, LParam(client)) == 1) {
    // A deleted client leaves the marks too, so no batch is handed it (or a client given its
    // number later).
    CRowWindow* w = Window();
    CListRow* row = w ? const_cast<CListRow*>(w->GetRowRecord(int(activeRow_))) : nullptr;
    // The row is read again after the message and its client compared, since the rows may have
    // changed meanwhile and Toggle would otherwise hit another client's mark.
    if (row && row->client == client && row->marked && objects_->marks)
      objects_->marks->Toggle(*row);
    if (next > 0) {
      currentFileId_ = nextFileId;
      currentClient_ = next;
      currentDetail_ = 0;
    }
  }
  // The refresh comes last, so that it settles on the neighbour set above.
  OnViewRefresh();
}

void CClDoc::OnFileActivate() {
  int32_t fileId = 0, client = 0;
  if (!ActiveClient(&fileId, &client) || !objects_->families) return;
  const int year = objects_->settings.year;
  std::unique_ptr<CFamFile> family = objects_->families->Open(fileId, year, true);
  MemberActivation now;
  if (!family || !ReadMemberActivation(*family, client, year, &now)) return;
  CCLInactivateDlg dlg(now.state, now.year);
  // The presenter works on dlg, so a cancelled dialog, or no presenter at all, leaves the family
  // file unwritten.
  if (!activationPresenter_ || !activationPresenter_(dlg)) return;
  // Commit runs only after a successful write. If either fails, the user is told the client
  // number, and the host gets no activation message.
  if (!WriteMemberActivation(*family, client, {dlg.State(), dlg.Year()}) || !family->Commit()) {
    ShowNumberedBox(kStrActivationNotStored, client);
    return;
  }
  SendToHost(kMsgClientActivated, 0, LParam(client));
  OnViewRefresh();
}

void CClDoc::OnHelp() { KorvaxHelp(kHelpTopic); }

}  // namespace kx::clist
