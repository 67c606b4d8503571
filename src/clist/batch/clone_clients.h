// Cloning clients into families (T1): copying the highlighted client, the marked members of its
// family or the whole family as new clients, into a new family or an existing one. Every check
// is made before the first copy; a refusal is a numbered message the user may retry from.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "clist/batch/clone_dlg.h"

namespace kx {
class MessageBox;
class WaitCursor;
}

namespace kx::clist {

class ListObjects;

// The copy kinds handed to CopyFamilyMembers.
enum CopyKind : int {
  kCopyAsNewHead = 0,       // the highlighted client heads a new family
  kCopyIntoNewFamily = 1,   // the first head or spouse heads a new family, the others join it
  kCopyJoinAsSpouse = 2,    // into an existing family: a head or spouse joins as spouse
  kCopyJoinAsDependants = 3,  // into an existing family: everyone joins as a dependant
};

// Numbered messages of the checks.
enum CloneMessage : int {
  kMsgCloneNoAccess = 58135,
  kMsgCloneNeedHeadOrSpouse = 59404,
  kMsgCloneWholeFamily = 59405,     // the question, followed by 59406
  kMsgCloneWholeFamilyMore = 59406,
  kMsgCloneSameFamily = 656,
  kMsgCloneBadDestination = 655,
  kMsgCloneHeadAndSpouse = 657,
  kMsgCloneSpouseTaken = 658,
  kMsgCloneTooMany = 659,
  kMsgClonePermission = 3116,       // then 3117 (refused) or 3318 (allowed) per member
  kMsgClonePermRefused = 3117,
  kMsgClonePermAllowed = 3318,
};

constexpr int kCloneMaxSelection = 20;
constexpr int kCloneMaxFamily = 14;
constexpr int kAuditClientCloned = 20;
constexpr int kCopyStatusBit = 28;  // set on every member of the destination

struct CloneEnv {
  ListObjects* objects = nullptr;
  MessageBox* box = nullptr;
  WaitCursor* waitCursor = nullptr;  // shown while the copies are made
  // Shows the dialog; true when closed by OK. Unset: cancelled.
  std::function<bool(CCloneDlg&)> present;
  std::set<int32_t> marked;  // the marked clients of the list
  // Told the number of each numbered message just before its box is shown.
  std::function<void(int id)> told;
};

// The clone command for the highlighted client: true when copies were made. `newClients`,
// when given, receives the numbers of the copies.
bool CloneClients(const CloneEnv& env, int32_t fileId, int32_t client,
                  std::vector<int32_t>* newClients = nullptr);

// Copies the selected members of the source family (`count` numbers, in any order: they are
// copied in family order) by `kind` into the destination family (0: a new one). `error`
// receives the status of a failed copy (0 without one).
bool CopyFamilyMembers(const CloneEnv& env, int32_t srcFileId, const int32_t* selected, int count,
                       int kind, int32_t destFileId, bool adjust, int* error,
                       std::vector<int32_t>* newClients = nullptr);

}  // namespace kx::clist
