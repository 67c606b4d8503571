/*
 * Decides whether a user may reach a client by comparing four-position user ids. UserMayReach asks
 * in a fixed order: blank id, the user's own, the restriction, the all-users right and last the
 * user list. CurrentUserAccess fills its input from the settings.
 */
#include "clist/model/user_access.h"

#include <algorithm>

#include "clist/common/settings.h"
#include "suite/fold.h"

namespace kx::clist {
namespace {

constexpr size_t kIdWidth = 4;
constexpr char kUserSeparators[] = " ,.;/|";

// Positions past the end read as zero, which IsPad treats like a blank, so "AB" and "AB  " compare
// alike.
char At(std::string_view s, size_t i) { return i < s.size() ? s[i] : '\0'; }
bool IsPad(char c) { return c == ' ' || c == '\0'; }
bool SameUpper(char a, char b) { return FoldByte(uint8_t(a)) == FoldByte(uint8_t(b)); }

}  // namespace

bool UserPatternMatches(std::string_view pattern, std::string_view text) {
  for (size_t i = 0; i < kIdWidth; ++i) {
    char p = At(pattern, i), t = At(text, i);
    if (p == '*') return true;
    if (IsPad(p)) return IsPad(t);
    // A '?' accepts whatever stands in its position, even a blank.
    if (p != '?' && !SameUpper(p, t)) return false;
  }
  return true;
}

bool UserListAccepts(std::string_view list, std::string_view text) {
  size_t i = 0;
  while (i < list.size()) {
    size_t start = list.find_first_not_of(kUserSeparators, i);
    if (start == std::string_view::npos) break;
    size_t end = list.find_first_of(kUserSeparators, start);
    if (end == std::string_view::npos) end = list.size();
    // The wildcards are on the client's side: its id is the pattern.
    if (UserPatternMatches(text, list.substr(start, end - start))) return true;
    i = end;
  }
  return false;
}

bool UserMayReach(const UserAccess& user, std::string_view clientUser, bool restricted,
                  bool strict) {
  const std::string_view id = clientUser.substr(0, std::min(clientUser.size(), kIdWidth));
  if (std::all_of(id.begin(), id.end(), IsPad)) return true;
  // Comes before the restriction test, so that strict mode doesn't shut users out of their own
  // clients.
  if (!user.ownId.empty() && UserPatternMatches(user.ownId, id)) return true;
  if (strict && restricted) return false;
  if (user.allUsers) return true;
  return !user.userList.empty() && UserListAccepts(user.userList, id);
}

UserAccess CurrentUserAccess(const Settings& s) {
  UserAccess user;
  // Without its trailing blanks, an id of blanks only becomes empty, which means no id.
  user.ownId = s.userId;
  while (!user.ownId.empty() && user.ownId.back() == ' ') user.ownId.pop_back();
  user.allUsers = s.SeesAllUsers();
  user.userList = s.userList;
  return user;
}

}  // namespace kx::clist
