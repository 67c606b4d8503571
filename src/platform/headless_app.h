// A complete host application without a screen, for tests and the command-line host: the
// recording main window, message boxes and wait cursor, profile settings in memory, and the
// document templates.
#pragma once

#include "doc_templates.h"
#include "headless_host_window.h"
#include "headless_message_box.h"
#include "headless_wait_cursor.h"
#include "host_app.h"
#include "ini_profile.h"

namespace kx {

class HeadlessApp {
 public:
  // With `profile` null the settings are kept in memory.
  explicit HeadlessApp(Profile* profile = nullptr) {
    app_.mainWindow = &window;
    app_.messageBox = &boxes;
    app_.waitCursor = &wait;
    app_.profile = profile ? profile : &memory;
    app_.templates = &templates;
  }
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  HostApp* app() { return &app_; }
  Profile& profile() { return *app_.profile; }

  HeadlessHostWindow window;
  HeadlessMessageBox boxes;
  HeadlessWaitCursor wait;
  MemoryProfile memory;
  DocTemplateRegistry templates;

 private:
  HostApp app_;
};

}  // namespace kx
