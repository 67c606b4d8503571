// A family member's activation state and year as the client database keeps them (the suite's
// In_Re_Activate): the member's inactive flag in its family file, and the year the client
// became inactive in the INACTIVE entry (keyword 14431, four digits) of the member's permanent
// record, absent while the client is active.
#pragma once

#include <cstdint>

namespace kx {
class CFamFile;
}

namespace kx::clist {

enum ActivationState : int { kMemberActive = 0, kMemberInactive = 1 };

constexpr int kInactiveKeyword = 14431;

struct MemberActivation {
  int state = kMemberActive;
  int year = 0;
};

// Read mode: the member's state, and the year kept (`defaultYear` when none is). False when the
// family file has no such member.
bool ReadMemberActivation(CFamFile& family, int32_t client, int defaultYear,
                          MemberActivation* out);
// Write mode: any state other than 0 is inactive, kept with its year (a year outside 1-9999
// keeps none). The change is stored by the family file's Commit. False, with nothing changed,
// for a missing member or a permanent record that can't be read.
bool WriteMemberActivation(CFamFile& family, int32_t client, const MemberActivation& value);

}  // namespace kx::clist
