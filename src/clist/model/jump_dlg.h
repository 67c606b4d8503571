// Search and jump: the jump dialog CDlgCLstJmp as a model (the kind of search, the text, the
// checks its OK makes and the profile value it writes), and JumpSearch, the list view's part:
// which dialog opens for a typed character, and what a confirmed search does.
//
// Kinds: 0 name (on name-sorted lists), 1 client number, 2 social insurance or business
// number (offered on T1 lists), 3 telephone number.
#pragma once

#include <string>
#include <string_view>

namespace kx {
class MessageBox;
class Profile;
}  // namespace kx

namespace kx::clist {

class CClDoc;

enum SearchKind : int { kSearchName = 0, kSearchNumber = 1, kSearchSin = 2, kSearchPhone = 3 };

constexpr int kStrCantFind = 301;
constexpr int kStrNumberDigitsOnly = 58538;
constexpr int kStrSinForm = 58539;

// The key text a name search seeks: at most 80 characters of the text; a comma within the
// first 10 characters splits surname and given name into the T1 name key's two 10-character
// fields ("Smith, John" seeks "Smith     John").
std::string NameSearchKey(std::string_view text);

// The profile value of a plan's kind for a digit typed on a name list: "NumSearchT1" ..
// "NumSearchT5013" in section "Client list".
std::string NumSearchKey(int plan);
int ReadNumSearchKind(Profile* profile, int plan);

// Where the dialog shows its refusals and keeps its choice.
struct JumpDialogEnv {
  MessageBox* messageBox = nullptr;  // null: refusals are not shown
  Profile* profile = nullptr;        // null: nothing is written
  int plan = 1;
  char language = 'E';
};

class CDlgCLstJmp {
 public:
  static constexpr int kHelpTopic = 205;

  CDlgCLstJmp(int kind, bool nameAllowed, bool sinAllowed);

  int kind;
  std::string text;         // Windows-1252
  bool caretAtEnd = false;  // the caret goes after the text when the dialog opens

  bool NameEnabled() const { return nameAllowed_; }
  bool SinEnabled() const { return sinAllowed_; }
  // Chooses a kind; false (nothing changes) for a disabled or unknown one.
  bool Choose(int k);
  // The help button.
  void Help() const;
  // OK: a kind-2 text must have 9 or 11 characters, digits except at positions 3 and 7
  // (string 58539); a kind-1 text digits only (string 58538). A refused text is shown in a
  // message box and the dialog stays open (false). Accepted: for kinds other than 0 the kind
  // is written to the plan's profile value.
  bool Ok(const JumpDialogEnv& env);

 private:
  bool nameAllowed_, sinAllowed_;
};

class JumpSearch {
 public:
  // The dialog for the list as it is, opened by a typed character (0: the search command).
  CDlgCLstJmp Open(const CClDoc& doc, char typed, Profile* profile);
  // After the dialog's OK: remembers the text and the kind, and jumps. When nothing is found
  // a message box shows string 301 ("Can't find:"), a blank and the text. Returns JumpTo's
  // answer.
  bool Confirm(CClDoc& doc, const CDlgCLstJmp& dialog, const JumpDialogEnv& env);

  const std::string& Text() const { return text_; }
  int Kind() const { return kind_; }

 private:
  std::string text_;  // the last confirmed (or typed) text
  int kind_ = kSearchName;
};

}  // namespace kx::clist
