/*
 * Holds the one module state, built on the first call, and copies the year and user id into it.
 */
#include "module_state.h"

#include "clist/common/settings.h"

namespace kx::clist {

ModuleState& Module() {
  static ModuleState state;
  return state;
}

void FillModuleState(const Settings& settings, ModuleState* state) {
  state->year = settings.year;
  state->SetUserId(settings.userId);
}

}  // namespace kx::clist
