#include "module_state.h"

namespace kx::clist {

ModuleState& Module() {
  static ModuleState state;
  return state;
}

}  // namespace kx::clist
