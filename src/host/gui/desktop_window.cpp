/*
 * Runs the main window around one open client list: it opens the session, builds the menus, and
 * carries out the commands and messages that the list hands to its host. OpenList replaces session
 * and list together and builds the menus the first time. A chosen command goes through RunCommand
 * to the list's frame, or straight to HostCommand when no list is open, and HostCommand looks it
 * up in hostActions_. LookOf draws on the command table, the list's state and hostActions_, and
 * UpdateCommands copies the result to the actions. Handlers test session_ or list_, since both can
 * be null.
 */
#include "desktop_window.h"

#include <QActionGroup>
#include <QCursor>
#include <QFormLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "clist/exchange/export_dlg.h"
#include "dialogs.h"
#include "host/client_deletion.h"
#include "host/export_run.h"
#include "suite/kx_db.h"
#include "desktop_batches.h"
#include "clist/model/cl_doc.h"
#include "clist/model/host_messages.h"
#include "clist/model/list_objects.h"
#include "clist/model/lst_rec.h"
#include "clist/common/resource_strings.h"
#include "gui_images.h"
#include "host/list_session.h"
#include "list_window.h"
#include "new_client_dialog.h"
#include "preferences_dialog.h"
#include "batch_log_dialog.h"
#include "progress_dialog.h"
#include "platform/qt/qt_convert.h"
#include "suite/cp1252.h"
#include "suite/help.h"
#include "suite/log_error.h"

namespace kx::host {
namespace {

using clist::CLstRec;

// The main window's place and size, kept by the desktop itself.
constexpr char kDesktopSection[] = "Desktop window";
constexpr char kGeometryKey[] = "Geometry";

// Trailing spaces and NULs go first, then leading spaces: "  Roy " followed by a NUL becomes
// "Roy". Text made up of nothing else comes back empty.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  size_t start = s.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : s.substr(start);
}

// Indexed by plan number less one, then by 1 for French and 0 for English: plan 2 in French is row
// 1, column 1. The rows must stay in plan order, as the title and the return type menu both count
// on it.
const char* const kPlanNames[][2] = {{"T1 - Individuals", "T1 - Particuliers"},
                                     {"T2 - Corporations", "T2 - Soci\xC3\xA9t\xC3\xA9s"},
                                     {"T3 - Trusts", "T3 - Fiducies"},
                                     {"T5013 - Partnerships", "T5013 - Soci\xC3\xA9t\xC3\xA9s de personnes"}};

}  // namespace

