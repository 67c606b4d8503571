/*
 * Builds the client list's context menu from a fixed table and edits the resulting vector of
 * items. ClientListContextMenu picks one of two captions for each entry and hands the items to a
 * ClMenu, which a caller can then trim or gray. Lookups by id refuse 0 because the separators
 * share it, so taking out a separator needs RemoveAt. Erasing an item moves the later ones up and
 * invalidates pointers that Find returned to it or to anything after it.
 */
#include "clist/window/cl_view_menu.h"

#include <algorithm>

namespace kx::clist {

const ClMenuItem* ClMenu::Find(int id) const {
  if (id == 0) return nullptr;
  auto it = std::find_if(items_.begin(), items_.end(), [id](const ClMenuItem& i) { return i.id == id; });
  return it == items_.end() ? nullptr : &*it;
}

bool ClMenu::Remove(int id) {
  if (id == 0) return false;
  auto it = std::find_if(items_.begin(), items_.end(), [id](const ClMenuItem& i) { return i.id == id; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

bool ClMenu::RemoveAt(size_t position) {
  if (position >= items_.size()) return false;
  // Positions count from the menu as it stands now: once position 5 is gone, the separator built
  // at 16 sits at 15. A caller using both built positions has to remove the higher one first.
  items_.erase(items_.begin() + std::ptrdiff_t(position));
  return true;
}

bool ClMenu::Gray(int id, bool grayed) {
  for (ClMenuItem& i : items_)
    if (id != 0 && i.id == id) {
      i.grayed = grayed;
      return true;
    }
  return false;
}

std::vector<int> ClMenu::Commands() const {
  std::vector<int> out;
  for (const ClMenuItem& i : items_)
    if (!i.IsSeparator()) out.push_back(i.id);
  return out;
}

ClMenu ClientListContextMenu(char lang) {
  struct Entry {
    int id;
    const char* en;
    const char* fr;
  };
  // A hex escape takes in every hex digit that follows it, so a letter from a to f right after an
  // accent needs the literal split there. In "d\xE9marquer" the m ends the escape by itself.
  static constexpr Entry kEntries[] = {
      {32845, "Mark or unmark the client\tSpace", "Marquer ou d\xE9marquer le client\tEspace"},
      {32846, "Mark up to this client\tF5", "Marquer jusqu'\xE0 ce client\tF5"},
      {32789, "Clear all marks\tShift+F5", "Effacer toutes les marques\tMaj+F5"},
      {0, "", ""},
      {33219, "Client properties...", "Propri\xE9t\xE9s du client..."},
      {0, "", ""},  // position 5: the portal commands follow
      {33394, "Link the client to Velna", "Lier le client \xE0 Velna"},
      {33399, "Invite the client to Velna", "Inviter le client dans Velna"},
      {33444, "Link the signing officer to Velna", "Lier le signataire autoris\xE9 \xE0 Velna"},
      {33445, "Invite the signing officer to Velna",
       "Inviter le signataire autoris\xE9 dans Velna"},
      {153, "Unlink the signing officer from Velna",
       "Rompre le lien du signataire autoris\xE9 avec Velna"},
      {33397, "Unlink the client from Velna", "Rompre le lien du client avec Velna"},
      {33443, "Revoke e-signature requests...",
       "R\xE9voquer les demandes de signature \xE9lectronique..."},
      {33404, "Open the client's Velna folder", "Ouvrir le dossier Velna du client"},
      {33406, "Enable the Velna tax questionnaire", "Activer le questionnaire fiscal Velna"},
      {33408, "Disable the Velna tax questionnaire",
       "D\xE9sactiver le questionnaire fiscal Velna"},
      {0, "", ""},  // position 16: the practice-management command follows
      {33415, "Register the marked clients in practice management",
       "Inscrire les clients marqu\xE9s dans la gestion du cabinet"},
      {0, "", ""},
      {33086, "All verified", "Tout v\xE9rifi\xE9"},
      {32775, "Delete the client...", "Supprimer le client..."},
      {33167, "Clone the client into a family...", "Cloner le client dans une famille..."},
      {33425, "Assign automatically", "Attribution automatique"},
  };
  std::vector<ClMenuItem> items;
  // Only a capital 'F' selects French; 'f' or 0 gives English.
  for (const Entry& e : kEntries) items.push_back({e.id, lang == 'F' ? e.fr : e.en, false});
  return ClMenu(std::move(items));
}

}  // namespace kx::clist
