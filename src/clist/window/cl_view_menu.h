// The client list's context menu as a model: its items in order (a separator has id 0), which
// the view grays or removes before it is shown. The host presents it and routes the command
// chosen through its own command routing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kx::clist {

struct ClMenuItem {
  int id = 0;  // 0: a separator
  std::string text;  // Windows-1252
  bool grayed = false;
  bool IsSeparator() const { return id == 0; }
  friend bool operator==(const ClMenuItem&, const ClMenuItem&) = default;
};

class ClMenu {
 public:
  ClMenu() = default;
  explicit ClMenu(std::vector<ClMenuItem> items) : items_(std::move(items)) {}

  const std::vector<ClMenuItem>& Items() const { return items_; }
  // The item with this command id; null when there is none.
  const ClMenuItem* Find(int id) const;
  // False when the menu has no such item (or position).
  bool Remove(int id);
  bool RemoveAt(size_t position);
  bool Gray(int id, bool grayed = true);
  // The command ids in order, separators left out.
  std::vector<int> Commands() const;

 private:
  std::vector<ClMenuItem> items_;
};

// The list's context menu (the first submenu of menu resource 253) in language 'F' (French)
// or any other (English). Position 5 is the separator before the portal commands, position 16
// the one before the practice-management command.
ClMenu ClientListContextMenu(char lang);

}  // namespace kx::clist
