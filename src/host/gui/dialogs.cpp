/*
 * Builds modal Qt forms over model objects and runs each one to its end before returning. A form
 * fills its widgets from the model; its OK handler copies them back and, where the model checks
 * input, asks it whether the form may close, so a refusal leaves the form open with the typing
 * intact. Some handlers write to the model while the user clicks, so after a cancel it can differ
 * from what was passed in. The handlers capture locals by reference, which holds because exec()
 * returns before those locals go. The append-or-replace question is a message box instead, read
 * after it closes.
 */
#include "dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "clist/exchange/export_dlg.h"
#include "clist/exchange/practice_export_dlg.h"
#include "clist/batch/clone_dlg.h"
#include "clist/common/resource_strings.h"
#include "clist/filters/filter_catalogue.h"
#include "clist/filters/filter_edit_dlg.h"
#include "clist/filters/filter_select_dlg.h"
#include "clist/filters/filter_status_pick_dlg.h"
#include "clist/model/activation_dlg.h"
#include "clist/model/cl_doc.h"
#include "clist/transfer/extract_dlgs.h"
#include "clist/transfer/merge_client_dlg.h"
#include "clist/model/jump_dlg.h"
#include "clist/window/field_chooser_dlg.h"
#include "platform/qt/qt_convert.h"
#include "suite/help.h"

namespace kx::host {
namespace {

// Any `lang` other than 'F' gives English. Both texts must be UTF-8, which is why accented letters
// are spelled as byte escapes such as \xC3\xA9 for é. A literal is split in two where the next
// letter is also a hex digit: in "Ann\xC3\xA9" "e" the final e would otherwise be read as part of
// the escape.
QString T(char lang, const char* english, const char* french) {
  return QString::fromUtf8(lang == 'F' ? french : english);
}

// Blocks until the user closes the box, so code after a call, such as moving the focus to a field,
// runs once the message has been read.
void Refuse(QWidget* parent, const std::string& message) {
  QMessageBox::warning(parent, QString(), ToQString(message));
}

// A check box for each list column ("column<tag>", with its title), laid out down three
// columns of `grid`; checked as `checked` says.
std::vector<std::pair<int, QCheckBox*>> AddColumnBoxes(
    QGridLayout* grid, const std::vector<std::pair<int, std::string>>& columns,
    const std::function<bool(int)>& checked) {
  // Keeps the order of `columns` so that callers can walk tags and boxes together. The pointers
  // don't own the boxes: Qt gives them a parent once the grid sits in a dialog's layout, which
  // PresentFieldChooser does only after this returns.
  std::vector<std::pair<int, QCheckBox*>> boxes;
  // Rounds up, so that three columns suffice: 7 boxes give 9 / 3 = 3 rows, and box 3 lands at row
  // 0 of column 1. An empty list gives 0, but then the loop, with its division by perColumn, never
  // runs.
  const int perColumn = int(columns.size() + 2) / 3;
  for (const auto& [tag, title] : columns) {
    auto* box = new QCheckBox(ToQString(title));
    box->setObjectName(QStringLiteral("column%1").arg(tag));
    box->setChecked(checked(tag));
    // Taken before the push_back, so it is this box's index from 0.
    const int i = int(boxes.size());
    grid->addWidget(box, i % perColumn, i / perColumn);
    boxes.push_back({tag, box});
  }
  return boxes;
}

}  // namespace

// The returned box has no parent yet; the caller must add it to the dialog's layout, which takes
// it over. `accept` is copied into the connection, but whatever it captured by reference must live
// until the dialog has finished running.
QDialogButtonBox* DialogButtons(QDialog& dlg, char lang, int helpTopic,
                                std::function<bool()> accept) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                   QDialogButtonBox::Help);
  box->button(QDialogButtonBox::Cancel)->setText(T(lang, "Cancel", "Annuler"));
  box->button(QDialogButtonBox::Help)->setText(T(lang, "Help", "Aide"));
  // The button box's accepted signal goes through `accept` and not straight to QDialog::accept,
  // which would close the form before its input had been stored and checked.
  QObject::connect(box, &QDialogButtonBox::accepted, &dlg, [&dlg, accept] {
    if (accept()) dlg.accept();
  });
  QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  QObject::connect(box, &QDialogButtonBox::helpRequested, &dlg,
                   [helpTopic] { KorvaxHelp(helpTopic); });
  // F1 asks for the same help as the button.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &dlg);
  QObject::connect(f1, &QShortcut::activated, &dlg, [helpTopic] { KorvaxHelp(helpTopic); });
  return box;
}

