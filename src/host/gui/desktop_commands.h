// The desktop's commands in one table: the menu each is shown in, its texts, its keys, whether
// it is checked, and for a command whose action this program does not have yet, why it stays
// off. Menus, tool bars and the list's context menu take their looks from it; a new command
// is one more line.
#pragma once

#include <span>
#include <string>

namespace kx::host {

enum class CommandMenu { kNone, kFile, kList, kBatch, kStatus, kView, kPreferences, kHelp };

// Why a command is off until its action is built.
enum class NotYet { kNo, kBatch, kProcessing, kPortal, kPrint, kLinks };

// The host's own commands (not the list's).
enum HostCommandId : int {
  kCmdPreferences = 33990,
  kCmdExportMarked = 32816,
  kCmdQuit = 57665,
  // The batch actions on the marked clients: a status change of index i of command 32928
  // (kCmdBatchStatus + i) or 32929 (kCmdBatchStatus + 10 + i), the preparer, the e-file mark,
  // the deletion and the printing of the list.
  kCmdBatchStatus = 34100,
  kCmdBatchPreparer = 34120,
  kCmdBatchEfile = 34121,
  kCmdBatchDelete = 34122,
  kCmdBatchPrint = 34123,
  kCmdBatchPreview = 34124,
  kCmdExtractMarked = 32854,  // the list's bar: extract the marked clients
  kCmdMergeClients = 32855,   // the list's bar: merge from a transfer file
};

struct DesktopCommand {
  int id = 0;
  CommandMenu menu = CommandMenu::kNone;
  const char* english = "";  // UTF-8, with & before the menu letter
  const char* french = "";
  const char* key = nullptr;      // a key the window binds (portable key sequence text)
  const char* listKey = nullptr;  // a key the list handles itself: shown only
  bool checkable = false;
  bool separatorBefore = false;
  bool onToolBar = false;  // on the main window's tool bar
  NotYet notYet = NotYet::kNo;
  const char* icon = nullptr;  // theme icon name
  char glyph = 0;              // drawn when the theme has no such icon
};

// How a command looks now: enabled, checked, and its tooltip (UTF-8); `offTip` says what the
// command needs, for wherever it is shown off.
struct CommandLook {
  bool enabled = false;
  bool checked = false;
  std::string tip;
  std::string offTip;
};

std::span<const DesktopCommand> DesktopCommands();
// The line of a command; null when the table has none.
const DesktopCommand* FindDesktopCommand(int id);
// Why a command is off, UTF-8 ('F' French); empty for NotYet::kNo.
const char* NotYetReason(NotYet why, char language);
// What a command that the list turns off needs, UTF-8 ('F' French); null when the table has
// nothing to say.
const char* OffReason(int id, char language);
// A key as the menus name it (UTF-8): "Space", "Return" and "Shift" in the language.
std::string ShownKeyText(const char* key, char language);
// The command's text without its menu letter mark, in the language.
std::string PlainCommandText(const DesktopCommand& command, char language);

}  // namespace kx::host
