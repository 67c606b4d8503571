/*
 * Builds the texts of the merge question and turns its answer into a decision for this client, one
 * for later clients and a stop flag.
 */
#include "clist/transfer/merge_client_dlg.h"

#include <cstdio>

#include "clist/common/resource_strings.h"

namespace kx::clist {

namespace {
constexpr int kStrNotInDatabase = 58648;
}

CMergeThisClientDlg::CMergeThisClientDlg(int32_t client, std::string displayName, bool newClient,
                                         int lastChoice, char lang)
    : choice(lastChoice), client_(client), name_(std::move(displayName)), new_(newClient),
      lang_(lang) {}

std::string CMergeThisClientDlg::Line1() const {
  char text[96];
  std::snprintf(text, sizeof text, "#%d  %s", client_, name_.c_str());
  return text;
}

std::string CMergeThisClientDlg::Line3() const {
  return new_ ? ResourceString(kStrNotInDatabase, lang_).value_or("") : std::string();
}

CMergeThisClientDlg::Outcome CMergeThisClientDlg::OnOk() const {
  switch (choice) {
    // With the box ticked this gives merge now and merge for all; without it later clients are
    // asked about again.
    case kMerge: return {kDecMerge, applyToAll ? kDecMerge : kDecNone, false};
    case kReplace: return {kDecReplace, applyToAll ? kDecReplace : kDecNone, false};
    // Skipping all the rest ends the merge, as no later client would be written.
    case kSkip: return {kDecSkip, applyToAll ? kDecSkip : kDecNone, applyToAll};
    case kMergeAll: return {kDecMerge, kDecMerge, false};
    case kReplaceAll: return {kDecReplace, kDecReplace, false};
    // No choice (-1) ends the merge like closing the dialog.
    default: return OnClose();
  }
}

}  // namespace kx::clist