// No list is opened here, so session_ and list_ stay empty until OpenList. The message handlers
// are registered once on host_ and serve each later session, which is why they look up session_
// when called instead of capturing it.
DesktopWindow::DesktopWindow(std::string folder, const std::string& profilePath)
    : folder_(std::move(folder)), profile_(profilePath), host_(this), qtBoxes_(this),
      boxes_(&qtBoxes_) {
  LoadGuiImages(factory_.images);
  // Image 219 must be in the set just loaded, because the result of Find is dereferenced directly.
  setWindowIcon(QIcon(*factory_.images.Find(219)));
  area_ = new QMdiArea(this);
  area_->setViewMode(QMdiArea::SubWindowView);
  area_->setBackground(QColor(0x9a, 0xa5, 0xb1));
  setCentralWidget(area_);
  // The list view is told when its window becomes the active child or stops being it.
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
    // Qt passes null when no child window is active, which the view gets as false. list_ is tested
    // because child windows can change while no list exists.
    if (list_) list_->View().OnActivateView(active && active == list_->Window().SubWindow());
  });
  SetHelpViewer([this](int topic) { return help_.Show(topic, language_); });
  // A new profile keeps the last filter, so the list reopens as it was left.
  if (profile_.GetString("Client list", "UseLastFilter", "").empty())
    profile_.SetInt("Client list", "UseLastFilter", 1);
  const std::string geometry = profile_.GetString(kDesktopSection, kGeometryKey, "");
  // True only when a place was stored and Qt accepted it. The bytes are kept as base64 because the
  // profile holds text; SaveGeometry writes the same form.
  geometryRestored_ = !geometry.empty() &&
                      restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)));
  clientLabel_ = new QLabel(this);
  damageLabel_ = new QLabel(this);
  damageLabel_->setObjectName(QStringLiteral("damageNotice"));
  damageLabel_->hide();
  statusBar()->addPermanentWidget(damageLabel_);
  statusBar()->addPermanentWidget(clientLabel_);

  // lParam carries the address of the client record, which OnChangeClient casts back to its type.
  host_.OnMessage(clist::kMsgChangeClient, [this](const Message& m) {
    OnChangeClient(reinterpret_cast<const void*>(m.lParam));
    return LResult(0);
  });
  host_.OnMessage(clist::kMsgOpenClient, [this](const Message&) {
    if (session_) ShowSummary(session_->Doc().GetCurrentClient());
    return LResult(0);
  });
  // Client properties: the client's own window.
  host_.OnMessage(clist::kMsgHostClientProperties, [this](const Message& m) {
    if (const auto* record = reinterpret_cast<const clist::ClientTransfer_t*>(m.lParam))
      ShowSummary(record->id.client);
    return LResult(0);
  });
  host_.OnMessage(clist::kMsgDeleteClient,
                  [this](const Message& m) { return OnDeleteClient(int32_t(m.lParam)); });
  // The sender gets 1 only if a client was really added; no session or a cancelled form gives 0
  // and leaves the list as it is.
  host_.OnMessage(clist::kMsgNewClient, [this](const Message&) {
    if (!session_) return LResult(0);
    clist::CClDoc& doc = session_->Doc();
    const clist::Settings& settings = doc.Objects()->settings;
    const int32_t added =
        PresentNewClient(this, session_->Db(), settings.plan, settings.year, language_);
    if (added <= 0) return LResult(0);
    // The new client is shown and current.
    doc.OnViewRefresh();
    // The jump comes after the refresh, so that it searches a list already told about the new
    // client.
    doc.JumpTo(std::to_string(added), 1);
    ShowStatus();
    statusBar()->showMessage(T("Client %1 added.", "Client %1 ajout\xC3\xA9.").arg(added), 4000);
    return LResult(1);
  });
  // A batch changed a client: its row is read again.
  host_.OnMessage(clist::kMsgClientChanged, [this](const Message& m) {
    if (session_) session_->Doc().UpdateList(unsigned(m.wParam), int32_t(m.lParam));
    return LResult(0);
  });
  host_.OnMessage(clist::kMsgClientActivated, [this](const Message&) {
    ShowStatus();
    return LResult(0);
  });
}

// The help viewer holds this window, so it is taken away first. The list goes before the session
// because it was built on a reference to it.
DesktopWindow::~DesktopWindow() {
  SetHelpViewer(nullptr);
  // A window never shown (the practice could not be opened) leaves the stored place alone.
  if (isVisible()) SaveGeometry();
  list_.reset();
  session_.reset();
}

// Saved while the window is still up: once closed it is no longer visible, and the destructor then
// skips its own save.
void DesktopWindow::closeEvent(QCloseEvent* event) {
  SaveGeometry();
  QMainWindow::closeEvent(event);
}

void DesktopWindow::SaveGeometry() {
  profile_.SetString(kDesktopSection, kGeometryKey, saveGeometry().toBase64().toStdString());
}

// Any language letter but 'F' gives English. Both texts must be UTF-8, which is why the accents
// are written as byte escapes.
QString DesktopWindow::T(const char* english, const char* french) const {
  return QString::fromUtf8(language_ == 'F' ? french : english);
}

// Null goes back to the window's own boxes. An open session is switched at once, and later ones
// receive boxes_ in OpenList. The pointer is not owned, so the caller's object must last as long
// as it is set.
void DesktopWindow::SetMessageBox(MessageBox* boxes) {
  boxes_ = boxes ? boxes : &qtBoxes_;
  if (session_) session_->App().messageBox = boxes_;
}

