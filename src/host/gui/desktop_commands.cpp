/*
 * Holds the texts and keys of the desktop's commands in two constant tables and answers lookups on
 * them by command id. kCommands gives a command's menu, its texts in two languages, its keys and
 * whether it is offered yet; kOff gives the reason to show when the list turns one off. A row from
 * DesktopCommands or FindDesktopCommand has the fields that NotYetReason, ShownKeyText and
 * PlainCommandText work on. The tables never change, so pointers into them stay valid while the
 * program runs. The letter 'F' selects French and any other letter English.
 */
#include "desktop_commands.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace kx::host {
namespace {

using M = CommandMenu;
using N = NotYet;

// In menu order within each menu.
constexpr DesktopCommand kCommands[] = {
    // File
    {57601, M::kFile, "&Open client", "&Ouvrir le client", nullptr, "Return", false, false, true,
     N::kNo, "document-open", 'O'},
    {33069, M::kFile, "&New client...", "&Nouveau client...", "Ctrl+N", nullptr, false, false,
     true, N::kNo, "contact-new", 'N'},
    {33219, M::kFile, "Client &properties...", "&Propri\xC3\xA9t\xC3\xA9s du client...",
    },
    {32775, M::kFile, "&Delete client...", "&Supprimer le client...", nullptr, nullptr, false,
     false, true, N::kNo, "edit-delete", 'X'},
    {33168, M::kFile, "&Activate or inactivate...", "&Activer ou d\xC3\xA9sactiver..."},
    {32860, M::kFile, "&Refresh", "&Actualiser", "Ctrl+R", nullptr, false, true, true, N::kNo,
     "view-refresh", 'R'},
    {kCmdQuit, M::kFile, "&Quit", "&Quitter", "Ctrl+Q", nullptr, false, true},
    // List
    {32914, M::kList, "&Find a client...", "&Trouver un client...", "Ctrl+F", nullptr, false,
     false, true, N::kNo, "edit-find", 'F'},
    {32804, M::kList, "Select a &filter...", "Choisir un &filtre..."},
    {33411, M::kList, "Filter &on or off", "Filtre &actif ou non", nullptr, nullptr, true},
    {33132, M::kList, "&Default list", "Liste par &d\xC3\xA9" "faut", nullptr, nullptr, true},
    {605, M::kList, "Choose &columns...", "Choisir les &colonnes..."},
    {32845, M::kList, "&Mark or unmark", "&Marquer ou non", nullptr, "Space", false, true},
    {32846, M::kList, "Mark &up to this client", "Marquer &jusqu'\xC3\xA0 ce client", nullptr,
     "F5"},
    {32789, M::kList, "C&lear marks", "E&ffacer les marques", nullptr, "Shift+F5"},
    {33086, M::kList, "All &verified", "Tout &v\xC3\xA9rifi\xC3\xA9", nullptr, nullptr, false,
     true, false, N::kBatch},
    {33167, M::kList, "Clone the client into a famil&y...",
     "Cloner le client dans une famill&e..."},
    {32817, M::kList, "Status &summary...", "&Sommaire des \xC3\xA9tats...", nullptr, nullptr,
     false, true},
    // Batch: the marked clients (or the highlighted one)
    {kCmdBatchPreparer, M::kBatch, "Change the &preparer...", "Changer le &pr\xC3\xA9parateur...",
     nullptr, nullptr, false, true},
    {kCmdBatchEfile, M::kBatch, "Mark for &e-filing", "Marquer pour la &TED"},
    {kCmdBatchDelete, M::kBatch, "&Delete the clients...", "&Supprimer les clients...", nullptr,
     nullptr, false, true},
    {kCmdBatchPrint, M::kBatch, "P&rint the list...", "&Imprimer la liste...", "Ctrl+P", nullptr,
     false, true, false, N::kNo, "document-print", 'P'},
    {kCmdBatchPreview, M::kBatch, "Print pre&view...", "&Aper\xC3\xA7u avant impression..."},
    // Batch, Change the status
    {kCmdBatchStatus + 0, M::kStatus, "Complete", "Termin\xC3\xA9"},
    {kCmdBatchStatus + 1, M::kStatus, "Reviewed", "R\xC3\xA9vis\xC3\xA9"},
    {kCmdBatchStatus + 2, M::kStatus, "Printed", "Imprim\xC3\xA9"},
    {kCmdBatchStatus + 3, M::kStatus, "Ready for e-filing", "Pr\xC3\xAAt pour la TED"},
    {kCmdBatchStatus + 4, M::kStatus, "E-file accepted", "TED accept\xC3\xA9" "e"},
    {kCmdBatchStatus + 5, M::kStatus, "On the e-file queue", "Dans la file de TED"},
    {kCmdBatchStatus + 6, M::kStatus, "Notice of assessment received",
     "Avis de cotisation re\xC3\xA7u"},
    {kCmdBatchStatus + 7, M::kStatus, "Notice of reassessment received",
     "Avis de nouvelle cotisation re\xC3\xA7u"},
    {kCmdBatchStatus + 8, M::kStatus, "Amended return filed",
     "D\xC3\xA9" "claration modifi\xC3\xA9" "e produite"},
    {kCmdBatchStatus + 9, M::kStatus, "Filed on paper", "Produite sur papier"},
    {kCmdBatchStatus + 10, M::kStatus, "In progress, started over", "En cours, repris", nullptr,
     nullptr, false, true},
    {kCmdBatchStatus + 11, M::kStatus, "Not started (another year's data)",
     "Non commenc\xC3\xA9 (donn\xC3\xA9" "es d'une autre ann\xC3\xA9" "e)"},
    {kCmdBatchStatus + 12, M::kStatus, "Clear every status", "Effacer tous les \xC3\xA9tats"},
    {kCmdBatchStatus + 13, M::kStatus, "Off the e-file queue", "Retir\xC3\xA9 de la file de TED"},
    {kCmdBatchStatus + 14, M::kStatus, "E-file undone", "TED annul\xC3\xA9" "e"},
    {kCmdBatchStatus + 15, M::kStatus, "Changed by a batch", "Modifi\xC3\xA9 par un lot"},
    // View
    {32902, M::kView, "Zoom &in", "&Agrandir", "Ctrl++", nullptr, false, false, false, N::kNo,
     "zoom-in", '+'},
    {32905, M::kView, "Zoom &out", "&R\xC3\xA9" "duire", "Ctrl+-", nullptr, false, false, false,
     N::kNo, "zoom-out", '-'},
    {33068, M::kView, "&Normal size", "Taille &normale", "Ctrl+0"},
    // Preferences
    {kCmdPreferences, M::kPreferences, "&User interface...", "&Interface de l'utilisateur..."},
    // Help
    {33073, M::kHelp, "&Help on the client list", "&Aide sur la liste des clients", nullptr, "F1",
     false, false, false, N::kNo, "help-browser", '?'},
    // The list's bar and context menu only.
    {34776, M::kNone, "Processing list", "Liste de traitement", nullptr, nullptr, false, false,
     false, N::kProcessing},
    {kCmdExtractMarked, M::kNone, "Extract the marked clients", "Extraire les clients marqu\xC3\xA9s"},
    {kCmdMergeClients, M::kNone, "Merge clients from a transfer file",
     "Fusionner des clients d'un fichier de transfert"},
    {32816, M::kList, "E&xport the marked clients...", "E&xporter les clients marqu\xC3\xA9s...",
     nullptr, nullptr, false, true},
    {32928, M::kNone, "Change the status", "Changer l'\xC3\xA9tat"},
    {32920, M::kNone, "Print the list", "Imprimer la liste"},
    {33413, M::kNone, "Print the list", "Imprimer la liste"},
    {32802, M::kNone, "Mark for e-filing", "Marquer pour la TED"},
    {33388, M::kNone, "Online link", "Lien en ligne", nullptr, nullptr, false, false, false,
     N::kLinks},
    {33428, M::kNone, "Online link", "Lien en ligne", nullptr, nullptr, false, false, false,
     N::kLinks},
    {33451, M::kNone, "Online link", "Lien en ligne", nullptr, nullptr, false, false, false,
     N::kLinks},
    {33370, M::kNone, "File cabinet", "Classeur", nullptr, nullptr, false, false, false,
     N::kLinks},
    {33284, M::kNone, "Scanned documents", "Documents num\xC3\xA9ris\xC3\xA9s", nullptr, nullptr,
     false, false, false, N::kLinks},
    {33415, M::kList, "&Register the marked clients in practice management",
     "&Inscrire les clients marqu\xC3\xA9s dans la gestion du cabinet"},
    {33394, M::kNone, "Link the client to Velna", "Lier le client \xC3\xA0 Velna", nullptr,
     nullptr, false, false, false, N::kPortal},
    {33397, M::kNone, "Unlink the client", "Rompre le lien du client", nullptr, nullptr, false,
     false, false, N::kPortal},
    {33399, M::kNone, "Invite the client", "Inviter le client", nullptr, nullptr, false, false,
     false, N::kPortal},
    {33404, M::kNone, "Velna folder", "Dossier Velna", nullptr, nullptr, false, false, false,
     N::kPortal},
    {33406, M::kNone, "Tax questionnaire", "Questionnaire fiscal", nullptr, nullptr, false,
     false, false, N::kPortal},
    {33408, M::kNone, "Tax questionnaire", "Questionnaire fiscal", nullptr, nullptr, false,
     false, false, N::kPortal},
    {33443, M::kNone, "E-signature requests", "Demandes de signature", nullptr, nullptr, false,
     false, false, N::kPortal},
    {33444, M::kNone, "Link the signing officer", "Lier le signataire", nullptr, nullptr, false,
     false, false, N::kPortal},
    {33445, M::kNone, "Invite the signing officer", "Inviter le signataire", nullptr, nullptr,
     false, false, false, N::kPortal},
    {153, M::kNone, "Unlink the signing officer", "Rompre le lien du signataire", nullptr,
     nullptr, false, false, false, N::kPortal},
};

// One reason in both languages. The rows of kOff must stay in ascending order of id, because
// OffReason finds them by binary search: a row out of order could be missed, and its command would
// then seem to have no reason. A new row for 33100, say, belongs between 33068 and 33167.
// kCommands needs no such order, since it is searched from the front.
struct Off {
  int id;
  const char* english;
  const char* french;
};

// Why the list turns a command off, sorted by command.
constexpr Off kOff[] = {
    {605, "The firm keeps the column layout as it set it.",
     "Le cabinet garde la disposition des colonnes qu'il a choisie."},
    {32775, "Your user may not delete clients.",
     "Votre utilisateur n'a pas le droit de supprimer des clients."},
    {32817, "The status summary is already open.",
     "Le sommaire des \xC3\xA9tats est d\xC3\xA9j\xC3\xA0 ouvert."},
    {32902, "The list is at its largest size.", "La liste est \xC3\xA0 sa plus grande taille."},
    {32905, "The list is at its smallest size.", "La liste est \xC3\xA0 sa plus petite taille."},
    {33068, "The list is at its normal size.", "La liste est \xC3\xA0 sa taille normale."},
    {33167, "Only for individual returns (T1).",
     "Seulement pour les d\xC3\xA9" "clarations de particuliers (T1)."},
    {33168, "Only for individual returns (T1), by a user who may activate clients.",
     "Seulement pour les d\xC3\xA9" "clarations de particuliers (T1), par un utilisateur qui a "
     "le droit d'activer des clients."},
    {33219, "The firm's policy turns this command off.",
     "La politique du cabinet d\xC3\xA9sactive cette commande."},
    {33415, "Mark the clients to register first (the practice-management link must be on).",
     "Marquez d'abord les clients \xC3\xA0 inscrire (le lien avec la gestion du cabinet doit "
     "\xC3\xAAtre actif)."},
    {33425, "The automatic assignment program (autoassign.exe) is not in the current folder.",
     "Le programme d'attribution automatique (autoassign.exe) n'est pas dans le dossier "
     "courant."},
};

}  // namespace

