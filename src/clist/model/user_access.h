// Which clients the current user may reach, by the preparer's user id of a client: the same
// rule for the list's cursors and for the commands that act on a family.
#pragma once

#include <string>
#include <string_view>

namespace kx::clist {

// The 4-position test of a user-id pattern ('?' one character, '*' the rest; letters without
// regard to case) against a user id.
bool UserPatternMatches(std::string_view pattern, std::string_view userId);
// Whether a token of the user list (ids separated by any of " ,.;/|", the wildcards on the
// client's side) accepts the user id.
bool UserListAccepts(std::string_view list, std::string_view userId);

// The current user as the access rule sees him.
struct UserAccess {
  std::string ownId;     // his id (a pattern); empty: none
  bool allUsers = false;  // the all-users right
  std::string userList;
};

// A client with a blank user id, or the user's own, is reachable; a restricted client only so
// when `strict`; otherwise the all-users right or the user list decide.
bool UserMayReach(const UserAccess& user, std::string_view clientUser, bool restricted,
                  bool strict);

struct Settings;
// The current user of the settings copy.
UserAccess CurrentUserAccess(const Settings& s);

}  // namespace kx::clist