// The two failures differ: a busy list is refused before anything changes and stays open, whereas
// a failed opening comes after the old list and session are gone and leaves the window without
// either. The caller must pass a valid error string.
bool DesktopWindow::OpenList(int plan, std::string* error) {
  if (list_ && list_->Busy()) {
    *error = T("Close the status summary first: it is counting this list's clients.",
               "Fermez d'abord le sommaire des \xC3\xA9tats : il compte les clients de cette liste.")
                 .toStdString();
    return false;
  }
  // The list refers to the session, so it has to be destroyed first.
  list_.reset();
  session_.reset();
  // The session gets pointers to members of this window, so it must not outlive the window; the
  // destructor resets it explicitly.
  HostApp app;
  app.mainWindow = &host_;
  app.messageBox = boxes_;
  app.waitCursor = &wait_;
  app.profile = &profile_;
  app.makeProgress = [this]() -> std::unique_ptr<CBatchProgressDlg> {
    return std::make_unique<QtProgressDlg>(this, [this](int id) {
      return clist::ResourceString(id, language_).value_or(std::string());
    });
  };
  clist::SuiteSession s;
  s.plan = plan;
  session_ = ListSession::Open(folder_, s, app, ClientDb::Mode::kOpenExisting, error);
  if (!session_) return false;
  // The language comes from the opened session's settings, with anything but 'F' taken as English.
  // It must be set before the transfer callbacks, menus and title below, which take their texts by
  // it.
  language_ = session_->Doc().Objects()->settings.language == 'F' ? 'F' : 'E';
  qtBoxes_.SetLanguage(language_);
  InstallTransferUi();
  // The menus are built with the first list and kept for later ones; building them again would add
  // each menu a second time. A filled commands_ is the sign that this was done.
  if (commands_.empty()) BuildMenus();
  // Before the list's window is maximized: the area keeps the title it finds then, and puts it
  // back whenever that window is activated again.
  const int shown = session_->Doc().Objects()->settings.plan;
  // The title follows the plan in the session's settings, not the one asked for. It must be 1 to
  // 4, as it indexes kPlanNames.
  setWindowTitle(T("Korvax client list", "Liste des clients Korvax") + QStringLiteral(" - ") +
                 QString::fromUtf8(kPlanNames[shown - 1][language_ == 'F']) +
                 QStringLiteral(" %1").arg(session_->Doc().Objects()->settings.year));
  // HostCommand is handed over for commands that reach the host. The list is fully assigned before
  // its window is activated below, so the activation handler finds it.
  list_ = std::make_unique<ListWindow>(area_, factory_, *session_,
                                       [this](int command) { return HostCommand(command); });
  list_->SetLooks([this](int command) { return LookOf(command); });
  // In Qt setChecked does not emit triggered, so ticking the plan here does not open the list
  // again.
  for (auto& [p, action] : planActions_) action->setChecked(p == shown);
  list_->Window().SetTitle(ResourceTitle());
  list_->Window().ShowAs(ShowState::Maximized);
  area_->setActiveSubWindow(list_->Window().SubWindow());
  if (Viewport* v = list_->ListViewport()) v->SetFocus();
  ShowStatus();
  UpdateCommands();
  return true;
}

// The error is UTF-8 while the message box takes code page 1252, hence the conversion. The text
// also stays in *error for the caller.
bool DesktopWindow::OpenListOrTell(int plan, std::string* error) {
  if (OpenList(plan, error)) return true;
  boxes_->Show(Utf8ToCp1252(*error), "", kMbOk | kMbIconError);
  return false;
}

std::string DesktopWindow::ResourceTitle() const {
  return T("Client list", "Liste des clients").toStdString();
}

// Registering the action in commands_ is what lets UpdateCommands refresh it and the tool bar
// reuse it, so a command must go through here to be kept up to date.
QAction* DesktopWindow::AddCommand(QMenu* menu, const DesktopCommand& c) {
  QString text = QString::fromUtf8(language_ == 'F' ? c.french : c.english);
  // Qt shows what follows the tab in the shortcut column without binding it. The list handles such
  // a key itself, and a real shortcut, as set for c.key below, would take the key from it.
  if (c.listKey)
    text += QStringLiteral("\t") + QString::fromStdString(ShownKeyText(c.listKey, language_));
  QAction* a = menu->addAction(text);
  if (c.key) a->setShortcut(QKeySequence(QString::fromLatin1(c.key)));
  if (c.icon) a->setIcon(ThemeIcon(QString::fromLatin1(c.icon), QChar(c.glyph), 16));
  a->setCheckable(c.checkable);
  const int command = c.id;
  connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
  commands_[command] = a;
  return a;
}

