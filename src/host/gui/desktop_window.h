// The desktop host's main window: a multi-document area in which the client list opens as a
// child window for the session's return type and year, menus and a tool bar whose commands go
// through the list's routing, a status bar naming the current client, and the host's side of
// the list's messages (the current client, opening a client's summary, deleting a client, the
// list's notices). The return type is chosen from a menu; texts follow the setup block's
// language.
#pragma once

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clist/exchange/export_dlg.h"
#include "clist/model/suite_context.h"
#include "desktop_commands.h"
#include "help_window.h"
#include "host_services.h"
#include "platform/ini_profile.h"
#include "platform/qt/qt_window_factory.h"

class QAction;
class QLabel;
class QMdiArea;

namespace kx::host {

class ListSession;
class ListWindow;

class DesktopWindow : public QMainWindow {
 public:
  // `profilePath`: the INI file of the user's settings.
  DesktopWindow(std::string folder, const std::string& profilePath);
  ~DesktopWindow() override;

  // Opens the list of a return type (0: the setup block's); false with `error` when the
  // practice or the list cannot be opened (the previous list stays closed).
  bool OpenList(int plan, std::string* error);
  // OpenList, and when it fails the reason is also shown in a message box.
  bool OpenListOrTell(int plan, std::string* error);
  ListSession* Session() const { return session_.get(); }
  ListWindow* List() const { return list_.get(); }
  QMdiArea* Area() const { return area_; }
  // The status bar's text about the current client.
  QString CurrentClientText() const;
  // Message boxes are shown through this (tests put a scripted one).
  void SetMessageBox(MessageBox* boxes);
  // Carries out a command as the menus do; false when nobody handled it.
  bool RunCommand(int command);
  // How a command looks now, from the table's line and the list's and the host's rules.
  CommandLook LookOf(int command) const;
  // The menu action of a command; null when it has none.
  QAction* CommandAction(int command) const;
  HelpWindow& Help() { return help_; }
  // Whether the main window took its place and size from the profile.
  bool GeometryRestored() const { return geometryRestored_; }
  // Sets every menu action and list bar button from LookOf (also run on a timer).
  void UpdateCommands();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Keeps the main window's place and size in the profile.
  void SaveGeometry();
  QString T(const char* english, const char* french) const;
  std::string ResourceTitle() const;
  void BuildMenus();
  // The host's batch actions on the marked clients (menu Batch).
  void AddBatchActions();
  // The log of the last batch, in a window of the area kept until the user closes it.
  void ShowBatchLog(const std::vector<std::string>& lines);
  QAction* AddCommand(QMenu* menu, const DesktopCommand& command);
  bool HostCommand(int command);
  void OnChangeClient(const void* record);
  void ShowSummary(int32_t client);
  LResult OnDeleteClient(int32_t client);
  void ShowStatus();
  void ShowPreferences();
  // Exports the marked clients as the export dialog chooses, with the progress dialog.
  void ExportMarked();
  // The transfer commands: the presenters of their dialogs, and the extraction of the marked
  // clients (desktop_transfer.cpp).
  void InstallTransferUi();
  void ExtractMarked();

  std::string folder_;
  IniProfile profile_;
  QtWindowFactory factory_;
  QtHostWindow host_;
  QtMessageBox qtBoxes_;
  MessageBox* boxes_;
  QtWaitCursor wait_;
  std::unique_ptr<ListSession> session_;
  std::unique_ptr<ListWindow> list_;
  QMdiArea* area_ = nullptr;
  QLabel* clientLabel_ = nullptr;
  // Null again once its window is closed (or while the main window is being destroyed).
  QPointer<QPlainTextEdit> batchLog_;
  QLabel* damageLabel_ = nullptr;  // shown once the list passed over damaged records
  char language_ = 'E';
  HelpWindow help_{this};
  bool geometryRestored_ = false;
  std::map<int, QAction*> commands_;
  std::map<int, QAction*> planActions_;
  std::map<int, std::function<void()>> hostActions_;
  std::unique_ptr<clist::ExportDlg> lastExport_;  // the last export's choices  // the commands the host carries out
};

}  // namespace kx::host
