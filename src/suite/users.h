// Users of the suite: the two forms of a user id, and the permission service that may refuse
// an action on a client.
//
// A user id is 4 characters (blank-padded). Editions that number their users show a 6-digit
// form instead: the 4 characters are that number written in base 36 (digits, then A-Z).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// The 6-digit form of a 4-character id; nothing when the id is not a base-36 number of at
// most 999999 (blanks, other characters).
std::optional<std::string> UserId_4char_to_6digit(std::string_view id4);
// The 4-character form of a number of 1 to 6 digits; nothing for any other text.
std::optional<std::string> UserId_6digit_to_4char(std::string_view digits);

// What a permission request names.
struct PermissionRequest {
  int32_t fileId = 0;
  int32_t client = 0;
  int role = 0;          // client type or family role
  std::string name;      // client's name
  std::string sin;       // insurance number
  int action = 0;        // 40 federal e-file, 50 provincial e-file, 60 processing, 70 cloning
};

// Answers a request: true refuses it, with a reason for the user.
using PermissionService = std::function<bool(const PermissionRequest&, std::string* reason)>;

// Installs the practice's permission service (null: every request is granted).
void SetPermissionService(PermissionService service);
// Whether a permission service is installed (the suite asks it only then).
bool PermissionServiceActive();
// Asks the service; `denied` becomes 1 when refused (with `reason`), else 0 and reason empty.
void EventHandlerRequestPermission(int32_t fileId, int32_t client, int role,
                                   std::string_view name, std::string_view sin, int action,
                                   int& denied, std::string* reason);

}  // namespace kx
