/*
 * Joins the module's frame, a Qt sub-window and the list view into one child window, and supplies
 * the dialogs that the view and the document ask for through callbacks. The constructor builds the
 * window, the frame's bars and the view in that order, since each is handed the one before, then
 * adds the command targets in the order they are to be asked. Command states for the context menu
 * and the bar both come through Look. The document belongs to the session, not to this window, so
 * the destructor must take its callbacks back.
 */
#include "list_window.h"

#include <QAbstractScrollArea>
#include <QMdiArea>
#include <QMenu>
#include <QToolButton>

#include "clist/common/resource_strings.h"
#include "clist/exchange/practice_export.h"
#include "clist/model/list_objects.h"
#include "host/list_session.h"
#include "clist/filters/filter_select_dlg.h"
#include "clist/model/activation_dlg.h"
#include "dialogs.h"
#include "stat_sum_window.h"
#include "clist/batch/clone_clients.h"
#include "clist/batch/stat_sum_dlg.h"
#include "clist/batch/clist_printer.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_viewport.h"
#include "platform/message_box.h"
#include "suite/client_db.h"
#include "suite/setup_file.h"
#include "suite/years.h"

namespace kx::host {

clist::TaxBarInfo BarInfoOf(ListSession& session) {
  clist::TaxBarInfo info;
  if (const clist::ListObjects* objects = session.Doc().Objects()) {
    info.plan = objects->settings.plan;
    info.year = objects->settings.year;
    info.language = objects->settings.language;
    info.editions = objects->editions;
  }
  // The session's own year is the starting range handed to the call below. The call's error text
  // is dropped, so a failure there does not keep the bars from being built.
  info.years = {info.year, info.year};
  std::string ignored;
  GetCurrentLatestYear(session.Setup(), &info.years, &ignored);
  return info;
}

ListWindow::ListWindow(QMdiArea* area, QtWindowFactory& factory, ListSession& session,
                       clist::CMDI_FS2_ChildWnd::CommandTarget hostCommands)
    : session_(session),
      frame_(&session.Doc(), session.App().mainWindow, session.App().profile) {
  // frame_ is declared before window_ and so is already constructed when the window is given a
  // reference to it.
  window_ = std::make_unique<QtFrameWindow>(area, frame_, &factory.images);
  frame_.Create(*window_, factory, BarInfoOf(session));
  clist::CClDoc* doc = &session.Doc();
  view_ = std::make_unique<clist::CClView>(factory, window_.get(), doc, &session.Context());
  // The bars exist only after frame_.Create, so the view cannot be connected earlier.
  view_->SetFrame({frame_.HeaderBar(), frame_.StyleBar(), window_.get()});
  QWidget* parent = window_->Widget();
  // Read once and copied into the callbacks: the dialogs keep this language for the life of the
  // window. It is English when the document has no objects.
  const char lang = doc->Objects() ? doc->Objects()->settings.language : 'E';
  clist::ClViewUi ui;
  ui.jump = [parent](clist::CDlgCLstJmp& d, const clist::JumpDialogEnv& env) {
    return PresentJump(parent, d, env);
  };
  ui.selectFilter = [parent, lang](clist::FilterSelectDlg& d) {
    return PresentFilterSelect(parent, d, lang);
  };
  ui.editFilter = [parent, lang](clist::FilterEditDlg& d) {
    return PresentFilterEdit(parent, d, lang);
  };
  ui.chooseColumns = [parent, lang](clist::CCListFieldDlg& d) {
    return PresentFieldChooser(parent, d, lang);
  };
  ui.contextMenu = [this](const clist::ClMenu& menu, Point at) { ShowContextMenu(menu, at); };
  ui.registerInPractice = [this, doc, lang](const std::vector<int32_t>& clients) {
    ClientDb* db = doc->Objects() ? doc->Objects()->db : nullptr;
    // Silent in two cases: there is no database to write to, or the registration succeeded. The
    // message below is for failure alone, and it tells a file held by another from other causes.
    if (!db || clist::RegisterPracticeClients(*db, doc->Objects()->settings.plan, clients)) return;
    // Nothing was registered: the records are stored together or not at all.
    const std::string text =
        db->HeldByAnother()
            ? clist::ClientsHeldByAnotherText(db->Path(), lang)
            : std::string(lang == 'F' ? "Les clients n'ont pas pu \xEAtre inscrits dans la gestion "
                                        "du cabinet."
                                      : "The clients could not be registered in practice "
                                        "management.");
    if (MessageBox* box = session_.App().messageBox) box->Show(text, "", kMbOk | kMbIconError);
  };
  // Answers the number of clients made, which is 0 when the document has no objects.
  ui.cloneIntoFamily = [this, parent, lang](int32_t fileId, int32_t client) {
    clist::CClDoc& d = session_.Doc();
    if (!d.Objects()) return 0;
    clist::CloneEnv env;
    env.objects = d.Objects();
    env.box = session_.App().messageBox;
    env.waitCursor = session_.App().waitCursor;
    const std::vector<int32_t> marked = d.MarkedClientsList(true);
    env.marked = std::set<int32_t>(marked.begin(), marked.end());
    env.present = [parent, lang](clist::CCloneDlg& dlg) { return PresentClone(parent, dlg, lang); };
    std::vector<int32_t> made;
    clist::CloneClients(env, fileId, client, &made);
    return int(made.size());
  };
  view_->SetUi(std::move(ui));
  doc->SetActivationPresenter([parent, lang](clist::CCLInactivateDlg& d) {
    return PresentActivation(parent, d, lang);
  });
  doc->SetPracticeIdPresenter([parent, lang](clist::PracticeExportDlg& d) {
    return PresentPracticeId(parent, d, lang);
  });
  frame_.SetView(view_->GetViewport(), view_->GetViewport());
  // Runs once the callbacks are set and the frame holds the viewport, so both are in place for
  // whatever the first update does.
  view_->OnInitialUpdate();
  clist::CClView* view = view_.get();
  frame_.AddCommandTarget([view](int command) {
    const clist::CClView::CommandState state = view->QueryCommand(command);
    // A command the view knows but has switched off is claimed here, which keeps it from falling
    // through to the document or the host. A command the view does not know goes on to OnCommand,
    // whose false passes it along.
    if (state.handled && !state.enabled) return true;
    return view->OnCommand(command);
  });
  frame_.AddCommandTarget([doc](int command) {
    // Unlike the view's target, this one does not claim a disabled command: it answers false and
    // the later targets are asked.
    return doc->IsCommandEnabled(command) && doc->OnCommand(command);
  });
  // The status summary: counted in a modeless dialog over the whole client file.
  frame_.AddCommandTarget([this, parent, lang](int command) {
    // A second request while a summary is open is not taken here. Without objects, further down,
    // the command is claimed but nothing opens.
    if (command != clist::CStatSumDlg::kCommand || *statSumRunning_) return false;
    clist::CClDoc& d = session_.Doc();
    if (!d.Objects()) return true;
    // Nothing of this window is touched once the dialog has gone.
    std::shared_ptr<bool> running = statSumRunning_;
    *running = true;
    clist::CStatSumDlg model(*d.Objects(), d.GetSetupHandle());
    // Print: the system's print dialog, then the summary's page.
    auto print = [parent, &model, &d] {
      if (std::unique_ptr<QtPrinter> printer = QtPrinter::WithDialog(parent))
        model.OnPrint(*printer, clist::FooterOf(d));
    };
    // This call has to last until the dialog is closed, since `model` and `print` live on this
    // stack frame and the dialog uses both. Meanwhile the flag makes Busy true and StateOf report
    // the command as off. It is cleared through the local shared pointer, which keeps the flag
    // alive even if this window has been destroyed in the meantime.
    RunStatusSummary(parent, model, lang, print);
    *running = false;
    return true;
  });
  frame_.AddCommandTarget(std::move(hostCommands));
}

ListWindow::~ListWindow() {
  // The presenters hold this window's widget as the parent of their dialogs; left on the document,
  // they would open dialogs on a destroyed parent.
  session_.Doc().SetActivationPresenter(nullptr);
  session_.Doc().SetPracticeIdPresenter(nullptr);
  window_->Destroy();
  // The frame lets go of the viewport before the view that provides it is freed, and the view goes
  // before the window because it was given a raw pointer to it.
  frame_.SetView(nullptr, nullptr);
  view_.reset();
  window_.reset();
}

std::unique_ptr<QMenu> ListWindow::MakeContextMenu(const clist::ClMenu& menu, QWidget* parent) {
  auto popup = std::make_unique<QMenu>(parent);
  popup->setToolTipsVisible(true);
  for (const clist::ClMenuItem& item : menu.Items()) {
    if (item.IsSeparator()) {
      popup->addSeparator();
      continue;
    }
    QAction* a = popup->addAction(ToQString(item.text));
    // ShowContextMenu reads the command number back from here once an item is chosen.
    a->setData(item.id);
    const CommandLook look = Look(item.id);
    // Either side can switch an item off: the module by graying it, the host through its look.
    // This must come before the tooltip is chosen, which depends on the outcome: an item grayed by
    // the module shows offTip even when the look itself is enabled, and falls back to the ordinary
    // tip if offTip is empty.
    a->setEnabled(!item.grayed && look.enabled);
    const std::string& tip = a->isEnabled() || look.offTip.empty() ? look.tip : look.offTip;
    if (!tip.empty()) a->setToolTip(QString::fromStdString(tip));
  }
  return popup;
}

void ListWindow::ShowContextMenu(const clist::ClMenu& menu, Point at) {
  auto* viewport = dynamic_cast<QtViewport*>(view_->GetViewport());
  if (!viewport || !viewport->Area()) return;
  std::unique_ptr<QMenu> popup = MakeContextMenu(menu, viewport->Area());
  // `at` is in the viewport's coordinates while exec wants screen ones. exec returns null when the
  // menu is dismissed, and then no command is routed.
  QAction* chosen = popup->exec(viewport->Area()->viewport()->mapToGlobal(QPoint(at.x, at.y)));
  if (chosen) frame_.RouteCommand(chosen->data().toInt());
}

void ListWindow::UpdateBar() {
  clist::CCLstStyleBar* style = frame_.StyleBar();
  ToolBar* bar = style ? style->Bar() : nullptr;
  if (!bar) return;
  auto* qtBar = dynamic_cast<QtToolBar*>(bar);
  for (const ToolButton& b : clist::CCLstStyleBar::Layout(style->Info())) {
    if (b.command <= 0) continue;
    const CommandLook look = Look(b.command);
    // The state goes through the general ToolBar interface, but tooltips need the Qt button, so a
    // bar of another kind gets its state only.
    bar->SetButtonState(b.command, look.enabled, look.checked);
    QToolButton* button = qtBar ? qtBar->Button(b.command) : nullptr;
    if (!button) continue;
    // The bar's own tooltip while the command works; the reason when it is off.
    const QString own = b.tooltip.empty() ? QString::fromStdString(look.tip) : ToQString(b.tooltip);
    button->setToolTip(look.enabled ? own : QString::fromStdString(look.tip));
  }
}

Viewport* ListWindow::ListViewport() const { return view_ ? view_->GetViewport() : nullptr; }

namespace {

// The commands the document carries out itself.
bool IsDocumentCommand(int command) {
  // IsCommandEnabled answers just yes or no, so this list is what lets StateOf tell a document
  // command that is off from a command nobody knows. A command the document newly carries out has
  // to be added here to be reported as handled.
  switch (command) {
    case clist::kCmdViewRefresh: case clist::kCmdFileOpen: case clist::kCmdFileNewClient:
    case clist::kCmdFileDelete: case clist::kCmdFileActivate: case clist::kCmdHelp:
      return true;
    default:
      return false;
  }
}

}  // namespace

clist::CClView::CommandState ListWindow::StateOf(int command) const {
  // Answered here because the summary is run by this window's own command target: it is on when
  // the document has objects and no summary is open.
  if (command == clist::CStatSumDlg::kCommand)
    return {true, !*statSumRunning_ && session_.Doc().Objects() != nullptr, false};
  // The view's answer wins when it knows the command; the document is asked only for the commands
  // listed above, and for the rest the view's unhandled state is returned.
  clist::CClView::CommandState state = view_->QueryCommand(command);
  if (state.handled || !IsDocumentCommand(command)) return state;
  return {true, session_.Doc().IsCommandEnabled(command), false};
}

bool ListWindow::IsEnabled(int command) const { return Look(command).enabled; }

bool ListWindow::IsChecked(int command) const { return Look(command).checked; }

CommandLook ListWindow::Look(int command) const {
  // The host's function replaces the list's own state entirely. StateOf does not consult looks_,
  // so that function can call StateOf without looping back here.
  if (looks_) return looks_(command);
  const clist::CClView::CommandState state = StateOf(command);
  // An unhandled command counts as off, and without a host there are no tooltips.
  return {state.handled && state.enabled, state.checked, {}, {}};
}

}  // namespace kx::host
