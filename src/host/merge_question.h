// The merge question on a terminal: the client's lines, then the keys of the five answers in
// the practice's language (the keys are the same in both: m r s M R, q to stop).
#pragma once

#include <string>

#include "clist/transfer/merge_client_dlg.h"

namespace kx::host {

// The question as shown (UTF-8), ending where the answer is typed.
std::string MergeQuestionText(const clist::CMergeThisClientDlg& dlg, char lang);
// Takes a typed line into `dlg`: true with its choice set (an empty line keeps the one
// offered); false to stop the merge (q or any other key).
bool TakeMergeAnswer(const std::string& line, clist::CMergeThisClientDlg* dlg);

}  // namespace kx::host