bool PresentJump(QWidget* parent, clist::CDlgCLstJmp& dialog, const clist::JumpDialogEnv& env) {
  const char lang = env.language;
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("jumpDialog"));
  dlg.setWindowTitle(T(lang, "Find a client", "Trouver un client"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* edit = new QLineEdit(ToQString(dialog.text));
  edit->setObjectName(QStringLiteral("jumpText"));
  layout->addWidget(new QLabel(T(lang, "Find:", "Trouver :")));
  layout->addWidget(edit);
  auto* kinds = new QGroupBox(T(lang, "Search by", "Rechercher par"));
  auto* kindLayout = new QVBoxLayout(kinds);
  // The group's ids are the search kinds themselves, so checkedId() can go to the model as it is.
  // The rows of `names` must therefore stay in the order of the model's kind numbers.
  auto* group = new QButtonGroup(&dlg);
  const char* const names[][2] = {{"Name", "Nom"},
                                  {"Client number", "Num\xC3\xA9ro de client"},
                                  {"Social insurance or business number",
                                   "Num\xC3\xA9ro d'assurance sociale ou d'entreprise"},
                                  {"Telephone number", "Num\xC3\xA9ro de t\xC3\xA9l\xC3\xA9phone"}};
  for (int k = 0; k < 4; ++k) {
    auto* b = new QRadioButton(T(lang, names[k][0], names[k][1]));
    // Only the name and SIN kinds can be switched off, each by its own answer from the model; the
    // other two stay available.
    b->setEnabled((k != clist::kSearchName || dialog.NameEnabled()) &&
                  (k != clist::kSearchSin || dialog.SinEnabled()));
    b->setChecked(k == dialog.kind);
    group->addButton(b, k);
    kindLayout->addWidget(b);
  }
  layout->addWidget(kinds);
  layout->addWidget(DialogButtons(dlg, lang, clist::CDlgCLstJmp::kHelpTopic, [&] {
    // The kind and the text both go into the model before Ok(env), which has nothing else to tell
    // it what the user entered. When it answers false, the form stays open.
    dialog.Choose(group->checkedId());
    dialog.text = FromQString(edit->text());
    return dialog.Ok(env);
  }));
  edit->setFocus();
  // Once shown: showing gives the field its focus, which selects its whole text, and a
  // character typed into the list must go on with what comes next, not be replaced by it.
  const bool caretAtEnd = dialog.caretAtEnd;
  // A zero delay runs this on the first pass of the event loop inside exec(), after the form is
  // shown. With "b" already typed and caretAtEnd set, the caret goes to position 1 and a following
  // "o" makes "bo"; with the text selected, the "o" would replace it. `edit` as the context object
  // drops the call if the field is gone.
  QTimer::singleShot(0, edit, [edit, caretAtEnd] {
    edit->setFocus();
    if (caretAtEnd) edit->setCursorPosition(edit->text().size());
    else edit->selectAll();
  });
  return dlg.exec() == QDialog::Accepted;
}

bool PresentFilterSelect(QWidget* parent, clist::FilterSelectDlg& dialog, char lang) {
  QDialog dlg(parent);
  dlg.setWindowTitle(T(lang, "Select a filter", "Choisir un filtre"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* group = new QButtonGroup(&dlg);
  // Indexed by filter number, with null for an entry the model hides, so that a button's index,
  // its group id and the model's number agree even when there are gaps.
  std::vector<QRadioButton*> buttons(clist::kFilterMaxEntries, nullptr);
  for (int n = 0; n < clist::kFilterMaxEntries; ++n) {
    if (!dialog.Visible(n)) continue;
    buttons[n] = new QRadioButton(ToQString(dialog.Label(n)));
    buttons[n]->setChecked(n == dialog.Selected());
    group->addButton(buttons[n], n);
    layout->addWidget(buttons[n]);
  }
  auto* edit = new QPushButton(T(lang, "Edit...", "Modifier..."));
  edit->setEnabled(dialog.EditEnabled());
  // Each click goes to the model at once, because EditEnabled() depends on which filter is
  // selected. The OK handler then has nothing to copy, and a cancel doesn't take the selection
  // back: callers should go by the return value. idClicked comes from user clicks, not from the
  // setChecked calls above.
  QObject::connect(group, &QButtonGroup::idClicked, &dlg, [&](int n) {
    dialog.Select(n);
    edit->setEnabled(dialog.EditEnabled());
  });
  // Editing can change what a filter is called, so the labels of all the shown entries are read
  // again afterwards; null slots are the hidden ones.
  QObject::connect(edit, &QPushButton::clicked, &dlg, [&] {
    dialog.Edit();
    for (int n = 0; n < clist::kFilterMaxEntries; ++n)
      if (buttons[n]) buttons[n]->setText(ToQString(dialog.Label(n)));
  });
  layout->addWidget(edit, 0, Qt::AlignLeft);
  layout->addWidget(
      DialogButtons(dlg, lang, clist::FilterSelectDlg::kHelpTopic, [] { return true; }));
  return dlg.exec() == QDialog::Accepted;
}

bool PresentStatusPick(QWidget* parent, clist::FilterStatusPickDlg& dialog, char lang) {
  QDialog dlg(parent);
  dlg.setWindowTitle(T(lang, "Statuses", "\xC3\x89tats"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* grid = new QGridLayout;
  std::vector<std::pair<int, QCheckBox*>> boxes;
  // Counts the boxes for placement only, since the items' own numbers needn't be consecutive.
  // Twelve go down each grid column: the box with i = 13 sits at row 13 % 12 = 1, column 13 / 12 =
  // 1.
  int i = 0;
  for (int item : clist::FilterStatusPickDlg::Items()) {
    auto* box = new QCheckBox(ToQString(clist::FilterStatusPickDlg::Label(item, lang)));
    box->setChecked(dialog.Ticked(item));
    box->setEnabled(dialog.Enabled(item));
    grid->addWidget(box, i % 12, i / 12);
    boxes.push_back({item, box});
    ++i;
  }
  layout->addLayout(grid);
  auto* clear = new QPushButton(T(lang, "Clear all", "Tout effacer"));
  // Unticks the boxes on the form, disabled ones included, and leaves the model alone, so Cancel
  // still drops the clearing.
  QObject::connect(clear, &QPushButton::clicked, &dlg, [&] {
    for (auto& [item, box] : boxes) box->setChecked(false);
  });
  layout->addWidget(clear, 0, Qt::AlignLeft);
  layout->addWidget(DialogButtons(dlg, lang, clist::FilterStatusPickDlg::kHelpTopic, [&] {
    // The loop below only turns items on, so the old ticks have to go first; otherwise a status
    // the user had unticked would stay set.
    dialog.ClearAll();
    for (auto& [item, box] : boxes)
      if (box->isChecked()) dialog.SetTicked(item, true);
    return true;
  }));
  return dlg.exec() == QDialog::Accepted;
}

bool PresentFilterEdit(QWidget* parent, clist::FilterEditDlg& dialog, char lang) {
  using E = clist::FilterEditDlg;
  QDialog dlg(parent);
  dlg.setWindowTitle(T(lang, "Edit the filter", "Modifier le filtre"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* form = new QFormLayout;
  auto line = [](const std::string& text) { return new QLineEdit(ToQString(text)); };
  QLineEdit* name = line(dialog.name);
  QLineEdit* user = line(dialog.userId);
  user->setEnabled(dialog.UserIdEnabled());
  form->addRow(T(lang, "Name:", "Nom :"), name);
  form->addRow(T(lang, "User:", "Utilisateur :"), user);
  auto* statuses = new QLabel;
  // Shows the model's statuses, not the widgets', so it must be called after each change to them.
  // An empty list is shown as "*".
  auto showStatuses = [&] {
    QStringList names;
    for (const std::string& s : dialog.StatusItemNames()) names << ToQString(s);
    statuses->setText(names.isEmpty() ? QStringLiteral("*") : names.join(QStringLiteral(", ")));
  };
  showStatuses();
  auto* pick = new QPushButton(T(lang, "Statuses...", "\xC3\x89tats..."));
  // The picker works on an object of its own, handed back only after its OK, so cancelling it
  // leaves the filter's statuses as they were. Once taken, though, the pick is in `dialog`
  // straight away, and cancelling the editor itself doesn't undo it here.
  QObject::connect(pick, &QPushButton::clicked, &dlg, [&] {
    clist::FilterStatusPickDlg picker = dialog.StatusPicker();
    if (PresentStatusPick(&dlg, picker, lang)) {
      dialog.TakeStatusPick(picker);
      showStatuses();
    }
  });
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(statuses, 1);
  statusRow->addWidget(pick);
  form->addRow(T(lang, "Statuses:", "\xC3\x89tats :"), statusRow);
  // The row index is stored as statusMode, so the labels must come in the order of the mode
  // numbers.
  auto* mode = new QComboBox;
  for (const std::string& m : dialog.StatusModeLabels()) mode->addItem(ToQString(m));
  mode->setCurrentIndex(dialog.statusMode);
  form->addRow(T(lang, "Status mode:", "Mode des \xC3\xA9tats :"), mode);
  QLineEdit* daysFrom = line(dialog.daysFrom);
  QLineEdit* daysTo = line(dialog.daysTo);
  QLineEdit* dateFrom = line(dialog.dateFrom);
  QLineEdit* dateTo = line(dialog.dateTo);
  // The row has no parent when it is returned; form->addRow takes it over, and the two fields with
  // it.
  auto pair = [](QWidget* a, QWidget* b) {
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b);
    return row;
  };
  form->addRow(T(lang, "Days since the last change:", "Jours depuis la derni\xC3\xA8re modification :"),
               pair(daysFrom, daysTo));
  form->addRow(T(lang, "Birth date or year end:",
                 "Date de naissance ou fin d'exercice :"),
               pair(dateFrom, dateTo));
  QLineEdit* keywords[4];
  QLineEdit* values[4];
  for (int k = 0; k < 4; ++k) {
    keywords[k] = line(dialog.keyword[k]);
    values[k] = line(dialog.value[k]);
    form->addRow(T(lang, "Keyword and value:", "Mot cl\xC3\xA9 et valeur :"),
                 pair(keywords[k], values[k]));
  }
  auto* language = new QComboBox;
  // The row index is the language value given to SetLanguage(): 0 any, 1 English, 2 French. The
  // order of the rows must not change on its own.
  language->addItems({T(lang, "Any language", "Toute langue"), QStringLiteral("English"),
                      QString::fromUtf8("Fran\xC3\xA7" "ais")});
  language->setCurrentIndex(dialog.language);
  form->addRow(T(lang, "Language:", "Langue :"), language);
  QLineEdit* expression = line(dialog.expression);
  expression->setMaxLength(E::kMaxExpressionTyped);
  form->addRow(T(lang, "Expression:", "Expression :"), expression);
  layout->addLayout(form);

  // Maps the model's field numbers to line edits, so that a refusal can point at the field
  // concerned. Numbers with no line edit stay null. The array is sized by kExpression, so a field
  // numbered above it would need a larger array and a wider range check in the OK handler.
  QLineEdit* fieldEdits[E::kExpression + 1] = {};
  fieldEdits[E::kName] = name;
  fieldEdits[E::kUser] = user;
  fieldEdits[E::kDaysFrom] = daysFrom;
  fieldEdits[E::kDaysTo] = daysTo;
  fieldEdits[E::kDateFrom] = dateFrom;
  fieldEdits[E::kDateTo] = dateTo;
  // Relies on the four keyword numbers being consecutive, and the four value numbers likewise.
  for (int k = 0; k < 4; ++k) {
    fieldEdits[E::kKeyword1 + k] = keywords[k];
    fieldEdits[E::kValue1 + k] = values[k];
  }
  fieldEdits[E::kExpression] = expression;
  // Everything is stored before Ok() runs, so a refused form leaves the rejected text in the model
  // as well as on the screen. The statuses are missing from the list because the picker has
  // already stored them.
  layout->addWidget(DialogButtons(dlg, lang, E::kHelpTopic, [&] {
    dialog.name = FromQString(name->text());
    dialog.userId = FromQString(user->text());
    dialog.statusMode = mode->currentIndex();
    dialog.daysFrom = FromQString(daysFrom->text());
    dialog.daysTo = FromQString(daysTo->text());
    dialog.dateFrom = FromQString(dateFrom->text());
    dialog.dateTo = FromQString(dateTo->text());
    for (int k = 0; k < 4; ++k) {
      dialog.keyword[k] = FromQString(keywords[k]->text());
      dialog.value[k] = FromQString(values[k]->text());
    }
    dialog.SetLanguage(language->currentIndex());
    dialog.expression = FromQString(expression->text());
    if (dialog.Ok()) return true;
    // The message comes first and the focus after it, so that the caret is in the refused field
    // when the box closes. A field number outside the table, or one with no line edit, gets the
    // message alone. If Ok() fails without a refusal, the form just stays open.
    if (const auto& refusal = dialog.Refusal()) {
      Refuse(&dlg, refusal->message);
      if (refusal->field >= 0 && refusal->field <= E::kExpression && fieldEdits[refusal->field]) {
        fieldEdits[refusal->field]->setFocus();
        fieldEdits[refusal->field]->setCursorPosition(refusal->caret);
      }
    }
    return false;
  }));
  return dlg.exec() == QDialog::Accepted;
}

bool PresentActivation(QWidget* parent, clist::CCLInactivateDlg& dialog, char lang) {
  QDialog dlg(parent);
  dlg.setWindowTitle(T(lang, "Activate or inactivate", "Activer ou d\xC3\xA9sactiver"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* group = new QButtonGroup(&dlg);
  const char* const states[][2] = {{"Active client", "Client actif"},
                                   {"Inactive client", "Client inactif"}};
  // The button ids are the state numbers, so `states` needs one row for each of the kStates
  // values, in the same order.
  for (int s = 0; s < clist::CCLInactivateDlg::kStates; ++s) {
    auto* b = new QRadioButton(T(lang, states[s][0], states[s][1]));
    b->setChecked(s == dialog.state);
    group->addButton(b, s);
    layout->addWidget(b);
  }
  auto* year = new QLineEdit(ToQString(dialog.year));
  auto* form = new QFormLayout;
  form->addRow(T(lang, "Year:", "Ann\xC3\xA9" "e :"), year);
  layout->addLayout(form);
  layout->addWidget(DialogButtons(dlg, lang, clist::CCLInactivateDlg::kHelpTopic, [&] {
    // checkedId() is -1 when no button is checked, which happens if the model came in with a state
    // outside the range; that becomes state 0. The year is passed on as typed, with no check here.
    dialog.state = std::max(group->checkedId(), 0);
    dialog.year = FromQString(year->text());
    return true;
  }));
  return dlg.exec() == QDialog::Accepted;
}

bool PresentFieldChooser(QWidget* parent, clist::CCListFieldDlg& dialog, char lang) {
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("fieldChooser"));
  // A title set by the caller wins over the standard one and is shown as it is, whatever `lang`
  // says.
  dlg.setWindowTitle(dialog.title.empty() ? T(lang, "Columns", "Colonnes")
                                          : ToQString(dialog.title));
  auto* layout = new QVBoxLayout(&dlg);
  auto* grid = new QGridLayout;
  std::vector<std::pair<int, std::string>> columns;
  for (int tag : dialog.Tags()) columns.emplace_back(tag, dialog.Label(tag, lang));
  const auto boxes = AddColumnBoxes(grid, columns, [&](int tag) { return dialog.Checked(tag); });
  layout->addLayout(grid);
  auto* defaults = new QPushButton(T(lang, "Defaults", "Par d\xC3\xA9" "faut"));
  // Resets the model first and then makes the boxes follow it, discarding ticks not yet confirmed.
  // The reset is in the model at once, so a later Cancel doesn't bring the old choice back.
  QObject::connect(defaults, &QPushButton::clicked, &dlg, [&] {
    dialog.Defaults();
    for (auto& [tag, box] : boxes) box->setChecked(dialog.Checked(tag));
  });
  layout->addWidget(defaults, 0, Qt::AlignLeft);
  layout->addWidget(DialogButtons(dlg, lang, dialog.TemplateId(), [&] {
    // Both ticked and unticked boxes are written, so unlike in the status picker no clearing is
    // needed beforehand.
    for (auto& [tag, box] : boxes) dialog.SetChecked(tag, box->isChecked());
    return true;
  }));
  return dlg.exec() == QDialog::Accepted;
}

bool PresentExport(QWidget* parent, clist::ExportDlg& dialog, char lang) {
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("exportDialog"));
  dlg.setWindowTitle(T(lang, "Export the marked clients", "Exporter les clients marqu\xC3\xA9s"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* form = new QFormLayout;
  auto* mode = new QComboBox;
  mode->setObjectName(QStringLiteral("mode"));
  for (const auto& [m, name] : clist::ExportDlg::Modes(lang)) {
    // The mode number travels as the item's data, so the rows may come in any order and the
    // numbers may have gaps. The item just added is at count() - 1. If no mode matches the
    // model's, the combo box stays on its first row, and the sync() call below puts that row's
    // mode into the model.
    mode->addItem(ToQString(name), m);
    if (m == dialog.mode) mode->setCurrentIndex(mode->count() - 1);
  }
  form->addRow(T(lang, "Export:", "Exportation :"), mode);
  auto* path = new QLineEdit(PathToQString(dialog.path));
  path->setObjectName(QStringLiteral("path"));
  auto* browse = new QPushButton(T(lang, "Browse...", "Parcourir..."));
  QObject::connect(browse, &QPushButton::clicked, &dlg, [&dlg, path, lang] {
    const QString chosen = QFileDialog::getSaveFileName(&dlg, T(lang, "Export to", "Exporter vers"),
                                                        path->text());
    // A cancelled file chooser returns an empty string, and the path already typed is then kept.
    if (!chosen.isEmpty()) path->setText(chosen);
  });
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(path, 1);
  pathRow->addWidget(browse);
  form->addRow(T(lang, "File:", "Fichier :"), pathRow);
  layout->addLayout(form);
  auto* columns = new QGroupBox(T(lang, "Columns", "Colonnes"));
  auto* grid = new QGridLayout(columns);
  const auto boxes = AddColumnBoxes(grid, dialog.Columns(),
                                    [&](int tag) { return dialog.tags.count(tag) != 0; });
  layout->addWidget(columns);
  auto* append = new QCheckBox(T(lang, "Add to the file", "Ajouter au fichier"));
  append->setObjectName(QStringLiteral("append"));
  append->setChecked(dialog.append);
  auto* utf8 = new QCheckBox(T(lang, "UTF-8 text", "Texte UTF-8"));
  utf8->setChecked(dialog.utf8);
  layout->addWidget(append);
  layout->addWidget(utf8);
  // Stores the mode before asking NeedsPath(), so that the answer is for the mode just chosen. The
  // column boxes are off for modes 3, 4, 5 and 10, and the append and UTF-8 boxes are on only for
  // 1 and 2; mode 10, for example, turns off all three. This runs on each change of mode, so the
  // new mode stays in the model even after a cancel.
  auto sync = [&dialog, mode, path, columns, append, utf8] {
    dialog.mode = mode->currentData().toInt();
    path->setEnabled(dialog.NeedsPath());
    columns->setEnabled(dialog.mode != 3 && dialog.mode != 4 && dialog.mode != 5 && dialog.mode != 10);
    append->setEnabled(dialog.mode == 1 || dialog.mode == 2);
    utf8->setEnabled(dialog.mode == 1 || dialog.mode == 2);
  };
  // Connected after the list is filled, so that adding items doesn't trigger it; the direct call
  // that follows sets the starting state.
  QObject::connect(mode, &QComboBox::currentIndexChanged, &dlg, [sync](int) { sync(); });
  sync();
  layout->addWidget(DialogButtons(dlg, lang, clist::CClDoc::kHelpTopic, [&] {
    // Disabled widgets are read like the others, so the model can receive ticked columns or an
    // append flag that its mode has no use for. The tags are cleared first because the loop only
    // inserts, which also drops a tag that has no box.
    dialog.mode = mode->currentData().toInt();
    dialog.path = PathFromQString(path->text());
    dialog.tags.clear();
    for (auto& [tag, box] : boxes)
      if (box->isChecked()) dialog.tags.insert(tag);
    dialog.append = append->isChecked();
    dialog.utf8 = utf8->isChecked();
    std::string error;
    if (dialog.Accept(&error)) return true;
    Refuse(&dlg, error);
    return false;
  }));
  return dlg.exec() == QDialog::Accepted;
}

bool PresentClone(QWidget* parent, clist::CCloneDlg& dialog, char lang) {
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("cloneDialog"));
  dlg.setWindowTitle(T(lang, "Clone into a family", "Cloner dans une famille"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* members = new QGroupBox(T(lang, "Copy", "Copier"));
  auto* membersLayout = new QVBoxLayout(members);
  // Separate groups for the members and the destination keep the two choices independent, and
  // their ids are the model's own numbers.
  auto* memberGroup = new QButtonGroup(&dlg);
  const char* const choices[][2] = {{"The highlighted client", "Le client en surbrillance"},
                                    {"The marked members of its family",
                                     "Les membres marqu\xC3\xA9s de sa famille"},
                                    {"The whole family", "Toute la famille"}};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(T(lang, choices[i][0], choices[i][1]));
    b->setObjectName(QStringLiteral("members%1").arg(i));
    b->setChecked(i == dialog.members);
    // Only the marked-members choice can be unavailable; the other two are always offered.
    b->setEnabled(i != clist::CCloneDlg::kMarkedMembers || dialog.MarkedChoiceEnabled());
    memberGroup->addButton(b, i);
    membersLayout->addWidget(b);
  }
  layout->addWidget(members);
  auto* adjust = new QCheckBox(T(lang, "Adjust the copies' records", "Ajuster les dossiers des copies"));
  adjust->setObjectName(QStringLiteral("adjust"));
  adjust->setChecked(dialog.adjust);
  adjust->setEnabled(dialog.AdjustEnabled());
  layout->addWidget(adjust);
  auto* dest = new QGroupBox(T(lang, "Into", "Dans"));
  auto* destLayout = new QVBoxLayout(dest);
  auto* destGroup = new QButtonGroup(&dlg);
  auto* toNew = new QRadioButton(T(lang, "A new family", "Une nouvelle famille"));
  auto* toExisting = new QRadioButton(T(lang, "An existing family", "Une famille existante"));
  toNew->setObjectName(QStringLiteral("toNew"));
  toExisting->setObjectName(QStringLiteral("toExisting"));
  destGroup->addButton(toNew, clist::CCloneDlg::kNewFamily);
  destGroup->addButton(toExisting, clist::CCloneDlg::kExistingFamily);
  destLayout->addWidget(toNew);
  destLayout->addWidget(toExisting);
  auto* form = new QFormLayout;
  // With no string for this language, the label is left blank and the form still works.
  auto* label = new QLabel(ToQString(clist::ResourceString(652, lang).value_or("")));
  auto* number = new QLineEdit(ToQString(dialog.number));
  number->setObjectName(QStringLiteral("number"));
  number->setMaxLength(8);
  form->addRow(label, number);
  destLayout->addLayout(form);
  auto* dependants = new QCheckBox(T(lang, "Add the copies as dependants",
                                     "Ajouter les copies comme personnes \xC3\xA0 charge"));
  dependants->setObjectName(QStringLiteral("asDependants"));
  dependants->setChecked(dialog.asDependants);
  destLayout->addWidget(dependants);
  layout->addWidget(dest);
  // The destination is stored first, because DestinationFieldsEnabled() has to answer for the new
  // choice. The OK handler therefore doesn't store it again.
  auto follow = [&] {
    dialog.ChooseDestination(destGroup->checkedId());
    const bool on = dialog.DestinationFieldsEnabled();
    label->setEnabled(on);
    number->setEnabled(on);
    dependants->setEnabled(on);
  };
  (dialog.destination == clist::CCloneDlg::kExistingFamily ? toExisting : toNew)->setChecked(true);
  // One of the two buttons must be checked before this call, or checkedId() would hand the model
  // -1. It is called directly because idClicked isn't sent for setChecked.
  follow();
  QObject::connect(destGroup, &QButtonGroup::idClicked, &dlg, [&](int) { follow(); });
  layout->addWidget(DialogButtons(dlg, lang, clist::CCloneDlg::kHelpTopic, [&] {
    dialog.members = std::max(memberGroup->checkedId(), 0);
    dialog.adjust = adjust->isChecked();
    dialog.number = FromQString(number->text());
    dialog.asDependants = dependants->isChecked();
    // Validate() answers 0 when the form may close, otherwise the number of the message to show.
    // That message is used as a printf format with DestinationClient() as its only argument, so
    // its text in either language may hold at most one conversion, of the matching type. Anything
    // past 511 bytes is cut off.
    if (const int message = dialog.Validate()) {
      char text[512];
      std::snprintf(text, sizeof text, clist::ResourceString(message, lang).value_or("").c_str(),
                    dialog.DestinationClient());
      Refuse(&dlg, text);
      return false;
    }
    return true;
  }));
  return dlg.exec() == QDialog::Accepted;
}

// Has three outcomes and no help button, so it builds its own button box instead of using
// DialogButtons().
int PresentPracticeId(QWidget* parent, clist::PracticeExportDlg& dialog, char lang) {
  using D = clist::PracticeExportDlg;
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("practiceIdDialog"));
  dlg.setWindowTitle(T(lang, "Practice client ID", "ID client du cabinet"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* form = new QFormLayout;
  form->addRow(T(lang, "Client:", "Client :"), new QLabel(ToQString(dialog.ClientText())));
  form->addRow(T(lang, "Name:", "Nom :"), new QLabel(ToQString(dialog.Name())));
  form->addRow(T(lang, "Number:", "Num\xC3\xA9ro :"), new QLabel(ToQString(dialog.Number())));
  auto* id = new QLineEdit;
  id->setObjectName(QStringLiteral("id"));
  id->setMaxLength(int(D::kMaxId));
  form->addRow(T(lang, "ID:", "ID :"), id);
  layout->addLayout(form);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  box->button(QDialogButtonBox::Cancel)->setText(T(lang, "Cancel", "Annuler"));
  // An action-role button sends neither accepted nor rejected, so Skip needs the click handler of
  // its own below.
  QPushButton* skip = box->addButton(T(lang, "Skip", "Passer"), QDialogButtonBox::ActionRole);
  QPushButton* ok = box->button(QDialogButtonBox::Ok);
  ok->setEnabled(false);
  // The model gets the ID at each change, so OkEnabled() judges the current text and the OK
  // handler needn't read the field. textChanged also fires for setText(), where textEdited would
  // not. OK starts disabled above because nothing is sent for the field's initial empty text.
  QObject::connect(id, &QLineEdit::textChanged, &dlg, [&dialog, ok](const QString& text) {
    dialog.SetId(FromQString(text));
    ok->setEnabled(dialog.OkEnabled());
  });
  // Starting from kCancel covers every way out that sets no answer: the Cancel button, Escape and
  // closing the window. OK and Skip set theirs before closing the dialog, and exec()'s own result
  // is ignored.
  int answer = D::kCancel;
  QObject::connect(box, &QDialogButtonBox::accepted, &dlg, [&] {
    std::string error;
    if (!dialog.Accept(&error)) return Refuse(&dlg, error);
    answer = D::kOk;
    dlg.accept();
  });
  QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  QObject::connect(skip, &QPushButton::clicked, &dlg, [&] {
    answer = D::kSkip;
    dlg.accept();
  });
  layout->addWidget(box);
  id->setFocus();
  dlg.exec();
  return answer;
}

bool PresentMergeQuestion(QWidget* parent, clist::CMergeThisClientDlg& dialog, char lang) {
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("mergeQuestion"));
  dlg.setWindowTitle(T(lang, "Merge this client?", "Fusionner ce client?"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* who = new QLabel(ToQString(dialog.Line1()));
  who->setObjectName(QStringLiteral("mergeClient"));
  layout->addWidget(who);
  // The extra line is left out when the model has none, so no empty label takes up space.
  if (!dialog.Line3().empty()) layout->addWidget(new QLabel(ToQString(dialog.Line3())));
  auto* group = new QButtonGroup(&dlg);
  // The position of a row is the choice number given to the model, so the order matters. The &
  // marks a keyboard shortcut, and within one language each row needs its own letter: "Replace all
  // c&lients" uses L because R already belongs to the second row.
  const char* const choices[][2] = {
      {"&Merge: keep the newer records", "&Fusionner : garder les enregistrements les plus r\xC3\xA9" "cents"},
      {"&Replace with the incoming records", "&Remplacer par les enregistrements re\xC3\xA7us"},
      {"&Skip this client", "&Passer ce client"},
      {"Merge &all clients", "Fusionner &tous les clients"},
      {"Replace all c&lients", "Remplacer tous &les clients"}};
  for (int c = 0; c < 5; ++c) {
    auto* b = new QRadioButton(T(lang, choices[c][0], choices[c][1]));
    b->setObjectName(QStringLiteral("mergeChoice%1").arg(c));
    b->setChecked(c == dialog.choice);
    group->addButton(b, c);
    layout->addWidget(b);
  }
  auto* all = new QCheckBox(T(lang, "Do the same for every client", "Faire de m\xC3\xAAme pour chaque client"));
  all->setObjectName(QStringLiteral("mergeAll"));
  all->setChecked(dialog.applyToAll);
  layout->addWidget(all);
  layout->addWidget(DialogButtons(dlg, lang, clist::CMergeThisClientDlg::kHelpTopic, [&] {
    // Written on OK only, so a cancelled question leaves the model's choice and applyToAll as they
    // came in.
    dialog.choice = group->checkedId();
    dialog.applyToAll = all->isChecked();
    return true;
  }));
  return dlg.exec() == QDialog::Accepted;
}

bool PresentExtractAppend(QWidget* parent, clist::CExtractAppendDlg& dialog, char lang) {
  QMessageBox box(parent);
  box.setObjectName(QStringLiteral("extractAppend"));
  box.setIcon(QMessageBox::Question);
  // Both texts must keep the %1, which arg() replaces with the path.
  box.setText(T(lang, "%1 is already a transfer file. Add the clients to it, or replace it?",
                "%1 est d\xC3\xA9j\xC3\xA0 un fichier de transfert. Y ajouter les clients, ou le remplacer?")
                  .arg(PathToQString(dialog.path)));
  QPushButton* append = box.addButton(T(lang, "&Append", "&Ajouter"), QMessageBox::AcceptRole);
  QPushButton* replace = box.addButton(T(lang, "&Replace", "&Remplacer"), QMessageBox::DestructiveRole);
  box.addButton(T(lang, "Cancel", "Annuler"), QMessageBox::RejectRole);
  QPushButton* help = box.addButton(T(lang, "Help", "Aide"), QMessageBox::HelpRole);
  QObject::connect(help, &QPushButton::clicked, &box, [] { KorvaxHelp(clist::CExtractAppendDlg::kHelpTopic); });
  box.setDefaultButton(append);
  box.exec();
  // With buttons added by hand, exec()'s return value doesn't identify them, so the clicked button
  // is compared instead. Whatever isn't Append or Replace counts as a cancel, and here, unlike in
  // the forms above, the cancel is recorded in the model too.
  if (box.clickedButton() == append) dialog.choice = clist::CExtractAppendDlg::kAppend;
  else if (box.clickedButton() == replace) dialog.choice = clist::CExtractAppendDlg::kReplace;
  else dialog.choice = clist::CExtractAppendDlg::kCancel;
  return dialog.choice != clist::CExtractAppendDlg::kCancel;
}

}  // namespace kx::host
