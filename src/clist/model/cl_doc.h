// CClDoc: the document of the client list, the object through which the host, the list view
// and the suite's other modules see the list. It holds the sort kind, the active row and the
// current client, keeps the host told which client is current (message 32778 with the
// transfer record), answers the row questions from the row window, and carries out the file
// commands of the list's menu.
//
// The module-wide objects (settings, row window, builder, marks, filter) are built with the
// document and destroyed with it. Without a row window every operation answers false, 0 or
// nothing. All calls come on the user-interface thread; OnViewRefresh and UpdateList do nothing
// when called again while they run (a host answering a message may call back).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "client_file_id.h"
#include "host_messages.h"
#include "lst_rec.h"
#include "platform/document.h"
#include "platform/view_messages.h"
#include "sort_kinds.h"

namespace kx {
struct HostApp;
class MessageBox;
class SetupFile;
}

namespace kx::clist {

class CBatchCtrlRdr;
class PracticeExportDlg;
class CCLInactivateDlg;
enum class MarkNotice;
class CRowWindow;
class ListObjects;
struct SuiteContext;

// The update hint of one row: the hint number (low 16 bits) is the row.
class CClHint : public UpdateHint {};

// What the document asks of its list view.
class ClientListView {
 public:
  virtual ~ClientListView() = default;
  // The view is re-laying itself out (active-row changes are then ignored).
  virtual bool InLayout() const = 0;
  // Recomputes its layout after a reload.
  virtual void RecalcLayout() = 0;
};

// Command ids of the list's menu that reach the document.
enum DocCommand : int {
  kCmdViewRefresh = 32860,
  kCmdFileOpen = 57601,
  kCmdFileNewClient = 33069,
  kCmdFileDelete = 32775,
  kCmdFileActivate = 33168,
  kCmdHelp = 33073,
  kCmdMerge = 32806,
  kCmdAllVerified = 33086,  // the host's command; the document only enables it
};

class CClDoc : public Document {
 public:
  static constexpr int kHelpTopic = 33073;
  static constexpr int kMaxListType = clist::kMaxListType;

  // A document on the module's context (InitCListDLL), or on `context`.
  CClDoc();
  explicit CClDoc(SuiteContext* context);
  ~CClDoc() override;
  CClDoc(const CClDoc&) = delete;
  CClDoc& operator=(const CClDoc&) = delete;

  // --- list control ---
  // Selects the host's list type 0-12 and reloads (types 3-6 always from the start); 0 for
  // another type or without a window, else 1.
  int ChangeListType(unsigned listType, bool force);
  // Makes a catalogue filter current; with a list type 0-6 that type is selected too (-1 keeps
  // the sort). Returns 0.
  int ChangeFilter(unsigned filterId, int listType);
  // Sorts on a list column (list type 11), with the host's progress dialog; column 99 only
  // builds its sort key (returns 0). A cancelled sort keeps the list type.
  int ClientListSort(unsigned column, bool force);
  unsigned char GetListType() const { return sortKind_; }
  int GetFilterId() const;
  bool GetListKeyInfo(bool* alphabetic, int* isT1) const;
  int GetDbRowCount() const;
  void GetCurrentPercentPosition(int* position, int* scale) const;
  bool ScrollDbList(int amount, int* moved);

  // --- placing the list without a view (the command-line host) ---
  // Whether the first (last) row of the list is in the window: scrolling up (down) moves
  // nothing more. Both for an empty list; false without a window.
  bool IsListStartInWindow() const;
  bool IsListEndInWindow() const;
  // Whether the rows pass the filter GetFilterId() names: false when the catalogue refused it.
  bool IsFilterApplied() const;
  // Moves the window whatever it shows now: from a client on (the next one shown when the user
  // may not see it), from the first entry at or after `percent` (0 to 10000) of the list (0:
  // from its start), or with the list's last row at the bottom. The row reached becomes active
  // and the host is told, as SetActiveRowNo does. False when the list has no such place (an
  // empty list, a client it does not hold).
  bool LocateClient(int32_t client);
  bool GoToPercent(int percent);
  bool GoToListEnd();

