// CClView: the client list's row view. It draws one row per client of the document's list
// (the active row highlighted, marked rows tinted with a mark at the left, family groups
// closed by a line), turns clicks, keys and typed characters into calls on the document,
// carries out the list's menu commands with their enable and check states, applies the zoom
// level, prepares the context menu, and receives the private messages of the frame, the style
// bar and the host.
//
// What other windows show for it (dialogs, the context menu, an external program) comes
// through the presenters of ClViewUi; an absent presenter means the user cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clist/model/cl_doc.h"
#include "clist/model/jump_dlg.h"
#include "clist/window/cl_view_menu.h"
#include "clist/window/row_vw_db.h"
#include "platform/system_settings.h"

namespace kx {
class FrameWindow;
class Profile;
class MessageWindow;
class MessageBox;
}  // namespace kx

namespace kx::clist {

class CListColumns;
class CLockableHeader;
class CHeaderBar;
class CCLstStyleBar;
class FilterSelectDlg;
class FilterEditDlg;
class CCListFieldDlg;
struct SuiteContext;
struct Settings;

// Messages between the view and the host's main window.
enum ClViewHostMessage : uint32_t {
  kMsgCalcList = 0x8005,             // host -> view: lParam = address of a CalcListRequest_t
  kMsgHostRecalc = 0x8001,           // view -> host, posted
  kMsgHostCalcFailed = 0x8007,       // view -> host, sent after a failed calculation list
  kMsgHostCalcDone = 0x801A,         // view -> host, posted
  kMsgHostListActivated = 0x801F,    // view -> host, posted on activation
  kMsgHostRecalcAll = 0x8092,        // view -> host, posted after kMsgHostRecalc
  kMsgHostClientProperties = 0x80A2, // view -> host, posted: lParam = the transfer record
};

// The record kMsgCalcList addresses.
struct CalcListRequest_t {
  int32_t fileId = 0;
  int32_t clientId = 0;
  int32_t flags = 0;
};

// The list view's command ids.
enum ClViewCommand : int {
  kCmdChooseColumns = 605,
  kCmdClearMarks = 32789,
  kCmdSelectFilter = 32804,
  kCmdToggleMark = 32845,
  kCmdMarkRange = 32846,
  kCmdMarkRange2 = 32847,
  kCmdZoomIn = 32902,
  kCmdZoomIn2 = 33357,
  kCmdZoomOut = 32905,
  kCmdZoomOut2 = 33356,
  kCmdZoomReset = 33068,
  kCmdJump = 32914,
  kCmdRecalcAll = 33098,
  kCmdRecalc = 34778,
  kCmdDefaultList = 33132,
  kCmdCloneFamily = 33167,
  kCmdClientProperties = 33219,
  kCmdToggleFilter = 33411,
  kCmdRegisterPractice = 33415,
  kCmdAutoAssign = 33425,
};

// The client-portal commands the view routes to the portal's own code.
constexpr int kPortalCommands[] = {33394, 33397, 33399, 33406, 33408, 33443, 33444, 33445, 153};

// The presenters and the services of other parts the view calls.
struct ClViewUi {
  // The jump dialog until OK is accepted (dialog.Ok(env) true) or the user cancels.
  std::function<bool(CDlgCLstJmp&, const JumpDialogEnv&)> jump;
  // The filter selection; true for OK.
  std::function<bool(FilterSelectDlg&)> selectFilter;
  std::function<bool(FilterEditDlg&)> editFilter;
  std::function<bool(CCListFieldDlg&)> chooseColumns;
  // Shows the context menu at a client point of the view; the host routes the command chosen.
  std::function<void(const ClMenu&, Point)> contextMenu;
  // Starts a program with a command line without waiting for it; false when it cannot start.
  // Absent: a POSIX process start.
  std::function<bool(const std::string&)> startProcess;
  // Whether a file exists in the current directory; absent: the file system is asked.
  std::function<bool(const std::string&)> fileExists;
  // Clones a client into a family (its copies made).
  std::function<int(int32_t fileId, int32_t client)> cloneIntoFamily;
  // Gives each of the clients a practice-management record when it has none.
  std::function<void(const std::vector<int32_t>& clients)> registerInPractice;
  // Makes the calculation list of a client (true when made; else the client in error and the
  // error code).
  std::function<bool(const CalcListRequest_t&, int32_t* errorClient, int* errorCode)>
      genCalcList;
  // A portal command's availability and action (absent: disabled).
  struct Command {
    std::function<bool()> enabled;
    std::function<void()> run;
  };
  std::map<int, Command> portal;
  bool portalOn = false;  // the suite's portal flag
};

// The view's place in a client-list frame; each part may be absent.
struct ClViewFrame {
  CHeaderBar* headerBar = nullptr;  // the header bar: a client-list frame has one
  CCLstStyleBar* styleBar = nullptr;
  FrameWindow* window = nullptr;    // gets the document's title
};

class CClView : public CRowVwDb, public DocView, public ClientListView {
 public:
  static constexpr int kMinZoom = -3, kMaxZoom = 16;
  static constexpr int kHeaderId = 622;
  static constexpr Color kMarkColor = 0xC0FFFF;  // light yellow
  static constexpr int kFeatureMaskSin = 0x200, kFeatureNoProperties = 4;
  static constexpr int kPrefManagedLayout = 0x4000;
  static constexpr size_t kAutoAssignMaxIds = 100;

