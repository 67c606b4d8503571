/*
 * Copies members of one client family under new client numbers, into a new family or an existing
 * one. CloneClients loads the source family, checks the user's access, then loops over the dialog
 * until the choices pass or the user gives up; the choices become a selection, a copy kind and a
 * destination. CopyFamilyMembers puts the selection in family order, asks the permission service,
 * copies and adjusts member by member, and finally marks the destination's members. Numbers and
 * roles are settled during the copying, since the first copy may create the family the others
 * join.
 */
#include "clist/batch/clone_clients.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "clist/batch/family_order.h"
#include "clist/common/resource_strings.h"
#include "clist/model/list_objects.h"
#include "clist/model/user_access.h"
#include "platform/message_box.h"
#include "platform/wait_cursor.h"
#include "suite/audit.h"
#include "suite/btrieve_status.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/pages.h"
#include "suite/status_words.h"
#include "suite/sum_file.h"
#include "suite/users.h"

namespace kx::clist {
namespace {

constexpr int kAdjustKeyword = 14431;

bool IsHeadOrSpouse(int role) { return role == 1 || role == 2; }

std::string Format(int id, char lang, int value) {
  const std::string f = ResourceString(id, lang).value_or("");
  char buf[512];
  std::snprintf(buf, sizeof buf, f.c_str(), value);
  return buf;
}

// Without a box, an OK-only message counts as OK and any other as Cancel, so a run with no user
// declines the whole-family question and never loops on Retry.
int Show(const CloneEnv& env, int id, std::string_view text, unsigned style) {
  if (env.told) env.told(id);
  return env.box ? env.box->Show(text, "", style) : (style & kMbButtons) == kMbOk ? kIdOk : kIdCancel;
}

// Every member the current user may reach (the restricted-client rule).
class Access {
 public:
  // The user's rights are read once here, so all members of both families are judged by the same
  // rights.
  explicit Access(const ListObjects& o)
      : clients_(o.clients), user_(CurrentUserAccess(o.settings)) {}
  bool MayReach(int32_t client) const {
    KxDbRec_t rec;
    if (!clients_ || !clients_->GetKxDbRec(client, &rec)) return true;  // nothing restricts it
    return UserMayReach(user_, rec.User(), rec.Restricted(), true);
  }

