// SuiteContext: what the host hands to the module at initialisation: the practice's open
// setup block, the keyword list (taken over when its count is positive), the policy object and
// the host application (main window, message boxes, wait cursor, profile, templates). In
// memory only; the module keeps the address for its lifetime.
#pragma once

namespace kx {
class SetupFile;
class CKwList;
struct HostApp;
}  // namespace kx

namespace kx::clist {

class cKorvaxPolicy;

// Values of the host's session that stand in for the setup block's (0: the block's own), as the
// host's return-type and year choice does.
struct SuiteSession {
  int plan = 0;        // 1 T1, 2 T2, 3 T3, 4 T5013
  int year = 0;        // four digits
  char language = 0;   // 'E' or 'F'
};

struct SuiteContext {
  const SetupFile* setup = nullptr;  // the setup handle
  int keywordCount = 0;              // positive: `keywords` is taken over
  const CKwList* keywords = nullptr;
  cKorvaxPolicy* policy = nullptr;
  HostApp* app = nullptr;
  SuiteSession session;
};

}  // namespace kx::clist
