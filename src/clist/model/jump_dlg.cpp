/*
 * Turns a typed character or the search command into a jump in the client list. Open picks the
 * kind and text a dialog starts with, Choose and Ok vet what is entered there, and Confirm passes
 * the result to the document's JumpTo. Confirm does not call Ok, so the caller runs Ok first and
 * goes on only when it returns true. JumpSearch carries text and kind from one dialog to the next,
 * while the profile holds just a non-name kind per plan.
 */
#include "jump_dlg.h"

#include <cctype>

#include "cl_doc.h"
#include "list_objects.h"
#include "plan.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "clist/common/resource_strings.h"
#include "suite/help.h"

namespace kx::clist {
namespace {

constexpr size_t kMaxSearchText = 80;
constexpr size_t kNameField = 10;  // each half of the T1 name key
// Read from "Client list", written to "Client List": one section, names ignore case.
constexpr char kReadSection[] = "Client list";
constexpr char kWriteSection[] = "Client List";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string StringText(int id, char lang, const char* fallback) {
  auto s = ResourceString(id, lang);
  return s ? *s : std::string(fallback);
}

}  // namespace

std::string NameSearchKey(std::string_view text) {
  std::string key(text.substr(0, kMaxSearchText));
  size_t comma = key.find(',');
  if (comma == std::string::npos || comma >= kNameField) return key;
  size_t given = comma + 1;
  while (given < key.size() && key[given] == ' ') ++given;
  // The blanks put the given name at offset 10: "Li,  Ann" has its comma at 2 and its given name
  // at 5, and becomes "Li", eight blanks, "Ann". For "Li," given equals the size, where substr
  // returns an empty string, so the padded surname alone is sought.
  std::string out = key.substr(0, comma);
  out.resize(kNameField, ' ');
  out += key.substr(given, kNameField);
  return out;
}

std::string NumSearchKey(int plan) { return "NumSearchT" + std::to_string(PlanNumber(plan)); }

int ReadNumSearchKind(Profile* profile, int plan) {
  return profile ? profile->GetInt(kReadSection, NumSearchKey(plan), kSearchNumber)
                 : int(kSearchNumber);
}

CDlgCLstJmp::CDlgCLstJmp(int k, bool nameAllowed, bool sinAllowed)
    : kind(k), nameAllowed_(nameAllowed), sinAllowed_(sinAllowed) {}

bool CDlgCLstJmp::Choose(int k) {
  if (k < kSearchName || k > kSearchPhone || (k == kSearchName && !nameAllowed_) ||
      (k == kSearchSin && !sinAllowed_))
    return false;
  kind = k;
  return true;
}

void CDlgCLstJmp::Help() const { KorvaxHelp(kHelpTopic); }

bool CDlgCLstJmp::Ok(const JumpDialogEnv& env) {
  int refusal = 0;
  if (kind == kSearchSin) {
    bool good = text.size() == 9 || text.size() == 11;
    for (size_t i = 0; good && i < text.size(); ++i)
      if (i != 3 && i != 7 && !IsDigit(text[i])) good = false;
    if (!good) refusal = kStrSinForm;
  } else if (kind == kSearchNumber) {
    for (char c : text)
      if (!IsDigit(c)) refusal = kStrNumberDigitsOnly;
  }
  if (refusal) {
    if (env.messageBox) env.messageBox->Show(StringText(refusal, env.language, ""), "", kMbOk);
    return false;
  }
  // A name kind is not stored because Open reads this value to replace the name kind when a digit
  // is typed.
  if (kind != kSearchName && env.profile)
    env.profile->SetInt(kWriteSection, NumSearchKey(env.plan), kind);
  return true;
}

CDlgCLstJmp JumpSearch::Open(const CClDoc& doc, char typed, Profile* profile) {
  bool alphabetic = false;
  int isT1 = 0;
  doc.GetListKeyInfo(&alphabetic, &isT1);
  // A remembered name kind cannot be used on a list without name order, where the dialog disables
  // it, so it becomes the number kind.
  int kind = alphabetic || kind_ != kSearchName ? kind_ : int(kSearchNumber);
  std::string text = text_;
  if (typed) {
    text = std::string(1, typed);
    // The typed character replaces the remembered text even if the dialog is then cancelled; kind_
    // changes only in Confirm.
    text_ = text;
    // toupper needs an unsigned char value; an accented Windows-1252 letter may be negative as a
    // plain char.
    const char upper = char(std::toupper(static_cast<unsigned char>(typed)));
    if (alphabetic && upper >= 'A' && upper <= 'Z')
      kind = kSearchName;
    else if (IsDigit(typed) && kind == kSearchName) {
      const ListObjects* o = doc.Objects();
      kind = ReadNumSearchKind(profile, o ? o->settings.plan : 1);
    }
  }
  CDlgCLstJmp dlg(kind, alphabetic, isT1 != 0);
  dlg.text = text;
  dlg.caretAtEnd = typed != 0;
  return dlg;
}

bool JumpSearch::Confirm(CClDoc& doc, const CDlgCLstJmp& dialog, const JumpDialogEnv& env) {
  // Stored before the jump, so a search that finds nothing is offered again when the dialog
  // reopens.
  text_ = dialog.text;
  kind_ = dialog.kind;
  bool found = doc.JumpTo(dialog.text, dialog.kind);
  if (!found && env.messageBox)
    env.messageBox->Show(StringText(kStrCantFind, env.language, "Can't find:") + " " + dialog.text, "",
                         kMbOk);
  return found;
}

}  // namespace kx::clist