 private:
  CKxDb* clients_;
  UserAccess user_;
};

struct Family {
  std::unique_ptr<CFamFile> file;
  std::vector<CFamMem> members;
  int32_t head = 0, spouse = 0;
  // Role 0 means the client is not in this family, which CloneClients uses as a membership test.
  int RoleOf(int32_t client) const {
    for (const auto& m : members)
      if (m.client == client) return m.role;
    return 0;
  }
};

// Fails when the family file cannot be opened. Head and spouse stay 0 when the family has none,
// and the first member in family order wins if a role occurs twice.
bool LoadFamily(const ListObjects& o, int32_t fileId, Family* f) {
  f->file = o.families ? o.families->Open(fileId, o.settings.year, true) : nullptr;
  if (!f->file) return false;
  f->members = InFamilyOrder(f->file->Members());
  for (const auto& m : f->members) {
    if (m.role == 1 && !f->head) f->head = m.client;
    if (m.role == 2 && !f->spouse) f->spouse = m.client;
  }
  return true;
}

// The copy's records adjusted: its review flags and options, its identification number when
// the setup asks, its data record's calculation states; its computed pages removed.
bool AdjustCopy(const ListObjects& o, CFamFile& dest, int32_t client, bool adjust) {
  const Settings& s = o.settings;
  ClientRecord perm;
  if (ClientRecord::Read(dest, client, ClientRecord::kPermanentType, &perm) == kBtrOk) {
    using P = ClientRecord::Perm;
    uint32_t status = perm.LE32(P::kStatus);
    // Bit 0 records that the adjustment was made: a record that already carries it keeps its
    // options and gets no second keyword.
    if (adjust && !GetStatusBit(status, 0)) {
      uint16_t options = perm.LE16(P::kOptions);
      // Clears bits 0, 2, 4 and 5, sets bits 1 and 3 and keeps the rest: 0x35 becomes 0x0A, and
      // 0xFF becomes 0xCA.
      options = uint16_t((options & ~0x35u) | 0x0A);
      perm.SetLE16(P::kOptions, options);
      if (s.year > 2000) perm.Add(kAdjustKeyword, "10");
      SetStatusBit(&status, 0);
      perm.SetLE32(P::kStatus, status);
    }
    // Eleven blanks match the length of a formatted number; the all-zero number is left as it is.
    if (s.batchOption && perm.Get(P::kSin) != "000-000-000") perm.Set(P::kSin, std::string(11, ' '));
    perm.Write(dest, client);
  }
  ClientRecord data(ClientRecord::kDataType);
  if (ClientRecord::Read(dest, client, ClientRecord::kDataType, &data) == kBtrOk) {
    uint32_t status = data.LE32(ClientRecord::Data::kStatus);
    // These bits are cleared whether or not `adjust` is set, because the computed pages they would
    // go with are removed below.
    for (int bit : {3, 6, 25}) ClearStatusBit(&status, bit);
    data.SetLE32(ClientRecord::Data::kStatus, status);
    data.Write(dest, client);
  }
  if (!dest.Commit()) return false;
  bool removed = true;
  // The removal stands before the && so that it runs for each plan: if plan 2 fails, plans 3 and 4
  // are still cleared and the result is false.
  for (int plan = 1; plan <= 4; ++plan)
    removed = RemoveClientPages(*o.db, plan, s.year, client) && removed;
  return removed;
}

}  // namespace

// False with `error` 0 means that permission was refused or that no selected number belongs to the
// source family; neither has copied anything.
bool CopyFamilyMembers(const CloneEnv& env, int32_t srcFileId, const int32_t* selected, int count,
                       int kind, int32_t destFileId, bool adjust, int* error,
                       std::vector<int32_t>* newClients) {
  int dummy = 0;
  int& err = error ? *error : dummy;
  err = 0;
  ListObjects& o = *env.objects;
  const Settings& s = o.settings;
  Family src;
  if (!o.db || !o.clients || !LoadFamily(o, srcFileId, &src)) return (err = kBtrIoError), false;
  WaitCursorScope wait(env.waitCursor);
  // The set drops duplicates, and walking the source members instead of the selection ignores
  // numbers from outside the family. A negative count is taken as an empty selection.
  const std::set<int32_t> chosen(selected, selected + std::max(count, 0));
  std::vector<CFamMem> order;
  for (const auto& m : src.members)
    if (chosen.count(m.client)) order.push_back(m);

  if (PermissionServiceActive()) {
    std::string message = ResourceString(kMsgClonePermission, s.language).value_or("");
    bool refused = false;
    CSumFile* sums = o.summaries ? o.summaries->Open(s.year) : nullptr;
    // Each member is asked about even after a refusal, so the message can list all the answers; a
    // single refusal then stops the whole copy.
    for (const auto& m : order) {
      KxDbRec_t rec;
      CSumRec sum;
      if (o.clients->GetKxDbRec(m.client, &rec) && sums) sums->Read(rec.SumIndex(), &sum);
      int denied = 0;
      std::string reason;
      EventHandlerRequestPermission(srcFileId, m.client, m.role, sum.DisplayName(s.plan),
                                    std::to_string(sum.Number()), 70, denied, &reason);
      refused = refused || denied;
      message += "\n" + Format(denied ? kMsgClonePermRefused : kMsgClonePermAllowed, s.language,
                               m.client);
    }
    if (refused) {
      Show(env, kMsgClonePermission, message, kMbOk | kMbIconWarning);
      return false;
    }
  }

  const int32_t low = s.newClientLow > 0 ? s.newClientLow : 1;
  const int32_t high = s.newClientHigh > 0 ? s.newClientHigh : 99999999;
  bool spouseJoined = false;
  for (const auto& m : order) {
    int32_t number = 0;
    int role = m.role;
    if (destFileId < 1) {
      // The first copy heads the new family and gives it its number.
      number = o.clients->FreeClientNumber(low, high);
      // From here on the destination is positive, so later members take the other branch. If
      // number 7 is free, the first copy becomes client 7, head of family 7, and the next one
      // joins family 7.
      destFileId = number;
      role = 1;
    } else {
      number = o.clients->FreeClientNumber(low, high);
      // Only the join kinds change a role: as dependants everyone gets 3, as spouse one head or
      // spouse gets 2. Otherwise the source role is kept, as when a spouse follows the head into a
      // new family.
      if (kind == kCopyJoinAsDependants) role = 3;
      else if (kind == kCopyJoinAsSpouse && IsHeadOrSpouse(m.role) && !spouseJoined) {
        role = 2;
        spouseJoined = true;
      }
    }
    if (number < 1 || destFileId < 1) {
      err = kBtrIoError;
      break;
    }
    // A failure ends the loop without undoing earlier copies; those stay, and `newClients` already
    // lists them.
    if (!o.families->CopyMember(srcFileId, m.client, s.year, destFileId, number, role, &err)) break;
    if (newClients) newClients->push_back(number);
    KXAudit_RecordEvent(kAuditClientCloned, o.clients->GetFileId(number), number, 0, 0, "");
    // The batch option alone is enough to come here, since blanking the identification number
    // depends on it and not on `adjust`.
    if (adjust || s.batchOption) {
      auto dest = o.families->Open(destFileId, s.year, false);
      if (!dest || !AdjustCopy(o, *dest, number, adjust)) {
        err = kBtrIoError;
        break;
      }
    }
  }

  // Every member of the destination is marked as holding another year's data or a copy.
  if (destFileId > 0) {
    // Runs after a failed copy too, so that the members already copied are marked.
    if (auto dest = o.families->Open(destFileId, s.year, false)) {
      for (const auto& m : dest->Members()) {
        ClientRecord data(ClientRecord::kDataType);
        // The read's result is not checked, so the client number is set along with the bit, for a
        // member that had no data record yet.
        ClientRecord::Read(*dest, m.client, ClientRecord::kDataType, &data);
        uint32_t status = data.LE32(ClientRecord::Data::kStatus);
        SetStatusBit(&status, kCopyStatusBit);
        data.SetLE32(ClientRecord::Data::kClient, uint32_t(m.client));
        data.SetLE32(ClientRecord::Data::kStatus, status);
        data.Write(*dest, m.client);
      }
      // An earlier copy error is kept, as it tells more than the commit that followed it.
      if (!dest->Commit() && !err) err = kBtrIoError;
    }
  }
  return err == 0 && !order.empty();
}

bool CloneClients(const CloneEnv& env, int32_t fileId, int32_t client,
                  std::vector<int32_t>* newClients) {
  if (!env.objects || !env.objects->families) return false;
  ListObjects& o = *env.objects;
  const char lang = o.settings.language;
  Family src;
  if (!LoadFamily(o, fileId, &src)) return false;
  const Access access(o);
  std::vector<int32_t> marked;
  for (const auto& m : src.members) {
    // The whole source family has to be within reach, even when only one member is to be copied.
    if (!access.MayReach(m.client)) {
      Show(env, kMsgCloneNoAccess, Format(kMsgCloneNoAccess, lang, m.client),
           kMbOk | kMbIconWarning);
      return false;
    }
    if (env.marked.count(m.client) && int(marked.size()) < kCloneMaxSelection)
      marked.push_back(m.client);
  }
  // The test for 0 matters because an absent head or spouse is stored as 0 and would otherwise
  // match.
  auto isHeadOrSpouse = [&](int32_t c) { return c && (c == src.head || c == src.spouse); };
  auto markedOf = [&](int32_t c) {
    return c && std::find(marked.begin(), marked.end(), c) != marked.end();
  };
  std::vector<int32_t> all;
  for (const auto& m : src.members) all.push_back(m.client);

  // Built once outside the loop, so the user's entries are still there when a check sends them
  // back to the dialog.
  CCloneDlg dlg(!marked.empty(), o.settings.batchOption,
                [&](int32_t n) { return o.clients && o.clients->Exists(n); });
  for (;;) {
    if (!env.present || !env.present(dlg)) return false;
    if (int msg = dlg.Validate()) {
      Show(env, msg, Format(msg, lang, dlg.DestinationClient()), kMbOk | kMbIconWarning);
      continue;
    }
    int message = 0, kind = 0;
    int32_t dest = 0;
    std::vector<int32_t> selection;
    if (dlg.destination == CCloneDlg::kNewFamily) {
      if (dlg.members == CCloneDlg::kHighlighted) {
        selection = {client};
        kind = kCopyAsNewHead;
      } else if (dlg.members == CCloneDlg::kMarkedMembers) {
        const bool any = std::any_of(marked.begin(), marked.end(), isHeadOrSpouse);
        // One marked dependant may go alone, since the first copy becomes head anyway; two or more
        // need a head or spouse among them to lead the new family.
        if (marked.size() >= 2 && !any) message = kMsgCloneNeedHeadOrSpouse;
        selection = marked;
        kind = kCopyIntoNewFamily;
      } else {
        const std::string q = ResourceString(kMsgCloneWholeFamily, lang).value_or("") + "\n" +
                              ResourceString(kMsgCloneWholeFamilyMore, lang).value_or("");
        if (Show(env, kMsgCloneWholeFamily, q, kMbOkCancel | kMbIconQuestion) != kIdOk) return false;
        selection = all;
        kind = kCopyIntoNewFamily;
      }
    } else {
      dest = o.clients->GetFileId(dlg.DestinationClient());
      // Loaded for the checks only: it is released at the end of this branch, and the copying
      // opens the destination again.
      Family to;
      if (dest == fileId) {
        message = kMsgCloneSameFamily;
      } else if (dest < 1 || !LoadFamily(o, dest, &to)) {
        message = kMsgCloneBadDestination;
      } else {
        for (const auto& m : to.members)
          if (!access.MayReach(m.client)) {
            Show(env, kMsgCloneNoAccess, Format(kMsgCloneNoAccess, lang, m.client),
           kMbOk | kMbIconWarning);
            return false;
          }
        const bool destSpouse = to.spouse != 0;
        if (to.RoleOf(client)) message = kMsgCloneBadDestination;
        kind = dlg.asDependants ? kCopyJoinAsDependants : kCopyJoinAsSpouse;
        // Skipped once the highlighted client is found in the destination, which leaves the
        // selection empty.
        if (!message) {
          if (dlg.members == CCloneDlg::kHighlighted) {
            if (isHeadOrSpouse(client) && destSpouse && kind != kCopyJoinAsDependants)
              message = kMsgCloneSpouseTaken;
            selection = {client};
          } else if (dlg.members == CCloneDlg::kMarkedMembers) {
            if (markedOf(src.head) && markedOf(src.spouse)) message = kMsgCloneHeadAndSpouse;
            else if (destSpouse && (markedOf(src.head) || markedOf(src.spouse)))
              message = kMsgCloneSpouseTaken;
            selection = marked;
          } else {
            // A whole family with a spouse is refused even as dependants; one with only a head may
            // still join.
            if (src.spouse) message = kMsgCloneHeadAndSpouse;
            else if (destSpouse && kind != kCopyJoinAsDependants) message = kMsgCloneSpouseTaken;
            selection = all;
          }
        }
        // A family of exactly 14 passes: 11 members take 3 more, but 12 do not.
        if (int(to.members.size() + selection.size()) > kCloneMaxFamily) message = kMsgCloneTooMany;
      }
    }
    if (message) {
      if (Show(env, message, Format(message, lang, dlg.DestinationClient()),
               kMbRetryCancel | kMbIconWarning) == kIdRetry)
        continue;
      return false;
    }
    int error = 0;
    // The adjust choice counts only while the dialog has it enabled.
    if (CopyFamilyMembers(env, fileId, selection.data(), int(selection.size()), kind, dest,
                          dlg.AdjustEnabled() && dlg.adjust, &error, newClients))
      return true;
    if (o.db && o.db->HeldByAnother())
      Show(env, kStrClientsHeldByAnother, ClientsHeldByAnotherText(o.db->Path(), lang),
           kMbOk | kMbIconError);
    return false;
  }
}

}  // namespace kx::clist
