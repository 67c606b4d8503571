// The extraction's dialogs as model objects: the file dialog with its file-name check, and the
// question asked when the chosen file is already a transfer file of the return type.
#pragma once

#include <string>

namespace kx::clist {

class CExtractFileDlg {
 public:
  static constexpr int kTitle = 58658;

  CExtractFileDlg(int plan, std::string startPath) : path(std::move(startPath)), plan_(plan) {}

  // What the file-name check makes of a name.
  enum class Verdict {
    kAccept,         // a new file
    kRefuse,         // a folder or a database file: `message` says which (58635, 58632)
    kAskAppend,      // a transfer file of the return type: the append question
    kAskOverwrite,   // another file: confirm its replacement (58229)
  };
  Verdict Check(const std::string& name, int* message) const;

  std::string path;

 private:
  int plan_;
};

class CExtractAppendDlg {
 public:
  static constexpr int kHelpTopic = 305;
  enum Choice : int { kAppend = 0, kReplace = 1, kCancel = 2 };

  explicit CExtractAppendDlg(std::string target) : path(std::move(target)) {}

  std::string path;
  int choice = kAppend;
};

}  // namespace kx::clist