void DesktopWindow::BuildMenus() {
  // An entry in hostActions_ does two things: HostCommand runs it, and LookOf shows the command as
  // enabled when the list does not handle it.
  hostActions_[kCmdQuit] = [this] { close(); };
  hostActions_[kCmdPreferences] = [this] { ShowPreferences(); };
  hostActions_[kCmdExportMarked] = [this] { ExportMarked(); };
  hostActions_[kCmdExtractMarked] = [this] { ExtractMarked(); };
  hostActions_[kCmdMergeClients] = [this] {
    if (session_) session_->Doc().OnMerge();
  };
  // The array order is the menu bar order. Literals such as "\xA9" "f" are split because a hex
  // escape would otherwise swallow the f as another digit.
  const std::pair<CommandMenu, QString> menus[] = {
      {CommandMenu::kFile, T("&File", "&Fichier")},
      {CommandMenu::kList, T("&List", "&Liste")},
      {CommandMenu::kView, T("&View", "&Affichage")},
      {CommandMenu::kPreferences, T("&Preferences", "&Pr\xC3\xA9" "f\xC3\xA9rences")},
  };
  QMenu* help = nullptr;
  auto fill = [this](QMenu* menu, CommandMenu which) {
    // Qt menus hide action tooltips by default, and here the tooltip tells why a command is off.
    menu->setToolTipsVisible(true);
    for (const DesktopCommand& c : DesktopCommands()) {
      if (c.menu != which) continue;
      if (c.separatorBefore) menu->addSeparator();
      AddCommand(menu, c);
    }
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
  };
  for (const auto& [which, title] : menus) {
    QMenu* menu = menuBar()->addMenu(title);
    fill(menu, which);
    // Only the list's menu goes on from here, which places the batch menu between List and View.
    if (which != CommandMenu::kList) continue;
    // The batch actions on the marked clients, after the list's menu.
    QMenu* batch = menuBar()->addMenu(T("&Batch", "&Lot"));
    QMenu* statuses = batch->addMenu(T("Change the &status", "Changer l'&\xC3\xA9tat"));
    fill(statuses, CommandMenu::kStatus);
    // The list bar's button opens the same choice.
    hostActions_[32928] = [statuses] { statuses->exec(QCursor::pos()); };
    fill(batch, CommandMenu::kBatch);
  }
  AddBatchActions();

  QMenu* types = menuBar()->addMenu(T("&Return type", "&Type de d\xC3\xA9" "claration"));
  // The group is exclusive, so ticking one plan unticks the others.
  auto* group = new QActionGroup(this);
  for (int plan = 1; plan <= 4; ++plan) {
    QAction* a = types->addAction(QString::fromUtf8(kPlanNames[plan - 1][language_ == 'F']));
    a->setCheckable(true);
    group->addAction(a);
    planActions_[plan] = a;
    connect(a, &QAction::triggered, this, [this, plan] {
      std::string error;
      OpenListOrTell(plan, &error);
    });
  }

  QMenu* window = menuBar()->addMenu(T("&Window", "Fe&n\xC3\xAAtre"));
  window->addAction(T("&Cascade", "En &cascade"), area_, &QMdiArea::cascadeSubWindows);
  window->addAction(T("&Tile", "&Mosa\xC3\xAFque"), area_, &QMdiArea::tileSubWindows);
  help = menuBar()->addMenu(T("&Help", "&Aide"));
  fill(help, CommandMenu::kHelp);

  QToolBar* bar = addToolBar(T("Commands", "Commandes"));
  bar->setMovable(false);
  bar->setIconSize(QSize(16, 16));
  // A tool bar command needs a menu too: only commands filled into a menu have an entry in
  // commands_, and the lookup would give a null action for one with CommandMenu::kNone.
  for (const DesktopCommand& c : DesktopCommands())
    if (c.onToolBar) bar->addAction(commands_[c.id]);

  // Tool buttons show their state without a menu being opened.
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] { UpdateCommands(); });
  // About three refreshes a second, so work added to LookOf or UpdateCommands is repeated at that
  // rate while the program idles.
  timer->start(300);
}