  // --- rows ---
  bool GetClientForRow(unsigned row, int32_t* fileId, int32_t* client) const;
  bool GetRowForClient(int32_t client, unsigned* row);
  bool GetClientListFieldDataForRow(unsigned row, CLstRec* fields, bool* endOfGroup,
                                    bool* marked) const;
  bool GetClientListPrintData(int32_t fileId, int32_t client, CLstRec* fields);
  unsigned GetActiveRowNo() const { return activeRow_; }
  void SetActiveRowNo(int row, bool notify);
  bool GetHiLitedClient(int32_t* fileId, int32_t* client) const;

  // --- the current client ---
  int32_t GetCurrentClient() const { return currentClient_; }
  int32_t GetCurrentFileId() const { return currentFileId_; }
  int32_t GetCurrentDetail() const { return currentDetail_; }
  // The host's answer to 32778: the record's client (its last nine digits) becomes current.
  void SetCurrentClient(const ClientTransfer_t* record);
  // Asks the host to make the client current (sends 32778 with the transfer record). A file
  // id of 0 with a client is shown first in a diagnostic box naming `tag`.
  void RequestChangeClient(int32_t fileId, int32_t client, uint32_t detail,
                           int tag = kTagNone);
  ClientTransfer_t* GetTransferFileId() { return &transfer_; }
  // Whether the client's return waits for its notice of assessment.
  bool IsWaitingNOA(int32_t client) const;

  // --- changes from outside ---
  // After the host changed a client: kind 1 makes it current, kind 2 re-reads its row.
  void UpdateList(unsigned kind, int32_t client);
  // The view shows `rows` rows.
  void UpdateDbListSize(unsigned rows);
  void UpdateAllViewsRow(DocView* skip, unsigned row);
  void OnViewRefresh();
  void OnSetupChange();

  // --- search ---
  // Moves the list to the client found by `text` of search kind 0 (name), 1 (client number),
  // 2 (insurance or business number) or 3 (telephone); see jump_dlg.h.
  bool JumpTo(std::string_view text, int kind);

  // --- marks ---
  bool ToggleMarkForRow(unsigned row);
  bool SetMarkRangeEndPoint(unsigned row);
  void ClearMarks();
  bool IsAnyMarkedClients() const;
  std::vector<int32_t> MarkedClientsList(bool useCopy);

  // --- links ---
  void SetBackpointer(CClDoc** backPointer) { backPointer_ = backPointer; }
  void SetClViewPtr(ClientListView* view) { view_ = view; }
  void SetSetupHandle(const SetupFile* setup) { setupHandle_ = setup; }
  const SetupFile* GetSetupHandle() const { return setupHandle_; }
  void SetFieldsNeeded(const bool*) {}

  // --- commands ---
  // Carries out a command of the list's menu; false when the document does not handle it.
  bool OnCommand(int command);
  // Whether the command is enabled for the current user and plan.
  bool IsCommandEnabled(int command) const;
  void OnFileOpen();
  void OnFileNewClient();
  void OnFileDelete();
  void OnFileActivate();
  void OnHelp();
  // Merges clients from a file the user chooses (transfer files, other programs' files).
  void OnMerge();
  // Presents the activation dialog (a form, a script); true when closed by OK. Without one the
  // dialog counts as cancelled.
  using ActivationPresenter = std::function<bool(CCLInactivateDlg&)>;
  void SetActivationPresenter(ActivationPresenter presenter) {
    activationPresenter_ = std::move(presenter);
  }

  // --- batches ---
  // Runs the batch control file behind the open handle (never closed here) through the action
  // of its command; the action's result. False, nothing changed, for a file that cannot be
  // read whole, a command the list does not act on, or a cancel before the start.
  bool BatchProc(int handle);
  // Fills the client entries of the batch control file behind the open handle, whose header
  // the caller wrote, from the header's source and list kind (and writes the tax-list file when
  // the request asks for it); `count` receives the entries written. False when the header
  // cannot be read, the list is refused or the user cancelled.
  bool GenProcessingList(int handle, unsigned* count, void* reserved);
  // Writes the tax-list file of one family for the plans of `planMask`. `failedClient` gets the
  // member that prevented the list (0 on success), `error` 0, 1 (a member not ready) or
  // 0x500002 (the family file cannot be read).
  bool GenCalcList(long fileId, long clientId, unsigned planMask, long* failedClient, int* error);
  // Applies status action code `code` to one client, federal return selected
  // (ChangeClientStatusEx(file id, client, code, 0, false)).
  int ChangeClientStatus(unsigned code, ClientFileID_t* client);
  // Applies action code `code` to the client's records of the module's year, for return
  // selection 0 federal, 1 provincial, 2 both (other: neither), optionally taking it off the
  // print queue; 0 when done, 999 when nothing was done (no such client or record, a
  // restricted client of another user, a change the database could not store).
  int ChangeClientStatusEx(int32_t fileId, int32_t clientId, unsigned code, int selection,
                           bool removeFromPrintQueue);

