// CClDoc::GenProcessingList and CClDoc::GenCalcList: the clients a batch of the suite runs on,
// written into the caller's batch control file, and the tax-list file for the calculation
// engine.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clist/batch/batch_action.h"
#include "clist/batch/batch_ctrl_rdr.h"
#include "clist/batch/batch_ctrl_wtr.h"
#include "clist/batch/family_order.h"
#include "clist/batch/proc_list.h"
#include "clist/batch/tax_list_file.h"
#include "clist/common/resource_strings.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "clist/model/suite_context.h"
#include "platform/live_objects.h"
#include "platform/message_box.h"
#include "platform/host_app.h"
#include "suite/batch_progress.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/cp1252.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/log_error.h"
#include "suite/status_words.h"
#include "suite/users.h"

namespace kx::clist {
namespace {

constexpr int kRequestTaxList = 103;
constexpr int kCommandTaxList = 32925;
constexpr int kFederalWarningLimit = 30;
constexpr int kSortKeyword = 14997;
// Entries past this limit are still counted and logged, but are not collected for sorting.
constexpr int kMaxCollected = 1000;
constexpr unsigned kOption1Size = 1782;
constexpr int kMaxNameInFamilyEntry = 58;
constexpr int kMaxCalcMembers = 31;
constexpr int kFamilyFileError = 0x500002;

std::string Str(int id, char lang) { return ResourceString(id, lang).value_or(""); }

std::string Cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// One collected entry of the sorted e-file lists (a 64-byte record of the original table).
struct Collected {
  char code;
  int32_t fileId, client;
  std::string name, sortKey;  // the keyword's value, 20 characters
};

// The plans a family may be calculated for: bits 1-6 of (the head's flag word >> 23) AND its
// letters, less those a member has among its letters without the matching flag bit.
int FamilyPlans(const std::vector<ProcCandidate>& members) {
  // The head's flags are read from the first member, so the list must be in family order and may
  // not be empty.
  if (members.empty()) return 0;
  const SumRec_t& head = members.front().sum;
  int plans = int((head.Flags() >> 23) & head.Letters()) & 0x7E;
  for (const auto& m : members) {
    const int letters = m.sum.Letters() & 0x7E, flags = int(m.sum.Flags() >> 23) & 0x7E;
    // A member without a plan's letter does not restrict it. With head plans 0x06 and a member
    // with letter bit 0x04 but no such flag, 0x02 remains: plan 1 only.
    plans &= ~(letters & ~flags);
  }
  return plans;
}

// Splits 'D' into 3 and 4 by the relationship. RoleLetterOfNumber turns both back into 'D', so the
// distinction lives only in the batch file's codes.
int RoleNumber(const SumRec_t* sum) {
  const char r = RoleCode(kPlanT1, sum);
  return r == 'A' ? 1 : r == 'S' ? 2 : r == 'D' ? (sum->Relationship() == 4 ? 4 : 3) : 0;
}

char RoleLetterOfNumber(int n) { return n == 1 ? 'A' : n == 2 ? 'S' : (n == 3 || n == 4) ? 'D' : ' '; }

ProcListRules RulesOf(const ListObjects& o, int kind, bool allMembers) {
  const Settings& s = o.settings;
  ProcListRules r;
  r.kind = kind;
  r.plan = s.plan;
  r.setup.processingBits = s.processingBits;
  r.user = CurrentUserAccess(s);
  r.ownId = r.user.ownId;
  r.allMembers = allMembers;
  return r;
}

// The result is cut at 511 characters. Formats come from the string resources, so their
// placeholders must match the arguments passed here.
std::string Formatted(const char* format, auto... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

// The tax-list file from the entries of a finished list.
bool WriteTaxListFromBatch(int handle, const ListObjects& o, std::string* message) {
  CBatchCtrlRdr rdr;
  int err = 0;
  // The message stays empty on this path, so the caller fails without showing a box.
  if (!rdr.Init(handle, &err)) return false;
  TaxListFile file(o.settings.language, o.settings.taxListByte);
  file.PlanLetter(' ');
  long fileId = 0, client = 0;
  char code = 0, previousRole = 0;
  for (bool ok = rdr.GetFirstClient(&fileId, &client, &code); ok;
       ok = rdr.GetNextClient(&fileId, &client, &code)) {
    // Through uint8_t, since char may be signed and a high code would turn negative.
    const int c = uint8_t(code);
    char planLetter = ' ', role = code;
    // Codes 11 to 49 are plan plus ten times the role number: 23 gives plan letter 'C' and role
    // 'S'. Role letters start at 65 ('A') and so cannot fall in this range.
    if (c >= 11 && c <= 49) {
      planLetter = char(64 + c % 10);
      role = RoleLetterOfNumber(c / 10);
    }
    if (previousRole == 'A') file.PlanLetter(planLetter);
    file.Entry({role, int32_t(fileId), int32_t(client)});
    previousRole = role;
  }
  const std::string path = TaxListFile::PathFor(o.settings.dataPath, o.settings.userId);
  std::string why;
  if (!file.Write(path, &why)) {
    *message = Formatted(Str(kStrProcListOpenFailed, o.settings.language).c_str(),
                         Utf8ToCp1252(path).c_str(), why.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Reads the request from the control file behind the handle, walks the chosen source through a
// list that applies the rules, and writes each accepted client back to that file. Sorted e-file
// lists are collected first and written after the walk. A tax list is made last, by reading the
// finished entries again.
bool CClDoc::GenProcessingList(int handle, unsigned* count, void* /*reserved*/) {
  if (count) *count = 0;
  ListObjects* o = Objects();
  if (!o) return false;
  const Settings& s = o->settings;
  const char lang = s.language;
  CBatchCtrlWtr w;
  int err = 0;
  if (!w.Init(handle, &err) || !w.ReadBatchCtrl()) return false;
  // A copy, so the request stays as it was read while the writer goes on to change its own block.
  const _tag_BatchCtrl_t header = *w.GetBatchCtrl();
  CBatchCtrlRdr reader;
  if (!reader.Init(handle, &err)) return false;
  CBatchProgressDlg* progress = BatchProgressOf(reader);
  const int source = header.ListSelection();
  // With no list to select from, the batch counts as one item and no client is written.
  if (source == kSourceNone) {
    if (count) *count = 1;
    return true;
  }
  const bool taxList = header.RequestKind() == kRequestTaxList || header.Command() == kCommandTaxList;
  int kind = header.ListKind();
  if (kind == kListEfileReady) {
    std::vector<uint8_t> option(kOption1Size, 0);
    // Option byte 6 equal to 1 widens the e-file-ready list to everyone.
    if (reader.ReadOption(option.data(), kOption1Size, 1) && option[6] == 1) kind = kListEveryone;
  }
  const bool efile = kind == kListEfileResend || kind == kListEfile;
  const bool collect = efile && (o->editions.IsCustomVersion(6) || o->editions.IsCustomVersion(9));
  if (progress) progress->TransactionStatusMessage(Str(kStrProcListSelecting, lang));

  const int grouping = header.Grouping();
  // Only T1 has families. Grouping 100 gives T1 a plain client list; other values end the file
  // without entries and fail.
  const bool byFamily = s.plan == kPlanT1 && (grouping == 0 || grouping == 1 || grouping == -1);
  if (s.plan == kPlanT1 && !byFamily && grouping != 100) {
    w.EndClients();
    return false;
  }
  // One read snapshot for the whole walk (the list changes nothing in the database).
  std::unique_ptr<ClientDb::ReadScope> snapshot;
  if (o->db) snapshot = std::make_unique<ClientDb::ReadScope>(*o->db);
  CListTrav trav(*this, source, progress);
  const ProcListRules rules = RulesOf(*o, kind, header.ListOption() != 0);
  std::unique_ptr<CProcList> list = byFamily ? std::make_unique<CProcListFam>(trav, rules, *this)
                                             : std::make_unique<CProcList>(trav, rules);
  const uint8_t planFilter = uint8_t(header.Reserve(0) & 0xFF);
  int entries = 0, federal = 0;
  std::vector<Collected> collected;
  bool cancelled = false, failed = false;
  // Without a host or message box the answer is OK, so an unattended run is not cancelled by its
  // own question.
  auto showBox = [&](const std::string& text, unsigned style) {
    HostApp* app = context_ ? context_->app : nullptr;
    return app && app->messageBox ? app->messageBox->Show(text, "", style) : kIdOk;
  };
  // Reads entries by reference, so the caller must raise the count first. Mask bits 0 to 4 pick
  // the names: 5 logs "Fed" and "Ont".
  auto logEntry = [&](int32_t client, int mask) {
    static const char* const kNames[] = {"Fed", "Que", "Ont", "Alt", "BC"};
    const char* n[5];
    for (int i = 0; i < 5; ++i) n[i] = (mask & (1 << i)) ? kNames[i] : "";
    if (progress) {
      progress->TransactionStatusMessage(
          Formatted("%s \t %d", Str(kStrProcListSelected, lang).c_str(), entries), 2);
      progress->PostToLog(Formatted("Client %d \t %s \t %s \t %s \t %s \t%s", client, n[0], n[1],
                                    n[2], n[3], n[4]));
    }
  };

  ProcCandidate c;
  std::vector<ProcCandidate> familyOfHead;
  while (list->Next(&c)) {
    if (progress) {
      progress->CheckForMessages();
      if (progress->GetCancelled()) {
        // Leaves the loop instead of returning, so the control file is still ended and the count
        // set before false is returned.
        cancelled = true;
        break;
      }
    }
    const int32_t fileId = c.rec.FileId(), client = c.rec.Client();
    int mask = 0;
    char code;
    if (efile) {
      const int full = EfilePlanMask(s.plan, c.sum, kind == kListEfileResend, rules.setup);
      // Drops returns outside the request's filter: 0x05 with filter 0x04 leaves 0x04. A client
      // with nothing left is skipped.
      const int low = full & 0x7F & planFilter;
      if (low == 0) continue;
      // The amended bit lies outside the filter and comes along only when some return passed it.
      mask = low | (full & kMaskT2Amended);
      code = char(mask);
      bool refused = false;
      // One permission per kind of return, federal first. The first refusal drops the client
      // entirely, so at most one box is shown for each.
      for (auto [bit, action] : {std::pair{kMaskFederal, 40}, std::pair{kMaskProvincial, 50}}) {
        if (refused || !(mask & bit)) continue;
        int denied = 0;
        std::string reason;
        EventHandlerRequestPermission(fileId, client, c.rec.Relationship(), c.name,
                                      std::to_string(c.sum.Number()), action, denied, &reason);
        if (denied) {
          showBox(Formatted(Str(kStrProcListEfileDenied, lang).c_str(), client, reason.c_str()),
                  kMbOk | kMbIconWarning);
          refused = true;
        }
      }
      if (refused) continue;
      // Only resent federal returns under these two options count towards the warning after the
      // walk.
      if (kind == kListEfileResend && (s.processingOption == 1 || s.processingOption == 4) &&
          (mask & kMaskFederal))
        ++federal;
    } else {
      code = RoleCode(s.plan, c.Sum());
      if (KindNeedsProcessingPermission(kind)) {
        int denied = 0;
        std::string reason;
        EventHandlerRequestPermission(fileId, client, c.rec.Relationship(), c.name,
                                      std::to_string(c.sum.Number()), 60, denied, &reason);
        // Unlike an e-file refusal, this one skips the client without a message.
        if (denied) continue;
      }
    }
    // Inactive members stay out of a tax list, but a head is let through because its entry
    // introduces the family.
    if (taxList && code != 'A' && o->families &&
        o->families->IsInactive(fileId, client, s.year))
      continue;
    ++entries;
    logEntry(client, mask);
    if (collect) {
      if (int(collected.size()) >= kMaxCollected) continue;
      std::string key;
      // A client whose family or data record cannot be read keeps an empty key and sorts to the
      // front.
      if (o->families) {
        if (auto fam = o->families->Open(fileId, s.year, false)) {
          ClientRecord data(ClientRecord::kDataType);
          if (ClientRecord::Read(*fam, client, ClientRecord::kDataType, &data) == 0)
            key = data.Value(kSortKeyword).value_or("");
        }
      }
      // Keys are cut before sorting, so two that agree in their first 20 characters tie and keep
      // their order from the walk.
      collected.push_back({code, fileId, client, c.name, Cut(key, 20)});
      continue;
    }
    if (!w.WriteClient(code, fileId, client, Cut(c.name, kMaxNameInFamilyEntry + 2).c_str())) {
      failed = true;
      break;
    }
    if (taxList && code == 'A' && byFamily) {
      // A head: every member of the family, once for each plan the family may be calculated for.
      std::vector<ProcCandidate> members;
      // Members are loaded straight from the family, in family order, because FamilyPlans takes
      // the first one as the head.
      for (int32_t m : FamilyOrder(*this, fileId)) {
        ProcCandidate mc;
        if (trav.Load(m, &mc)) members.push_back(mc);
      }
      const int plans = FamilyPlans(members);
      for (int plan = 1; plan <= 6; ++plan) {
        if (!(plans & (1 << plan))) continue;
        for (const auto& m : members) {
          const int type = RoleNumber(m.Sum());
          // The code holds plan and role together: plan 2 for a spouse is 22, which
          // WriteTaxListFromBatch takes apart again.
          if (!w.WriteClient(char(plan + 10 * type), fileId, m.rec.Client(),
                             Cut(m.name, kMaxNameInFamilyEntry).c_str())) {
            failed = true;
            break;
          }
          ++entries;
          if (progress)
            progress->PostToLog(Formatted("Client %d \t Plan %c", m.rec.Client(), PlanLetter(plan)));
        }
      }
    }
  }

  if (!collected.empty()) {
    if (progress) progress->PostToLog(Str(kStrProcListSorting, lang));
    std::stable_sort(collected.begin(), collected.end(),
                     [](const Collected& a, const Collected& b) { return a.sortKey < b.sortKey; });
    for (const auto& e : collected)
      if (!w.WriteClient(e.code, e.fileId, e.client, Cut(e.name, 60).c_str())) failed = true;
  }
  // Adds bit 1 to the reserve value and keeps the bits the request came with.
  if (s.plan == kPlanT2 && efile) w.SetReserveValue(1, header.Reserve(1) | 2);
  if (!w.EndClients()) failed = true;
  // Taken from the writer, not from entries, which also counts clients beyond the collecting
  // limit. It is set even when writing failed.
  if (count) *count = unsigned(w.GetBatchCtrl()->Count());
  if (failed) return false;

  // The 31st federal return is the first to bring the question. The list is already written by
  // then; Cancel marks the progress as cancelled and makes the call fail.
  if (federal > kFederalWarningLimit) {
    const std::string text = Formatted(Str(kStrProcListManyFederal, lang).c_str(), federal,
                                       kFederalWarningLimit);
    if (showBox(text, kMbOkCancel | kMbIconQuestion) == kIdCancel) {
      if (progress) progress->SetCancelled(true);
      return false;
    }
  }
  if (cancelled) return false;
  if (taxList) {
    std::string message;
    // Has to follow EndClients, as it reads the entries back through the same handle.
    if (!WriteTaxListFromBatch(handle, *o, &message)) {
      if (!message.empty()) {
        showBox(message, kMbOk | kMbIconError);
        LogError(message, kLogLevelError);
      }
      return false;
    }
  }
  return true;
}

// Builds the tax-list file for one family directly, without a batch file. On failure failedClient
// names the member that stopped it, if there is one, and error tells a missing family
// (kFamilyFileError) or a member not ready (1) from the other failures, which leave 0.
bool CClDoc::GenCalcList(long fileId, long clientId, unsigned planMask, long* failedClient,
                         int* error) {
  (void)clientId;
  // Stand by for null arguments, so the code below can assign to both results without testing.
  long dummyClient = 0;
  int dummyError = 0;
  long& failed = failedClient ? *failedClient : dummyClient;
  int& err = error ? *error : dummyError;
  failed = 0;
  err = 0;
  ListObjects* o = Objects();
  if (!o || !o->families) return (err = kFamilyFileError), false;
  const Settings& s = o->settings;
  auto fam = o->families->Open(int32_t(fileId), s.year, false);
  if (!fam) return (err = kFamilyFileError), false;
  // Has no source to walk; it serves only to load single members.
  CListTrav loader(*this, kSourceNone, nullptr);
  std::vector<CFamMem> members = InFamilyOrder(fam->Members());
  // Cut after ordering, so a family that is too large loses its last dependants and not its head.
  if (members.size() > size_t(kMaxCalcMembers)) members.resize(kMaxCalcMembers);
  std::vector<ProcCandidate> all;
  for (const CFamMem& m : members) {
    ProcCandidate c;
    if (!loader.Load(m.client, &c)) continue;
    // A member without a summary is judged with status 0.
    const uint32_t second = c.hasSum ? c.sum.Status2() : 0;
    // Either the family file or the summary can make a member inactive. Such a member is left out,
    // but an inactive head ends the whole call.
    const bool inactive = m.inactive || IsInactive(second);
    if (inactive) {
      if (m.role == 1) return (failed = m.client), false;  // an inactive head: no list
      continue;
    }
    if (!statbitsIsOkForProcess(kProcReady, second, 0)) {
      failed = m.client;
      err = 1;
      return false;
    }
    all.push_back(c);
  }
  const std::vector<ProcCandidate>& act = all;
  std::vector<int> plans;
  // A mask in this range tries all six plans; otherwise one list without a plan is made.
  if (planMask >= 1 && planMask <= 127) {
    for (int p = 1; p <= 6; ++p) plans.push_back(p);
  } else {
    plans.push_back(0);
  }
  TaxListFile file(s.language, s.taxListByte);
  // Right for a single plan; it is corrected below when more are written.
  file.SetCount(uint16_t(act.size()));
  int written = 0;
  for (int plan : plans) {
    bool ok = !act.empty();
    for (const auto& m : act) {
      const uint32_t second = m.hasSum ? m.sum.Status2() : 0, bits = m.hasSum ? m.sum.Status() : 0;
      bool available = true;
      if (plan) {
        const int flags = int(act.front().sum.Flags() >> 23) & act.front().sum.Letters();
        const int own = m.sum.Letters(), ownFlags = int(m.sum.Flags() >> 23);
        // Same rule as in FamilyPlans: the head must have both flag and letter, and a member's
        // letter without its flag rules the plan out. A member without the letter does not.
        available = (flags & (1 << plan)) && !((own & (1 << plan)) && !(ownFlags & (1 << plan)));
      }
      const bool ready = plan ? statbitsIsOkForProcess(kProcReady, second, 0)
                              : statbitsIsOkForProcess(kProcReady, second, bits);
      if (!available || !ready) {
        // One unsuitable member drops the plan for the whole family; the next plan is still tried.
        ok = false;
        failed = m.rec.Client();
        break;
      }
    }
    if (!ok) continue;
    file.PlanLetter(PlanLetter(plan));
    for (const auto& m : act)
      file.Entry({RoleCode(kPlanT1, m.Sum()), int32_t(fileId), m.rec.Client()});
    written += int(act.size());
  }
  if (written == 0) return false;
  // The members are repeated for each plan: four members under two plans make a count of 8.
  if (written != int(act.size())) file.SetCount(uint16_t(written));
  const std::string path = TaxListFile::PathFor(s.dataPath, s.userId);
  std::string why;
  if (!file.Write(path, &why)) {
    const std::string text =
        Formatted(Str(kStrCalcListOpenFailed, s.language).c_str(), Utf8ToCp1252(path).c_str(),
                  why.c_str());
    HostApp* app = context_ ? context_->app : nullptr;
    if (app && app->messageBox) app->messageBox->Show(text, "", kMbOk | kMbIconError);
    return false;
  }
  // Clears a client noted for a plan that was dropped, since at least one other plan was written.
  failed = 0;
  return true;
}

}  // namespace kx::clist