void DesktopWindow::AddBatchActions() {
  // Common frame of the batch actions: it builds the context for the current session, runs the
  // action and shows what it left in outcome. The action's return value is not used, so whatever
  // the user should see must be put in outcome.finished or outcome.log.
  auto run = [this](const std::function<bool(const DesktopBatchContext&, BatchOutcome*)>& action) {
    if (!session_) return;
    DesktopBatchContext context{this, session_.get(), boxes_, language_};
    BatchOutcome outcome;
    action(context, &outcome);
    if (!outcome.finished.empty())
      statusBar()->showMessage(QString::fromStdString(outcome.finished), 6000);
    if (!outcome.log.empty()) ShowBatchLog(outcome.log);
    ShowStatus();
  };
  for (int i = 0; i < 16; ++i) {
    // The sixteen host ids fold into two list commands: i = 3 is id 34103 and gives 32928 with
    // index 3, while i = 12 is id 34112 and gives 32929 with index 2.
    const int command = i < 10 ? 32928 : 32929, index = i < 10 ? i : i - 10;
    hostActions_[kCmdBatchStatus + i] = [run, command, index] {
      run([command, index](const DesktopBatchContext& c, BatchOutcome* f) {
        return RunStatusChange(c, command, index, f);
      });
    };
  }
  hostActions_[kCmdBatchPreparer] = [run] { run(RunPreparerChange); };
  // Two ids share one action, so the menu entry and command 32802 do the same thing.
  hostActions_[kCmdBatchEfile] = hostActions_[32802] = [run] { run(RunEfileMark); };
  hostActions_[kCmdBatchDelete] = [run] { run(RunDeletion); };
  hostActions_[kCmdBatchPrint] = [run] {
    run([](const DesktopBatchContext& c, BatchOutcome* f) { return RunPrint(c, false, f); });
  };
  // These copy the stored function, so kCmdBatchPrint must be assigned before this line; an
  // earlier copy would be empty.
  hostActions_[32920] = hostActions_[33413] = hostActions_[kCmdBatchPrint];
  hostActions_[kCmdBatchPreview] = [run] {
    run([](const DesktopBatchContext& c, BatchOutcome* f) { return RunPrint(c, true, f); });
  };
}

// Each call replaces the text of the last batch, reusing the log window while it exists.
void DesktopWindow::ShowBatchLog(const std::vector<std::string>& lines) {
  if (!batchLog_) {
    batchLog_ = new QPlainTextEdit;
    batchLog_->setReadOnly(true);
    QMdiSubWindow* sub = area_->addSubWindow(batchLog_);
    sub->setWindowTitle(T("Batch log", "Journal du lot"));
    sub->resize(520, 320);
    // The window goes with its text box: the next batch opens a new one.
  }
  QString text;
  for (const std::string& line : lines) text += QString::fromStdString(line) + QLatin1Char('\n');
  batchLog_->setPlainText(text);
  // The parent of the text box is its child window; showing it normally brings it back if it was
  // minimized.
  if (QWidget* sub = batchLog_->parentWidget()) sub->showNormal();
  // The list becomes the active window again, so that the log does not take over from it.
  if (list_) area_->setActiveSubWindow(list_->Window().SubWindow());
}

// The first rule that fits decides: a command not built yet is off with its reason, then the
// list's own state counts, then a host action is enabled, and anything else is unavailable.
CommandLook DesktopWindow::LookOf(int command) const {
  const DesktopCommand* line = FindDesktopCommand(command);
  if (line && line->notYet != NotYet::kNo)
    return {false, false, NotYetReason(line->notYet, language_), {}};
  CommandLook look;
  if (line) look.tip = PlainCommandText(*line, language_);
  const bool host = hostActions_.count(command) != 0;
  // Without a list, the state counts as not handled, so host actions such as quitting stay
  // enabled.
  const clist::CClView::CommandState state =
      list_ ? list_->StateOf(command) : clist::CClView::CommandState{false, false, false};
  // A command that the list handles but disables stays off, even if hostActions_ has an entry for
  // it.
  if (state.handled) {
    look.enabled = state.enabled;
    look.checked = state.checked;
  } else if (host) {
    look.enabled = true;
  } else {
    look.tip = T("This command is not available here.", "Cette commande n'est pas offerte ici.")
                   .toStdString();
  }
  if (const char* why = OffReason(command, language_)) look.offTip = why;
  // offTip is filled in even while the command is enabled; it replaces the tooltip only when the
  // command is off, including the general "not available" text.
  if (!look.enabled && !look.offTip.empty()) look.tip = look.offTip;
  return look;
}

QAction* DesktopWindow::CommandAction(int command) const {
  auto it = commands_.find(command);
  return it == commands_.end() ? nullptr : it->second;
}

// Runs on the timer, when a filled menu opens and after each RunCommand. Setting the tick does not
// emit triggered, so no command is started from here.
void DesktopWindow::UpdateCommands() {
  for (auto& [command, action] : commands_) {
    const CommandLook look = LookOf(command);
    action->setEnabled(look.enabled);
    action->setChecked(look.checked);
    action->setToolTip(QString::fromStdString(look.tip));
  }
  if (list_) list_->UpdateBar();
}

