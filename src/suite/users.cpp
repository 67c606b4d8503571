/*
 * Converts user ids between four base-36 characters and six decimal digits, and passes permission
 * requests to one replaceable callback. The callback is shared by the whole process: a request
 * goes to the one set last, and with none set nothing is denied.
 */
#include "users.h"

namespace kx {
namespace {

constexpr int kIdWidth = 4;
constexpr long kMaxNumber = 999999;

int Base36(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// Built on first use, so it exists even if SetPermissionService is called during static
// initialization.
PermissionService& Service() {
  static PermissionService s;
  return s;
}

}  // namespace

std::optional<std::string> UserId_4char_to_6digit(std::string_view id4) {
  if (id4.size() != kIdWidth) return std::nullopt;
  long n = 0;
  for (char c : id4) {
    int d = Base36(c);
    if (d < 0) return std::nullopt;
    n = n * 36 + d;
  }
  // Four characters go up to ZZZZ, 1679615, which has seven digits; the limit also keeps the
  // padding count below from going negative.
  if (n > kMaxNumber) return std::nullopt;
  std::string out = std::to_string(n);
  return std::string(6 - out.size(), '0') + out;
}

std::optional<std::string> UserId_6digit_to_4char(std::string_view digits) {
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  long n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  std::string out(kIdWidth, '0');
  // Fills from the right: 999999 becomes LFLR, so any six digits fit.
  for (int i = kIdWidth - 1; i >= 0; --i, n /= 36)
    out[size_t(i)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36];
  return out;
}

void SetPermissionService(PermissionService service) { Service() = std::move(service); }

bool PermissionServiceActive() { return bool(Service()); }

void EventHandlerRequestPermission(int32_t fileId, int32_t client, int role,
                                   std::string_view name, std::string_view sin, int action,
                                   int& denied, std::string* reason) {
  std::string why;
  denied = 0;
  if (Service()) {
    PermissionRequest req{fileId, client, role, std::string(name), std::string(sin), action};
    denied = Service()(req, &why) ? 1 : 0;
  }
  if (reason) *reason = denied ? why : std::string();
}

}  // namespace kx
