/*
 * Looks up which code a batch command means and what that code does. StatusBatchCode turns a
 * command and an index into a code, and StatusActionFor turns a code into its row of kActions;
 * neither touches a client.
 */
#include "status_action.h"

#include <iterator>

namespace kx::clist {
namespace {

// The shifted one is unsigned because bit 31 is used, which an int could not hold as a positive
// value.
constexpr uint32_t B(int bit) { return uint32_t(1) << bit; }

// clang-format off
const StatusAction kActions[] = {
    {.code = 1, .reset = true},
    {.code = 2, .set = B(12), .clear = B(1)},
    {.code = 5, .set = B(28), .reset = true, .keep = B(0)},
    {.code = 6, .set = B(1), .reset = true, .keep = B(0)},
    {.code = 8, .set = B(2)},
    {.code = 14, .set = B(7)},
    {.code = 15, .fedSet = B(8), .provSet = B(26), .fedState = 3, .provState = 3},
    {.code = 17, .fedSet = B(11), .provSet = B(31), .fedNote = 8, .provNote = 20,
     .fedState = 6, .provState = 6},
    {.code = 18, .set = B(7)},
    {.code = 19, .fedSet = B(14), .provSet = B(15), .fedNote = 3, .provNote = 19},
    {.code = 20, .fedSet = B(17), .provSet = B(18), .fedNote = 4, .provNote = 5},
    {.code = 21, .fedSet = B(19), .provSet = B(20), .fedNote = 9, .provNote = 10},
    {.code = 22, .fedSet = B(21), .provSet = B(22), .fedNote = 11, .provNote = 12},
    {.code = 43, .set = B(23), .note = 13},
    {.code = 44, .fedState = 2, .provState = 2},
    {.code = 45, .fedClear = B(14), .provClear = B(15)},
    {.code = 46, .fedClear = B(8) | B(11), .provClear = B(26) | B(31), .fedState = 1,
     .provState = 1},
};
// clang-format on

constexpr unsigned kCodes32928[] = {2, 8, 18, 44, 17, 19, 20, 21, 22, 43};
constexpr unsigned kCodes32929[] = {6, 5, 1, 45, 46, 0};

}  // namespace

// The result is static and outlives the call. A code with no row, such as 0 or 999, gets an empty
// action whose own code reads 0.
const StatusAction& StatusActionFor(unsigned code) {
  static const StatusAction none{};
  for (const StatusAction& a : kActions)
    if (unsigned(a.code) == code) return a;
  return none;
}

unsigned StatusBatchCode(int command, int index, bool printQueueFlag) {
  if (command == 32928) {
    if (index >= 0 && index < int(std::size(kCodes32928))) return kCodes32928[index];
    // A valid index wins over the flag: index 3 gives 44 either way, while index 12 gives 19 with
    // the flag and 999 without.
    return printQueueFlag ? 19 : 999;
  }
  if (index >= 0 && index < int(std::size(kCodes32929))) return kCodes32929[index];
  return 0;
}

}  // namespace kx::clist
