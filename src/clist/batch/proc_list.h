// The candidates of a processing list: CListTrav draws them from the header's source (the
// current client, its family, the marks, the list's own traversal), CProcList keeps those the
// user may see and the list kind takes, one client at a time, and CProcListFam (T1 lists by
// family) delivers whole families whose members all pass.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "clist/batch/proc_list_rules.h"
#include "clist/model/user_access.h"
#include "suite/kx_db_rec.h"
#include "suite/sum_file.h"

namespace kx {
class CBatchProgressDlg;
}

namespace kx::clist {

class CClDoc;
class CDbTrav;

// Sources of the header's selection.
enum ProcListSource : int {
  kSourceCurrent = 15,
  kSourceFamily = 16,
  kSourceMarked = 17,
  kSourceOwnList = 18,
  kSourceList = 19,
  kSourceListToo = 20,
  kSourceNone = 21,
};

// One candidate with what the rules read of it.
struct ProcCandidate {
  KxDbRec_t rec;
  CSumRec sum;
  bool hasSum = false;
  std::string name;  // the display name
  const SumRec_t* Sum() const { return hasSum ? &sum : nullptr; }
};

class CListTrav {
 public:
  CListTrav(CClDoc& doc, int source, CBatchProgressDlg* progress);
  ~CListTrav();
  // The next candidate; false after the last (or when the user cancelled).
  bool Next(ProcCandidate* out);
  // Fills a candidate of a client number; false when there is no such client.
  bool Load(int32_t client, ProcCandidate* out) const;
  // Fills a candidate of a database record.
  void Load(const KxDbRec_t& rec, ProcCandidate* out) const;
  int Source() const { return source_; }

 private:
  bool NextFromCursor(KxDbRec_t* rec);

  CClDoc& doc_;
  int source_;
  CBatchProgressDlg* progress_;
  std::unique_ptr<BestSumReader> best_;
  std::vector<int32_t> clients_;  // the current client, its family or the marks
  size_t at_ = 0;
  std::unique_ptr<CDbTrav> cursor_;  // a copy of the list's
  bool started_ = false;
  std::vector<KxDbRec_t> group_;  // the records of the cursor's current entry
  size_t groupAt_ = 0;
};

// The rules every list applies: who the user may see and which kind the list is.
struct ProcListRules {
  int kind = 0;
  int plan = 1;
  ProcListSetup setup;
  UserAccess user;
  std::string ownId;   // the user's id, for the user's own clients (source 18)
  bool allMembers = false;
};

class CProcList {
 public:
  CProcList(CListTrav& source, const ProcListRules& rules);
  virtual ~CProcList() = default;
  // The next qualifying candidate.
  virtual bool Next(ProcCandidate* out);

 protected:
  bool Visible(const ProcCandidate& c) const;
  CListTrav& source_;
  ProcListRules rules_;
};

class CProcListFam : public CProcList {
 public:
  CProcListFam(CListTrav& source, const ProcListRules& rules, CClDoc& doc);
  bool Next(ProcCandidate* out) override;

 private:
  bool FamilyPasses(const std::vector<ProcCandidate>& members) const;

  CClDoc& doc_;
  std::set<int32_t> delivered_, failedFamilies_;
  std::vector<ProcCandidate> pending_;
  size_t pendingAt_ = 0;
};

// The members of a family in family order (head, spouse, dependants, other dependants).
std::vector<int32_t> FamilyOrder(CClDoc& doc, int32_t fileId);

}  // namespace kx::clist
