// The module-wide values the list cursors read: filled from the setup block when the client
// list opens, read on the user-interface thread only.
#pragma once

#include <string>
#include <string_view>

namespace kx {
class CSumFileMgr;
}

namespace kx::clist {

struct ModuleState {
  int year = 0;                       // the module's tax year
  CSumFileMgr* sumFiles = nullptr;    // summary files of the practice (queue filters)
  int seekEndDepth = 0;               // SeekEnd calls under way, of any cursor

  // The current user's id, at most 4 characters.
  const std::string& UserId() const { return userId_; }
  void SetUserId(std::string_view id) { userId_ = std::string(id.substr(0, 4)); }
  // Back to the values before any setup.
  void Reset() { *this = ModuleState(); }

 private:
  std::string userId_;
};

// The one module state.
ModuleState& Module();

struct Settings;
// Gives the list cursors the module year and the current user id.
void FillModuleState(const Settings& settings, ModuleState* state);

}  // namespace kx::clist
