// CMergeThisClientDlg: the question asked for each incoming client of a merge whose decision is
// not yet known: merge (keep the newer records), replace, or skip, for this client or for all.
#pragma once

#include <cstdint>
#include <string>

namespace kx::clist {

// What a merge does with a client.
enum MergeDecision : int {
  kDecNone = 0,
  kDecRefused = 1,   // a check failed
  kDecSkip = 2,
  kDecMerge = 4,     // for each record kind keep the newer record
  kDecReplace = 5,   // write every incoming record
};

class CMergeThisClientDlg {
 public:
  static constexpr int kHelpTopic = 302;
  // The choices of the radio group.
  enum Choice : int { kNoChoice = -1, kMerge = 0, kReplace = 1, kSkip = 2, kMergeAll = 3,
                      kReplaceAll = 4 };

  // `choice` starts as the choice taken last in the run.
  CMergeThisClientDlg(int32_t client, std::string displayName, bool newClient, int lastChoice,
                      char lang);

  // The three texts: "#%d  %s"; empty; the new-client notice (58648) or empty.
  std::string Line1() const;
  std::string Line2() const { return {}; }
  std::string Line3() const;

  int choice;
  bool applyToAll = false;

  // What the answer means for the run.
  struct Outcome {
    int decision = kDecNone;   // for this client
    int forAll = kDecNone;     // for every client from now on (kDecNone: unchanged)
    bool stop = false;         // the merge ends now
  };
  // OK with the dialog's choice and check box.
  Outcome OnOk() const;
  // Cancel or any other way of closing it.
  static Outcome OnClose() { return {kDecNone, kDecNone, true}; }

 private:
  int32_t client_;
  std::string name_;
  bool new_;
  char lang_;
};

}  // namespace kx::clist
