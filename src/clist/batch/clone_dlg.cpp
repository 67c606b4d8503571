/*
 * Checks the destination of the clone dialog: Validate accepts a new family at once, and otherwise
 * turns a 0 from DestinationClient or a failed lookup into the message to show.
 */
#include "clist/batch/clone_dlg.h"

#include <cstdlib>

namespace kx::clist {

CCloneDlg::CCloneDlg(bool anyMarked, bool adjustLocked, std::function<bool(int32_t)> exists)
    : anyMarked_(anyMarked), adjustLocked_(adjustLocked), exists_(std::move(exists)) {}

int32_t CCloneDlg::DestinationClient() const {
  size_t b = number.find_first_not_of(' '), e = number.find_last_not_of(' ');
  if (b == std::string::npos) return 0;
  const std::string digits = number.substr(b, e - b + 1);
  // Eight digits at most keep the value within int32_t: "99999999" passes, a ninth digit gives 0.
  if (digits.size() > 8 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return int32_t(std::atol(digits.c_str()));
}

int CCloneDlg::Validate() const {
  if (destination != kExistingFamily) return 0;
  const int32_t n = DestinationClient();
  if (n == 0) return kMsgNoNumber;
  // Without a lookup function no number counts as a client.
  if (!exists_ || !exists_(n)) return kMsgNoSuchClient;
  return 0;
}

}  // namespace kx::clist
