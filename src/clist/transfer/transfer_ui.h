// How the transfer commands meet the user: the file dialogs, the questions and the message
// boxes, presented by the host (a form on the desktop, the terminal or options on the command
// line, a script in tests). A presenter left unset counts as cancelled (a question as No).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "clist/transfer/xfer_volumes.h"

namespace kx {
class Profile;
}

namespace kx::clist {

class CExtractFileDlg;
class CExtractAppendDlg;
class CMergeThisClientDlg;

struct TransferUi {
  // The extraction's file dialog; true when a path was chosen (in the dialog's `path`).
  std::function<bool(CExtractFileDlg&)> chooseExtractFile;
  // The append question for an existing transfer file; true when closed with a choice.
  std::function<bool(CExtractAppendDlg&)> askAppend;
  // The merge's open-file dialog (title 58656), starting from a path; the path chosen.
  std::function<std::optional<std::string>(const std::string& start)> chooseMergeFile;
  // The question per client of a merge; true when closed with OK.
  std::function<bool(CMergeThisClientDlg&)> askMerge;
  // Where volume n (from 2) of the set starting at `first` goes or comes from; `problem` is
  // what went wrong with the last answer. Unset: a message box asks for the next medium at
  // the same path.
  std::function<std::optional<std::string>(const std::string& first, int volume, int problem)>
      nextVolume;
  // The years to extract (the suite's GetYearRange): may change both; false keeps them.
  std::function<bool(int* low, int* high)> yearRange;
  // A message box (MessageBoxStyle) and its answer (MessageBoxAnswer); unset: Cancel / No.
  std::function<int(std::string_view text, unsigned style)> messageBox;
  // The most bytes of a volume file written, its header included; 0: until the medium is full.
  uint64_t volumeSize = 0;
  // The user's profile, for the path last used ("Client list", "extract_path"); may be null.
  Profile* profile = nullptr;
};

// The presenters of the transfer commands of this process.
void SetTransferUi(TransferUi ui);
TransferUi& GetTransferUi();

}  // namespace kx::clist
