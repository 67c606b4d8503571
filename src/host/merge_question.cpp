/*
 * Writes the merge question and reads its answer, both through one key string, so the key shown in
 * brackets and the choice taken from it agree. The dialog object carries the offered choice in and
 * the chosen one out.
 */
#include "host/merge_question.h"

#include "suite/cp1252.h"

namespace kx::host {
namespace {

// The position of a key is the choice's number: 'm' is 0, 'M' is 3.
constexpr const char* kKeys = "mrsMR";

}  // namespace

std::string MergeQuestionText(const clist::CMergeThisClientDlg& dlg, char lang) {
  std::string text = Cp1252ToUtf8(dlg.Line1());
  if (!dlg.Line3().empty()) text += "\n  " + Cp1252ToUtf8(dlg.Line3());
  // The literal is split after \xA9 because the c of "cents" would otherwise be read as another
  // hex digit.
  text += lang == 'F' ? "\n  m fusionner (garder les plus r\xC3\xA9" "cents), r remplacer, s sauter, "
                        "M fusionner tous, R remplacer tous, q arr\xC3\xAAter ["
                      : "\n  m merge (keep the newer), r replace, s skip, M merge all, "
                        "R replace all, q stop [";
  const int offered = dlg.choice >= 0 && dlg.choice < 5 ? dlg.choice : 0;
  text += kKeys[offered];
  text += "]: ";
  return text;
}

bool TakeMergeAnswer(const std::string& line, clist::CMergeThisClientDlg* dlg) {
  if (line.empty()) {
    // The same fallback as the question's, so an empty line takes the key that was shown.
    if (dlg->choice < 0 || dlg->choice >= 5) dlg->choice = 0;
    return true;
  }
  const std::string keys = kKeys;
  const size_t k = keys.find(line[0]);
  if (k == std::string::npos) return false;
  dlg->choice = int(k);
  return true;
}

}  // namespace kx::host
