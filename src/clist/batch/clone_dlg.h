// CCloneDlg: the clone dialog as a model: which members of the highlighted client's family to
// copy, whether to adjust the copies' records, and the destination (a new family, or the family
// of a client number, optionally as dependants).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kx::clist {

class CCloneDlg {
 public:
  static constexpr int kTemplate = 601, kHelpTopic = 601;
  static constexpr int kCommand = 33167;
  enum Members : int { kHighlighted = 0, kMarkedMembers = 1, kWholeFamily = 2 };
  enum Destination : int { kNewFamily = 0, kExistingFamily = 1 };
  // Messages of OK: no number, a number that is no client.
  static constexpr int kMsgNoNumber = 654, kMsgNoSuchClient = 655;

  // `anyMarked` enables the marked-members choice; `adjustLocked` (the setup's batch option)
  // disables the adjust box; `exists` tells whether a client number is in the database.
  CCloneDlg(bool anyMarked, bool adjustLocked, std::function<bool(int32_t)> exists);

  int members = kHighlighted;
  bool adjust = true;
  int destination = kNewFamily;
  std::string number;         // the destination member's client number, as typed
  bool asDependants = false;

  bool MarkedChoiceEnabled() const { return anyMarked_; }
  bool AdjustEnabled() const { return !adjustLocked_; }
  // Either destination button: the label, the number and the dependants box follow it.
  void ChooseDestination(int d) { destination = d == kExistingFamily ? kExistingFamily : kNewFamily; }
  bool DestinationFieldsEnabled() const { return destination == kExistingFamily; }
  // OK: 0 when the dialog may close, else the message to show (the dialog stays).
  int Validate() const;
  // The number typed, 0 when it is no number.
  int32_t DestinationClient() const;

 private:
  bool anyMarked_, adjustLocked_;
  std::function<bool(int32_t)> exists_;
};

}  // namespace kx::clist