// The result is null when the table has no reason for the id, unlike NotYetReason, which answers
// with an empty text, so a caller must test it before making a string of it. The id is not looked
// up in kCommands: the two tables are independent.
const char* OffReason(int id, char language) {
  // Finds the first row whose id is not below the one wanted. For 33168 that is its own row, for
  // 32900 it is the row of 32902, and for 40000 it is the end of the table.
  const Off* it = std::lower_bound(std::begin(kOff), std::end(kOff), id,
                                   [](const Off& o, int want) { return o.id < want; });
  // The end must be ruled out before the row is read; the id is then compared because 32900,
  // stopping at 32902, has no reason of its own.
  if (it == std::end(kOff) || it->id != id) return nullptr;
  return language == 'F' ? it->french : it->english;
}

// The span views the table itself, so nothing is copied and the rows keep the order in which they
// are written.
std::span<const DesktopCommand> DesktopCommands() { return kCommands; }

// Searches from the front and stops at the first row with the id, so if two rows shared an id the
// later one would not be found here. The result points into the table, so the caller must not free
// it, and it is null for an id without a row.
const DesktopCommand* FindDesktopCommand(int id) {
  auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                         [id](const DesktopCommand& c) { return c.id == id; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

// An empty text means that nothing holds the command back; each other enumerator handled here has
// a sentence in both languages. The result is never null, so it can be made into a string
// directly.
const char* NotYetReason(NotYet why, char language) {
  const bool fr = language == 'F';
  switch (why) {
    case NotYet::kNo: return "";
    case NotYet::kBatch:
      return fr ? "Cette action de lot n'est pas encore offerte dans la fen\xC3\xAAtre."
                : "This batch action is not in the desktop window yet.";
    case NotYet::kProcessing:
      return fr ? "Les listes de traitement se font \xC3\xA0 la ligne de commande (kxclients "
                  "processing-list), pas encore dans la fen\xC3\xAAtre."
                : "Processing lists are made on the command line (kxclients processing-list), "
                  "not in the desktop window yet.";
    case NotYet::kPortal:
      return fr ? "Le portail des clients n'est pas encore offert dans ce programme."
                : "The client portal is not in this program yet.";
    case NotYet::kPrint:
      return fr ? "L'impression de la liste n'est pas encore offerte dans ce programme."
                : "Printing the list is not in this program yet.";
    case NotYet::kLinks:
      return fr ? "Les liens vers les autres programmes ne sont pas encore offerts ici."
                : "Links to other programs are not in this program yet.";
  }
  // Reached only by a value that matches no case, for example one cast from an integer; it then
  // counts as kNo does.
  return "";
}

// The key names are written in English, so only French needs replacements: "Shift+F5" becomes
// "Maj+F5", "Space" becomes "Espace" and "Ctrl+N" stays as it is. A null key, which a command
// without a shortcut has, gives an empty text.
std::string ShownKeyText(const char* key, char language) {
  std::string text = key ? key : "";
  if (language != 'F') return text;
  // The last literal is split before its final e because a hex escape takes in every hex digit
  // that follows: \xA9e in one piece would be read as a single value too large for a char. The
  // tables above split their texts for the same reason.
  static constexpr std::pair<const char*, const char*> kFrench[] = {
      {"Shift", "Maj"}, {"Space", "Espace"}, {"Return", "Entr\xC3\xA9" "e"}};
  for (const auto& [english, french] : kFrench) {
    // The search is case-sensitive and finds the first occurrence of each name. No French name
    // contains one of the English ones ("Espace" has a small s), so a replacement is not replaced
    // again.
    const size_t at = text.find(english);
    if (at != std::string::npos) text.replace(at, std::string_view(english).size(), french);
  }
  return text;
}

// Takes the menu notation out of a command's text: "Select a &filter..." gives "Select a filter"
// and "C&lear marks" gives "Clear marks".
std::string PlainCommandText(const DesktopCommand& command, char language) {
  std::string out;
  // Each & is dropped, so a doubled one would vanish too and not leave a literal &. Going byte by
  // byte keeps the UTF-8 accents whole, since their bytes are all above 0x7F and never equal &.
  // The loop that follows removes trailing "..." groups, and its test for more than 3 bytes keeps
  // a text that is only "..." from becoming empty.
  for (const char* c = language == 'F' ? command.french : command.english; *c; ++c)
    if (*c != '&') out += *c;
  while (out.size() > 3 && out.compare(out.size() - 3, 3, "...") == 0) out.resize(out.size() - 3);
  return out;
}

}  // namespace kx::host