bool DesktopWindow::RunCommand(int command) {
  bool done = false;
  if (list_) done = list_->Frame().RouteCommand(command);
  else done = HostCommand(command);
  // Qt flips a checkable action as soon as it is clicked; refreshing now sets the tick back to the
  // real state, whether or not the command did anything.
  UpdateCommands();
  return done;
}

// True means that an action was found and called, not that it succeeded: a form the user cancels
// still counts as handled.
bool DesktopWindow::HostCommand(int command) {
  auto it = hostActions_.find(command);
  if (it != hostActions_.end()) {
    it->second();
    return true;
  }
  statusBar()->showMessage(T("This command is not available here.",
                             "Cette commande n'est pas offerte ici."),
                           4000);
  return false;
}

void DesktopWindow::ShowPreferences() {
  // A cancelled form, or no open list, leaves nothing to apply here.
  if (!PresentPreferences(this, profile_, language_) || !list_) return;
  // The list takes the new options at once.
  clist::CClView& view = list_->View();
  const int zoom = profile_.GetInt("Client list", "Zoom", 0);
  if (zoom != view.Zoom()) view.ApplyZoom(zoom);
  // Done even when the zoom is unchanged, since other options may alter the layout; the full
  // repaint follows it.
  view.RecalcLayout();
  if (Viewport* v = list_->ListViewport()) v->InvalidateAll(true);
}

// Unlike ExtractMarked, this does not fall back on the current client: with nothing marked it asks
// for marks and stops.
void DesktopWindow::ExportMarked() {
  if (!session_) return;
  clist::CClDoc& doc = session_->Doc();
  std::vector<std::pair<long, long>> clients;
  for (int32_t client : doc.MarkedClientsList(false)) {
    // Without a client table the file id is 0, and a client with no positive id is dropped. If
    // that drops them all, the message below appears although clients are marked.
    const int32_t fileId = doc.Objects()->clients ? doc.Objects()->clients->GetFileId(client) : 0;
    if (fileId > 0) clients.push_back({fileId, client});
  }
  if (clients.empty()) {
    statusBar()->showMessage(T("Mark the clients to export first.",
                               "Marquez d'abord les clients \xC3\xA0 exporter."),
                             4000);
    return;
  }
  // The fresh dialog gives the columns for the current plan and language; the last choices replace
  // it only if their columns are the same, so choices made for other columns are not carried over.
  clist::ExportDlg dialog(doc.Objects()->settings.plan, language_);
  // The choices of the last export are offered again.
  if (lastExport_ && lastExport_->Columns() == dialog.Columns()) dialog = *lastExport_;
  if (!PresentExport(this, dialog, language_)) return;
  // Stored once the form is accepted and before the run, so the choices are offered again even if
  // the export fails.
  lastExport_ = std::make_unique<clist::ExportDlg>(dialog);
  QtBatchLogDlg progress(this, [this](int id) {
    return clist::ResourceString(id, language_).value_or(std::string());
  });
  doc.SetExportUtf8(dialog.utf8);
  std::string error;
  const bool ok = RunExportBatch(doc, clients, dialog.Options(), progress, &error);
  statusBar()->showMessage(ok ? T("Export finished.", "Exportation termin\xC3\xA9" "e.")
                              : QString::fromStdString(error),
                           6000);
}

void DesktopWindow::OnChangeClient(const void* record) {
  if (!session_) return;
  session_->Doc().SetCurrentClient(static_cast<const clist::ClientTransfer_t*>(record));
  ShowStatus();
}

QString DesktopWindow::CurrentClientText() const { return clientLabel_->text(); }

