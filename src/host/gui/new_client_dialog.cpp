/*
 * Turns a typed form into a CSV import of one row. The field table serves both ends: it decides
 * which edits appear for the return type, and its column names become the header line over the
 * quoted values. The import runs from the OK callback while the dialog is still open. Success
 * leaves the new client's number in a local that becomes the result; a refusal leaves its reasons
 * in the red label under the form.
 */
#include "new_client_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "host/csv_import.h"
#include "dialogs.h"
#include "platform/qt/qt_convert.h"

namespace kx::host {
namespace {

constexpr int kHelpTopic = 32910;
constexpr int kFieldChars = 30;  // a field shows a whole name, street or e-mail address

QString T(char lang, const char* english, const char* french) {
  return QString::fromUtf8(lang == 'F' ? french : english);
}

struct Field {
  const char* column;  // the import's column name
  const char* english;
  const char* french;
  bool t1;     // shown for T1
  bool other;  // shown for the other return types
};

// T1 clients have a surname and a given name, the other return types a single name; the remaining
// fields appear for both. The order here is the order in the form and in the CSV row.
constexpr Field kFields[] = {
    {"client", "Client number (empty: the next)", "Num\xC3\xA9ro de client (vide : le suivant)",
     true, true},
    {"surname", "Surname", "Nom de famille", true, false},
    {"given", "Given name", "Pr\xC3\xA9nom", true, false},
    {"name", "Name", "Nom", false, true},
    {"number", "Number (SIN or BN)", "Num\xC3\xA9ro (NAS ou NE)", true, true},
    {"date", "Date (YYYY-MM-DD)", "Date (AAAA-MM-JJ)", true, true},
    {"province", "Province", "Province", true, true},
    {"phone1", "Telephone", "T\xC3\xA9l\xC3\xA9phone", true, true},
    {"email", "E-mail", "Courriel", true, true},
    {"street", "Street", "Rue", true, true},
    {"city", "City", "Ville", true, true},
    {"postal", "Postal code", "Code postal", true, true},
};

// A CSV value: quoted, inner quotes doubled.
std::string Quoted(const QString& value) {
  // Quoting keeps a comma inside one value: 12 Main St, Apt 4 stays a single street. Outer spaces
  // are trimmed, and Jean "J" Roy becomes "Jean ""J"" Roy".
  std::string out = "\"";
  for (char c : value.trimmed().toStdString()) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

}  // namespace

int32_t PresentNewClient(QWidget* parent, ClientDb& db, int plan, int year, char lang) {
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("newClientDialog"));
  dlg.setWindowTitle(T(lang, "New client", "Nouveau client"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  std::vector<std::pair<const Field*, QLineEdit*>> edits;
  for (const Field& f : kFields) {
    if (!(plan == 1 ? f.t1 : f.other)) continue;
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(f.column));
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * kFieldChars);
    form->addRow(T(lang, f.english, f.french), edit);
    edits.emplace_back(&f, edit);
  }
  auto* language = new QComboBox;
  language->setObjectName(QStringLiteral("language"));
  // The import gets the item's data, E or F, rather than its text, so the value does not depend on
  // the language of the form.
  language->addItem(T(lang, "English", "Anglais"), QStringLiteral("E"));
  language->addItem(T(lang, "French", "Fran\xC3\xA7" "ais"), QStringLiteral("F"));
  language->setCurrentIndex(lang == 'F' ? 1 : 0);
  form->addRow(T(lang, "Language", "Langue"), language);
  auto* error = new QLabel;
  error->setObjectName(QStringLiteral("newClientError"));
  error->setWordWrap(true);
  error->setStyleSheet(QStringLiteral("color: #b00000"));
  layout->addWidget(error);

  int32_t added = 0;
  auto* box = DialogButtons(dlg, lang, kHelpTopic, [&] {
    std::string header = "language", values = Quoted(language->currentData().toString());
    for (const auto& [field, edit] : edits) {
      // Name and value are appended in the same pass, which keeps the columns aligned. For T1 the
      // header starts "language,client,surname,given".
      header += std::string(",") + field->column;
      values += "," + Quoted(edit->text());
    }
    ImportOptions options;
    options.plan = plan;
    options.year = year;
    // This is the language of the form; the client's own language travels in the "language"
    // column.
    options.language = lang;
    const ImportResult result = ImportCsv(db, options, header + "\n" + values + "\n");
    // Exactly one client must have been added and its number returned; anything else is treated as
    // a refusal.
    if (result.added == 1 && !result.clients.empty()) {
      added = result.clients.front();
      return true;
    }
    std::string why = result.error;
    // Reasons are joined by line breaks, with none before the first. If neither the import nor a
    // row gives a reason, the user is asked for the name.
    for (const RefusedRow& r : result.refused) why += (why.empty() ? "" : "\n") + r.reason;
    if (why.empty())
      why = lang == 'F' ? "Entrez le nom du client." : "Enter the client's name.";
    error->setText(ToQString(why));
    return false;
  });
  box->button(QDialogButtonBox::Ok)->setText(T(lang, "Add", "Ajouter"));
  layout->addWidget(box);
  dlg.exec();
  // Still 0 unless an import succeeded, so a refused attempt followed by Cancel also answers 0.
  return added;
}

}  // namespace kx::host
