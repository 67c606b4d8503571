/*
 * Builds the options form from a profile section, runs it modally, and copies the widgets back
 * only after it is accepted. The table of check boxes drives both directions, so a new yes/no
 * option needs just a new row there. The zoom is a number and is read and written on its own.
 */
#include "preferences_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "clist/window/cl_view.h"
#include "dialogs.h"
#include "platform/profile.h"

namespace kx::host {
namespace {

constexpr char kSection[] = "Client list";
constexpr int kHelpTopic = 33990;

// Any letter but 'F' gives English. Both texts are read as UTF-8, hence the escaped bytes in the
// French ones.
QString T(char lang, const char* english, const char* french) {
  return QString::fromUtf8(lang == 'F' ? french : english);
}

// Each key is both the profile key and the widget's object name. The literal is split after \xA9
// because the "fa" of "faut" would otherwise be read as more hex digits.
constexpr struct {
  const char* key;
  const char* english;
  const char* french;
} kBoxes[] = {
    {"SortAllColumns", "Sort by &every column", "Trier par &toutes les colonnes"},
    {"FamilyMoreVisible", "Show &families more visibly", "&Familles plus visibles"},
    {"SortFamilyByLastActivity", "Default list by &last activity",
     "Liste par d\xC3\xA9" "faut selon la &derni\xC3\xA8re activit\xC3\xA9"},
    {"UseLastFilter", "&Keep the last filter", "&Garder le dernier filtre"},
    {"SuppressConfirmDelete", "&Delete a client without asking",
     "&Supprimer un client sans demander"},
};

}  // namespace

bool PresentPreferences(QWidget* parent, Profile& profile, char lang) {
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("preferencesDialog"));
  dlg.setWindowTitle(T(lang, "User interface", "Interface de l'utilisateur"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* group = new QGroupBox(T(lang, "Client list", "Liste des clients"));
  auto* form = new QFormLayout(group);
  layout->addWidget(group);
  std::vector<std::pair<const char*, QCheckBox*>> boxes;
  for (const auto& b : kBoxes) {
    auto* box = new QCheckBox(T(lang, b.english, b.french));
    box->setObjectName(QString::fromLatin1(b.key));
    // Only a stored 1 shows as checked; any other number shows unchecked and becomes 0 on OK.
    box->setChecked(profile.GetInt(kSection, b.key, 0) == 1);
    form->addRow(box);
    boxes.emplace_back(b.key, box);
  }
  auto* zoom = new QSpinBox;
  zoom->setObjectName(QStringLiteral("Zoom"));
  zoom->setRange(clist::CClView::kMinZoom, clist::CClView::kMaxZoom);
  // The spin box clamps to its range, so an out-of-range zoom is shown, and saved on OK, as the
  // nearest limit.
  zoom->setValue(profile.GetInt(kSection, "Zoom", 0));
  form->addRow(T(lang, "&Zoom:", "&Zoom :"), zoom);

  layout->addWidget(DialogButtons(dlg, lang, kHelpTopic, [] { return true; }));
  if (dlg.exec() != QDialog::Accepted) return false;
  for (const auto& [key, box] : boxes) profile.SetInt(kSection, key, box->isChecked() ? 1 : 0);
  profile.SetInt(kSection, "Zoom", zoom->value());
  return true;
}

}  // namespace kx::host