  // The delete batches: the host deletes each client of the batch (message 32791) while the
  // profile key "SuppressConfirmDelete" (BatchDeleteClients) or "SuppressConfirm_BM"
  // (DeleteClients) of section "Client list" is 1; each logs SUCCESS or FAILED. Nothing
  // without a progress dialog in the header. True when the batch ran to its end.
  bool BatchDeleteClients(CBatchCtrlRdr* reader);
  bool DeleteClients(CBatchCtrlRdr* reader);
  // Prints the clients of the batch in the list's columns, or runs the keyword exporter the
  // batch's option 1 names. True when it ran to its end.
  bool BatchPrintClist(CBatchCtrlRdr* reader);
  // --- exports ---
  // Exports the batch's clients in output `mode` to `path`; the batch's first option block
  // gives the columns and the append flag (exchange/exporter.h). True when the export ran to
  // its end; false when cancelled or it could not start.
  bool Exporter(CBatchCtrlRdr* reader, int mode, const char* path);
  // Whether the last export ended on an error it showed (a keyword request file missing, an
  // output it could not write), also where it still counts as having run to its end.
  bool ExportFailureShown() const { return exportFailureShown_; }
  // How the host asks for a practice client ID (the answers of PracticeExportDlg); unset: the
  // clients that need one are passed over.
  using PracticeIdPresenter = std::function<int(PracticeExportDlg&)>;
  void SetPracticeIdPresenter(PracticeIdPresenter presenter) {
    practiceIdPresenter_ = std::move(presenter);
  }
  // Text exports in UTF-8 with a byte-order mark instead of Windows-1252.
  void SetExportUtf8(bool utf8) { exportUtf8_ = utf8; }
  // The host's message boxes (null: none).
  MessageBox* GetMessageBox() const;

  // The interface language, 'E' or 'F'.
  char Language() const;
  // The host application (null without one).
  HostApp* App() const;
  // Window messages to the host's main window (nothing without one).
  LResult SendToHost(unsigned message, WParam wParam, LParam lParam);
  void PostToHost(unsigned message, WParam wParam, LParam lParam);

  // The module-wide objects (null when the setup values could not be read).
  ListObjects* Objects() { return objects_.get(); }
  const ListObjects* Objects() const { return objects_.get(); }

 private:
  class Guard;
  CRowWindow* Window() const;
  void ShowBox(std::string_view text);
  // Shows numbered string `stringId` with `value` in its one number ("%d").
  void ShowNumberedBox(int stringId, int value);
  void OnMarkNotice(MarkNotice notice);
  // After a reload: the current client's row becomes active, or row 0 and its client.
  void ChooseCurrentRow();
  // The client of the active row when its number is positive.
  bool ActiveClient(int32_t* fileId, int32_t* client) const;
  bool JumpByNumber(std::string_view text, int32_t* fileId, int32_t* client);
  bool LocateKeyText(std::string_view text);
  // The window from the client of the builder's cursor record on.
  bool LocateCursorClient();

  SuiteContext* context_;
  std::unique_ptr<ListObjects> objects_;
  const SetupFile* setupHandle_ = nullptr;
  ClientTransfer_t transfer_;
  unsigned char sortKind_ = 2;
  unsigned activeRow_ = 0;
  int32_t currentClient_ = 0;
  int32_t currentFileId_ = 0;
  int32_t currentDetail_ = 0;
  CClDoc** backPointer_ = nullptr;
  ClientListView* view_ = nullptr;
  ActivationPresenter activationPresenter_;
  PracticeIdPresenter practiceIdPresenter_;
  bool exportUtf8_ = false;
  bool exportFailureShown_ = false;
};

}  // namespace kx::clist
