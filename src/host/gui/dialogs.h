// The Qt forms of the list's dialogs: each presents its model (the jump dialog, the filter
// selection, the filter editor with its status picker, the activation dialog, the column
// chooser, the clone dialog, the transfer questions) until the
// model's OK accepts it or the user cancels. True for an accepted OK. Texts follow `lang`
// ('F' French).
#pragma once

#include <functional>

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace kx::clist {
class CCLInactivateDlg;
class ExportDlg;
class PracticeExportDlg;
class CCloneDlg;
class CExtractAppendDlg;
class CMergeThisClientDlg;
class CCListFieldDlg;
class CDlgCLstJmp;
class FilterEditDlg;
class FilterSelectDlg;
class FilterStatusPickDlg;
struct JumpDialogEnv;
}  // namespace kx::clist

namespace kx::host {

// OK, Cancel and Help for a dialog (F1 too shows the help topic); OK runs `accept` and closes
// the dialog only when it answers true.
QDialogButtonBox* DialogButtons(QDialog& dlg, char lang, int helpTopic,
                                std::function<bool()> accept);

bool PresentJump(QWidget* parent, clist::CDlgCLstJmp& dialog, const clist::JumpDialogEnv& env);
bool PresentFilterSelect(QWidget* parent, clist::FilterSelectDlg& dialog, char lang);
bool PresentFilterEdit(QWidget* parent, clist::FilterEditDlg& dialog, char lang);
bool PresentStatusPick(QWidget* parent, clist::FilterStatusPickDlg& dialog, char lang);
bool PresentActivation(QWidget* parent, clist::CCLInactivateDlg& dialog, char lang);
bool PresentClone(QWidget* parent, clist::CCloneDlg& dialog, char lang);
bool PresentFieldChooser(QWidget* parent, clist::CCListFieldDlg& dialog, char lang);
bool PresentExport(QWidget* parent, clist::ExportDlg& dialog, char lang);
// The practice ID dialog's answer: PracticeExportDlg::kOk, kSkip or kCancel.
int PresentPracticeId(QWidget* parent, clist::PracticeExportDlg& dialog, char lang);
// The merge question for one incoming client; false when closed another way than OK.
bool PresentMergeQuestion(QWidget* parent, clist::CMergeThisClientDlg& dialog, char lang);
// Append to, or replace, an existing transfer file; false when cancelled.
bool PresentExtractAppend(QWidget* parent, clist::CExtractAppendDlg& dialog, char lang);

}  // namespace kx::host