  // Makes the view's viewport inside `parent` (may be null); `doc` may be null. The context
  // gives the host application (main window, message boxes, profile) and the policy.
  CClView(WindowFactory& factory, Window* parent, CClDoc* doc, SuiteContext* context);
  ~CClView() override;

  void SetUi(ClViewUi ui) { ui_ = std::move(ui); }
  ClViewUi& Ui() { return ui_; }
  void SetFrame(const ClViewFrame& frame) { frame_ = frame; }

  // --- the framework's calls ---
  void OnInitialUpdate() override;
  void OnActivateView(bool activate);
  void OnSysColorChange();
  // DocView
  void OnUpdate(DocView* sender, long hint, const UpdateHint* object) override;
  // ClientListView
  bool InLayout() const override { return sizingDepth_ > 0; }
  void RecalcLayout() override;

  // --- commands ---
  struct CommandState {
    bool handled = false;  // the view knows the command
    bool enabled = true;
    bool checked = false;
  };
  CommandState QueryCommand(int command) const;
  // False when the view does not handle the command.
  bool OnCommand(int command);
  // The context menu as it would be shown now.
  ClMenu ContextMenu() const;

  // --- zoom ---
  int Zoom() const { return zoom_; }
  void ApplyZoom(int level);
  void SetZoom(int level);

  // --- the row view's operations ---
  int32_t GetActiveRow() const override;
  int32_t GetRowCount() const override;
  void MeasureRows(Canvas& dc, int32_t* totalWidth, int32_t* rowHeight) override;
  void DrawRow(Canvas& dc, int32_t row, int32_t top, bool highlighted) override;
  void MoveActiveRow(int32_t delta, bool notify) override;
  void SelectRow(int32_t row) override;
  bool ScrollSource(int32_t rows, int32_t* moved) override;

  // --- the viewport's events ---
  void OnSize(Size client) override;
  bool OnKeyDown(Key key, uint32_t mods) override;
  bool OnChar(unsigned char ch, uint32_t mods) override;
  void OnMouseDown(MouseButton button, Point at, uint32_t mods) override;
  void OnDoubleClick(MouseButton button, Point at, uint32_t mods) override;
  void OnContextMenu(Point at) override;
  LResult OnMessage(const Message& m) override;

  // --- state ---
  CClDoc* Document() const { return doc_; }
  CListColumns& Columns() { return *columns_; }
  CLockableHeader* Header() const { return header_.get(); }
  const Font& HeaderFont() const { return headerFont_; }
  bool OwnFonts() const { return ownFonts_; }
  const Font& RowFont() const { return rowFont_; }
  const Font& BoldFont() const { return boldFont_; }
  bool FilterActive() const { return filterActive_; }
  int CurrentFilterId() const { return currentFilterId_; }
  bool DefaultListChecked() const { return defaultListChecked_; }
  bool DefaultListEnabled() const { return defaultListEnabled_; }
  bool ListTypeForcedByFilter() const { return forcedByFilter_; }
  int32_t LastAppliedHeight() const { return lastAppliedHeight_; }
  int32_t LastSeenHeight() const { return lastSeenHeight_; }
  const JumpSearch& Search() const { return search_; }
  // The list's own profile section, "ClientList_T<plan>_<data folder>".
  std::string ListSection() const;

 private:
  HostApp* App() const;
  Profile* GetProfile() const;
  MessageBox* Boxes() const;
  MessageWindow* Host() const;
  const Settings* ListSettings() const;
  int Plan() const;
  int Year() const;
  char Language() const;
  void PostToHost(uint32_t id, WParam w = 0, LParam l = 0);
  void ShowText(const std::string& text, unsigned style);
  Color Sys(SystemColor which) const;
  void ReadFamilySetting();

  void RecomputeListSize(int32_t height, bool force);
  void ResyncBar();
  void RepaintAll();
  void FocusFrame();
  void FocusSearchField();
  void OpenJump(char typed);
  void ToggleActiveMark();
  int32_t HitRow(Point at) const;
  // Whether screen row `row` holds a client of the list.
  bool HasClientAt(int32_t row) const;

  LResult ApplyFilter(int id);
  LResult ChangeListType(int type);
  LResult SortBy(int key);
  void PlaceHeader(int32_t x);
  void RefillFilterBox();
  LResult Search(int option);
  LResult CalcList(const CalcListRequest_t* request);
  void RunDefaultList();
  void RunAutoAssign();
  bool AutoAssignPresent() const;

  CClDoc* doc_;
  SuiteContext* context_;
  ClViewUi ui_;
  ClViewFrame frame_;
  std::unique_ptr<CListColumns> columns_;
  std::unique_ptr<CLockableHeader> header_;
  Font headerFont_;
  int zoom_ = 0;
  Font rowFont_, boldFont_;
  bool ownFonts_ = false;
  bool highContrast_ = false;
  bool familyMoreVisible_ = false;
  JumpSearch search_;
  bool activatedOnce_ = false;
  bool viewActive_ = false;
  bool defaultListChecked_ = true;
  bool defaultListEnabled_ = true;
  bool filterActive_ = false;
  int currentFilterId_ = 0;
  int sizingDepth_ = 0;
  int32_t lastAppliedHeight_ = -1;
  int32_t lastSeenHeight_ = -1;
  bool forcedByFilter_ = false;
};

}  // namespace kx::clist
