// The host application as a module sees it: its main window, message boxes, the wait cursor,
// the user's profile settings and the document templates. The host fills it and hands it to
// the modules it initialises; a null member means the service is absent (messages are then
// dropped, boxes answered by their first button, settings read as their defaults).
#pragma once

#include <functional>
#include <memory>

namespace kx {

class MessageWindow;
class MessageBox;
class WaitCursor;
class Profile;
class DocTemplateRegistry;
struct DocTemplate;
class CBatchProgressDlg;
class Printer;

struct HostApp {
  MessageWindow* mainWindow = nullptr;
  MessageBox* messageBox = nullptr;
  WaitCursor* waitCursor = nullptr;
  Profile* profile = nullptr;
  DocTemplateRegistry* templates = nullptr;
  // The client list's template, once the list module registered it.
  const DocTemplate* clientListTemplate = nullptr;
  // Makes the progress dialog of a long walk, which the user can cancel; unset: none is shown.
  std::function<std::unique_ptr<CBatchProgressDlg>()> makeProgress;
  // Makes the printer of a print job (the system's printers, a PDF file); unset: printing is
  // not possible.
  std::function<std::unique_ptr<Printer>()> makePrinter;
};

}  // namespace kx