// The damage notice is updated before the client label, because having no current client ends the
// function early.
void DesktopWindow::ShowStatus() {
  if (!session_) return;
  if (int64_t damaged = session_->DamagedRecords(); damaged > 0) {
    // The path is inserted last: arg() fills the lowest marker left in the text, so a "%2" within
    // an earlier value would be taken for a marker.
    damageLabel_->setText(T("%1 damaged client record(s) passed over; %2 names them",
                            "%1 fiche(s) client endommag\xC3\xA9""e(s) pass\xC3\xA9""e(s) ; %2 les nomme")
                              .arg(damaged)
                              .arg(QString::fromStdString(ErrorLogPath())));
    damageLabel_->show();
  } else {
    // Needed when a list without damage follows one that had some.
    damageLabel_->hide();
  }
  clist::CClDoc& doc = session_->Doc();
  const int32_t client = doc.GetCurrentClient();
  if (client <= 0) {
    clientLabel_->setText(T("No client", "Aucun client"));
    return;
  }
  CLstRec rec;
  doc.GetClientListPrintData(doc.GetCurrentFileId(), client, &rec);
  // The name goes in after the number for the same reason: a name containing "%1" is then shown as
  // it is.
  clientLabel_->setText(T("Client %1: %2", "Client %1 : %2")
                            .arg(client)
                            .arg(ToQString(Trimmed(rec.Get(CLstRec::kName)))));
}

// Each call opens another window with the values read at that moment; its labels are not updated
// when the client changes later.
void DesktopWindow::ShowSummary(int32_t client) {
  if (!session_ || client <= 0) return;
  CLstRec rec;
  session_->Doc().GetClientListPrintData(session_->Doc().GetCurrentFileId(), client, &rec);
  auto* form = new QWidget;
  auto* layout = new QFormLayout(form);
  const struct {
    CLstRec::Field field;
    const char* english;
    const char* french;
  } kRows[] = {
      {CLstRec::kClient, "Client number", "Num\xC3\xA9ro de client"},
      {CLstRec::kName, "Name", "Nom"},
      {CLstRec::kIdNumber, "Number", "Num\xC3\xA9ro"},
      {CLstRec::kDate, "Date", "Date"},
      {CLstRec::kStatus1, "Status", "\xC3\x89tat"},
      {CLstRec::kStatus2, "Second status", "Deuxi\xC3\xA8me \xC3\xA9tat"},
      {CLstRec::kPhone1, "Telephone", "T\xC3\xA9l\xC3\xA9phone"},
      {CLstRec::kPhone2, "Second telephone", "Deuxi\xC3\xA8me t\xC3\xA9l\xC3\xA9phone"},
      {CLstRec::kEmail, "E-mail", "Courriel"},
      {CLstRec::kAddress, "Address", "Adresse"},
      {CLstRec::kCity, "City", "Ville"},
      {CLstRec::kPostal, "Postal code", "Code postal"},
      {CLstRec::kPreparer, "Preparer", "Pr\xC3\xA9parateur"},
      {CLstRec::kActivity, "Last activity", "Derni\xC3\xA8re activit\xC3\xA9"},
  };
  for (const auto& row : kRows) {
    auto* value = new QLabel(ToQString(Trimmed(rec.Get(row.field))));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // French puts a space before the colon, so the mark itself goes through T().
    layout->addRow(T(row.english, row.french) + T(":", " :"), value);
  }
  QMdiSubWindow* sub = area_->addSubWindow(form);
  // The child window owns the form, so closing it frees the form with its layout and labels.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(T("Client %1", "Client %1").arg(client));
  sub->resize(460, 420);
  sub->showNormal();
}

// Returns 1 only after the deletion went through; a missing session, a bad number, a refusal or an
// error gives 0, which is how the sender learns the result.
LResult DesktopWindow::OnDeleteClient(int32_t client) {
  if (!session_ || client <= 0) return 0;
  // Only the value 1 skips the question; a missing setting reads as 0 and asks.
  if (profile_.GetInt("Client list", "SuppressConfirmDelete", 0) != 1) {
    const std::string text =
        T("Delete client %1? This cannot be undone.",
          "Supprimer le client %1? Cette op\xC3\xA9ration est d\xC3\xA9" "finitive.")
            .arg(client)
            .toStdString();
    if (boxes_->Show(Utf8ToCp1252(text), "", kMbYesNo | kMbIconQuestion) != kIdYes) return 0;
  }
  // Plan and year come from the open list, so the deletion applies to the return type and year on
  // show.
  const clist::Settings& settings = session_->Doc().Objects()->settings;
  std::string error;
  if (!DeleteClient(session_->Db(), settings.plan, settings.year, client, language_, &error)) {
    boxes_->Show(Utf8ToCp1252(error), "", kMbOk | kMbIconError);
    return 0;
  }
  statusBar()->showMessage(T("Client %1 deleted.", "Client %1 supprim\xC3\xA9.").arg(client), 4000);
  return 1;
}

}  // namespace kx::host
