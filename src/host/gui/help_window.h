// The help viewer of the desktop: the help page of a topic (the list, each dialog) in English
// or French, shown in one help window that stays open beside the list. The pages are compiled
// into the program.
#pragma once

#include <QString>

class QTextBrowser;
class QWidget;

namespace kx::host {

// The page of a topic ("list", "jump"...); empty when the topic has none.
QString HelpPageOf(int topic);
// The page's resource address in the language ('F' French).
QString HelpPageUrl(const QString& page, char language);

class HelpWindow {
 public:
  explicit HelpWindow(QWidget* owner) : owner_(owner) {}
  ~HelpWindow();
  // Shows the topic's page, raising the window; false when the topic has no page.
  bool Show(int topic, char language);
  // The browser, once a page was shown.
  QTextBrowser* Browser() const { return browser_; }

 private:
  QWidget* owner_;
  QWidget* window_ = nullptr;
  QTextBrowser* browser_ = nullptr;
};

}  // namespace kx::host
