/*
 * Copies the open list's settings into a RowContext and adds the suite's string and user-id
 * functions, so that filling a row needs neither directly.
 */
#include "row_context.h"

#include "clist/common/resource_strings.h"
#include "suite/users.h"

namespace kx::clist {

RowContext RowContextFor(const Settings& settings, int queueMode) {
  RowContext ctx;
  ctx.plan = settings.plan;
  ctx.listYear = settings.year;
  ctx.lang = settings.French() ? 'F' : 'E';
  ctx.efileOption = settings.EfileMarks();
  ctx.queueMode = queueMode;
  ctx.edition8 = settings.sixDigitUserIds;
  ctx.userIdTo6 = &UserId_4char_to_6digit;
  ctx.strings = &ResourceString;
  return ctx;
}

}  // namespace kx::clist
