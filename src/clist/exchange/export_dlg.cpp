/*
 * Turns the choices of the export dialog into the option block of a batch. The constructor loads
 * the plan's columns with their titles, the caller then sets the public fields, and Accept checks
 * them before Options packs them. Options does no checking of its own, so it relies on Accept
 * having returned true.
 */
#include "clist/exchange/export_dlg.h"

#include "clist/common/resource_strings.h"
#include "clist/exchange/export_columns.h"
#include "clist/exchange/exporter.h"

namespace kx::clist {

std::vector<std::pair<int, std::string>> ExportDlg::Modes(char language) {
  const bool f = language == 'F';
  // The French CSV name is written as two adjacent literals because a hex escape takes in as many
  // hex digits as follow it, and the "e" after \xE9 would become part of the number.
  return {
      {kExportFixedWidth, f ? "Texte en colonnes" : "Text in columns"},
      {kExportCommaSeparated, f ? "Valeurs s\xE9par\xE9" "es par des virgules (CSV)"
                                : "Comma-separated values (CSV)"},
      {kExportFileCabinet, f ? "Inscription au classeur" : "File cabinet registration"},
      {kExportPractice, f ? "Exportation vers KX Practice" : "Export to KX Practice"},
      {kExportKeywords, f ? "Exportation des mots-cl\xE9s (XML)" : "Keyword export (XML)"},
      {kExportClientXml, f ? "Clients en XML avec les colonnes" : "Client XML with the columns"},
      {10, f ? "Clients en XML" : "Client XML"},
  };
}

ExportDlg::ExportDlg(int plan, char language) : language_(language) {
  for (const ExportColumn& c : ExportColumns(plan)) {
    columns_.emplace_back(c.tag, ExportColumnTitle(c, language));
  }
}

bool ExportDlg::NeedsPath() const { return mode != kExportFileCabinet && mode != kExportPractice; }

// The first rule that fails gives the message, and error may be null; on success it is left
// unchanged. The length rule holds even for modes that need no path. It allows at most 259 bytes,
// which leaves room for the terminating zero in the 260-byte field.
bool ExportDlg::Accept(std::string* error) const {
  const bool f = language_ == 'F';
  std::string why;
  if (mode < 1) why = f ? "Choisissez le genre d'exportation." : "Choose the kind of export.";
  else if (NeedsPath() && path.empty())
    why = f ? "Indiquez le fichier de l'exportation." : "Give the file to export to.";
  else if (path.size() >= ExportOptionBlock::kPathWidth)
    why = f ? "Le chemin du fichier est trop long." : "The file's path is too long.";
  if (!why.empty() && error) *error = why;
  return why.empty();
}

ExportOptionBlock ExportDlg::Options() const {
  ExportOptionBlock o;
  o.SetMode(mode);
  // Select ignores tags outside 0 to 319, so such a tag is dropped without notice.
  for (int t : tags) o.Select(t);
  o.SetAppend(append);
  o.SetPath(path);
  return o;
}

}  // namespace kx::clist
