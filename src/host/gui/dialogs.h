// The Qt forms of the list's dialogs: each presents its model (the jump dialog, the filter
// selection, the filter editor with its status picker, the activation dialog, the column
// chooser) until the
// model's OK accepts it or the user cancels. True for an accepted OK. Texts follow `lang`
// ('F' French).
#pragma once

class QWidget;

namespace kx::clist {
class CCLInactivateDlg;
class ExportDlg;
class PracticeExportDlg;
class CCListFieldDlg;
class CDlgCLstJmp;
class FilterEditDlg;
class FilterSelectDlg;
class FilterStatusPickDlg;
struct JumpDialogEnv;
}  // namespace kx::clist

namespace kx::host {

bool PresentJump(QWidget* parent, clist::CDlgCLstJmp& dialog, const clist::JumpDialogEnv& env);
bool PresentFilterSelect(QWidget* parent, clist::FilterSelectDlg& dialog, char lang);
bool PresentFilterEdit(QWidget* parent, clist::FilterEditDlg& dialog, char lang);
bool PresentStatusPick(QWidget* parent, clist::FilterStatusPickDlg& dialog, char lang);
bool PresentActivation(QWidget* parent, clist::CCLInactivateDlg& dialog, char lang);
bool PresentFieldChooser(QWidget* parent, clist::CCListFieldDlg& dialog, char lang);
bool PresentExport(QWidget* parent, clist::ExportDlg& dialog, char lang);
// The practice ID dialog's answer: PracticeExportDlg::kOk, kSkip or kCancel.
int PresentPracticeId(QWidget* parent, clist::PracticeExportDlg& dialog, char lang);

}  // namespace kx::host
